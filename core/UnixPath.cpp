#include "core/UnixPath.h"

#include "core/AtomicFileUnix.h"
#include "core/AutoArray.h"
#include "core/MemFunctions.h"
#include "core/Mutex.h"

#include <atomic>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

void ConvertToUnixPath(char *path)
{
  if (!path)
    return;
  for (char *c = path; *c; c++)
  {
    if (*c == '\\')
      *c = '/';
    else if (*c >= 'A' && *c <= 'Z')
      *c = char(*c - 'A' + 'a');
  }
}

namespace UnixPathFile
{

// The operator's paths whose letters are kept: each as converted (lower case) and with
// only its separators converted. Few (one per option), so a lock and a linear search do;
// the count spares every other conversion the lock.
struct KeptLetterCases
{
  Mutex _lock;
  AutoArray<RefString> _lower;
  AutoArray<RefString> _given;
  std::atomic<int32_t> _count{0};
};

KeptLetterCases &KeptCases()
{
  static NoDestroy<KeptLetterCases> kept;
  return kept._value;
}

// Puts back the letters of a kept path equal to the converted text.
void RestoreKeptLetterCase(char *text)
{
  KeptLetterCases &kept = KeptCases();
  if (kept._count.load(std::memory_order_acquire) == 0)
    return;
  ScopeLock<Mutex> lock(kept._lock);
  for (int32_t i = 0; i < kept._lower.Size(); i++)
    if (std::strcmp(kept._lower[i].Text(), text) == 0)
    {
      std::strcpy(text, kept._given[i].Text()); // the same length
      return;
    }
}

} // namespace UnixPathFile

void KeepPathLetterCase(const char *path)
{
  if (!path || !*path || strnlen(path, UnixPath::MaxLength + 1) > UnixPath::MaxLength)
    return;
  char lower[UnixPath::MaxLength + 1], given[UnixPath::MaxLength + 1];
  std::strcpy(lower, path);
  std::strcpy(given, path);
  ConvertToUnixPath(lower);
  for (char *c = given; *c; c++)
    if (*c == '\\')
      *c = '/';
  UnixPathFile::KeptLetterCases &kept = UnixPathFile::KeptCases();
  ScopeLock<Mutex> lock(kept._lock);
  for (const RefString &known : kept._lower)
    if (std::strcmp(known.Text(), lower) == 0)
      return;
  kept._lower.Add(RefString(lower));
  kept._given.Add(RefString(given));
  kept._count.store(kept._lower.Size(), std::memory_order_release);
}

void ForgetPathLetterCases()
{
  UnixPathFile::KeptLetterCases &kept = UnixPathFile::KeptCases();
  ScopeLock<Mutex> lock(kept._lock);
  kept._lower.Clear();
  kept._given.Clear();
  kept._count.store(0, std::memory_order_release);
}

UnixPath::UnixPath(const char *path)
{
  _text[0] = 0;
  _valid = path && strnlen(path, MaxLength + 1) <= MaxLength;
  if (!_valid)
    return;
  std::strcpy(_text, path);
  ConvertToUnixPath(_text);
  UnixPathFile::RestoreKeptLetterCase(_text);
}

bool IsSafeContentPath(const char *path) { return path && IsSafeContentPath(path, strnlen(path, UnixPath::MaxLength + 1)); }

RefString EscapeFileName(const char *text)
{
  if (!text)
    return RefString();
  static const char Hex[] = "0123456789abcdef";
  size_t length = strnlen(text, UnixPath::MaxLength + 1);
  if (length > UnixPath::MaxLength)
    return RefString(); // no usable file name
  AutoArray<char> escaped;
  escaped.Resize(int32_t(length * 3 + 1));
  size_t at = 0;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); p < reinterpret_cast<const unsigned char *>(text) + length; p++)
  {
    unsigned char c = *p;
    if (c == '%')
    {
      escaped[at++] = '%';
      escaped[at++] = '%';
    }
    else if (c < 0x20 || c == 0x7f || std::strchr("\\/:*?\"<>|.", c))
    {
      escaped[at++] = '%';
      escaped[at++] = Hex[c >> 4];
      escaped[at++] = Hex[c & 15];
    }
    else
      escaped[at++] = char(c);
  }
  escaped[at] = 0;
  return RefString(escaped.Data());
}

namespace
{
// The value of a hex digit, -1 for any other character.
int HexDigit(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}
} // namespace

