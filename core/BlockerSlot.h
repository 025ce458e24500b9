// The blocker kernel: waitable slots (events, mutexes, semaphores) with a FIFO queue of
// waiting threads, and the plug, the one condition on which a waiting thread sleeps
// whatever it waits for, so that one thread can wait on several slots at once.
#pragma once

#include "core/Lists.h"
#include "core/RefCount.h"
#include "core/WaitDeadline.h"

#include <cstdint>
#include <pthread.h>

namespace MultiThread
{

class BlockerSlot;

// The condition a waiting thread sleeps on; every thread has its own (the plug part of
// its thread record). A waker locks the plug, records which slot woke it and signals it.
// Lock order: a plug's mutex before a slot's mutex; no thread holds two plug mutexes.
class BlockerPlug : public RefCount
{
  pthread_cond_t _cond;   // monotonic clock
  pthread_mutex_t _mutex; // guards the fields below
  BlockerSlot *_signalSlot = nullptr; // the slot that woke the current wait, null while none
  bool _signalValue = false;          // what that slot said: true a unit, false the slot died
  bool _waiting = false;              // inside WaitSignal, so a signal is taken

public:
  BlockerPlug();
  ~BlockerPlug() override;
  BlockerPlug(const BlockerPlug &) = delete;
  BlockerPlug &operator=(const BlockerPlug &) = delete;

  // Takes and releases the plug's mutex.
  void Lock() { pthread_mutex_lock(&_mutex); }
  void Unlock() { pthread_mutex_unlock(&_mutex); }

  // With the plug locked: sleeps until a slot signals the plug or the deadline passes.
  // Answers the slot that signalled (null on time-out) and stores its value.
  BlockerSlot *WaitSignal(const WaitDeadline &deadline, bool &value);
  // With the plug locked: hands the plug a signal from slot. Only the first signal of a
  // wait is taken; false when the plug is not waiting or already signalled, so that the
  // caller keeps its unit or passes it to another waiter.
  bool Signal(BlockerSlot *slot, bool value);
};

// One place of a plug in a slot's queue. It lives in the frame of the waiting call,
// which leaves every queue before it returns.
struct BlockerQueueEntry : TLinkBidir<0>
{
  BlockerPlug *_plug = nullptr; // the waiting plug; the waiting call keeps it alive
};

// A waitable object with a FIFO queue of waiting plugs. The derived kinds say what a
// unit is (a set event, the ownership of a mutex, a semaphore count).
class BlockerSlot
{
  TLinkBidir<0> _queue; // head of the queue of BlockerQueueEntry, in arrival order

protected:
  pthread_mutex_t _mutex; // guards the queue and the fields of the derived kinds

  // Takes a unit for the plug; called with the slot locked. The base has none.
  virtual bool TakeUnitLocked(BlockerPlug *plug);

public:
  BlockerSlot();
  // Releases every queued waiter with a failed wait, then destroys the slot.
  virtual ~BlockerSlot();
  BlockerSlot(const BlockerSlot &) = delete;
  BlockerSlot &operator=(const BlockerSlot &) = delete;

  // Takes a unit for the plug; when none is available the plug is queued with entry
  // (unless entry is null) and the answer is false.
  bool TryAcquire(BlockerPlug *plug, BlockerQueueEntry *entry);
  // Gives back a unit that TryAcquire took for the plug. The base does nothing.
  virtual void ReleaseFor(BlockerPlug *plug);
  // Takes the entry out of the queue (when it is still there); the others keep their order.
  void CancelWait(BlockerQueueEntry *entry);

  // Wakes the first queued plug that takes the signal (value true hands it a unit) and
  // removes it from the queue; plugs already woken by another slot are dropped from the
  // queue and skipped. Answers the woken plug or null. With slotLocked the caller holds
  // the slot, which is released while each plug is locked and taken again.
  Ref<BlockerPlug> WakeOne(bool value, bool slotLocked);
  // WakeOne until nobody is left.
  void WakeAll(bool value, bool slotLocked);
  // How many waits are queued (a snapshot, for diagnostics).
  int32_t CountWaiters();

  static void *operator new(size_t size);
  static void operator delete(void *mem);
};

// An event: set or not set; an auto-reset event lets one waiter through and clears.
class PosixEvent : public BlockerSlot
{
  bool _set;
  bool _autoReset;

protected:
  bool TakeUnitLocked(BlockerPlug *plug) override;

public:
  PosixEvent(bool autoReset, bool initiallySet);
  // Gives back the set state an auto-reset event took (a wait for all that rolls back).
  void ReleaseFor(BlockerPlug *plug) override;

  // Auto reset: wakes one waiter, or becomes set when nobody waits. Manual reset: wakes
  // every waiter and becomes set.
  void Set();
  // Becomes not set.
  void Reset();
  // Wakes one waiter (auto reset) or all (manual reset) without changing the set state.
  void Pulse();
};

// A recursive mutex owned by a plug (so by one thread).
class PosixMutex : public BlockerSlot
{
  Ref<BlockerPlug> _owner;  // null while free
  int32_t _recursion = 0; // levels held by the owner, at least 1 while owned

protected:
  bool TakeUnitLocked(BlockerPlug *plug) override;

public:
  PosixMutex() = default;
  // For the owner: releases one level; at the last one the first queued waiter becomes the
  // owner directly, or the mutex becomes free. Does nothing for any other plug.
  void ReleaseFor(BlockerPlug *plug) override;
};

// A counting semaphore.
class PosixSemaphore : public BlockerSlot
{
  int32_t _count;
  int32_t _maximum; // recorded only

protected:
  bool TakeUnitLocked(BlockerPlug *plug) override;

public:
  PosixSemaphore(int32_t maximum, int32_t initialCount);
  // Hands one count to the first queued waiter, or adds it to the count.
  void ReleaseFor(BlockerPlug *plug) override;
};

// A wait on several slots: for the first that gives a unit, or for all of them.
struct BlockerWaitRequest
{
  BlockerSlot *const *_slots = nullptr;
  int32_t _count = 0;
  bool _waitAll = false;
  // After a successful wait: 1 in wait-all mode, else the 1-based position of the slot
  // that gave the unit; 0 after a failed wait.
  int32_t _resultIndex = 0;
};

// Runs the wait of request for the thread whose plug is given, waiting at most timeoutMs
// milliseconds (WaitInfinite: no limit, 0: only what is available at once). The plug must
// be the calling thread's own. Answers whether the wait succeeded.
bool WaitOnPlug(BlockerPlug *plug, BlockerWaitRequest &request, uint32_t timeoutMs);

} // namespace MultiThread
