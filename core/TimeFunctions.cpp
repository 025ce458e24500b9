#include "core/TimeFunctions.h"

#include <sched.h>
#include <sys/select.h>
#include <sys/time.h>
#include <time.h>

namespace
{

int64_t MonotonicMicroseconds()
{
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

} // namespace

int64_t GetTimeMicroseconds()
{
  timeval now;
  gettimeofday(&now, nullptr);
  return int64_t(now.tv_sec) * 1000000 + now.tv_usec;
}

uint32_t GetTickCountMs()
{
  static const int64_t start = MonotonicMicroseconds();
  // Rounded to the nearest millisecond; the first call gives 0.
  return uint32_t((MonotonicMicroseconds() - start + 500) / 1000);
}

int64_t CurrentTimeMicroseconds() { return MonotonicMicroseconds(); }

float GetSecondsSince(int64_t stamp) { return float(double(MonotonicMicroseconds() - stamp) * 1e-6); }

void SleepMs(uint32_t ms)
{
  if (ms == 0)
  {
    sched_yield();
    return;
  }
  timeval timeout;
  timeout.tv_sec = ms / 1000;
  timeout.tv_usec = (ms % 1000) * 1000;
  select(0, nullptr, nullptr, nullptr, &timeout);
}

void InitPreciseClock() {}

int64_t GetPreciseClockFrequency() { return 1000000000; }
