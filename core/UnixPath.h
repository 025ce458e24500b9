// Where the program's paths meet the disk: paths in the program's form (backslashes, any
// letter case) become POSIX paths (slashes, lower case), plus the few file and directory
// calls the rest of the program makes, and the one safety check for paths from outside.
#pragma once

#include "core/RefString.h"

#include <cstddef>
#include <cstdint>
#include <dirent.h>

// Converts a path in place: each backslash becomes a slash and each capital A-Z becomes
// lower case; stops at the terminating NUL; null is ignored.
void ConvertToUnixPath(char *path);

// Keeps the letter case of a path the operator gave (command line, parameter file): a
// later conversion of the same path, in any letter case, gives its letters as given, so an
// operator's file in a folder with capitals is found. Every other path stays lower case.
void KeepPathLetterCase(const char *path);
// Forgets every kept path (tests).
void ForgetPathLetterCases();

// A converted private copy of a path, held in a buffer of MaxLength + 1 characters. A path
// the operator gave keeps its letter case (KeepPathLetterCase). A path that is null or
// longer than MaxLength is refused rather than cut, since a cut path may name another file.
class UnixPath
{
public:
  static constexpr size_t MaxLength = 2047; // characters, without the terminating NUL

  // Copies and converts path; check IsValid before using the text.
  explicit UnixPath(const char *path);
  UnixPath(const UnixPath &) = delete;
  UnixPath &operator=(const UnixPath &) = delete;

  // Whether the path was given and fits.
  bool IsValid() const { return _valid; }
  // Whether the path is valid and not empty.
  bool IsUsable() const { return _valid && _text[0] != 0; }
  // The converted text; "" when the path was refused.
  const char *Text() const { return _text; }
  // The converted text, writable in place (for callers that end it early for a moment).
  char *Data() { return _text; }

private:
  char _text[MaxLength + 1]; // converted path, NUL-terminated
  bool _valid;               // false for a null or too long path
};

// Whether a path that comes from outside the program's own code (bank entries, mission
// and script names, file transfers, save names) may be used as a content path: not empty,
// relative (no leading slash or backslash, no drive), no ".." part, no NUL inside, at most
// UnixPath::MaxLength characters. Slashes and backslashes both count as separators.
bool IsSafeContentPath(const char *path);
// The same for a text of known length, so that a NUL inside it is caught.
bool IsSafeContentPath(const char *path, size_t length);
// User text (a player name) made into one file or folder name that cannot leave the folder
// it is put in: every control character, DEL, the separators "\" and "/", the drive colon,
// "*?\"<>|" and every point become "%" and two lower-case hex digits ("..\" gives
// "%2e%2e%5c"); a percent sign is doubled. Other characters (UTF-8 bytes too) stay. A text
// longer than UnixPath::MaxLength gives "" (no usable name).
RefString EscapeFileName(const char *text);
// The reverse of EscapeFileName: "%%" gives "%", "%" and two hex digits give that byte
// (except NUL); any other "%" stays as it is.
RefString DecodeFileName(const char *text);

// Opens a directory for reading its entries; null when it cannot be opened or the path
// is refused. The caller closes it with closedir. Scans must not follow symbolic links
// into other folders (test entries with lstat, or d_type DT_LNK).
DIR *OpenDirUnix(const char *path);
// Creates a directory with mode 0711 (before the umask); a null or empty path does
// nothing. True when the directory was created.
bool CreateDirectoryUnix(const char *path);
// Removes a file; a null or empty path does nothing. True when the file was removed.
bool DeleteFileUnix(const char *path);
// Copies a file, giving the copy the source's modification time. The copy is written
// to a temporary file beside the destination and renamed over it only when complete, so
// a failed copy leaves the destination as it was. False when either path is null or
// empty, or on any failure.
bool CopyFileUnix(const char *source, const char *destination);
// 100-nanosecond units from 1601-01-01 to 1970-01-01.
constexpr uint64_t FileTimeUnixEpoch = 116444736000000000ull;
// Sets the modification time of a file from a count of 100-nanosecond units since
// 1601-01-01: (time - FileTimeUnixEpoch) / 10^7 seconds after 1970, or 1 second when the
// time is not after 1970. The access time is kept. False for a null or empty path or
// when the time cannot be set.
bool SetFileTimeUnix(const char *path, uint64_t time);
// The current directory. With a buffer and a size that holds it: writes it and returns
// its length. Without a buffer or size, or when it does not fit: returns the size needed
// (length + 1) and leaves the buffer's contents undefined; 0 when the directory cannot be read.
size_t GetCurrentDirectoryUnix(size_t size, char *buffer);
// The path of the running program, NUL-terminated in the buffer; returns its length, or
// -1 (and writes nothing) when it cannot be read or does not fit with its NUL.
int GetModuleFileNameUnix(char *buffer, size_t size);
// The size of an open file in bytes, -1 on failure.
int64_t GetFileLengthUnix(int descriptor);
// The bytes in use by the heap: its in-use bytes plus its memory-mapped bytes.
size_t GetMemoryUsedUnix();
