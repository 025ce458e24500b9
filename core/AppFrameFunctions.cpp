#include "core/AppFrameFunctions.h"

#include "core/MemFunctions.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace
{

constinit NoDestroy<AppFrameFunctions> DefaultAppFrameFunctions;
std::atomic<void (*)()> FatalShutdownHook{nullptr};
std::atomic<bool> FatalStarted{false};

// Message buffers and the bounds the texts are formatted with: a text holds at most the
// bound less one character, so the last byte of each buffer stays zero.
const int LogLineSize = 512;
const int LogLineBound = 511;
const int ReportLineSize = 1024;
const int ReportLineBound = 1023;
const int FatalSize = 256;
const int FatalBound = 255;

// A warning formatted with the report bound, handed to the installed frame.
void WarningTextV(int32_t level, const char *format, va_list args)
{
  char buffer[ReportLineSize] = {};
  vsnprintf(buffer, ReportLineBound, format, args);
  GAppFrameFunctions->WarningText(level, buffer);
}

// A fatal error formatted with the fatal bound, handed to the installed frame.
void FatalTextV(const char *format, va_list args)
{
  char buffer[FatalSize] = {};
  vsnprintf(buffer, FatalBound, format, args);
  GAppFrameFunctions->FatalText(buffer);
}

} // namespace

AppFrameFunctions *GAppFrameFunctions = &DefaultAppFrameFunctions._value;

void AppFrameFunctions::LogText(const char *text) { std::fprintf(stderr, "%s\n", text); }

void AppFrameFunctions::ReportText(const char *text) { std::fprintf(stderr, "%s\n", text); }

void AppFrameFunctions::FatalText(const char *text)
{
  if (FatalStarted.exchange(true))
    return;
  RunFatalShutdownHook();
  std::fprintf(stderr, "%s\n", text);
  std::fflush(stdout);
  std::fflush(stderr);
  // _exit, not exit: other threads may still run, and static destructors must not race them.
  _exit(1);
}

void AppFrameFunctions::WarningText(int32_t, const char *text) { ReportLine("Warning Message: %s", text); }

void AppFrameFunctions::ShowText(int32_t &, int32_t, const char *) {}

bool AppFrameFunctions::FrameFlag15(uint64_t) { return true; }

bool AppFrameFunctions::FrameFlag16() { return true; }

bool AppFrameFunctions::FileServerQueryItem(void *) { return true; }

void AppFrameFunctions::ShowRemoteText(const char *) {}

RefString AppFrameFunctions::GetAppText() { return RefString(); }

int32_t AppFrameFunctions::EngineQueryFirst() { return 0; }

int32_t AppFrameFunctions::EngineQuerySecond() { return 0; }

AppFrameFunctions *SetAppFrameFunctions(AppFrameFunctions *functions)
{
  AppFrameFunctions *old = GAppFrameFunctions;
  GAppFrameFunctions = functions ? functions : &DefaultAppFrameFunctions._value;
  return old;
}

void SetFatalShutdownHook(void (*hook)()) { FatalShutdownHook.store(hook); }

void RunFatalShutdownHook()
{
  if (void (*hook)() = FatalShutdownHook.load())
    hook();
}

void LogLine(const char *format, ...)
{
  char buffer[LogLineSize] = {};
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, LogLineBound, format, args);
  va_end(args);
  GAppFrameFunctions->LogText(buffer);
}

void ReportLine(const char *format, ...)
{
  char buffer[ReportLineSize] = {};
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, ReportLineBound, format, args);
  va_end(args);
  GAppFrameFunctions->ReportText(buffer);
}

void WarningMessage(const char *format, ...)
{
  va_list args;
  va_start(args, format);
  WarningTextV(2, format, args);
  va_end(args);
}

void WarningMessageLevel(int level, const char *format, ...)
{
  va_list args;
  va_start(args, format);
  if (level > 3)
    FatalTextV(format, args);
  else
    WarningTextV(level, format, args);
  va_end(args);
}

void FatalErrorMessage(const char *format, ...)
{
  va_list args;
  va_start(args, format);
  FatalTextV(format, args);
  va_end(args);
}

void ShowTextLines(int32_t duration, const char *text, int32_t *handles, int32_t count)
{
  const size_t LineLength = 80;
  if (!text || !handles || count <= 0)
    return;
  char line[LineLength + 1];
  for (int32_t i = 0; *text; i++)
  {
    if (i == count - 1)
    {
      GAppFrameFunctions->ShowText(handles[i], duration, text);
      return;
    }
    size_t length = std::strcspn(text, "\n");
    size_t skip = 0; // the break character dropped after the line
    if (length <= LineLength)
      skip = text[length] == '\n' ? 1 : 0;
    else
    {
      length = LineLength;
      for (size_t j = LineLength; j > 0; j--)
        if (text[j - 1] == ' ')
        {
          length = j - 1;
          skip = 1;
          break;
        }
    }
    std::memcpy(line, text, length);
    line[length] = 0;
    GAppFrameFunctions->ShowText(handles[i], duration, line);
    text += length + skip;
  }
}

void ShowMessageFormatted(int32_t duration, const char *format, ...)
{
  // The slot of on-screen messages: a new one is made on the first message.
  static int32_t messageHandle = -1;
  char buffer[LogLineSize] = {};
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, LogLineBound, format, args);
  va_end(args);
  GAppFrameFunctions->ShowText(messageHandle, duration, buffer);
}

void ShowTextLine(int32_t *handle, int32_t, int32_t duration, const char *format, ...)
{
  int32_t unkept = -1; // the slot of a text whose caller keeps no handle
  char buffer[LogLineSize] = {};
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, LogLineBound, format, args);
  va_end(args);
  GAppFrameFunctions->ShowText(handle ? *handle : unkept, duration, buffer);
}

void ShowRemoteText(const char *format, ...)
{
  char buffer[LogLineSize] = {};
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, LogLineBound, format, args);
  va_end(args);
  GAppFrameFunctions->ShowRemoteText(buffer);
}

namespace
{
bool FrameReadyFlag = false;
} // namespace

void SetFrameReady(bool ready) { FrameReadyFlag = ready; }

bool IsFrameReady() { return FrameReadyFlag; }
