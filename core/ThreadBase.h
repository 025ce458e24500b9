// Thread objects: ThreadBase runs a body on its own detached POSIX thread, records the end
// and the exit code in a shared per-thread record, and lets every thread know its current
// thread object. The hook chain through which each body is entered lives here too.
#pragma once

#include "core/Blocker.h"
#include "core/IMultiInterface.h"
#include "core/LockWord.h"

#include <atomic>
#include <cstdint>
#include <pthread.h>

namespace MultiThread
{

class ThreadBase;

// Something that runs as a thread body.
class IRunnable : public VantuLibs::IMultiInterface
{
public:
  // The body; answers the thread's exit code.
  virtual int32_t Run() = 0;

  static void *operator new(size_t size);
  static void operator delete(void *mem);
};

// The per-thread record shared by a thread object and everyone who waits for the thread.
// Its plug part is the condition every blocker wait of the thread sleeps on.
class PosixThread : public BlockerPlug
{
  PosixEvent _ended{false, false};     // manual reset; set when the body has ended
  std::atomic<int32_t> _exitCode{-1}; // the body's result, -1 until it ended

public:
  PosixThread() = default;

  // Stores the exit code and sets the ended event, which releases every joiner.
  void SetExitCode(int32_t exitCode);
  // The exit code (-1 while the thread runs).
  int32_t GetExitCode() const { return _exitCode.load(); }
  // The event set when the thread ends.
  PosixEvent *GetEndedEvent() { return &_ended; }
};

// The thread part of a thread object: the OS thread, the start lock and the record. As a
// blocker it waits for the end of the thread.
class ThreadBase_InfoStruct : public IBlocker
{
  friend class ThreadBase;
  friend class ThreadBase_StartupClass;

  pthread_mutex_t _recordLock = PTHREAD_MUTEX_INITIALIZER; // guards the three fields below
  bool _hasThread = false;   // an OS thread is attached or was started
  bool _started = false;     // the record belongs to a thread that Start created
  LockWord _startLock;       // orders Start, RunInCurrentThread and the thread's first step
  Ref<PosixThread> _record;  // null until started or attached

  // Whether an OS thread is attached or was started.
  bool HasThread();
  // Whether the record belongs to a thread that Start created.
  bool IsStarted();
  // Records whether an OS thread is attached or started and swaps record in; record
  // receives the old one, to be released after the lock.
  void SetThread(bool hasThread, bool started, Ref<PosixThread> &record);

public:
  ThreadBase_InfoStruct() = default;
  ~ThreadBase_InfoStruct() override;

  // The record, or null.
  Ref<PosixThread> GetRecord();
  // Waits until the thread has ended; true at once when there is no record.
  bool Wait(uint32_t timeoutMs) override;
  // Nothing to give back.
  void Unlock() override {}
  // None: the record changes when the object starts again (wait through ThreadBlocker).
  BlockerSlot *GetSlot() const override { return nullptr; }
};

// The base of every thread object. A derived class supplies Run; Start runs OnStart, Run
// and OnFinish on a new thread. An object whose thread has ended can be started again.
// The thread calls the object's virtual operations until the body has ended, so a derived
// class joins in its own destructor (JoinOnDestroy); the base destructor joins too, but by
// then the derived part is gone.
class ThreadBase : public IRunnable
{
  ThreadBase_InfoStruct _info;
  int32_t _priority = 2;       // 1, 2 or 3; stored and handed on, never applied here
  uint32_t _stackSize = 0;     // bytes; 0 the system default
  std::atomic<bool> _abandoned{false}; // destroyed before a suspended start was resumed

  friend class ThreadBase_StartupClass;
  // The entry of every thread that Start creates.
  static void *ThreadEntry(void *argument);

protected:
  // For destructors: when the thread still runs (and this is not that thread), reports
  // "Critical:Destroying running thread!" and waits for it to end. A suspended start that
  // was never resumed ends without running OnStart or the body.
  void JoinOnDestroy();

public:
  ThreadBase() = default;
  ThreadBase(int32_t priority, uint32_t stackSize) : _priority(priority), _stackSize(stackSize) {}
  // Destroying a running thread object from another thread reports it and waits for the
  // thread to end (JoinOnDestroy), so the thread never runs on freed memory.
  ~ThreadBase() override;
  ThreadBase(const ThreadBase &) = delete;
  ThreadBase &operator=(const ThreadBase &) = delete;

