#include "config/preproc/StringPreprocessor.h"

#include "core/AppFrameFunctions.h"
#include "files/QIStream.h"

#include <cstring>

StringPreprocessor::~StringPreprocessor() { delete _stream; }

void StringPreprocessor::OnNewLine(QOStream *) {}

QIStream *StringPreprocessor::OpenInclude(const char *text)
{
  if (_stream)
  {
    ReportLine("#include directive not supported here");
    return nullptr;
  }
  _stream = new QIStrStream(text ? text : "", text ? std::strlen(text) : 0);
  return _stream;
}

void StringPreprocessor::CloseInclude(QIStream *)
{
  delete _stream;
  _stream = nullptr;
}
