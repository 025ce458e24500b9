// Events, mutexes and semaphores as blockers, the waits on several of them, and a stress
// run of mixed waits on several threads (with and without thread objects).
#include "core/Blocker.h"
#include "core/ThreadBase.h"
#include "core/TimeFunctions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace MultiThread;

namespace
{

// Waits until count waits are queued on the blocker's slot; false after two seconds.
bool WaitQueued(IBlocker &blocker, int count)
{
  for (int i = 0; i < 2000; i++)
  {
    if (blocker.GetSlot()->CountWaiters() == count)
      return true;
    SleepMs(1);
  }
  return false;
}

// A wait run on its own thread (one without a thread object), with its result.
class Waiter
{
  std::atomic<int> _result{-1}; // -1 while the wait runs
  std::thread _thread;

public:
  explicit Waiter(std::function<int()> wait) : _thread([this, wait] { _result = wait(); }) {}
  ~Waiter() { Join(); }
  // Joins the thread and answers the result of its wait.
  int Join()
  {
    if (_thread.joinable())
      _thread.join();
    return _result;
  }
  bool Done() const { return _result != -1; }
};

TEST(Blocker, EventTypes)
{
  struct Case
  {
    int type;
    bool passesFirst;  // a wait right after construction passes
    bool passesSecond; // and a second one too
  };
  const Case cases[] = {
      {EventAutoReset, false, false},
      {EventAutoResetSet, true, false},
      {EventManualReset, false, false},
      {EventManualResetSet, true, true},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.type);
    EventBlocker event(c.type);
    EXPECT_EQ(event.Wait(0), c.passesFirst);
    EXPECT_EQ(event.Wait(0), c.passesSecond);
  }
}

