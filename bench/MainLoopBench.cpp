// The main loop's idle frame without its sleep (the cost of one pass over an empty world),
// and a report line with the date-and-time prefix written through the server's frame.
#include "app/KDPFrameFunctions.h"
#include "app/MainLoop.h"
#include "core/AppFrameFunctions.h"
#include "core/TimeFunctions.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace
{

void NoSleep(uint32_t) {}
void NoPoll() {}

void BM_IdleFrameWithoutSleep(benchmark::State &state)
{
  FramePacing previous = SetFramePacing(FramePacing{GetTickCountMs, NoSleep, NoPoll});
  GWorld = new World(nullptr);
  SetFrameReady(true);
  for (auto _ : state)
    benchmark::DoNotOptimize(SimulateFrame());
  SetFrameReady(false);
  delete GWorld;
  GWorld = nullptr;
  SetFramePacing(previous);
}
BENCHMARK(BM_IdleFrameWithoutSleep);

// Standard error goes to /dev/null while the benchmark writes report lines.
void BM_ReportLineDateTimePrefix(benchmark::State &state)
{
  int saved = dup(2);
  int null = open("/dev/null", O_WRONLY);
  dup2(null, 2);
  AppFrameFunctions *previous = SetAppFrameFunctions(&GetKDPFrameFunctions());
  SetReportPrefixMode(ReportPrefixDateTime);
  for (auto _ : state)
    ReportLine("Player %s connected (id=%d)", "Commander", 12345);
  SetReportPrefixMode(ReportPrefixNone);
  SetAppFrameFunctions(previous);
  dup2(saved, 2);
  close(null);
  close(saved);
}
BENCHMARK(BM_ReportLineDateTimePrefix);

} // namespace
