// Test helpers: preprocessors whose sources are texts held in memory by name, and the text a
// string output stream holds.
#pragma once

#include "config/preproc/BankPreprocessor.h"
#include "config/preproc/Preproc.h"
#include "files/QIStream.h"
#include "files/QOStream.h"

#include <map>
#include <string>
#include <vector>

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

// A bank of named entries, standing in for the file view; it records the paths it was asked
// about.
class MemoryBank : public IPreprocessBank
{
public:
  explicit MemoryBank(Sources entries) : _entries(std::move(entries)) {}

  bool HasEntry(const char *path) override
  {
    _asked.push_back(path);
    return _entries.count(path) > 0;
  }
  QIStream *OpenEntry(const char *path) override
  {
    const std::string &bytes = _entries.at(path);
    return new QIStrStream(bytes.data(), bytes.size());
  }
  // The paths asked about, in order.
  const std::vector<std::string> &Asked() const { return _asked; }

private:
  Sources _entries;
  std::vector<std::string> _asked;
};

// A file preprocessor whose files come from a MemoryBank of its own.
class MemoryFilePreprocessor : public BankPreprocessor
{
public:
  explicit MemoryFilePreprocessor(Sources files, bool lineMarkers = false)
      : BankPreprocessor(&_bank, lineMarkers), _bank(std::move(files))
  {
  }

  // Processes the named file; output receives what was written.
  bool Run(const char *name, std::string &output)
  {
    QOStrStream out;
    bool ok = Process(&out, name);
    output = OutputText(out);
    return ok;
  }
  // The paths asked about, in order.
  const std::vector<std::string> &Asked() const { return _bank.Asked(); }

private:
  MemoryBank _bank;
};
