// The job system: worker counts, due-time order across the tick's wrap, cancel, suspend and
// resubmit, waiting, inline runs without workers, micro jobs, and a submit/cancel/wait stress
// run (also built under ThreadSanitizer). Every wait in a test is bounded.
#include "core/JobManager.h"

#include "core/TimeFunctions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace std::chrono_literals;

// How long a test waits for something that should happen at once.
const auto Patience = 10s;

// A latch the test opens once.
class Gate
{
public:
  void Open()
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _open = true;
    _changed.notify_all();
  }
  bool WaitOpen()
  {
    std::unique_lock<std::mutex> lock(_mutex);
    return _changed.wait_for(lock, Patience, [this] { return _open; });
  }

private:
  std::mutex _mutex;
  std::condition_variable _changed;
  bool _open = false;
};

// A job whose work is a function; counts its runs and notes the thread it ran on.
class TestJob : public Job
{
public:
  explicit TestJob(std::function<bool(TestJob &)> work = [](TestJob &) { return true; }) : _work(work) {}
  bool Process() override
  {
    int running = ++_running;
    EXPECT_EQ(running, 1) << "a job ran on two threads at once";
    _thread = std::this_thread::get_id();
    _runs++;
    bool complete = _work(*this);
    --_running;
    return complete;
  }
  // Spins until the owner asks something of the job (bounded).
  bool WaitForRequest()
  {
    auto until = std::chrono::steady_clock::now() + Patience;
    while (GetRequest() == RequestNone)
    {
      if (std::chrono::steady_clock::now() > until)
        return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  std::function<bool(TestJob &)> _work;
  std::atomic<int> _runs{0};
  std::atomic<int> _running{0};
  std::atomic<bool> _returned{false};
  std::thread::id _thread;
  Gate _started;
};

// A job body that reports its start, works until the owner asks something of it, lingers a
// moment (so a canceller that did not wait would be seen), notes its return and answers complete.
std::function<bool(TestJob &)> UntilAsked(bool complete, std::chrono::milliseconds linger = 0ms)
{
  return [complete, linger](TestJob &self)
  {
    self._started.Open();
    self.WaitForRequest();
    std::this_thread::sleep_for(linger);
    self._returned = true;
    return complete;
  };
}

// Runs f on another thread and answers true once it has finished. A call that hangs ends the
// test program with a message: the hung thread still uses the test's objects, so the test
// cannot go on.
bool FinishesInTime(std::function<void()> f)
{
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  std::thread thread(
      [&]
      {
        f();
        done.set_value();
      });
  if (finished.wait_for(Patience) != std::future_status::ready)
  {
    std::fprintf(stderr, "%s: a job call did not return within the patience\n",
                 testing::UnitTest::GetInstance()->current_test_info()->name());
    std::abort();
  }
  thread.join();
  return true;
}

// The same for a long run that counts its steps in progress: it only counts as hung when no
// step is done for the patience, so a machine under load gives it the time it needs.
bool FinishesWhileProgressing(std::function<void()> f, const std::atomic<int64_t> &progress)
{
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  std::thread thread(
      [&]
      {
        f();
        done.set_value();
      });
  int64_t seen = progress.load();
  auto lastStep = std::chrono::steady_clock::now();
  while (finished.wait_for(100ms) != std::future_status::ready)
  {
    int64_t now = progress.load();
    if (now != seen)
    {
      seen = now;
      lastStep = std::chrono::steady_clock::now();
    }
    else if (std::chrono::steady_clock::now() - lastStep > Patience)
    {
      std::fprintf(stderr, "%s: no job call returned within the patience\n",
                   testing::UnitTest::GetInstance()->current_test_info()->name());
      std::abort();
    }
  }
  thread.join();
  return true;
}

// A job manager with the job threads of a cpucount= value; the setting is restored after.
class JobManagerTest : public testing::Test
{
protected:
  void Start(int cpuCount)
  {
    SetProcessorCount(cpuCount);
    StartJobThreads(_manager);
  }
  void TearDown() override { SetProcessorCount(0); }

  // Occupies the only worker until the returned gate opens.
  TestJob *Occupy(Gate &release)
  {
    auto *job = new TestJob(
        [&release](TestJob &self)
        {
          self._started.Open();
          release.WaitOpen();
          return true;
        });
    _owned.emplace_back(job);
    EXPECT_TRUE(SubmitJob(_manager, job, 0));
    EXPECT_TRUE(job->_started.WaitOpen());
    return job;
  }

  std::vector<std::unique_ptr<TestJob>> _owned; // outlive the manager's threads
  JobManager _manager;
};

TEST(JobCountTest, WorkersFollowTheProcessorCount)
{
  struct Case
  {
    int32_t processors;
    int32_t workers;
  };
  const Case cases[] = {{-1, 0}, {0, 0},   {1, 0},   {2, 1},   {3, 1},
                        {4, 2},  {31, 29}, {32, 30}, {33, 30}, {40, 30}};
  for (const Case &c : cases)
    EXPECT_EQ(JobThreadsForProcessors(c.processors), c.workers) << c.processors;

  SetProcessorCount(0);
  EXPECT_EQ(GetProcessorCount(), std::max<int32_t>(1, std::thread::hardware_concurrency()));
}

TEST_F(JobManagerTest, StoppedWorkersLeaveJobsToTheCaller)
{
  Start(3);
  ASSERT_EQ(_manager.GetThreadCount(), 1);
  Gate release;
  TestJob *busy = Occupy(release);
  TestJob queued;
  ASSERT_TRUE(SubmitJob(_manager, &queued, 0));
  // The busy job is let go only once the stop has canceled the queued one, so a slow
  // start of the stop cannot let the worker take the queued job first.
  std::thread opener([&] {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (queued.GetState() != Job::StateCanceled && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(1ms);
    release.Open();
  });
  // The running job finishes, the queued one is canceled, every worker is joined.
  EXPECT_TRUE(FinishesInTime([&] { StopJobThreads(_manager); }));
  opener.join();
  EXPECT_EQ(_manager.GetThreadCount(), 0);
  EXPECT_EQ(busy->_runs, 1);
  EXPECT_EQ(queued.GetState(), Job::StateCanceled);
  // From now on a job runs at once on the caller's thread.
  TestJob inline_;
  EXPECT_TRUE(SubmitJob(_manager, &inline_, 0));
  EXPECT_EQ(inline_.GetState(), Job::StateDone);
  EXPECT_EQ(inline_._thread, std::this_thread::get_id());
}

TEST_F(JobManagerTest, TheOptionSetsTheWorkers)
{
  struct Case
  {
    int32_t option;
    int32_t stored;
    int32_t workers;
  };
  const Case cases[] = {{1, 1, 0}, {2, 2, 1}, {3, 3, 1}, {40, 31, 29}};
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.option);
    JobManager manager;
    SetProcessorCount(c.option);
    EXPECT_EQ(GetProcessorCount(), c.stored);
    StartJobThreads(manager);
    EXPECT_EQ(manager.GetThreadCount(), c.workers);
    StartJobThreads(manager); // a second start adds nothing
    EXPECT_EQ(manager.GetThreadCount(), c.workers);
    // Thread objects are registered under their count from 1; the workers are the latest.
    uint64_t next = 1;
    while (GetThreadNumber(next) != -1)
      next++;
    for (int32_t k = 1; k <= c.workers; k++)
    {
      uint64_t key = next - 1 - c.workers + k;
      EXPECT_EQ(GetThreadName(key), ("Job#" + std::to_string(k)).c_str());
      EXPECT_EQ(GetThreadNumber(key), k);
    }
  }
}

TEST_F(JobManagerTest, EarlierDueTimesRunFirstAcrossTheWrap)
{
  Start(3);
  // Due times as offsets from a base tick; the bases put them across the wrap of the signed
  // and of the unsigned tick, where a plain comparison orders them wrongly.
  const uint32_t now = GetTickCountMs();
  const uint32_t bases[] = {now + 100000, 0x7FFFFF00u, 0xFFFFFF00u};
  const uint32_t offsets[] = {500, 100, 300, 0, 400, 200};
  for (uint32_t base : bases)
  {
    SCOPED_TRACE(base);
    Gate release;
    TestJob *busy = Occupy(release);
    std::mutex orderLock;
    std::vector<uint32_t> order;
    std::vector<std::unique_ptr<TestJob>> jobs;
    for (uint32_t offset : offsets)
    {
      jobs.emplace_back(new TestJob(
          [&, offset](TestJob &)
          {
            std::lock_guard<std::mutex> lock(orderLock);
            order.push_back(offset);
            return true;
          }));
      // SubmitJob adds the delay to its own reading of the tick, a moment after now.
      ASSERT_TRUE(SubmitJob(_manager, jobs.back().get(), base + offset - GetTickCountMs()));
    }
    release.Open();
    for (auto &job : jobs)
      ASSERT_TRUE(FinishesInTime([&] { WaitForJob(_manager, job.get()); }));
    WaitForJob(_manager, busy);
    EXPECT_EQ(order, (std::vector<uint32_t>{0, 100, 200, 300, 400, 500}));
  }
}

TEST_F(JobManagerTest, CancelingAQueuedJobKeepsItFromRunning)
{
  Start(3);
  Gate release;
  TestJob *busy = Occupy(release);
  TestJob queued, after;
  ASSERT_TRUE(SubmitJob(_manager, &queued, 0));
  ASSERT_TRUE(SubmitJob(_manager, &after, 10));
  EXPECT_FALSE(SubmitJob(_manager, &queued, 0)) << "a queued job is never queued twice";
  CancelJob(_manager, &queued);
  EXPECT_EQ(queued.GetState(), Job::StateCanceled);
  release.Open();
  ASSERT_TRUE(FinishesInTime([&] { WaitForJob(_manager, &after); }));
  WaitForJob(_manager, busy);
  EXPECT_EQ(queued._runs, 0);
  EXPECT_EQ(after.GetState(), Job::StateDone);
}

TEST_F(JobManagerTest, CancelingARunningJobWaitsForProcess)
{
  Start(3);
  TestJob job(UntilAsked(false, 30ms));
  ASSERT_TRUE(SubmitJob(_manager, &job, 0));
  ASSERT_TRUE(job._started.WaitOpen());
  ASSERT_TRUE(FinishesInTime([&] { CancelJob(_manager, &job); }));
  EXPECT_TRUE(job._returned);
  EXPECT_EQ(job.GetState(), Job::StateCanceled);
  EXPECT_EQ(job.GetRequest(), Job::RequestNone);
  EXPECT_EQ(job.GetWorker(), -1);
}

TEST_F(JobManagerTest, SuspendedJobsRunAgainWhenResubmitted)
{
  Start(3);
  TestJob job(
      [](TestJob &self)
      {
        if (self._runs > 1)
          return true; // the second run completes
        self._started.Open();
        self.WaitForRequest();
        return false;
      });
  ASSERT_TRUE(SubmitJob(_manager, &job, 0));
  ASSERT_TRUE(job._started.WaitOpen());
  EXPECT_EQ(job.GetState(), Job::StateRunning);
  EXPECT_EQ(job.GetWorker(), 0);
  EXPECT_TRUE(job.AskToSuspend());
  EXPECT_FALSE(job.AskToSuspend()) << "a standing request is not replaced";
  ASSERT_TRUE(FinishesInTime([&] { WaitForJob(_manager, &job); }));
  EXPECT_EQ(job.GetState(), Job::StateSuspended);
  EXPECT_EQ(job.GetRequest(), Job::RequestNone);
  // Waiting on a suspended job returns at once.
  ASSERT_TRUE(FinishesInTime([&] { WaitForJob(_manager, &job); }));

  uint32_t due = job.GetDueTime();
  ASSERT_TRUE(ResubmitJob(_manager, &job));
  ASSERT_TRUE(FinishesInTime([&] { WaitForJob(_manager, &job); }));
  EXPECT_EQ(job.GetState(), Job::StateDone);
  EXPECT_EQ(job.GetDueTime(), due);
  EXPECT_EQ(job._runs, 2);
}

TEST_F(JobManagerTest, RequestsAndCancelsByState)
{
  Start(3);
  // A job that completes although a suspend was asked is done; a suspended one canceled is
  // canceled; idle and done jobs are left as they are.
  TestJob completes(UntilAsked(true));
  ASSERT_TRUE(SubmitJob(_manager, &completes, 0));
  ASSERT_TRUE(completes._started.WaitOpen());
  completes.AskToSuspend();
  ASSERT_TRUE(FinishesInTime([&] { WaitForJob(_manager, &completes); }));
  EXPECT_EQ(completes.GetState(), Job::StateDone);

  CancelJob(_manager, &completes);
  EXPECT_EQ(completes.GetState(), Job::StateDone);
  TestJob idle;
  CancelJob(_manager, &idle);
  EXPECT_EQ(idle.GetState(), Job::StateIdle);
  ASSERT_TRUE(FinishesInTime([&] { WaitForJob(_manager, &idle); }));

  TestJob suspends(UntilAsked(false));
  ASSERT_TRUE(SubmitJob(_manager, &suspends, 0));
  ASSERT_TRUE(suspends._started.WaitOpen());
  suspends.AskToSuspend();
  ASSERT_TRUE(FinishesInTime([&] { WaitForJob(_manager, &suspends); }));
  CancelJob(_manager, &suspends);
  EXPECT_EQ(suspends.GetState(), Job::StateCanceled);
}

TEST_F(JobManagerTest, EveryWaiterReturns)
{
  Start(4);
  Gate release;
  TestJob job(
      [&release](TestJob &self)
      {
        self._started.Open();
        release.WaitOpen();
        return true;
      });
  ASSERT_TRUE(SubmitJob(_manager, &job, 0));
  ASSERT_TRUE(job._started.WaitOpen());
  std::atomic<int> returned{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 4; i++)
    waiters.emplace_back(
        [&]
        {
          WaitForJob(_manager, &job);
          returned++;
        });
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(returned, 0);
  release.Open();
  ASSERT_TRUE(FinishesInTime(
      [&]
      {
        for (std::thread &waiter : waiters)
          waiter.join();
      }));
  EXPECT_EQ(returned, 4);
  EXPECT_EQ(job.GetState(), Job::StateDone);
}

TEST_F(JobManagerTest, CancelAllStopsQueuedAndRunningJobs)
{
  Start(3);
  TestJob running(UntilAsked(false));
  ASSERT_TRUE(SubmitJob(_manager, &running, 0));
  ASSERT_TRUE(running._started.WaitOpen());
  std::vector<std::unique_ptr<TestJob>> queued;
  for (int i = 0; i < 5; i++)
  {
    queued.emplace_back(new TestJob);
    ASSERT_TRUE(SubmitJob(_manager, queued.back().get(), i));
  }
  ASSERT_TRUE(FinishesInTime([&] { CancelAllJobs(_manager); }));
  EXPECT_EQ(running.GetState(), Job::StateCanceled);
  for (auto &job : queued)
  {
    EXPECT_EQ(job->GetState(), Job::StateCanceled);
    EXPECT_EQ(job->_runs, 0);
  }
  // The worker goes on serving the queue.
  TestJob later;
  ASSERT_TRUE(SubmitJob(_manager, &later, 0));
  ASSERT_TRUE(FinishesInTime([&] { WaitForJob(_manager, &later); }));
  EXPECT_EQ(later.GetState(), Job::StateDone);
}

TEST_F(JobManagerTest, ShutdownCancelsTheRunningJobAndJoins)
{
  TestJob running(UntilAsked(false, 30ms));
  ASSERT_TRUE(FinishesInTime(
      [&]
      {
        JobManager manager;
        SetProcessorCount(4);
        StartJobThreads(manager);
        ASSERT_EQ(manager.GetThreadCount(), 2);
        ASSERT_TRUE(SubmitJob(manager, &running, 0));
        ASSERT_TRUE(running._started.WaitOpen());
      }));
  EXPECT_TRUE(running._returned);
  EXPECT_EQ(running.GetState(), Job::StateCanceled);
}

TEST_F(JobManagerTest, WithoutWorkersJobsRunInline)
{
  Start(1);
  ASSERT_EQ(_manager.GetThreadCount(), 0);
  TestJob done, suspends([](TestJob &self) { return self._runs > 1; });
  ASSERT_TRUE(SubmitJob(_manager, &done, 5000));
  EXPECT_EQ(done.GetState(), Job::StateDone);
  EXPECT_EQ(done._thread, std::this_thread::get_id());
  // An incomplete run without a request is done as well; a suspend asked before the run is
  // obeyed when Process gives up.
  suspends.AskToSuspend();
  ASSERT_TRUE(SubmitJob(_manager, &suspends, 0));
  EXPECT_EQ(suspends.GetState(), Job::StateSuspended);
  ASSERT_TRUE(ResubmitJob(_manager, &suspends));
  EXPECT_EQ(suspends.GetState(), Job::StateDone);
  EXPECT_EQ(suspends._runs, 2);
}

TEST(MicroJobTest, RunOnceInOrderOnTheCallingThread)
{
  struct Step : IMicroJob
  {
    std::vector<int> *order;
    int id;
    std::thread::id thread;
    void Process(void *context, int threadIndex) override
    {
      EXPECT_EQ(context, static_cast<void *>(order));
      EXPECT_EQ(threadIndex, 0);
      order->push_back(id);
      thread = std::this_thread::get_id();
    }
  };
  for (int count : {0, 1, 7})
  {
    std::vector<int> order;
    std::vector<Step> steps(count);
    std::vector<IMicroJob *> jobs;
    for (int i = 0; i < count; i++)
    {
      steps[i].order = &order;
      steps[i].id = i;
      jobs.push_back(&steps[i]);
    }
    RunMicroJobs(GJobManager, &order, 0, jobs.data(), count);
    std::vector<int> expected;
    for (int i = 0; i < count; i++)
      expected.push_back(i);
    EXPECT_EQ(order, expected);
    for (Step &step : steps)
      EXPECT_EQ(step.thread, std::this_thread::get_id());
  }
}

// Several owner threads submit, resubmit, suspend, cancel and wait on a shared set of jobs;
// no job may run twice at once, no call may hang, and every job ends settled.
TEST_F(JobManagerTest, SubmitCancelWaitStress)
{
  Start(6);
  const int JobCount = 16;
  std::vector<std::unique_ptr<TestJob>> jobs;
  for (int i = 0; i < JobCount; i++)
    jobs.emplace_back(new TestJob(
        [](TestJob &self)
        {
          for (int k = 0; k < 20 && self.GetRequest() == Job::RequestNone; k++)
            std::this_thread::yield();
          return self.GetRequest() == Job::RequestNone;
        }));
  std::atomic<int64_t> steps{0};
  auto owner = [&](uint32_t seed)
  {
    std::mt19937 random(seed);
    for (int step = 0; step < 2000; step++, steps++)
    {
      TestJob *job = jobs[random() % JobCount].get();
      switch (random() % 6)
      {
      case 0:
      case 1:
        SubmitJob(_manager, job, random() % 3);
        break;
      case 2:
        ResubmitJob(_manager, job);
        break;
      case 3:
        job->AskToSuspend();
        break;
      case 4:
        CancelJob(_manager, job);
        break;
      default:
        WaitForJob(_manager, job);
        break;
      }
    }
  };
  // The calls are many and the machine may be busy: what must not happen is a call that
  // never returns, so the watch is on the steps, not on the whole run.
  ASSERT_TRUE(FinishesWhileProgressing(
      [&]
      {
        std::vector<std::thread> owners;
        for (uint32_t seed = 1; seed <= 4; seed++)
          owners.emplace_back(owner, seed);
        for (auto &thread : owners)
          thread.join();
        for (auto &job : jobs)
        {
          WaitForJob(_manager, job.get());
          steps++;
        }
      },
      steps));
  for (auto &job : jobs)
  {
    int32_t state = job->GetState();
    EXPECT_TRUE(state == Job::StateIdle || state >= Job::StateSuspended) << state;
    EXPECT_EQ(job->GetWorker(), -1);
  }
}

} // namespace
