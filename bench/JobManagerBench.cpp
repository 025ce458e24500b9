// Job submit-to-run latency: the time from SubmitJob on the calling thread to the start of
// Process on an idle job-manager thread, one job at a time.
#include "core/JobManager.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{

using Clock = std::chrono::steady_clock;

class StampJob : public Job
{
public:
  bool Process() override
  {
    _started = Clock::now();
    return true;
  }
  Clock::time_point _started;
};

void BM_Job_SubmitToRun(benchmark::State &state)
{
  SetProcessorCount(3); // one job-manager thread
  JobManager manager;
  StartJobThreads(manager);
  SetProcessorCount(0);
  if (manager.GetThreadCount() != 1)
  {
    state.SkipWithError("no job thread");
    return;
  }
  StampJob job;
  for (auto _ : state)
  {
    Clock::time_point submitted = Clock::now();
    SubmitJob(manager, &job, 0);
    WaitForJob(manager, &job);
    state.SetIterationTime(std::chrono::duration<double>(job._started - submitted).count());
  }
}
BENCHMARK(BM_Job_SubmitToRun)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The whole round trip: submit, run an empty job, and the owner's wait returning.
void BM_Job_RoundTrip(benchmark::State &state)
{
  SetProcessorCount(3);
  JobManager manager;
  StartJobThreads(manager);
  SetProcessorCount(0);
  StampJob job;
  for (auto _ : state)
  {
    SubmitJob(manager, &job, 0);
    WaitForJob(manager, &job);
  }
}
BENCHMARK(BM_Job_RoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace
