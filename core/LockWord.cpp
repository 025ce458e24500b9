#include "core/LockWord.h"

#include "core/WaitDeadline.h"

#include <pthread.h>

namespace
{

// What every lock word shares: the mutex and condition its waiters sleep on and how many
// are asleep, so that a release without waiters takes no lock.
struct LockWordWaiters
{
  pthread_mutex_t _mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t _cond = PTHREAD_COND_INITIALIZER; // set again to the monotonic clock on first use
  std::atomic<int32_t> _count{0};
};

constinit LockWordWaiters SharedWaiters; // constant-initialised: usable from any static constructor
pthread_once_t SharedWaitersOnce = PTHREAD_ONCE_INIT;

LockWordWaiters &GetWaiters()
{
  pthread_once(&SharedWaitersOnce, [] { InitMonotonicCondition(&SharedWaiters._cond); });
  return SharedWaiters;
}

uint64_t CallerId() { return uint64_t(pthread_self()); }

} // namespace

bool LockWord::Acquire(uint32_t timeoutMs)
{
  const uint64_t self = CallerId();
  uint64_t expected = 0;
  if (_owner.compare_exchange_strong(expected, self))
    return true;
  if (timeoutMs == 0)
    return false;

  LockWordWaiters &waiters = GetWaiters();
  WaitDeadline deadline(timeoutMs);
  pthread_mutex_lock(&waiters._mutex);
  // Counted before the next try: a release that frees the word after this try fails sees
  // the waiter and wakes it under the mutex, which this thread holds until it sleeps.
  waiters._count++;
  bool acquired = false;
  for (;;)
  {
    expected = 0;
    if (_owner.compare_exchange_strong(expected, self))
    {
      acquired = true;
      break;
    }
    if (!deadline.Wait(&waiters._cond, &waiters._mutex))
    {
      // The word may have been freed right at the deadline.
      expected = 0;
      acquired = _owner.compare_exchange_strong(expected, self);
      break;
    }
  }
  waiters._count--;
  pthread_mutex_unlock(&waiters._mutex);
  return acquired;
}

bool LockWord::Release()
{
  uint64_t expected = CallerId();
  if (!_owner.compare_exchange_strong(expected, 0))
    return false;
  LockWordWaiters &waiters = GetWaiters();
  if (waiters._count.load() != 0)
  {
    pthread_mutex_lock(&waiters._mutex);
    pthread_cond_broadcast(&waiters._cond);
    pthread_mutex_unlock(&waiters._mutex);
  }
  return true;
}

bool LockWord::IsOwnedByCaller() const { return _owner.load() == CallerId(); }