  // Called on the new thread before the body; false skips the body.
  virtual bool OnStart() { return true; }
  // Called after the body, or instead of it when OnStart answered false (startFailed).
  virtual void OnFinish(bool startFailed) { (void)startFailed; }
  // The thread object itself.
  virtual ThreadBase *GetThread() { return this; }
  // No extension.
  virtual void *GetExtension() { return nullptr; }
  // Runs the wait of request on behalf of this thread (it must be the calling thread's
  // current object).
  virtual bool WaitForBlockers(BlockerWaitRequest &request, uint32_t timeoutMs);

  // Starts the body on a new detached thread; false when it runs already or the thread
  // cannot be created. With suspended the call returns holding the start lock and the new
  // thread waits before OnStart until Resume.
  bool Start(bool suspended = false);
  // Releases the start lock after a suspended Start; -1 when the calling thread does not
  // hold it, else 0.
  int Resume();
  // Whether the thread has ended within timeoutMs milliseconds (WaitInfinite: no limit,
  // 0: only looks); true for an object that was never started.
  bool Join(uint32_t timeoutMs);
  // Whether the thread has not ended (Join(0) negated).
  bool IsRunning() { return !Join(0); }

  // Makes this object the calling thread's current object. An object that has a thread
  // already answers itself and changes nothing. Otherwise it shares the record of the
  // previous current object (or the thread's own record) and answers that previous object.
  ThreadBase *AttachToCurrentThread();
  // Undoes AttachToCurrentThread: previous becomes the current object again. Nothing
  // happens when previous is this object.
  void DetachFromCurrentThread(ThreadBase *previous);
  // Runs OnStart, the body and OnFinish on the calling thread; -1 when the object has a
  // thread already. The calling thread's current object is restored afterwards; the ended
  // event is not set.
  int32_t RunInCurrentThread();

  // The calling thread's current thread object, or null.
  static ThreadBase *GetCurrent();
  // Whether this is the calling thread's current object.
  bool IsCurrent() const { return GetCurrent() == this; }
  // GetThread of the current object, or null.
  static ThreadBase *GetCurrentThreadObject();

  // The exit code of the last run; -1 while it runs, 0 when never started.
  int32_t GetExitCode();
  // The record of the current or last run, or null.
  Ref<PosixThread> GetRecord() { return _info.GetRecord(); }
  // The priority level and the stack size given at construction.
  int32_t GetPriority() const { return _priority; }
  uint32_t GetStackSize() const { return _stackSize; }

  // Waits for the first (or all) of count started thread objects to end. Answers the
  // 1-based index of the thread that ended (1 when all ended in wait-all mode), or 0 on
  // time-out. A never-started object counts as ended.
  static int WaitForThreads(ThreadBase *const *threads, int count, bool waitAll, uint32_t timeoutMs);

  // The calling thread's own record: the plug it waits on while it has no thread object.
  // Made on first use and kept until the thread ends; exit() keeps it, so static
  // destructors may wait, join and attach thread objects.
  static PosixThread *GetOwnRecord();
};

// A thread object for a thread that runs already: attached to the constructing thread
// for its lifetime.
template <class Base> class RunningThread : public Base
{
  ThreadBase *_previous = nullptr; // the object that was current before

public:
  RunningThread() { _previous = this->AttachToCurrentThread(); }
  ~RunningThread() override { this->DetachFromCurrentThread(_previous); }
  int32_t Run() override { return 0; }
};

// A node of the chain through which every thread body is entered; the hook registered
// last is called first. A hook is called with the chain lock held and must release it
// (UnlockChain) before the body runs, or pass the call on to the next hook.
class ThreadHook
{
  ThreadHook *_next = nullptr; // null at the end of the chain

  friend int EnterThreadHooks(ThreadBase *thread);

protected:
  // Releases the chain lock taken by EnterThreadHooks.
  static void UnlockChain();

public:
  constexpr ThreadHook() = default;
  // Leaves the chain when it is still in it.
  virtual ~ThreadHook();
  ThreadHook(const ThreadHook &) = delete;
  ThreadHook &operator=(const ThreadHook &) = delete;

  // Enters the body of thread; answers its exit code.
  virtual int32_t RunThread(ThreadBase *thread) = 0;
  // The next hook, or null.
  ThreadHook *Next() const { return _next; }

  // Puts the hook at the head of the chain; false when it is in the chain already.
  static bool Register(ThreadHook *hook);
  // Takes the hook out of the chain; false when it is not in it.
  static bool Unregister(ThreadHook *hook);
};

// Enters a thread body through the hook chain; answers the exit code (-1 when the chain is
// empty).
int32_t EnterThreadHooks(ThreadBase *thread);

} // namespace MultiThread