TEST(Blocker, Cases)
{
  struct Case
  {
    const char *name;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"an auto-reset event set with nobody waiting lets exactly one wait through",
       []
       {
         EventBlocker event(EventAutoReset);
         event.Set();
         EXPECT_TRUE(event.Wait(0));
         EXPECT_FALSE(event.Wait(0));
       }},
      {"a manual-reset event lets every waiter through until Reset",
       []
       {
         EventBlocker event(EventManualReset);
         Waiter a([&] { return int(event.Wait(WaitInfinite)); });
         Waiter b([&] { return int(event.Wait(WaitInfinite)); });
         ASSERT_TRUE(WaitQueued(event, 2));
         event.Set();
         EXPECT_EQ(a.Join(), 1);
         EXPECT_EQ(b.Join(), 1);
         EXPECT_TRUE(event.Wait(0));
         event.Reset();
         EXPECT_FALSE(event.Wait(0));
       }},
      {"Pulse without a waiter leaves either kind of event not set",
       []
       {
         EventBlocker autoEvent(EventAutoReset);
         EventBlocker manualEvent(EventManualReset);
         autoEvent.Pulse();
         manualEvent.Pulse();
         EXPECT_FALSE(autoEvent.Wait(0));
         EXPECT_FALSE(manualEvent.Wait(0));
       }},
      {"Pulse of an auto-reset event wakes one waiter at a time",
       []
       {
         EventBlocker event(EventAutoReset);
         Waiter a([&] { return int(event.Wait(WaitInfinite)); });
         Waiter b([&] { return int(event.Wait(WaitInfinite)); });
         ASSERT_TRUE(WaitQueued(event, 2));
         event.Pulse();
         ASSERT_TRUE(WaitQueued(event, 1));
         event.Pulse();
         EXPECT_EQ(a.Join(), 1);
         EXPECT_EQ(b.Join(), 1);
         EXPECT_FALSE(event.Wait(0));
       }},
      {"a semaphore released while a thread waits hands the unit to the waiter",
       []
       {
         SemaphoreBlocker semaphore(10, 0);
         Waiter waiter([&] { return int(semaphore.Wait(WaitInfinite)); });
         ASSERT_TRUE(WaitQueued(semaphore, 1));
         semaphore.Unlock();
         EXPECT_EQ(waiter.Join(), 1);
         EXPECT_FALSE(semaphore.Wait(0)); // the count stayed 0
       }},
      {"a mutex locked twice needs two unlocks; an unlock by another thread changes nothing",
       []
       {
         MutexBlocker mutex(true);
         EXPECT_TRUE(mutex.Wait(0)); // second level
         EventBlocker letGo(EventManualReset);
         Waiter waiter(
             [&]
             {
               if (!mutex.Wait(WaitInfinite))
                 return 0;
               letGo.Wait(WaitInfinite);
               mutex.Unlock();
               return 1;
             });
         ASSERT_TRUE(WaitQueued(mutex, 1));
         mutex.Unlock();
         std::thread([&] { mutex.Unlock(); }).join();
         EXPECT_EQ(mutex.GetSlot()->CountWaiters(), 1);
         EXPECT_FALSE(waiter.Done());
         mutex.Unlock(); // the waiter owns it now
         ASSERT_TRUE(WaitQueued(mutex, 0));
         EXPECT_FALSE(mutex.Wait(0));
         letGo.Set();
         EXPECT_EQ(waiter.Join(), 1);
         EXPECT_TRUE(mutex.Wait(0));
         mutex.Unlock();
       }},
      {"wait-any on two blockers of which the second is available answers 2 and leaves no entry",
       []
       {
         EventBlocker first(EventAutoReset);
         EventBlocker second(EventManualResetSet);
         IBlocker *blockers[] = {&first, &second};
         EXPECT_EQ(WaitForMultipleBlockers(blockers, 2, false, WaitInfinite), 2);
         EXPECT_EQ(first.GetSlot()->CountWaiters(), 0);

         second.Reset();
         Waiter waiter([&] { return WaitForMultipleBlockers(blockers, 2, false, WaitInfinite); });
         ASSERT_TRUE(WaitQueued(first, 1));
         ASSERT_TRUE(WaitQueued(second, 1));
         second.Set();
         EXPECT_EQ(waiter.Join(), 2);
         EXPECT_EQ(first.GetSlot()->CountWaiters(), 0);
       }},
      {"wait-all gives the mutex back before it blocks on the semaphore",
       []
       {
         MutexBlocker mutex;
         SemaphoreBlocker semaphore(10, 0);
         EventBlocker holding(EventManualReset);
         EventBlocker letGo(EventManualReset);
         IBlocker *blockers[] = {&mutex, &semaphore};
         Waiter waiter(
             [&]
             {
               int result = WaitForMultipleBlockers(blockers, 2, true, WaitInfinite);
               holding.Set();
               letGo.Wait(WaitInfinite);
               mutex.Unlock();
               return result;
             });
         ASSERT_TRUE(WaitQueued(semaphore, 1));
         EXPECT_EQ(mutex.GetSlot()->CountWaiters(), 0);
         EXPECT_TRUE(mutex.Wait(0)); // given back
         mutex.Unlock();
         semaphore.Unlock();
         ASSERT_TRUE(holding.Wait(WaitInfinite));
         EXPECT_FALSE(mutex.Wait(0)); // the waiter took it after the semaphore
         EXPECT_FALSE(semaphore.Wait(0));
         letGo.Set();
         EXPECT_EQ(waiter.Join(), 1);
       }},
      {"wait-all with time-out 0 takes nothing when one blocker refuses",
       []
       {
         EventBlocker event(EventAutoResetSet);
         SemaphoreBlocker semaphore(10, 0);
         IBlocker *blockers[] = {&event, &semaphore};
         EXPECT_EQ(WaitForMultipleBlockers(blockers, 2, true, 0), 0);
         EXPECT_TRUE(event.Wait(0)); // the set state came back
       }},
      {"time-out 0 answers at once; a timed wait gives up after its time and leaves no entry",
       []
       {
         EventBlocker event(EventAutoReset);
         uint32_t start = GetTickCountMs();
         EXPECT_FALSE(event.Wait(0));
         EXPECT_FALSE(event.Wait(30));
         EXPECT_GE(int32_t(GetTickCountMs() - start), 29);
         EXPECT_EQ(event.GetSlot()->CountWaiters(), 0);
         EXPECT_FALSE(BlockerSleep(5));
       }},
      {"a unit offered to a waiter that another slot woke first goes to the next waiter",
       []
       {
         SemaphoreBlocker a(10, 0);
         SemaphoreBlocker b(10, 0);
         IBlocker *both[] = {&a, &b};
         Waiter first([&] { return WaitForMultipleBlockers(both, 2, false, WaitInfinite); });
         ASSERT_TRUE(WaitQueued(a, 1));
         ASSERT_TRUE(WaitQueued(b, 1));
         Waiter second([&] { return int(b.Wait(WaitInfinite)); });
         ASSERT_TRUE(WaitQueued(b, 2));
         a.Unlock();
         b.Unlock();
         EXPECT_EQ(first.Join(), 1);
         EXPECT_EQ(second.Join(), 1);
         EXPECT_FALSE(a.Wait(0));
         EXPECT_FALSE(b.Wait(0));
       }},
      {"destroying an event fails the waits queued on it",
       []
       {
         auto *event = new EventBlocker(EventAutoReset);
         Waiter waiter([&] { return int(event->Wait(WaitInfinite)); });
         ASSERT_TRUE(WaitQueued(*event, 1));
         delete event;
         EXPECT_EQ(waiter.Join(), 0);
       }},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    c.run();
  }
}

