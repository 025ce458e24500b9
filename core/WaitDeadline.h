// Absolute deadlines of timed waits, taken from the monotonic clock so that setting the
// system clock never lengthens or shortens a wait, and the condition variables they use.
#pragma once

#include <cstdint>
#include <pthread.h>
#include <time.h>

// The time-out of a wait that never ends (-1 as unsigned milliseconds).
const uint32_t WaitInfinite = 0xFFFFFFFFu;

// The moment a wait of timeoutMs milliseconds started now gives up.
class WaitDeadline
{
  timespec _at = {0, 0}; // monotonic clock; unused when infinite
  bool _infinite = true;

public:
  // The deadline of a wait of timeoutMs milliseconds from now; WaitInfinite gives none.
  explicit WaitDeadline(uint32_t timeoutMs);

  // Whether the wait has no deadline.
  bool IsInfinite() const { return _infinite; }
  // Waits on the condition (the mutex held) until it is signalled or the deadline has
  // passed; false when the deadline has passed. Spurious wake-ups answer true, so callers
  // re-check their predicate.
  bool Wait(pthread_cond_t *cond, pthread_mutex_t *mutex) const;
};

// Initializes a condition variable whose timed waits measure the monotonic clock, as
// WaitDeadline::Wait needs.
void InitMonotonicCondition(pthread_cond_t *cond);
