// FilePreprocessor: the preprocessor over files of the file view (the open banks, then the
// disk). Included names are resolved against the directory of the including file, wide text
// is converted to UTF-8, and "#line" markers can tell later parsers where each line came from.
#pragma once

#include "config/preproc/Preproc.h"

#include "core/AutoArray.h"
#include "core/RefString.h"

#include <cstdint>

class FilePreprocessor : public Preproc
{
public:
  // One source being read: its resolved path and its line, counted from 1.
  struct IncludeEntry
  {
    using RelocatableTag = void; // a handle and a number

    RefString _name;
    int32_t _line = 0;
  };

  // lineMarkers: write "#line" markers where each source begins and where the including
  // source resumes.
  explicit FilePreprocessor(bool lineMarkers = false) : _lineMarkers(lineMarkers) {}
  ~FilePreprocessor() = default;

  // Switches the markers on or off (before Process).
  void SetLineMarkers(bool lineMarkers) { _lineMarkers = lineMarkers; }
  // Whether a missing include file is a fatal error (the default) or only a report line.
  void SetFailuresFatal(bool fatal) { _failuresFatal = fatal; }
  // The sources being read, innermost last.
  const AutoArray<IncludeEntry> &GetIncludeStack() const { return _includeStack; }
  // After a failed run: the path and line of the innermost source that was being read when
  // the failure arose. False when no source was being read.
  bool GetFailurePosition(RefString &name, int32_t &line) const;

  // Resolves an included name against the directory of the including file ("" for none):
  // a name beginning with one backslash or slash is taken from the root of the file view,
  // any other is appended to the directory; "." and ".." parts are resolved and the parts are
  // joined with backslashes. False (nothing to open) for absolute forms (two leading
  // separators, a drive) and for ".." that climbs above the root; a resolved path below a
  // relative directory must also pass IsSafeContentPath. The directory itself comes from the
  // program (the top-level file) and is trusted as it stands.
  static bool ResolveIncludePath(const char *directory, const char *name, RefString &path);

protected:
  // Counts a line of the innermost source.
  void OnNewLine(QOStream *out) override;
  // Resolves and opens a source (see the class comment). A missing file is the fatal error
  // "Include file %s not found." (a report line when failures are not fatal); when that
  // returns, the answer is null.
  QIStream *OpenInclude(const char *name) override;
  // Deletes the stream, writes the end marker of an included source and leaves it.
  void CloseInclude(QIStream *stream) override;

  // Whether the file view holds path (FileExists: its bank, or the disk when no bank owns it).
  virtual bool SourceExists(const char *path);
  // A stream over path from the file view; the caller deletes it.
  virtual QIStream *OpenSource(const char *path);

private:
  // Writes a "#line" marker line.
  void WriteMarker(int32_t line, const RefString &name);

  bool _lineMarkers;                    // write "#line" markers
  bool _failuresFatal = true;           // a missing include ends the program
  AutoArray<IncludeEntry> _includeStack; // sources being read, innermost last
  bool _failureNoted = false;           // the failure position below was taken
  RefString _failureName;               // innermost source when the run failed
  int32_t _failureLine = 0;             // its line then
};
