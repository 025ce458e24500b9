#include "network/NetLogger.h"

#include "core/TimeFunctions.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

std::atomic<bool> NetLogEnabled{false};

namespace NetLoggerFile
{
// Where finished lines go; null drops them.
std::atomic<NetLogSink> Sink{nullptr};
// The monotonic time of the first line; the prefix counts seconds from it.
std::atomic<int64_t> Start{-1};
// Longest line kept, prefix included; longer lines are cut.
constexpr int LineSize = 1024;
} // namespace NetLoggerFile

void NetLogLine(const char *format, ...)
{
  if (!NetLogEnabled.load(std::memory_order_relaxed))
    return;
  NetLogSink sink = NetLoggerFile::Sink.load();
  if (!sink)
    return;
  int64_t now = CurrentTimeMicroseconds();
  int64_t expected = -1;
  NetLoggerFile::Start.compare_exchange_strong(expected, now);
  int64_t start = NetLoggerFile::Start.load();
  char line[NetLoggerFile::LineSize];
  int prefix = std::snprintf(line, sizeof(line), "%9.3f: ", double(now - start) * 0.000001);
  if (prefix < 0 || prefix >= NetLoggerFile::LineSize)
    return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(line + prefix, sizeof(line) - size_t(prefix), format, args);
  va_end(args);
  sink(line);
}

NetLogSink SetNetLogSink(NetLogSink sink) { return NetLoggerFile::Sink.exchange(sink); }
