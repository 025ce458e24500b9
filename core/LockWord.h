// A lock that is one word holding its owner: the start lock of every thread object.
// Taking a free lock is one compare-and-swap; waiters share one process-wide condition.
#pragma once

#include <atomic>
#include <cstdint>

// One word holding the identifier of the owning thread, or 0 when free. Not recursive:
// the owner that acquires again waits for itself (until its time-out).
class LockWord
{
  // Wide enough for a POSIX thread identifier on every platform, so two threads never
  // look alike.
  std::atomic<uint64_t> _owner{0};

public:
  constexpr LockWord() = default;
  LockWord(const LockWord &) = delete;
  LockWord &operator=(const LockWord &) = delete;

  // Takes the lock for the calling thread, waiting at most timeoutMs milliseconds
  // (WaitInfinite waits without limit, 0 only tries); false on time-out.
  bool Acquire(uint32_t timeoutMs);
  // Frees the lock when the calling thread holds it and wakes the waiters; false (and
  // nothing changes) when the calling thread is not the owner.
  bool Release();
  // Whether the calling thread holds the lock.
  bool IsOwnedByCaller() const;
  // Whether any thread holds the lock (a snapshot).
  bool IsLocked() const { return _owner.load() != 0; }
};
