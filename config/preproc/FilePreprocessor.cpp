#include "config/preproc/FilePreprocessor.h"

#include "config/preproc/TextEncoding.h"
#include "core/AppFrameFunctions.h"
#include "core/MessagePath.h"
#include "core/StringFunctions.h"
#include "core/UnixPath.h"
#include "files/BankList.h"
#include "files/OperatorPaths.h"
#include "files/QIFStreamB.h"
#include "files/QIStream.h"
#include "files/QOStream.h"

#include <cstdio>
#include <cstring>

namespace
{

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// One part of a path between separators.
struct PathPart
{
  const char *_text;
  int32_t _length;
  bool _pinned; // a ".." of the trusted directory, which a later ".." may not remove
};

// Appends the parts of text (after its prefix) to parts; "" and "." parts are dropped. With
// resolve, ".." removes the last part and fails when none (or only a pinned one) is left;
// without, ".." is kept as a pinned part.
bool SplitPath(const char *text, bool resolve, AutoArray<PathPart> &parts)
{
  const char *p = text;
  while (*p)
  {
    const char *start = p;
    while (*p && !IsSeparator(*p))
      p++;
    int32_t length = int32_t(p - start);
    if (*p)
      p++;
    if (length == 0 || (length == 1 && start[0] == '.'))
      continue;
    bool parent = length == 2 && start[0] == '.' && start[1] == '.';
    if (parent && resolve)
    {
      if (parts.Size() == 0 || parts[parts.Size() - 1]._pinned)
        return false;
      parts.Delete(parts.Size() - 1);
      continue;
    }
    parts.Add(PathPart{start, length, parent});
  }
  return true;
}

} // namespace

bool FilePreprocessor::ResolveIncludePath(const char *directory, const char *name, RefString &path)
{
  path = RefString();
  if (!name || !*name)
    return false;
  if ((IsSeparator(name[0]) && IsSeparator(name[1])) || HasDrivePrefix(name))
    return false;
  const char *base = directory ? directory : "";
  if (IsSeparator(name[0]))
  {
    base = "";
    name++;
  }
  // An absolute directory (the program's own top-level file) keeps its leading separators
  // or drive as they are.
  int32_t prefix = 0;
  while (IsSeparator(base[prefix]))
    prefix++;
  if (prefix == 0 && HasDrivePrefix(base))
  {
    while (base[prefix] && !IsSeparator(base[prefix]))
      prefix++;
    while (IsSeparator(base[prefix]))
      prefix++;
  }
  AutoArray<PathPart> parts;
  SplitPath(base + prefix, false, parts);
  if (!SplitPath(name, true, parts))
    return false;

  AutoArray<char> text;
  for (int32_t i = 0; i < prefix; i++)
    text.Add(base[i]);
  bool trusted = prefix > 0;
  for (int32_t i = 0; i < parts.Size(); i++)
  {
    if (i > 0)
      text.Add('\\');
    for (int32_t k = 0; k < parts[i]._length; k++)
      text.Add(parts[i]._text[k]);
    trusted = trusted || parts[i]._pinned;
  }
  if (!trusted && !IsSafeContentPath(text.Data(), size_t(text.Size())))
    return false;
  path = RefString::FromChars(text.Data(), text.Size());
  return !path.IsEmpty();
}

bool FilePreprocessor::GetFailurePosition(RefString &name, int32_t &line) const
{
  if (!_failureNoted || _failureName.IsEmpty())
    return false;
  name = _failureName;
  line = _failureLine;
  return true;
}

void FilePreprocessor::OnNewLine(QOStream *)
{
  if (_includeStack.Size() > 0)
    _includeStack[_includeStack.Size() - 1]._line++;
}

QIStream *FilePreprocessor::OpenInclude(const char *name)
{
  RefString path;
  if (_includeStack.Size() == 0)
  {
    // The top-level file comes from the program: taken as the rules give it, unchecked. A
    // path the operator gave is taken exactly as given (an absolute one stays absolute).
    if (name && IsSeparator(name[0]) && !IsSeparator(name[1]) && !IsOperatorPath(name))
      path = RefString(name + 1);
    else
      path = RefString(name);
  }
  else
  {
    const char *including = _includeStack[_includeStack.Size() - 1]._name.Text();
    const char *cut = std::strrchr(including, '\\');
    if (!cut)
      cut = std::strrchr(including, '/');
    RefString directory = cut ? RefString::FromChars(including, int32_t(cut - including + 1)) : RefString();
    if (name && *name && !ResolveIncludePath(directory.Text(), name, path))
    {
      ReportLine("Include file %s refused: absolute or outside the file view (in %s)", name, including);
      return nullptr;
    }
  }
  if (path.IsEmpty() || !SourceExists(path.Text()))
  {
    if (_failuresFatal)
    {
      // A long path must not push "not found" out of the fatal message.
      char shown[FatalMessageRoom + 1];
      FatalErrorMessage("Include file %s not found.",
                        PathForMessage(shown, sizeof shown, path.Text(), FatalMessageRoom - 24));
    }
    else
      ReportLine("Include file %s not found.", path.Text());
    return nullptr;
  }

  _includeStack.Add(IncludeEntry{path, 0});
  QIStream *stream = OpenSource(path.Text());
  stream->PreReadSequential(stream->GetDataSize());
  TextEncoding encoding = DetectTextEncoding(*stream);
  if (encoding == TextEncoding::BigEndian)
  {
    delete stream;
    _includeStack.Delete(_includeStack.Size() - 1);
    return nullptr;
  }
  if (encoding != TextEncoding::Bytes)
  {
    QOStrStream text;
    ConvertWideText(*stream, encoding, text);
    delete stream;
    QIStrStream *converted = new QIStrStream;
    converted->Init(text);
    stream = converted;
  }
  if (_lineMarkers)
    WriteMarker(1, path);
  return stream;
}

void FilePreprocessor::CloseInclude(QIStream *stream)
{
  delete stream;
  int32_t n = _includeStack.Size();
  if (n == 0)
    return;
  if (IsClosingAfterFailure() && !_failureNoted)
  {
    _failureNoted = true;
    _failureName = _includeStack[n - 1]._name;
    _failureLine = _includeStack[n - 1]._line;
  }
  if (_lineMarkers && n > 1)
  {
    // The marker must stand on a line of its own, also after a file whose last line has
    // no line feed.
    if (!IsOutputAtLineStart())
      WriteOutput("\n", 1);
    WriteMarker(_includeStack[n - 2]._line, _includeStack[n - 2]._name);
  }
  _includeStack.Delete(n - 1);
}

void FilePreprocessor::WriteMarker(int32_t line, const RefString &name)
{
  char head[32];
  int length = std::snprintf(head, sizeof head, "#line %d \"", int(line));
  WriteOutput(head, length);
  WriteOutput(name.Text(), name.GetLength());
  WriteOutput("\"\n", 2);
}

bool FilePreprocessor::SourceExists(const char *path) { return FileExists(path); }

QIStream *FilePreprocessor::OpenSource(const char *path)
{
  QIFStreamB *stream = new QIFStreamB;
  stream->AutoOpen(path);
  return stream;
}
