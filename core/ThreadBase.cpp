#include "core/ThreadBase.h"

#include "core/AppFrameFunctions.h"
#include "core/AutoArray.h"
#include "core/MemFunctions.h"
#include "core/Mutex.h"

#include <climits>
#include <utility>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VEXA_THREAD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VEXA_THREAD_SANITIZED 1
#endif
#endif

namespace MultiThread
{

namespace
{

// The calling thread's current thread object.
constinit thread_local ThreadBase *CurrentThread = nullptr;
// The calling thread's own record, made when it first waits without a thread object; holds
// one reference. A plain pointer has no destructor, so it stays valid while the thread's
// thread-local objects are destroyed and, on the thread that ends the process, through
// every static destructor.
constinit thread_local PosixThread *OwnRecord = nullptr;

// The key whose destructor gives back a thread's own record when the thread ends. Key
// destructors run after the thread-local objects are gone, so their destructors may still
// wait; exit() runs none, so the record of the exiting thread is kept for the process.
pthread_key_t OwnRecordKey;
bool OwnRecordKeyMade = false; // without a key the records are kept
pthread_once_t OwnRecordKeyOnce = PTHREAD_ONCE_INIT;

void ReleaseOwnRecord(void *record)
{
  OwnRecord = nullptr; // a later wait of this thread makes a new record
  static_cast<PosixThread *>(record)->Release();
}

// The lock of the hook chain; never destroyed, so threads may be entered during exit.
Mutex &HookChainLock()
{
  static NoDestroy<Mutex> lock;
  return lock._value;
}

} // namespace

// The hook that runs every thread body: makes the object current, waits for the start
// lock (the record is stored, or a suspended start was resumed), then runs OnStart, the
// body and OnFinish.
class ThreadBase_StartupClass : public ThreadHook
{
public:
  constexpr ThreadBase_StartupClass() = default;
  int32_t RunThread(ThreadBase *thread) override;
};

namespace
{

constinit NoDestroy<ThreadBase_StartupClass> StartupHook;
// The head of the hook chain: the startup hook is in it from the first instruction on.
constinit ThreadHook *HookChain = &StartupHook._value;

} // namespace

void *IRunnable::operator new(size_t size) { return MemAllocChecked(size); }

void IRunnable::operator delete(void *mem) { GMemFunctions->Delete(mem); }

void PosixThread::SetExitCode(int32_t exitCode)
{
  _exitCode.store(exitCode);
  _ended.Set();
}

ThreadBase_InfoStruct::~ThreadBase_InfoStruct() { pthread_mutex_destroy(&_recordLock); }

Ref<PosixThread> ThreadBase_InfoStruct::GetRecord()
{
  pthread_mutex_lock(&_recordLock);
  Ref<PosixThread> record = _record;
  pthread_mutex_unlock(&_recordLock);
  return record;
}

bool ThreadBase_InfoStruct::HasThread()
{
  pthread_mutex_lock(&_recordLock);
  bool hasThread = _hasThread;
  pthread_mutex_unlock(&_recordLock);
  return hasThread;
}

bool ThreadBase_InfoStruct::IsStarted()
{
  pthread_mutex_lock(&_recordLock);
  bool started = _started;
  pthread_mutex_unlock(&_recordLock);
  return started;
}

void ThreadBase_InfoStruct::SetThread(bool hasThread, bool started, Ref<PosixThread> &record)
{
  pthread_mutex_lock(&_recordLock);
  _hasThread = hasThread;
  _started = started;
  std::swap(_record, record);
  pthread_mutex_unlock(&_recordLock);
}

bool ThreadBase_InfoStruct::Wait(uint32_t timeoutMs)
{
  Ref<PosixThread> record = GetRecord(); // kept while waiting, should the object start again
  if (!record)
    return true;
  return WaitForBlocker(record->GetEndedEvent(), timeoutMs);
}

ThreadBase::~ThreadBase() { JoinOnDestroy(); }

void ThreadBase::JoinOnDestroy()
{
  if (IsCurrent() || !IsRunning())
    return;
  ReportLine("Critical:Destroying running thread!");
  if (!_info.IsStarted())
    return; // attached to a thread that lives on; nothing runs this object's body
  if (_info._startLock.IsOwnedByCaller())
  {
    // Suspended and never resumed: let the thread go without running the body.
    _abandoned.store(true);
    _info._startLock.Release();
  }
  Join(WaitInfinite);
}

bool ThreadBase::WaitForBlockers(BlockerWaitRequest &request, uint32_t timeoutMs)
{
  Ref<PosixThread> record = _info.GetRecord();
  if (!record)
    record = GetOwnRecord();
  return WaitOnPlug(record.GetRef(), request, timeoutMs);
}

bool ThreadBase::Start(bool suspended)
{
  _info._startLock.Acquire(WaitInfinite);
  if (IsRunning())
  {
    _info._startLock.Release();
    return false;
  }
  pthread_attr_t attr;
  pthread_attr_init(&attr);
#ifndef VEXA_THREAD_SANITIZED
  // Sanitized builds keep the default stack: their frames are several times larger.
  if (_stackSize != 0)
    pthread_attr_setstacksize(&attr, _stackSize < PTHREAD_STACK_MIN ? size_t(PTHREAD_STACK_MIN) : size_t(_stackSize));
#endif
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t id;
  bool created = pthread_create(&id, &attr, ThreadEntry, this) == 0;
  pthread_attr_destroy(&attr);
  if (created)
  {
    // The new thread reads the record only after the start lock is released.
    Ref<PosixThread> record = new PosixThread;
    _info.SetThread(true, true, record);
  }
  if (suspended && created)
    return true;
  _info._startLock.Release();
  return created;
}

void *ThreadBase::ThreadEntry(void *argument)
{
  auto *thread = static_cast<ThreadBase *>(argument);
  // Take the record of this run before the body: once the ended event is set the object
  // may be destroyed, so nothing after the body touches it.
  thread->_info._startLock.Acquire(WaitInfinite);
  Ref<PosixThread> record = thread->_info.GetRecord();
  thread->_info._startLock.Release();
  int32_t result = EnterThreadHooks(thread);
  record->SetExitCode(result);
  return nullptr;
}

int ThreadBase::Resume() { return _info._startLock.Release() ? 0 : -1; }

bool ThreadBase::Join(uint32_t timeoutMs) { return _info.Wait(timeoutMs); }

ThreadBase *ThreadBase::AttachToCurrentThread()
{
  if (_info.HasThread())
    return this;

  ThreadBase *previous = CurrentThread;
  Ref<PosixThread> record;
  if (previous)
  {
    record = previous->GetRecord();
    _priority = previous->_priority;
    _stackSize = previous->_stackSize;
  }
  else
  {
    _priority = 2;
    _stackSize = 0;
  }
  if (!record)
    record = GetOwnRecord();
  _info.SetThread(true, false, record);
  CurrentThread = this;
  return previous;
}

void ThreadBase::DetachFromCurrentThread(ThreadBase *previous)
{
  if (previous == this)
    return;
  Ref<PosixThread> none;
  _info.SetThread(false, false, none);
  CurrentThread = previous;
}

int32_t ThreadBase::RunInCurrentThread()
{
  _info._startLock.Acquire(WaitInfinite);
  if (_info.HasThread())
  {
    _info._startLock.Release();
    return -1;
  }
  ThreadBase *previous = AttachToCurrentThread();
  CurrentThread = nullptr; // the startup hook refuses a thread that has a current object
  _info._startLock.Release();

  int32_t result = EnterThreadHooks(this);

  _info._startLock.Acquire(WaitInfinite);
  DetachFromCurrentThread(previous);
  _info._startLock.Release();
  return result;
}

ThreadBase *ThreadBase::GetCurrent() { return CurrentThread; }

ThreadBase *ThreadBase::GetCurrentThreadObject()
{
  ThreadBase *current = CurrentThread;
  return current ? current->GetThread() : nullptr;
}

int32_t ThreadBase::GetExitCode()
{
  Ref<PosixThread> record = _info.GetRecord();
  return record ? record->GetExitCode() : 0;
}

int ThreadBase::WaitForThreads(ThreadBase *const *threads, int count, bool waitAll, uint32_t timeoutMs)
{
  RefArray<PosixThread, MemAllocLocal<Ref<PosixThread>, 8>> records; // kept while waiting
  AutoArray<BlockerSlot *, MemAllocLocal<BlockerSlot *, 8>> slots;
  for (int i = 0; i < count; i++)
  {
    Ref<PosixThread> record = threads[i]->GetRecord();
    if (!record)
    {
      if (!waitAll)
        return i + 1; // never started: ended already
      continue;
    }
    slots.Add(record->GetEndedEvent());
    records.Add(std::move(record));
  }
  if (waitAll && slots.IsEmpty())
    return 1;
  return WaitForBlockerSlots(slots.Data(), slots.Size(), waitAll, timeoutMs);
}

PosixThread *ThreadBase::GetOwnRecord()
{
  if (PosixThread *record = OwnRecord)
    return record;
  pthread_once(&OwnRecordKeyOnce,
               [] { OwnRecordKeyMade = pthread_key_create(&OwnRecordKey, ReleaseOwnRecord) == 0; });
  auto *record = new PosixThread;
  record->AddRef();
  if (OwnRecordKeyMade)
    pthread_setspecific(OwnRecordKey, record);
  OwnRecord = record;
  return record;
}

int32_t ThreadBase_StartupClass::RunThread(ThreadBase *thread)
{
  if (CurrentThread)
  {
    UnlockChain();
    return -1;
  }
  UnlockChain(); // other threads may be entered while this one runs
  CurrentThread = thread;
  thread->_info._startLock.Acquire(WaitInfinite);
  thread->_info._startLock.Release();
  if (thread->_abandoned.load())
    return -1;
  bool ok = thread->OnStart();
  int32_t result = ok ? thread->Run() : -1;
  thread->OnFinish(!ok);
  return result;
}

void ThreadHook::UnlockChain() { HookChainLock().Unlock(); }

ThreadHook::~ThreadHook() { Unregister(this); }

bool ThreadHook::Register(ThreadHook *hook)
{
  ScopeLock<Mutex> lock(HookChainLock());
  for (ThreadHook *h = HookChain; h; h = h->_next)
  {
    if (h == hook)
      return false;
  }
  hook->_next = HookChain;
  HookChain = hook;
  return true;
}

bool ThreadHook::Unregister(ThreadHook *hook)
{
  ScopeLock<Mutex> lock(HookChainLock());
  for (ThreadHook **link = &HookChain; *link; link = &(*link)->_next)
  {
    if (*link == hook)
    {
      *link = hook->_next;
      hook->_next = nullptr;
      return true;
    }
  }
  return false;
}

int32_t EnterThreadHooks(ThreadBase *thread)
{
  HookChainLock().Lock();
  if (!HookChain)
  {
    HookChainLock().Unlock();
    return -1;
  }
  return HookChain->RunThread(thread);
}

} // namespace MultiThread
