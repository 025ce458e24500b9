#include "network/transport/TransportClock.h"

#include "core/TimeFunctions.h"

#include <atomic>

namespace TransportClockFile
{
std::atomic<TransportClockFunction> Clock{nullptr};
// The monotonic clock, shifted so that the first reading is far from zero: times minus
// the protocol's look-back intervals (up to a few seconds) never go below zero.
uint64_t Monotonic() { return uint64_t(CurrentTimeMicroseconds()) + 1000000000ull; }
} // namespace TransportClockFile

uint64_t TransportTimeMicroseconds()
{
  TransportClockFunction clock = TransportClockFile::Clock.load(std::memory_order_acquire);
  return clock ? clock() : TransportClockFile::Monotonic();
}

TransportClockFunction SetTransportClock(TransportClockFunction clock)
{
  return TransportClockFile::Clock.exchange(clock);
}
