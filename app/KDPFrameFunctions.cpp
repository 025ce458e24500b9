#include "app/KDPFrameFunctions.h"

#include "app/engine/Engine.h"

#include "core/MemFunctions.h"
#include "core/Mutex.h"
#include "world/World.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace
{

constinit NoDestroy<KDPFrameFunctions> ServerFrame;

// The thread that installed the frame (the main thread); only its fatal error runs the
// shut-down, which touches the main thread's objects.
std::atomic<bool> OwnerThreadKnown{false};
pthread_t OwnerThread;

std::atomic<int32_t> FatalCalls{0};         // fatal errors raised so far; only the first acts
char FirstFatalText[256];                   // the text of the fatal error being shut down for
std::atomic<int32_t> PrefixMode{ReportPrefixNone};
std::atomic<int32_t> HighestWarningLevel{0}; // highest level shown since the last reset
std::atomic<int32_t> WarningReentry{0};      // warnings being shown right now
std::atomic<bool> WarningBoxSuppressed{false};

// The last warning text shown; a handle cannot be read and written atomically.
struct LastWarning
{
  Mutex _lock;
  RefString _text;
};
LastWarning &GetLastWarning()
{
  static NoDestroy<LastWarning> last;
  return last._value;
}

bool IsOwnerThread() { return !OwnerThreadKnown.load() || pthread_equal(pthread_self(), OwnerThread); }

// Writes the text and a newline to standard error in one call, so that lines of several
// threads never mix, and pushes it out at once.
void WriteStderrLine(const char *text)
{
  std::fprintf(stderr, "%s\n", text);
  std::fflush(stderr);
}

} // namespace

void KDPFrameFunctions::LogText(const char *text) { std::fprintf(stderr, "%s\n", text); }

void KDPFrameFunctions::ReportText(const char *text)
{
  int32_t mode = PrefixMode.load(std::memory_order_relaxed);
  char buffer[1024];
  if (mode == ReportPrefixNone)
  {
    std::fprintf(stderr, "%s\n", text);
    return;
  }
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  FormatReportPrefix(buffer, mode, local, text);
  std::fprintf(stderr, "%s\n", buffer);
}

void KDPFrameFunctions::WarningText(int32_t level, const char *text)
{
  ReportLine("Warning Message: %s", text);
  // Show only a warning whose level rises above every level shown so far.
  int32_t highest = HighestWarningLevel.load();
  do
  {
    if (highest >= level)
      return;
  } while (!HighestWarningLevel.compare_exchange_weak(highest, level));
  // A warning raised while one is being shown is only reported.
  if (WarningReentry.fetch_add(1) > 0)
  {
    WarningReentry.fetch_sub(1);
    return;
  }
  {
    LastWarning &last = GetLastWarning();
    ScopeLock<Mutex> lock(last._lock);
    last._text = RefString(text);
  }
  if (!GWorld)
  {
    std::fprintf(stdout, "%s\n", text);
    std::fflush(stdout);
  }
  else if (!WarningBoxSuppressed.load())
    GWorld->ShowWarningMessage(text);
  WarningReentry.fetch_sub(1);
}

void KDPFrameFunctions::FatalText(const char *text)
{
  std::fflush(stdout);
  // Only the first fatal error of the main thread takes the program down in order, and its
  // text is written once, after the shut-down, so that it is the last line the operator
  // sees. Any other (during that shut-down, or on a worker) must not return into code that
  // cannot go on, nor start a second shut-down: it writes its own text, then the first
  // one's, and ends the process.
  if (FatalCalls.fetch_add(1) == 0 && IsOwnerThread())
  {
    std::snprintf(FirstFatalText, sizeof FirstFatalText, "%s", text);
    RunFatalShutdownHook();
    WriteStderrLine(text);
  }
  else
  {
    WriteStderrLine(text);
    if (FirstFatalText[0])
      WriteStderrLine(FirstFatalText);
  }
  std::fflush(stdout);
  // _exit: the shut-down has stopped the program's threads; static destructors must not
  // run under a thread that may still be inside them.
  _exit(1);
}

void InstallKDPFrameFunctions()
{
  OwnerThread = pthread_self();
  OwnerThreadKnown.store(true);
  SetAppFrameFunctions(&ServerFrame._value);
}

KDPFrameFunctions &GetKDPFrameFunctions() { return ServerFrame._value; }

void SetReportPrefixMode(int32_t mode)
{
  if (mode >= ReportPrefixNone && mode <= ReportPrefixDateTime)
    PrefixMode.store(mode);
}

int32_t GetReportPrefixMode() { return PrefixMode.load(); }

void FormatReportPrefix(char (&buffer)[1024], int32_t mode, const std::tm &local, const char *text)
{
  const int32_t bound = int32_t(sizeof buffer) - 1; // characters the whole line may hold
  int prefix = 0;
  if (mode == ReportPrefixTime)
    prefix = std::snprintf(buffer, sizeof buffer, "%2d:%02d:%02d ", local.tm_hour, local.tm_min, local.tm_sec);
  else if (mode == ReportPrefixDateTime)
    prefix = std::snprintf(buffer, sizeof buffer, "%4d/%02d/%02d, %2d:%02d:%02d ", local.tm_year + 1900,
                           local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  if (prefix < 0)
    prefix = 0;
  if (prefix > bound)
    prefix = bound;
  size_t room = size_t(bound - prefix);
  size_t length = strnlen(text, room);
  std::memcpy(buffer + prefix, text, length);
  buffer[prefix + length] = 0;
}

void ResetWarningState()
{
  HighestWarningLevel.store(0);
  LastWarning &last = GetLastWarning();
  ScopeLock<Mutex> lock(last._lock);
  last._text = RefString();
}

int32_t GetHighestWarningLevel() { return HighestWarningLevel.load(); }

RefString GetLastWarningText()
{
  LastWarning &last = GetLastWarning();
  ScopeLock<Mutex> lock(last._lock);
  return last._text;
}

void SetWarningBoxSuppressed(bool suppressed) { WarningBoxSuppressed.store(suppressed); }

void KDPFrameFunctions::ShowText(int32_t &handle, int32_t duration, const char *text)
{
  if (GEngine)
    handle = GEngine->SetScreenText(handle, 0, duration, text);
}

int32_t KDPFrameFunctions::EngineQueryFirst() { return GEngine ? GEngine->GetAppFrameValueA() : 0; }

int32_t KDPFrameFunctions::EngineQuerySecond() { return GEngine ? GEngine->GetAppFrameValueB() : 0; }
