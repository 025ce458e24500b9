// Thread objects: start, suspend and resume, join, restart, running on the calling
// thread, attaching to a running thread, the hook chain, waits for thread ends, waits and
// joins in destructors that run at exit, and the plain thread functions.
#include "core/ThreadBase.h"
#include "core/ThreadFunctions.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

using namespace MultiThread;

namespace
{

// A thread object whose steps are test functions; it counts what ran.
class ProbeThread : public ThreadBase
{
public:
  std::function<bool()> _onStart = [] { return true; };
  std::function<int32_t()> _run = [] { return 7; };
  std::atomic<int> _starts{0};
  std::atomic<int> _runs{0};
  std::atomic<int> _finishes{0};
  std::atomic<int> _startFailed{-1}; // the last argument of OnFinish

  ~ProbeThread() override { JoinOnDestroy(); }
  bool OnStart() override
  {
    _starts++;
    return _onStart();
  }
  int32_t Run() override
  {
    _runs++;
    return _run();
  }
  void OnFinish(bool startFailed) override
  {
    _startFailed = startFailed;
    _finishes++;
  }
};

TEST(ThreadBase, Lifecycle)
{
  struct Case
  {
    const char *name;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"Join(0) on a never-started object answers true",
       []
       {
         ProbeThread thread;
         EXPECT_TRUE(thread.Join(0));
         EXPECT_FALSE(thread.IsRunning());
         EXPECT_EQ(thread.GetExitCode(), 0);
       }},
      {"while the body runs Join(0) answers false at once and a second Start is refused",
       []
       {
         EventBlocker go(EventManualReset);
         ProbeThread thread;
         thread._run = [&]
         {
           go.Wait(WaitInfinite);
           return 7;
         };
         ASSERT_TRUE(thread.Start());
         EXPECT_FALSE(thread.Join(0));
         EXPECT_TRUE(thread.IsRunning());
         EXPECT_FALSE(thread.Start());
         EXPECT_EQ(thread.GetExitCode(), -1);
         go.Set();
         EXPECT_TRUE(thread.Join(WaitInfinite));
         EXPECT_EQ(thread.GetExitCode(), 7);
         EXPECT_EQ(thread._starts, 1);
         EXPECT_EQ(thread._runs, 1);
         EXPECT_EQ(thread._finishes, 1);
         EXPECT_EQ(thread._startFailed, 0);
       }},
      {"a suspended Start runs OnStart only after Resume, which only the starter may call",
       []
       {
         EventBlocker started(EventManualReset);
         ProbeThread thread;
         thread._onStart = [&]
         {
           started.Set();
           return true;
         };
         ASSERT_TRUE(thread.Start(true));
         EXPECT_FALSE(started.Wait(20));
         int otherResume = 0;
         std::thread([&] { otherResume = thread.Resume(); }).join();
         EXPECT_EQ(otherResume, -1);
         EXPECT_FALSE(started.Wait(0));
         EXPECT_EQ(thread.Resume(), 0);
         EXPECT_TRUE(started.Wait(WaitInfinite));
         EXPECT_TRUE(thread.Join(WaitInfinite));
         EXPECT_EQ(thread.Resume(), -1);
       }},
      {"OnStart answering false skips the body, calls OnFinish(true) and gives exit code -1",
       []
       {
         ProbeThread thread;
         thread._onStart = [] { return false; };
         ASSERT_TRUE(thread.Start());
         EXPECT_TRUE(thread.Join(WaitInfinite));
         EXPECT_EQ(thread._runs, 0);
         EXPECT_EQ(thread._finishes, 1);
         EXPECT_EQ(thread._startFailed, 1);
         EXPECT_EQ(thread.GetExitCode(), -1);
       }},
      {"an ended object starts again with a new record; the body sees itself as current",
       []
       {
         ProbeThread thread;
         std::atomic<int> runs{0};
         thread._run = [&]
         {
           bool current = ThreadBase::GetCurrent() == &thread && ThreadBase::GetCurrentThreadObject() == &thread;
           return current ? ++runs : -2;
         };
         ASSERT_TRUE(thread.Start());
         ASSERT_TRUE(thread.Join(WaitInfinite));
         Ref<PosixThread> first = thread.GetRecord();
         EXPECT_EQ(thread.GetExitCode(), 1);
         ASSERT_TRUE(thread.Start());
         ASSERT_TRUE(thread.Join(WaitInfinite));
         EXPECT_EQ(thread.GetExitCode(), 2);
         EXPECT_NE(thread.GetRecord(), first);
         EXPECT_EQ(first->GetExitCode(), 1); // a holder of the old record still reads its run
       }},
      {"a thread without a thread object can join",
       []
       {
         EventBlocker go(EventManualReset);
         ProbeThread thread;
         thread._run = [&] { return go.Wait(WaitInfinite) ? 5 : 0; };
         ASSERT_TRUE(thread.Start());
         bool joined = false;
         std::thread joiner([&] { joined = thread.Join(WaitInfinite); });
         go.Set();
         joiner.join();
         EXPECT_TRUE(joined);
         EXPECT_EQ(thread.GetExitCode(), 5);
       }},
      {"RunInCurrentThread runs the steps here and gives the current object back",
       []
       {
         RunningThread<ThreadBase> outer;
         ProbeThread thread;
         thread._run = [&] { return ThreadBase::GetCurrent() == &thread ? 9 : -2; };
         EXPECT_EQ(thread.RunInCurrentThread(), 9);
         EXPECT_EQ(thread._finishes, 1);
         EXPECT_EQ(ThreadBase::GetCurrent(), &outer);
         EXPECT_FALSE(thread.IsRunning());
         EXPECT_EQ(outer.RunInCurrentThread(), -1); // it has a thread already
       }},
      {"attached objects are current and running until destroyed; a nested one shares the record",
       []
       {
         ThreadBase *before = ThreadBase::GetCurrent();
         {
           RunningThread<ThreadBase> a;
           EXPECT_EQ(ThreadBase::GetCurrent(), &a);
           EXPECT_TRUE(a.IsRunning());
           EXPECT_EQ(a.AttachToCurrentThread(), &a); // has a thread: nothing changes
           {
             RunningThread<ThreadBase> b;
             EXPECT_EQ(ThreadBase::GetCurrent(), &b);
             EXPECT_EQ(b.GetRecord(), a.GetRecord());
           }
           EXPECT_EQ(ThreadBase::GetCurrent(), &a);
         }
         EXPECT_EQ(ThreadBase::GetCurrent(), before);
       }},
      {"destroying a suspended, never resumed object reports it and ends the thread without its body",
       []
       {
         CaptureAppFrame capture;
         std::atomic<int> starts{0};
         auto *thread = new ProbeThread;
         thread->_onStart = [&]
         {
           starts++;
           return true;
         };
         ASSERT_TRUE(thread->Start(true));
         Ref<PosixThread> record = thread->GetRecord();
         delete thread;
         EXPECT_TRUE(WaitForBlocker(record->GetEndedEvent(), 0));
         EXPECT_EQ(starts, 0);
         auto reports = capture.Reports();
         EXPECT_EQ(std::count(reports.begin(), reports.end(), "Critical:Destroying running thread!"), 1);
       }},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    c.run();
  }
}

