// Thread objects over plain functions, their destruction while running, and the registry
// of thread names.
#include "core/ThreadObject.h"
#include "core/TimeFunctions.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

using namespace MultiThread;

namespace
{

// What the test functions work on.
struct Work
{
  std::atomic<int> _calls{0};
  std::atomic<bool> _finished{false};
  EventBlocker _go{EventManualReset};
};

int32_t CountCall(void *argument)
{
  static_cast<Work *>(argument)->_calls++;
  return 5;
}

int32_t WaitForGo(void *argument)
{
  auto *work = static_cast<Work *>(argument);
  work->_go.Wait(WaitInfinite);
  work->_finished = true;
  return 0;
}

// The key under which a name was registered, searched among the first counts.
uint64_t FindKey(const char *name)
{
  for (uint64_t key = 1; key < 1000; key++)
  {
    if (std::string(GetThreadName(key).Text()) == name)
      return key;
  }
  return 0;
}

TEST(ThreadObject, RunsTheFunctionAndRegistersItsName)
{
  Work work;
  std::unique_ptr<ThreadObject> first(CreateThreadObject(65536, CountCall, &work, 1, "Job#1"));
  std::unique_ptr<ThreadObject> second(CreateThreadObject(65536, CountCall, &work, 2, "Job#2"));
  ASSERT_TRUE(first->Join(WaitInfinite));
  ASSERT_TRUE(second->Join(WaitInfinite));
  EXPECT_EQ(work._calls, 2);
  EXPECT_EQ(first->GetExitCode(), 0); // the function's result is not the exit code
  EXPECT_EQ(first->GetPriority(), 1);

  uint64_t key = FindKey("Job#1");
  ASSERT_NE(key, 0u);
  EXPECT_EQ(GetThreadNumber(key), 1);
  EXPECT_STREQ(GetThreadName(key + 1).Text(), "Job#2");
  EXPECT_EQ(GetThreadNumber(key + 1), 2);

  // Started again, the object calls its function again.
  ASSERT_TRUE(first->Start());
  ASSERT_TRUE(first->Join(WaitInfinite));
  EXPECT_EQ(work._calls, 3);
}

TEST(ThreadObject, NameRegistryKeepsTheFirstEntry)
{
  static uint64_t run = 0; // the registry lives as long as the process: new keys per run
  const uint64_t key = 0xF00D0000 + 16 * ++run;
  EXPECT_EQ(GetThreadNumber(key), -1);
  EXPECT_TRUE(GetThreadName(key).IsEmpty());
  RegisterThreadName(key, 0, "Main Thread");
  RegisterThreadName(key, 3, "Other");
  EXPECT_EQ(GetThreadNumber(key), 0);
  EXPECT_STREQ(GetThreadName(key).Text(), "Main Thread");
  RegisterThreadName(key + 1, 4, nullptr);
  EXPECT_EQ(GetThreadNumber(key + 1), 4);
  EXPECT_TRUE(GetThreadName(key + 1).IsEmpty());
}

TEST(ThreadObject, DestroyingARunningObjectWaitsForItsThread)
{
  CaptureAppFrame capture;
  Work work;
  ThreadObject *thread = CreateThreadObject(0, WaitForGo, &work, 9, "Destroyed");
  ASSERT_TRUE(thread->IsRunning());
  // Lets the function end once the destructor has reported; the destructor must wait.
  std::thread releaser(
      [&]
      {
        for (int i = 0; i < 2000; i++)
        {
          auto reports = capture.Reports();
          if (std::count(reports.begin(), reports.end(), "Critical:Destroying running thread!") > 0)
            break;
          SleepMs(1);
        }
        work._go.Set();
      });
  delete thread;
  EXPECT_TRUE(work._finished);
  releaser.join();
  auto reports = capture.Reports();
  EXPECT_EQ(std::count(reports.begin(), reports.end(), "Critical:Destroying running thread!"), 1);
}

} // namespace
