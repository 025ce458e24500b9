#include "app/ConsolePrint.h"

#include "network/transport/NetLogger.h"
#include "network/NetworkManager.h"

#include <cstdio>
#include <ctime>

void ConsolePrint(const char *format, ...)
{
  va_list args;
  va_start(args, format);
  ConsolePrintV(format, args);
  va_end(args);
}

void ConsolePrintV(const char *format, va_list args)
{
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "%2d:%02d:%02d ", local.tm_hour, local.tm_min, local.tm_sec);
  // The argument list is formatted three times: each use takes its own copy.
  va_list copy;
  va_copy(copy, args);
  std::fputs(prefix, stdout);
  std::vfprintf(stdout, format, copy);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  va_end(copy);
  // Each line reaches the disk at once, so that a crash keeps the last lines. A log that
  // cannot be opened is skipped here and tried again at the next line (a report through
  // the console would come back to this writer).
  std::unique_lock<std::recursive_mutex> logLock(NetworkLogMutex());
  if (FILE *log = GetNetworkManager().OpenLogFile())
  {
    va_copy(copy, args);
    std::fputs(prefix, log);
    std::vfprintf(log, format, copy);
    std::fputc('\n', log);
    std::fflush(log);
    va_end(copy);
  }
  logLock.unlock();
  char line[512] = {};
  int length = std::snprintf(line, sizeof line, "%s", prefix);
  if (length > 0 && length < int(sizeof line))
  {
    va_copy(copy, args);
    std::vsnprintf(line + length, sizeof line - size_t(length), format, copy);
    va_end(copy);
  }
  NetLogLine("%s", line);
}

void PrintLine(const char *format, ...)
{
  char buffer[512] = {};
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, 511, format, args);
  va_end(args);
  std::fprintf(stdout, "%s\n", buffer);
  std::fflush(stdout);
}

void PrintStderrLine(const char *text) { std::fprintf(stderr, "%s\n", text ? text : ""); }