// A worker of the stress run: a thread object, so its waits sleep on its record.
class StressThread : public ThreadBase
{
  std::function<int32_t()> _body;

public:
  explicit StressThread(std::function<int32_t()> body) : _body(std::move(body)) {}
  ~StressThread() override { Join(WaitInfinite); }
  int32_t Run() override { return _body(); }
};

// Several threads mix waits for any and for all over a mutex, two semaphores and an
// auto-reset event used as a token. Every unit taken is given back, so at the end every
// count is as it started; a lost wake-up shows as a wait that times out.
TEST(Blocker, StressMixedWaitsLoseNothing)
{
  const int Threads = 4;
  const int Rounds = 1500;
  const uint32_t Patience = 10000; // ms; far beyond any fair wait
  MutexBlocker mutex;
  SemaphoreBlocker semA(100, 2);
  SemaphoreBlocker semB(100, 1);
  EventBlocker token(EventAutoResetSet);
  int guarded = 0; // changed only under the mutex
  std::atomic<int> failures{0};

  auto body = [&](int seed) -> int32_t
  {
    for (int round = 0; round < Rounds; round++)
    {
      switch ((round + seed) % 4)
      {
      case 0:
      {
        IBlocker *any[] = {&token, &semA, &semB};
        int index = WaitForMultipleBlockers(any, 3, false, Patience);
        if (index == 0)
          failures++;
        else if (index == 1)
          token.Set();
        else
          any[index - 1]->Unlock();
        break;
      }
      case 1:
        if (!mutex.Wait(Patience))
        {
          failures++;
          break;
        }
        guarded++;
        mutex.Unlock();
        break;
      case 2:
      {
        IBlocker *all[] = {&semB, &mutex, &semA};
        if (WaitForMultipleBlockers(all, 3, true, Patience) != 1)
        {
          failures++;
          break;
        }
        guarded++;
        semA.Unlock();
        mutex.Unlock();
        semB.Unlock();
        break;
      }
      default:
        if (!token.Wait(Patience))
        {
          failures++;
          break;
        }
        token.Set();
        break;
      }
    }
    return 0;
  };

  std::vector<std::unique_ptr<StressThread>> objects;
  std::vector<std::thread> plain;
  for (int i = 0; i < Threads; i++)
  {
    if (i % 2 == 0)
    {
      objects.push_back(std::make_unique<StressThread>([&body, i] { return body(i); }));
      ASSERT_TRUE(objects.back()->Start());
    }
    else
      plain.emplace_back([&body, i] { body(i); });
  }
  for (auto &t : plain)
    t.join();
  for (auto &t : objects)
    EXPECT_TRUE(t->Join(WaitInfinite));

  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(guarded, Threads * Rounds / 2);
  IBlocker *all[] = {&semA, &semA, &semB, &token, &mutex};
  EXPECT_EQ(WaitForMultipleBlockers(all, 5, true, 0), 1);
  EXPECT_FALSE(semA.Wait(0));
  EXPECT_FALSE(semB.Wait(0));
  EXPECT_FALSE(token.Wait(0));
  for (int i = 0; i < 5; i++)
    all[i]->Unlock();
}

} // namespace
