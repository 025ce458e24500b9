#include "config/preproc/BankPreprocessor.h"

#include "files/QFBank.h"
#include "files/QIFStreamB.h"

bool QFBankEntries::HasEntry(const char *path) { return _bank && path && _bank->Contains(path); }

QIStream *QFBankEntries::OpenEntry(const char *path)
{
  QIFStreamB *stream = new QIFStreamB;
  stream->OpenFromBank(_bank, path);
  return stream;
}

bool BankPreprocessor::SourceExists(const char *path) { return _bank && _bank->HasEntry(path); }

QIStream *BankPreprocessor::OpenSource(const char *path) { return _bank->OpenEntry(path); }
