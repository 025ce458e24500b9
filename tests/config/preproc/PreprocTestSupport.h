// Test helper: a preprocessor whose sources are texts held in memory by name, counting the
// sources it has open, and the text a string output stream holds.
#pragma once

#include "config/preproc/Preproc.h"
#include "files/QIStream.h"
#include "files/QOStream.h"

#include <map>
#include <string>

// The text written into a string output stream.
inline std::string OutputText(const QOStrStream &out) { return std::string(out.GetData(), out.GetLength()); }

// Named texts.
using Sources = std::map<std::string, std::string>;

class MemoryPreprocessor : public Preproc
{
public:
  explicit MemoryPreprocessor(Sources sources) : _sources(std::move(sources)) {}

  // Processes the named source; output receives what was written.
  bool Run(const char *name, std::string &output)
  {
    QOStrStream out;
    bool ok = Process(&out, name);
    output = OutputText(out);
    return ok;
  }
  // Sources opened and not yet closed.
  int OpenCount() const { return _open; }

protected:
  QIStream *OpenInclude(const char *name) override
  {
    auto found = _sources.find(name ? name : "");
    if (found == _sources.end())
      return nullptr;
    _open++;
    return new QIStrStream(found->second.data(), found->second.size());
  }
  void CloseInclude(QIStream *stream) override
  {
    if (stream)
      _open--;
    delete stream;
  }

private:
  Sources _sources;
  int _open = 0;
};
