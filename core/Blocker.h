// The blockers that code holds (events, mutexes, semaphores, the end of a thread) and the
// waits on one blocker or on several, for all of them or for the first available.
#pragma once

#include "core/BlockerSlot.h"

#include <cstdint>

namespace MultiThread
{

class ThreadBase;

// A waitable object as its holders see it.
class IBlocker
{
public:
  // Takes the blocker, waiting at most timeoutMs milliseconds (WaitInfinite: no limit,
  // 0: only when available at once); false on time-out.
  virtual bool Wait(uint32_t timeoutMs) = 0;
  // Gives back what Wait took (a mutex level, a semaphore count); nothing for the others.
  virtual void Unlock() = 0;
  virtual ~IBlocker() = default;
  // The slot a wait on several blockers queues on; null when the blocker has none to
  // offer (the wait then fails).
  virtual BlockerSlot *GetSlot() const = 0;

  static void *operator new(size_t size);
  static void operator delete(void *mem);
};

// A blocker over one slot, which it owns and deletes (unless a derived class says
// otherwise). Moving a blocker hands its slot over and leaves the source without one.
class BlockerSimpleBase : public IBlocker
{
protected:
  BlockerSlot *_slot = nullptr;
  Ref<RefCount> _keepAlive; // what the slot belongs to, when the blocker does not own it

  BlockerSimpleBase() = default;
  explicit BlockerSimpleBase(BlockerSlot *slot) : _slot(slot) {}

public:
  BlockerSimpleBase(BlockerSimpleBase &&other) noexcept;
  BlockerSimpleBase &operator=(BlockerSimpleBase &&other) noexcept;
  ~BlockerSimpleBase() override;

  bool Wait(uint32_t timeoutMs) override;
  void Unlock() override {}
  BlockerSlot *GetSlot() const override { return _slot; }
};

// The kinds of EventBlocker: auto reset or manual reset, initially set or not.
enum EventBlockerType
{
  EventAutoReset = 0,
  EventAutoResetSet = 1,
  EventManualReset = 2,
  EventManualResetSet = 3,
};

// An event: Wait passes while it is set (and clears an auto-reset event).
class EventBlocker : public BlockerSimpleBase
{
public:
  // type 0..3 (EventBlockerType): auto reset for 0 and 1, manual for 2 and 3; set for 1, 3.
  explicit EventBlocker(int type = EventAutoReset);
  EventBlocker(EventBlocker &&other) noexcept = default;
  EventBlocker &operator=(EventBlocker &&other) noexcept = default;

  // Sets the event (an auto-reset event hands itself to one waiter when there is one).
  void Set();
  // Clears the event.
  void Reset();
  // Wakes one waiter (auto reset) or every waiter (manual) without leaving the event set.
  void Pulse();
};

// A recursive mutex: each Wait by its owner needs one Unlock; Unlock by another thread
// does nothing.
class MutexBlocker : public BlockerSimpleBase
{
public:
  // With initiallyOwned the creating thread owns it once.
  explicit MutexBlocker(bool initiallyOwned = false);
  MutexBlocker(MutexBlocker &&other) noexcept = default;
  MutexBlocker &operator=(MutexBlocker &&other) noexcept = default;

  // Releases one level held by the calling thread.
  void Unlock() override;
};

// A counting semaphore: Wait takes one count, Unlock gives one back (to a waiter first).
class SemaphoreBlocker : public BlockerSimpleBase
{
public:
  // maximum is recorded only.
  SemaphoreBlocker(int32_t maximum, int32_t initialCount);
  SemaphoreBlocker(SemaphoreBlocker &&other) noexcept = default;
  SemaphoreBlocker &operator=(SemaphoreBlocker &&other) noexcept = default;

  void Unlock() override;
};

// The end of a thread: Wait passes once the thread has ended. It keeps the thread's record
// alive; the event it waits on belongs to that record.
class ThreadBlocker : public BlockerSimpleBase
{
public:
  // Blocks until the current run of thread ends; a never-started thread has ended already
  // (as for ThreadBase::Join).
  explicit ThreadBlocker(ThreadBase &thread);
  ThreadBlocker(ThreadBlocker &&other) noexcept = default;
  ThreadBlocker &operator=(ThreadBlocker &&other) noexcept = default;
};

// The calling thread's plug: its thread object's record, or the thread's own record when
// it has no thread object, so every thread can wait.
Ref<BlockerPlug> GetCurrentPlug();

// Waits at most timeoutMs milliseconds for one unit of slot.
bool WaitForBlocker(BlockerSlot *slot, uint32_t timeoutMs);
// Waits for the first (or, with waitAll, all) of count slots. Answers the 1-based position
// of the slot that gave its unit (1 when all were taken), or 0 on time-out.
int WaitForBlockerSlots(BlockerSlot *const *slots, int count, bool waitAll, uint32_t timeoutMs);
// The same for blockers; their slots are taken in array order.
int WaitForMultipleBlockers(IBlocker *const *blockers, int count, bool waitAll, uint32_t timeoutMs);
// Sleeps timeoutMs milliseconds through the blocker machinery; answers false.
bool BlockerSleep(uint32_t timeoutMs);

} // namespace MultiThread
