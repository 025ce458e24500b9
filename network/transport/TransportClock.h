// The transport's clock: microseconds of the monotonic clock behind a replaceable function,
// so tests and tools can drive every channel and pool on a clock of their own. Only
// differences of these times are used or sent.
#pragma once

#include <cstdint>

// The function that answers the transport time in microseconds.
using TransportClockFunction = uint64_t (*)();
// The current transport time in microseconds (the monotonic clock unless replaced).
uint64_t TransportTimeMicroseconds();
// Replaces the clock (null restores the monotonic one); answers the function before.
TransportClockFunction SetTransportClock(TransportClockFunction clock);