RefString DecodeFileName(const char *text)
{
  if (!text)
    return RefString();
  size_t length = std::strlen(text);
  AutoArray<char> decoded;
  decoded.Resize(int32_t(length + 1));
  size_t at = 0;
  for (size_t i = 0; i < length; i++)
  {
    if (text[i] == '%' && text[i + 1] == '%')
    {
      decoded[at++] = '%';
      i++;
      continue;
    }
    if (text[i] == '%' && i + 2 < length + 1 && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0)
    {
      int value = HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]);
      if (value != 0)
      {
        decoded[at++] = char(value);
        i += 2;
        continue;
      }
    }
    decoded[at++] = text[i];
  }
  decoded[at] = 0;
  return RefString(decoded.Data());
}

bool IsSafeContentPath(const char *path, size_t length)
{
  if (!path || length == 0 || length > UnixPath::MaxLength)
    return false;
  if (std::memchr(path, 0, length))
    return false;
  if (path[0] == '\\' || path[0] == '/')
    return false;
  // Walk the parts between separators: a colon in the first one names a drive, and a
  // part ".." climbs out of the content folder.
  size_t start = 0;
  bool first = true;
  for (size_t i = 0; i <= length; i++)
  {
    if (i < length && path[i] != '\\' && path[i] != '/')
    {
      if (first && path[i] == ':')
        return false;
      continue;
    }
    if (i - start == 2 && path[start] == '.' && path[start + 1] == '.')
      return false;
    start = i + 1;
    first = false;
  }
  return true;
}

DIR *OpenDirUnix(const char *path)
{
  UnixPath unixPath(path);
  if (!unixPath.IsUsable())
    return nullptr;
  return opendir(unixPath.Text());
}

bool CreateDirectoryUnix(const char *path)
{
  UnixPath unixPath(path);
  return unixPath.IsUsable() && mkdir(unixPath.Text(), 0711) == 0;
}

bool DeleteFileUnix(const char *path)
{
  UnixPath unixPath(path);
  return unixPath.IsUsable() && unlink(unixPath.Text()) == 0;
}

bool CopyFileUnix(const char *source, const char *destination)
{
  UnixPath sourcePath(source);
  if (!sourcePath.IsUsable() || !destination || !destination[0])
    return false;
  int input = open(sourcePath.Text(), O_RDONLY | O_CLOEXEC);
  if (input < 0)
    return false;
  AtomicFileUnix output;
  bool ok = output.Open(destination);
  char piece[1024];
  while (ok)
  {
    ssize_t got = read(input, piece, sizeof piece);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
    {
      ok = got == 0;
      break;
    }
    ok = output.Write(piece, size_t(got));
  }
  // The copy keeps its own access time and takes the source's modification time.
  struct stat status;
  if (ok)
    ok = fstat(input, &status) == 0;
  if (ok)
  {
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = status.st_mtim;
    ok = futimens(output.Descriptor(), times) == 0;
  }
  close(input);
  return ok && output.Commit();
}

bool SetFileTimeUnix(const char *path, uint64_t time)
{
  UnixPath unixPath(path);
  if (!unixPath.IsUsable())
    return false;
  timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = time > FileTimeUnixEpoch ? time_t((time - FileTimeUnixEpoch) / 10000000) : 1;
  times[1].tv_nsec = 0;
  return utimensat(AT_FDCWD, unixPath.Text(), times, 0) == 0;
}

size_t GetCurrentDirectoryUnix(size_t size, char *buffer)
{
  if (buffer && size > 0 && getcwd(buffer, size))
    return std::strlen(buffer);
  char directory[4096];
  if (!getcwd(directory, sizeof directory))
    return 0;
  return std::strlen(directory) + 1;
}

int GetModuleFileNameUnix(char *buffer, size_t size)
{
  if (!buffer || size == 0)
    return -1;
  // Read into a buffer of our own first: readlink does not terminate the text and cuts a
  // name that does not fit, and a cut name would point at another file.
  char link[4096];
  ssize_t length = readlink("/proc/self/exe", link, sizeof link);
  if (length < 0 || size_t(length) >= sizeof link || size_t(length) >= size)
    return -1;
  std::memcpy(buffer, link, size_t(length));
  buffer[length] = 0;
  return int(length);
}

int64_t GetFileLengthUnix(int descriptor)
{
  struct stat status;
  if (fstat(descriptor, &status) != 0)
    return -1;
  return int64_t(status.st_size);
}

size_t GetMemoryUsedUnix()
{
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}