TEST(ThreadBase, WaitsForThreadEnds)
{
  EventBlocker goA(EventManualReset);
  EventBlocker goB(EventManualReset);
  ProbeThread a;
  ProbeThread b;
  ProbeThread never;
  a._run = [&] { return goA.Wait(WaitInfinite) ? 1 : 0; };
  b._run = [&] { return goB.Wait(WaitInfinite) ? 2 : 0; };
  ASSERT_TRUE(a.Start());
  ASSERT_TRUE(b.Start());
  ThreadBase *both[] = {&a, &b};

  EXPECT_EQ(ThreadBase::WaitForThreads(both, 2, false, 0), 0);
  goB.Set();
  EXPECT_EQ(ThreadBase::WaitForThreads(both, 2, false, WaitInfinite), 2);

  ThreadBlocker endOfA(a);
  EventBlocker other(EventAutoReset);
  IBlocker *blockers[] = {&other, &endOfA};
  EXPECT_EQ(WaitForMultipleBlockers(blockers, 2, false, 0), 0);
  goA.Set();
  EXPECT_EQ(WaitForMultipleBlockers(blockers, 2, false, WaitInfinite), 2);
  EXPECT_EQ(ThreadBase::WaitForThreads(both, 2, true, WaitInfinite), 1);

  // A never-started object has ended already.
  ThreadBase *withNever[] = {&a, &never};
  EXPECT_EQ(ThreadBase::WaitForThreads(withNever, 2, true, 0), 1);
  ThreadBase *neverFirst[] = {&never, &a};
  EXPECT_EQ(ThreadBase::WaitForThreads(neverFirst, 2, false, 0), 1);
  ThreadBlocker endOfNever(never);
  EXPECT_TRUE(endOfNever.Wait(0));
}

TEST(ThreadBase, RestartsManyTimes)
{
  ProbeThread thread;
  int32_t round = 0;
  thread._run = [&] { return round; };
  for (round = 0; round < 200; round++)
  {
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(thread.Join(WaitInfinite));
    ASSERT_EQ(thread.GetExitCode(), round);
  }
}

