#include "core/BlockerSlot.h"

#include "core/MemFunctions.h"

#include <new>
#include <utility>

namespace MultiThread
{

BlockerPlug::BlockerPlug()
{
  InitMonotonicCondition(&_cond);
  pthread_mutex_init(&_mutex, nullptr);
}

BlockerPlug::~BlockerPlug()
{
  pthread_cond_destroy(&_cond);
  pthread_mutex_destroy(&_mutex);
}

BlockerSlot *BlockerPlug::WaitSignal(const WaitDeadline &deadline, bool &value)
{
  _waiting = true;
  _signalSlot = nullptr;
  while (!_signalSlot)
  {
    if (!deadline.Wait(&_cond, &_mutex))
      break; // a signal that came right at the deadline is still taken below
  }
  _waiting = false;
  BlockerSlot *slot = _signalSlot;
  value = slot ? _signalValue : false;
  _signalSlot = nullptr;
  return slot;
}

bool BlockerPlug::Signal(BlockerSlot *slot, bool value)
{
  if (!_waiting || _signalSlot)
    return false;
  _signalSlot = slot;
  _signalValue = value;
  pthread_cond_signal(&_cond);
  return true;
}

BlockerSlot::BlockerSlot()
{
  _queue.InitHead();
  pthread_mutex_init(&_mutex, nullptr);
}

BlockerSlot::~BlockerSlot()
{
  WakeAll(false, false);
  pthread_mutex_destroy(&_mutex);
}

bool BlockerSlot::TakeUnitLocked(BlockerPlug *) { return false; }

bool BlockerSlot::TryAcquire(BlockerPlug *plug, BlockerQueueEntry *entry)
{
  pthread_mutex_lock(&_mutex);
  bool taken = TakeUnitLocked(plug);
  if (!taken && entry)
  {
    entry->_plug = plug;
    entry->InsertBefore(&_queue);
  }
  pthread_mutex_unlock(&_mutex);
  return taken;
}

void BlockerSlot::ReleaseFor(BlockerPlug *) {}

void BlockerSlot::CancelWait(BlockerQueueEntry *entry)
{
  pthread_mutex_lock(&_mutex);
  entry->Unlink();
  pthread_mutex_unlock(&_mutex);
}

Ref<BlockerPlug> BlockerSlot::WakeOne(bool value, bool slotLocked)
{
  if (!slotLocked)
    pthread_mutex_lock(&_mutex);
  Ref<BlockerPlug> woken;
  while (!_queue.IsEmptyList())
  {
    // The plug must be locked before the slot: let the slot go while taking it. The
    // reference keeps the plug alive should its wait end meanwhile.
    Ref<BlockerPlug> plug = static_cast<BlockerQueueEntry *>(_queue.Next())->_plug;
    pthread_mutex_unlock(&_mutex);
    plug->Lock();
    pthread_mutex_lock(&_mutex);
    if (_queue.IsEmptyList())
    {
      plug->Unlock();
      break;
    }
    auto *head = static_cast<BlockerQueueEntry *>(_queue.Next());
    if (head->_plug != plug.GetRef())
    {
      plug->Unlock();
      continue; // the queue changed meanwhile: start again with the new head
    }
    // Holding the plug while it is queued here means its thread sleeps in WaitSignal.
    head->Unlink();
    bool taken = plug->Signal(this, value);
    plug->Unlock();
    if (taken)
    {
      woken = std::move(plug);
      break;
    }
    // Another slot woke this plug first; it would have to give the unit back, so the
    // unit goes to the next waiter instead.
  }
  if (!slotLocked)
    pthread_mutex_unlock(&_mutex);
  return woken;
}

void BlockerSlot::WakeAll(bool value, bool slotLocked)
{
  while (WakeOne(value, slotLocked))
    ;
}

int32_t BlockerSlot::CountWaiters()
{
  pthread_mutex_lock(&_mutex);
  int32_t count = 0;
  for (TLinkBidir<0> *link = _queue.Next(); link != &_queue; link = link->Next())
    count++;
  pthread_mutex_unlock(&_mutex);
  return count;
}

void *BlockerSlot::operator new(size_t size) { return MemAllocChecked(size); }

void BlockerSlot::operator delete(void *mem) { GMemFunctions->Delete(mem); }

PosixEvent::PosixEvent(bool autoReset, bool initiallySet) : _set(initiallySet), _autoReset(autoReset) {}

bool PosixEvent::TakeUnitLocked(BlockerPlug *)
{
  if (!_set)
    return false;
  if (_autoReset)
    _set = false;
  return true;
}

void PosixEvent::ReleaseFor(BlockerPlug *)
{
  if (_autoReset)
    Set();
}

void PosixEvent::Set()
{
  pthread_mutex_lock(&_mutex);
  if (_autoReset)
  {
    if (!WakeOne(true, true))
      _set = true;
  }
  else
  {
    WakeAll(true, true);
    _set = true;
  }
  pthread_mutex_unlock(&_mutex);
}

void PosixEvent::Reset()
{
  pthread_mutex_lock(&_mutex);
  _set = false;
  pthread_mutex_unlock(&_mutex);
}

void PosixEvent::Pulse()
{
  pthread_mutex_lock(&_mutex);
  if (_autoReset)
    WakeOne(true, true);
  else
    WakeAll(true, true);
  pthread_mutex_unlock(&_mutex);
}

bool PosixMutex::TakeUnitLocked(BlockerPlug *plug)
{
  if (_owner.IsNull())
  {
    _owner = plug;
    _recursion = 1;
    return true;
  }
  if (_owner == plug)
  {
    _recursion++;
    return true;
  }
  return false;
}

void PosixMutex::ReleaseFor(BlockerPlug *plug)
{
  pthread_mutex_lock(&_mutex);
  if (_owner == plug && --_recursion == 0)
  {
    // The first waiter becomes the owner directly: it holds the mutex when its wait
    // returns. Until then the owner stays recorded, so nobody else can take it.
    Ref<BlockerPlug> next = WakeOne(true, true);
    _owner = next;
    _recursion = next ? 1 : 0;
  }
  pthread_mutex_unlock(&_mutex);
}

PosixSemaphore::PosixSemaphore(int32_t maximum, int32_t initialCount) : _count(initialCount), _maximum(maximum) {}

bool PosixSemaphore::TakeUnitLocked(BlockerPlug *)
{
  if (_count <= 0)
    return false;
  _count--;
  return true;
}

void PosixSemaphore::ReleaseFor(BlockerPlug *)
{
  pthread_mutex_lock(&_mutex);
  // The first waiter receives the count directly.
  if (!WakeOne(true, true))
    _count++;
  pthread_mutex_unlock(&_mutex);
}

namespace
{

// The queue entries of one wait, in the caller's frame for the usual few slots.
class QueueEntries
{
  static const int LocalCount = 8;
  BlockerQueueEntry _local[LocalCount];
  BlockerQueueEntry *_entries = _local;
  int _count = 0;

public:
  explicit QueueEntries(int count) : _count(count)
  {
    if (count > LocalCount)
    {
      _entries = static_cast<BlockerQueueEntry *>(MemAllocChecked(sizeof(BlockerQueueEntry) * count));
      for (int i = 0; i < count; i++)
        new (&_entries[i]) BlockerQueueEntry;
    }
  }
  ~QueueEntries()
  {
    if (_entries == _local)
      return;
    for (int i = 0; i < _count; i++)
      _entries[i].~BlockerQueueEntry();
    GMemFunctions->Delete(_entries);
  }
  QueueEntries(const QueueEntries &) = delete;
  QueueEntries &operator=(const QueueEntries &) = delete;

  BlockerQueueEntry *operator[](int i) { return &_entries[i]; }
};

bool WaitForAny(BlockerPlug *plug, BlockerWaitRequest &request, uint32_t timeoutMs, const WaitDeadline &deadline)
{
  const int count = request._count;
  BlockerSlot *const *slots = request._slots;
  const bool queue = timeoutMs != 0;
  QueueEntries entries(queue ? count : 0);

  plug->Lock();
  for (int i = 0; i < count; i++)
  {
    if (slots[i]->TryAcquire(plug, queue ? entries[i] : nullptr))
    {
      for (int j = 0; queue && j < i; j++)
        slots[j]->CancelWait(entries[j]);
      plug->Unlock();
      request._resultIndex = i + 1;
      return true;
    }
  }
  if (!queue)
  {
    plug->Unlock();
    return false;
  }

  // Queued on every slot; the plug stays locked until the thread sleeps, so no wake-up
  // between queueing and sleeping is lost.
  bool value = false;
  BlockerSlot *signalled = plug->WaitSignal(deadline, value);
  int index = -1;
  for (int i = 0; signalled && i < count; i++)
  {
    if (slots[i] == signalled)
    {
      index = i;
      break;
    }
  }
  for (int i = 0; i < count; i++)
  {
    // A slot that failed the wait is being destroyed and has emptied its queue itself.
    if (i == index || (!value && slots[i] == signalled))
      continue;
    slots[i]->CancelWait(entries[i]);
  }
  plug->Unlock();
  if (!value)
    return false;
  request._resultIndex = index + 1;
  return true;
}

bool WaitForAll(BlockerPlug *plug, BlockerWaitRequest &request, uint32_t timeoutMs, const WaitDeadline &deadline)
{
  const int count = request._count;
  BlockerSlot *const *slots = request._slots;
  int first = 0; // the slot the next blocking wait is on
  for (;;)
  {
    BlockerQueueEntry entry;
    plug->Lock();
    if (!slots[first]->TryAcquire(plug, timeoutMs != 0 ? &entry : nullptr))
    {
      if (timeoutMs == 0)
      {
        plug->Unlock();
        return false;
      }
      bool value = false;
      BlockerSlot *signalled = plug->WaitSignal(deadline, value);
      if (!signalled)
        slots[first]->CancelWait(&entry);
      if (!value)
      {
        plug->Unlock();
        return false;
      }
    }
    // The first slot is held: take the others without queueing, in cyclic order.
    int taken = 1;
    int refused = first;
    for (; taken < count; taken++)
    {
      int i = (first + taken) % count;
      if (!slots[i]->TryAcquire(plug, nullptr))
      {
        refused = i;
        break;
      }
    }
    plug->Unlock();
    if (taken == count)
    {
      request._resultIndex = 1;
      return true;
    }
    // Give back what this pass took (with the plug unlocked: waking another waiter locks
    // that waiter's plug), then block on the slot that refused.
    for (int i = 0; i < taken; i++)
      slots[(first + i) % count]->ReleaseFor(plug);
    first = refused;
  }
}

} // namespace

bool WaitOnPlug(BlockerPlug *plug, BlockerWaitRequest &request, uint32_t timeoutMs)
{
  request._resultIndex = 0;
  if (request._count <= 0)
  {
    // Nothing to wait for: all of nothing is there at once, any of nothing never is.
    if (request._waitAll)
      request._resultIndex = 1;
    return request._waitAll;
  }
  WaitDeadline deadline(timeoutMs);
  if (request._waitAll)
    return WaitForAll(plug, request, timeoutMs, deadline);
  return WaitForAny(plug, request, timeoutMs, deadline);
}

} // namespace MultiThread
