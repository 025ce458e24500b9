#include "core/WaitDeadline.h"

#include <cerrno>

WaitDeadline::WaitDeadline(uint32_t timeoutMs)
{
  if (timeoutMs == WaitInfinite)
    return;
  _infinite = false;
  clock_gettime(CLOCK_MONOTONIC, &_at);
  // 64-bit seconds: the sum cannot wrap.
  long nanoseconds = _at.tv_nsec + long(timeoutMs % 1000) * 1000000;
  _at.tv_sec += time_t(timeoutMs / 1000) + nanoseconds / 1000000000;
  _at.tv_nsec = nanoseconds % 1000000000;
}

bool WaitDeadline::Wait(pthread_cond_t *cond, pthread_mutex_t *mutex) const
{
  if (_infinite)
  {
    pthread_cond_wait(cond, mutex);
    return true;
  }
  return pthread_cond_timedwait(cond, mutex, &_at) != ETIMEDOUT;
}

void InitMonotonicCondition(pthread_cond_t *cond)
{
  pthread_condattr_t attr;
  pthread_condattr_init(&attr);
  pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
  pthread_cond_init(cond, &attr);
  pthread_condattr_destroy(&attr);
}