// Runs its action when destroyed; as a static object it runs at process exit, after the
// main thread's thread-local objects are gone; as a thread-local one, as its thread ends.
struct AtExit
{
  std::function<void()> _action;
  ~AtExit() { _action(); }
};

// Ends the exiting process with code 3 when a check at exit fails.
void CheckAtExit(bool ok)
{
  if (!ok)
    std::_Exit(3);
}

TEST(ThreadBaseDeathTest, DestructorsWaitAndJoinAtExit)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case
  {
    const char *name;
    void (*setUp)(); // builds the static objects of the child process
  };
  // Each case runs in a child process that ends through exit(); a memory fault in a
  // destructor run at exit ends it with a sanitizer report and a non-zero code, a failed
  // check with 3.
  const Case cases[] = {
      {"the main thread waited before exit and waits again at exit",
       []
       {
         static EventBlocker event(EventManualResetSet);
         CheckAtExit(event.Wait(0));
         static AtExit wait{[] { CheckAtExit(event.Wait(WaitInfinite)); }};
       }},
      {"a static attached object is detached at exit, then another destructor waits",
       []
       {
         static EventBlocker event(EventManualResetSet);
         static AtExit wait{[] { CheckAtExit(event.Wait(0)); }};
         static RunningThread<ThreadBase> attached;
       }},
      {"an object is attached and detached at exit",
       []
       {
         static EventBlocker event(EventManualResetSet);
         CheckAtExit(event.Wait(0));
         static AtExit attach{[]
                              {
                                RunningThread<ThreadBase> attached;
                                CheckAtExit(ThreadBase::GetCurrent() == &attached && event.Wait(0));
                              }};
       }},
      {"a mutex taken before exit is given back at exit",
       []
       {
         static MutexBlocker mutex;
         CheckAtExit(mutex.Wait(0));
         static AtExit unlock{[]
                              {
                                mutex.Unlock();
                                bool taken = false;
                                std::thread([&] { taken = mutex.Wait(0); }).join();
                                CheckAtExit(taken && !mutex.Wait(0));
                              }};
       }},
      {"a running thread is stopped and joined at exit",
       []
       {
         static EventBlocker stop(EventManualReset);
         static ProbeThread worker;
         worker._run = [] { return stop.Wait(WaitInfinite) ? 5 : 0; };
         CheckAtExit(worker.Start() && !worker.Join(0));
         static AtExit join{[]
                            {
                              stop.Set();
                              CheckAtExit(worker.Join(WaitInfinite) && worker.GetExitCode() == 5);
                            }};
       }},
      {"a thread-local destructor of another thread waits as that thread ends",
       []
       {
         static EventBlocker event(EventManualResetSet);
         std::thread(
             []
             {
               thread_local AtExit wait{[] { CheckAtExit(event.Wait(0)); }};
               CheckAtExit(event.Wait(0));
             })
             .join();
       }},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          c.setUp();
          std::exit(0);
        },
        testing::ExitedWithCode(0), "");
  }
}

// A hook that counts the threads it enters and adds 100 to their exit codes.
class CountingHook : public ThreadHook
{
public:
  std::atomic<int> _calls{0};
  int32_t RunThread(ThreadBase *thread) override
  {
    _calls++;
    return Next()->RunThread(thread) + 100;
  }
};

TEST(ThreadBase, HookChain)
{
  ProbeThread thread;
  {
    CountingHook hook;
    EXPECT_TRUE(ThreadHook::Register(&hook));
    EXPECT_FALSE(ThreadHook::Register(&hook));
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(thread.Join(WaitInfinite));
    EXPECT_EQ(thread.GetExitCode(), 107);
    EXPECT_EQ(hook._calls, 1);
    EXPECT_TRUE(ThreadHook::Unregister(&hook));
    EXPECT_FALSE(ThreadHook::Unregister(&hook));
    EXPECT_TRUE(ThreadHook::Register(&hook)); // the destructor takes it out again
  }
  ASSERT_TRUE(thread.Start());
  ASSERT_TRUE(thread.Join(WaitInfinite));
  EXPECT_EQ(thread.GetExitCode(), 7);
}

TEST(ThreadFunctions, PlainThreads)
{
  EXPECT_FALSE(StartThread(nullptr, 0, nullptr, nullptr));
  pthread_t handle;
  int value = 41;
  ASSERT_TRUE(StartThread(&handle, 0x8000, [](void *p) -> void * {
    ++*static_cast<int *>(p);
    return p;
  }, &value));
  void *result = nullptr;
  EXPECT_TRUE(JoinThread(handle, &result));
  EXPECT_EQ(result, &value);
  EXPECT_EQ(value, 42);
  pthread_t self;
  GetCurrentThreadHandle(&self);
  EXPECT_TRUE(pthread_equal(self, pthread_self()));
}

} // namespace
