#include "network/server/BanList.h"

#include "core/AppFrameFunctions.h"
#include "core/AtomicFileUnix.h"
#include "core/UnixPath.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BanListFile
{

// The largest ban file read; operators write a few lines by hand, and a larger file is no
// ban file of ours.
constexpr off_t MaxBanFileSize = 16 * 1024 * 1024;
// Decimal digits of the largest id (18446744073709551615).
constexpr uint64_t MaxBeforeLastDigit = UINT64_MAX / 10;
constexpr uint64_t MaxLastDigit = UINT64_MAX % 10;

} // namespace BanListFile

bool AddBan(BanList &list, uint64_t id)
{
  if (id == 0 || IsBanned(list, id))
    return false;
  list.Add(id);
  return true;
}

bool IsBanned(const BanList &list, uint64_t id)
{
  for (uint64_t banned : list)
    if (banned == id)
      return true;
  return false;
}

void ParseBanList(const char *text, size_t size, BanList &list, const char *source)
{
  using namespace BanListFile;
  list.Resize(0);
  const char *name = source ? source : "";
  size_t i = 0;
  while (i < size)
  {
    if (text[i] < '0' || text[i] > '9')
    {
      i++;
      continue;
    }
    size_t start = i;
    uint64_t value = 0;
    bool overflow = false;
    for (; i < size && text[i] >= '0' && text[i] <= '9'; i++)
    {
      uint64_t digit = uint64_t(text[i] - '0');
      if (value > MaxBeforeLastDigit || (value == MaxBeforeLastDigit && digit > MaxLastDigit))
        overflow = true;
      else
        value = value * 10 + digit;
    }
    if (overflow)
      LogLine("%s: the id at offset %zu is larger than 18446744073709551615, skipped", name, start);
    else if (value == 0)
      LogLine("%s: the id 0 at offset %zu is no player, skipped", name, start);
    else
      AddBan(list, value);
  }
}

bool LoadBanList(const char *path, BanList &list)
{
  using namespace BanListFile;
  list.Resize(0);
  UnixPath unixPath(path);
  if (!unixPath.IsUsable())
    return false;
  int descriptor = open(unixPath.Text(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0)
  {
    if (errno != ENOENT)
      LogLine("Cannot read the ban file '%s': %s", path, std::strerror(errno));
    return false;
  }
  struct stat status;
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > MaxBanFileSize)
  {
    LogLine("Cannot read the ban file '%s': not a regular file of at most %lld bytes", path,
            static_cast<long long>(MaxBanFileSize));
    close(descriptor);
    return false;
  }
  AutoArray<char> text;
  text.Resize(int32_t(status.st_size));
  size_t done = 0;
  while (done < size_t(status.st_size))
  {
    ssize_t got = read(descriptor, text.Data() + done, size_t(status.st_size) - done);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    done += size_t(got);
  }
  close(descriptor);
  ParseBanList(text.Data(), done, list, path);
  return true;
}

bool SaveBanList(const char *path, const BanList &list)
{
  AtomicFileUnix file;
  bool written = file.Open(path);
  for (int32_t i = 0; written && i < list.Size(); i++)
  {
    char line[32];
    int length = std::snprintf(line, sizeof line, "%llu\r\n", static_cast<unsigned long long>(list[i]));
    written = file.Write(line, size_t(length));
  }
  written = written && file.Commit();
  if (!written)
    LogLine("Cannot write the ban file '%s': %s", path, std::strerror(errno));
  return written;
}
