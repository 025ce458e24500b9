// The recursive Mutex with its failure flag, and the lock word that serves as the start
// lock of thread objects.
#include "core/LockWord.h"
#include "core/Mutex.h"
#include "core/TimeFunctions.h"
#include "core/WaitDeadline.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{

bool TryLockElsewhere(Mutex &mutex)
{
  bool taken = false;
  std::thread(
      [&]
      {
        taken = mutex.TryLock();
        if (taken)
          mutex.Unlock();
      })
      .join();
  return taken;
}

TEST(Mutex, RecursiveLockNeedsEveryUnlock)
{
  Mutex mutex;
  mutex.Lock();
  EXPECT_TRUE(mutex.TryLock());
  EXPECT_FALSE(TryLockElsewhere(mutex));
  EXPECT_EQ(mutex.Unlock(), 0);
  EXPECT_FALSE(TryLockElsewhere(mutex));
  EXPECT_EQ(mutex.Unlock(), 0);
  EXPECT_FALSE(mutex.LastCallFailed());
  EXPECT_TRUE(TryLockElsewhere(mutex));
#ifndef __SANITIZE_THREAD__ // which reports the misuse itself
  // Unlocking a mutex the thread does not hold fails and says so.
  EXPECT_NE(mutex.Unlock(), 0);
  EXPECT_TRUE(mutex.LastCallFailed());
  EXPECT_TRUE(mutex.TryLock());
  EXPECT_FALSE(mutex.LastCallFailed());
  mutex.Unlock();
#endif
}

TEST(Mutex, UninitializedOrDestroyedDoesNothing)
{
  Mutex never(false);
  Mutex destroyed;
  destroyed.Destroy();
  for (Mutex *mutex : {&never, &destroyed})
  {
    EXPECT_FALSE(mutex->IsInitialized());
    mutex->Lock();
    EXPECT_TRUE(TryLockElsewhere(*mutex));
    EXPECT_EQ(mutex->Unlock(), 0);
    EXPECT_EQ(mutex->Unlock(), 0);
    EXPECT_FALSE(mutex->LastCallFailed());
  }
}

TEST(LockWord, OwnerOnlyAndTimedAcquire)
{
  LockWord word;
  EXPECT_TRUE(word.Acquire(0));
  EXPECT_TRUE(word.IsOwnedByCaller());
  std::thread(
      [&]
      {
        EXPECT_FALSE(word.IsOwnedByCaller());
        EXPECT_FALSE(word.Acquire(0));
        uint32_t start = GetTickCountMs();
        EXPECT_FALSE(word.Acquire(20));
        EXPECT_GE(int32_t(GetTickCountMs() - start), 19);
        EXPECT_FALSE(word.Release()); // not the owner: nothing changes
      })
      .join();
  EXPECT_TRUE(word.IsLocked());
  EXPECT_FALSE(word.Acquire(0)); // not recursive

  bool acquired = false;
  std::thread waiter(
      [&]
      {
        acquired = word.Acquire(WaitInfinite);
        word.Release();
      });
  SleepMs(5);
  EXPECT_TRUE(word.Release());
  waiter.join();
  EXPECT_TRUE(acquired);
  EXPECT_FALSE(word.IsLocked());
}

TEST(LockWord, ExcludesUnderContention)
{
  LockWord word;
  int guarded = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++)
  {
    threads.emplace_back(
        [&]
        {
          for (int i = 0; i < 1000; i++)
          {
            word.Acquire(WaitInfinite);
            guarded++;
            word.Release();
          }
        });
  }
  for (auto &thread : threads)
    thread.join();
  EXPECT_EQ(guarded, 4000);
}

} // namespace
