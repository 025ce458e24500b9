#include "core/FormatString.h"

#include <cstdarg>
#include <cstdio>

namespace
{

// The byte-size text of bytes.
RefString FormatBytes(uint64_t bytes)
{
  double value = double(bytes);
  const double KiB = 1024.0, MiB = 1048576.0, GiB = 1073741824.0;
  if (bytes < 1000)
    return FormatString("%d B", int(bytes));
  if (bytes < 9728) // 9.5 KiB
    return FormatString("%.1f KB", value / KiB);
  if (bytes < 1023488) // 999.5 KiB
    return FormatString("%.0f KB", value / KiB);
  if (bytes < 9961472) // 9.5 MiB
    return FormatString("%.1f MB", value / MiB);
  if (bytes < 1048051712) // 999.5 MiB
    return FormatString("%.0f MB", value / MiB);
  if (bytes < 10200547328ull) // 9.5 GiB
    return FormatString("%.1f GB", value / GiB);
  return FormatString("%.0f GB", value / GiB);
}

} // namespace

RefString FormatString(const char *format, ...)
{
  char buffer[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof buffer - 1, format, args);
  va_end(args);
  return RefString(buffer);
}

RefString FormatInt(int32_t value)
{
  char buffer[256];
  snprintf(buffer, sizeof buffer - 1, "%d", int(value));
  return RefString(buffer);
}

RefString FormatByteSize(uint32_t bytes) { return FormatBytes(bytes); }

// The unit is chosen from the rounded count too, so a count just below a limit that rounds
// up to it never prints as 1000 of a unit.
RefString FormatByteSize64(uint64_t bytes) { return FormatBytes(uint64_t(float(bytes))); }
