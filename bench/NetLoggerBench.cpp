// The transport log on the hot paths of the transport: a line while the log is off (one
// flag test) and lines written from four threads at once into a file in a temporary
// folder, through the same logger path NetLogLine takes.
#include "network/transport/NetLogger.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

// The benchmarks run as the server does without "netlog": no "net.log" in the working folder.
const bool NetLoggerBenchOff = [] {
  NetLogEnabled = false;
  return true;
}();

void BM_NetLogLineOff(benchmark::State &state)
{
  bool previous = NetLogEnabled.exchange(false);
  uint32_t peer = 7;
  for (auto _ : state)
  {
    NetLogLine("Pe(%u):srv(%d,'%s',%d)", peer, 2302, "session", 10);
    benchmark::ClobberMemory();
  }
  NetLogEnabled = previous;
}
BENCHMARK(BM_NetLogLineOff);

// The logger every thread of the threaded benchmark shares, in a folder of its own.
struct NetLoggerBenchFile
{
  NetLoggerBenchFile()
  {
    char pattern[] = "/tmp/vexa-netlogbench-XXXXXX";
    if (mkdtemp(pattern))
      folder = pattern;
    logger = new NetLogger(511, (folder + "/net.log").c_str());
  }
  ~NetLoggerBenchFile()
  {
    delete logger;
    std::remove((folder + "/net.log").c_str());
    rmdir(folder.c_str());
  }
  std::string folder = "/tmp";
  NetLogger *logger = nullptr;
};

void BM_NetLogLineOnFourThreads(benchmark::State &state)
{
  static NetLoggerBenchFile *file = nullptr;
  if (state.thread_index() == 0)
  {
    file = new NetLoggerBenchFile();
    NetLogEnabled = true;
  }
  for (auto _ : state)
    file->logger->WriteLine("Pe(%u):srv(%d,'%s',%d)", uint32_t(state.thread_index()), 2302, "session", 10);
  if (state.thread_index() == 0)
  {
    delete file;
    file = nullptr;
    NetLogEnabled = false;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NetLogLineOnFourThreads)->Threads(4)->UseRealTime();

} // namespace
