// Clocks and sleeping: the wall clock in microseconds for dates, the monotonic
// millisecond tick for durations and time-outs, and a millisecond sleep.
#pragma once

#include <cstdint>

// Microseconds of the wall clock since the epoch; for dates only, since it jumps when
// the system clock is set.
int64_t GetTimeMicroseconds();
// Milliseconds since the first call in the process (rounded; 0 on the first call), from the
// monotonic clock, so a step of the wall clock neither stalls nor skips frames; wraps after
// 49.7 days, so compare ticks by their signed difference.
uint32_t GetTickCountMs();
// The signed distance in milliseconds from tick earlier to tick later; right across the wrap
// of the tick while the two lie less than 24.8 days apart. Compare ticks only through it.
inline int32_t TickDifference(uint32_t later, uint32_t earlier) { return static_cast<int32_t>(later - earlier); }
// Microseconds from the monotonic clock (an arbitrary origin); stamps for measuring short
// durations such as script time slices, which a step of the wall clock must not distort.
int64_t CurrentTimeMicroseconds();
// Seconds elapsed since a stamp of CurrentTimeMicroseconds.
float GetSecondsSince(int64_t stamp);
// Waits ms milliseconds (a signal may end the wait early); 0 yields the processor once.
void SleepMs(uint32_t ms);
// Prepares the precise clock; nothing to do on this platform.
void InitPreciseClock();
// Ticks per second of the precise clock (1000000000).
int64_t GetPreciseClockFrequency();
