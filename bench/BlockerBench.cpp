// Wake-up latency of the blockers: one round trip of two auto-reset events between two
// thread objects (the caller sets ping and waits for pong, the partner the other way).
#include "core/Blocker.h"
#include "core/ThreadBase.h"

#include <benchmark/benchmark.h>

#include <atomic>

using namespace MultiThread;

namespace
{

// Answers every ping with a pong until told to stop.
class PongThread : public ThreadBase
{
public:
  EventBlocker _ping{EventAutoReset};
  EventBlocker _pong{EventAutoReset};
  std::atomic<bool> _stop{false};

  ~PongThread() override { JoinOnDestroy(); }
  int32_t Run() override
  {
    while (_ping.Wait(WaitInfinite) && !_stop.load())
      _pong.Set();
    return 0;
  }
};

void BM_EventPingPong(benchmark::State &state)
{
  RunningThread<ThreadBase> self;
  PongThread partner;
  partner.Start();
  for (auto _ : state)
  {
    partner._ping.Set();
    partner._pong.Wait(WaitInfinite);
  }
  partner._stop = true;
  partner._ping.Set();
  partner.Join(WaitInfinite);
  state.SetLabel("round trip");
}
BENCHMARK(BM_EventPingPong)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same exchange through a wait for any of two blockers on each side, as the job and
// file-server workers wait (their work semaphore and their stop event).
void BM_WaitAnyPingPong(benchmark::State &state)
{
  RunningThread<ThreadBase> self;
  PongThread partner;
  partner.Start();
  EventBlocker neverSet(EventAutoReset);
  IBlocker *pong[] = {&neverSet, &partner._pong};
  for (auto _ : state)
  {
    partner._ping.Set();
    WaitForMultipleBlockers(pong, 2, false, WaitInfinite);
  }
  partner._stop = true;
  partner._ping.Set();
  partner.Join(WaitInfinite);
  state.SetLabel("round trip");
}
BENCHMARK(BM_WaitAnyPingPong)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
