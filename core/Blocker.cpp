#include "core/Blocker.h"

#include "core/AutoArray.h"
#include "core/MemFunctions.h"
#include "core/ThreadBase.h"

#include <utility>

namespace MultiThread
{

void *IBlocker::operator new(size_t size) { return MemAllocChecked(size); }

void IBlocker::operator delete(void *mem) { GMemFunctions->Delete(mem); }

BlockerSimpleBase::BlockerSimpleBase(BlockerSimpleBase &&other) noexcept
    : _slot(other._slot), _keepAlive(std::move(other._keepAlive))
{
  other._slot = nullptr;
}

BlockerSimpleBase &BlockerSimpleBase::operator=(BlockerSimpleBase &&other) noexcept
{
  if (this == &other)
    return *this;
  if (_keepAlive.IsNull())
    delete _slot;
  _slot = other._slot;
  _keepAlive = std::move(other._keepAlive);
  other._slot = nullptr;
  return *this;
}

BlockerSimpleBase::~BlockerSimpleBase()
{
  // A slot that belongs to a kept-alive object is that object's to delete.
  if (_keepAlive.IsNull())
    delete _slot;
}

bool BlockerSimpleBase::Wait(uint32_t timeoutMs) { return _slot && WaitForBlocker(_slot, timeoutMs); }

EventBlocker::EventBlocker(int type) : BlockerSimpleBase(new PosixEvent(type < EventManualReset, type == EventAutoResetSet || type == EventManualResetSet)) {}

void EventBlocker::Set()
{
  if (_slot)
    static_cast<PosixEvent *>(_slot)->Set();
}

void EventBlocker::Reset()
{
  if (_slot)
    static_cast<PosixEvent *>(_slot)->Reset();
}

void EventBlocker::Pulse()
{
  if (_slot)
    static_cast<PosixEvent *>(_slot)->Pulse();
}

MutexBlocker::MutexBlocker(bool initiallyOwned) : BlockerSimpleBase(new PosixMutex)
{
  if (initiallyOwned)
    _slot->TryAcquire(GetCurrentPlug().GetRef(), nullptr);
}

void MutexBlocker::Unlock()
{
  if (_slot)
    _slot->ReleaseFor(GetCurrentPlug().GetRef());
}

SemaphoreBlocker::SemaphoreBlocker(int32_t maximum, int32_t initialCount) : BlockerSimpleBase(new PosixSemaphore(maximum, initialCount)) {}

void SemaphoreBlocker::Unlock()
{
  if (_slot)
    _slot->ReleaseFor(GetCurrentPlug().GetRef());
}

ThreadBlocker::ThreadBlocker(ThreadBase &thread)
{
  Ref<PosixThread> record = thread.GetRecord();
  if (record)
  {
    _slot = record->GetEndedEvent();
    _keepAlive = record.GetRef();
  }
  else
    _slot = new PosixEvent(false, true); // manual reset, set: owned and deleted by the blocker
}

Ref<BlockerPlug> GetCurrentPlug()
{
  if (ThreadBase *current = ThreadBase::GetCurrent())
  {
    if (Ref<PosixThread> record = current->GetRecord())
      return record.GetRef();
  }
  return ThreadBase::GetOwnRecord();
}

bool WaitForBlocker(BlockerSlot *slot, uint32_t timeoutMs) { return WaitForBlockerSlots(&slot, 1, false, timeoutMs) != 0; }

int WaitForBlockerSlots(BlockerSlot *const *slots, int count, bool waitAll, uint32_t timeoutMs)
{
  BlockerWaitRequest request;
  request._slots = slots;
  request._count = count;
  request._waitAll = waitAll;
  bool ok;
  if (ThreadBase *current = ThreadBase::GetCurrent())
    ok = current->WaitForBlockers(request, timeoutMs);
  else
    ok = WaitOnPlug(ThreadBase::GetOwnRecord(), request, timeoutMs);
  return ok ? request._resultIndex : 0;
}

int WaitForMultipleBlockers(IBlocker *const *blockers, int count, bool waitAll, uint32_t timeoutMs)
{
  AutoArray<BlockerSlot *, MemAllocLocal<BlockerSlot *, 8>> slots;
  for (int i = 0; i < count; i++)
  {
    BlockerSlot *slot = blockers[i]->GetSlot();
    if (!slot)
      return 0;
    slots.Add(slot);
  }
  return WaitForBlockerSlots(slots.Data(), slots.Size(), waitAll, timeoutMs);
}

bool BlockerSleep(uint32_t timeoutMs)
{
  // A manual-reset event that nobody sets; never destroyed, so a late sleeper is safe.
  static NoDestroy<PosixEvent> never(false, false);
  return WaitForBlocker(&never._value, timeoutMs);
}

} // namespace MultiThread
