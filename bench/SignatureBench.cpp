// Data signatures: SHA-1 throughput over pieces of 64 bytes to 1 MiB, and the frames the
// incremental check of a 100 MiB bank takes, cold (no page cached) and warm (every page
// cached), with frames of 20 ms between which the file server updates.
#include "files/BankFileList.h"
#include "files/BankHashCheck.h"
#include "files/BankList.h"
#include "files/FileServerST.h"
#include "files/HashWrapper.h"
#include "files/QFBank.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

void BM_Sha1(benchmark::State &state)
{
  std::vector<uint8_t> data(size_t(state.range(0)));
  for (size_t i = 0; i < data.size(); i++)
    data[i] = uint8_t(i * 131 + 7);
  sha1wrapper hash;
  uint8_t digest[20];
  for (auto _ : state)
  {
    hash.Reset();
    hash.Add(data.data(), data.size());
    hash.Result(digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_Sha1)->Arg(64)->Arg(4096)->Arg(1 << 20);

const size_t BankBytes = 100u << 20;

// A folder of our own holding a 100 MiB file packed into bank.pbo, opened into the bank
// list; the working directory while the benchmarks run.
class BenchBank
{
public:
  BenchBank()
  {
    _folder = "/tmp/vexa-signature-bench-" + std::to_string(getpid());
    mkdir(_folder.c_str(), 0700);
    if (chdir(_folder.c_str()) != 0)
      std::abort();
    mkdir("bank", 0700);
    std::vector<char> chunk(1 << 20);
    for (size_t i = 0; i < chunk.size(); i++)
      chunk[i] = char(i * 31 + (i >> 12));
    int fd = open("bank/data.bin", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    for (size_t done = 0; done < BankBytes; done += chunk.size())
      if (write(fd, chunk.data(), chunk.size()) != ssize_t(chunk.size()))
        std::abort();
    close(fd);
    BankFileList list;
    if (CreateBankFromFolder(list, "bank.pbo", "bank") != 0)
      std::abort();
    if (!OpenAndAddBank("", "", "bank", true, nullptr, nullptr, nullptr))
      std::abort();
  }
  ~BenchBank()
  {
    GBankList.Clear();
    GFileServerFunctions->FlushReadHandle("bank.pbo");
    unlink("bank/data.bin");
    rmdir("bank");
    unlink("bank.pbo");
    if (chdir("/") == 0)
      rmdir(_folder.c_str());
  }

private:
  std::string _folder;
};

BenchBank &Bank()
{
  static BenchBank bank;
  return bank;
}

// Runs one check of the bank as the world would, one step per 20 ms frame; answers whether
// it passed, with the frames and the longest step.
bool RunCheck(int &frames, double &longestMs)
{
  BankHashCheck check;
  check.Start(0);
  frames = 0;
  longestMs = 0;
  for (;;)
  {
    frames++;
    auto start = std::chrono::steady_clock::now();
    bool done = check.Step();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    longestMs = std::max(longestMs, ms);
    if (done)
      break;
    GFileServer->Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return check.Verify() == BankCheckPassed;
}

void Report(benchmark::State &state, bool passed, int frames, double longestMs)
{
  if (!passed)
    state.SkipWithError("the bank did not pass its check");
  state.counters["frames"] = frames;
  state.counters["longest_step_ms"] = longestMs;
}

void BM_BankHashCheck100MiB_Cold(benchmark::State &state)
{
  Bank();
  for (auto _ : state)
  {
    state.PauseTiming();
    GBankList.Clear();
    GFileServerFunctions->FlushReadHandle("bank.pbo"); // no page of the bank is cached
    OpenAndAddBank("", "", "bank", true, nullptr, nullptr, nullptr);
    state.ResumeTiming();
    int frames;
    double longestMs;
    bool passed = RunCheck(frames, longestMs);
    Report(state, passed, frames, longestMs);
  }
}
BENCHMARK(BM_BankHashCheck100MiB_Cold)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_BankHashCheck100MiB_Warm(benchmark::State &state)
{
  Bank();
  GFileServer->SetCacheLimit(256u << 20);
  int frames;
  double longestMs;
  RunCheck(frames, longestMs); // its reads stay cached
  for (auto _ : state)
  {
    bool passed = RunCheck(frames, longestMs);
    Report(state, passed, frames, longestMs);
  }
}
BENCHMARK(BM_BankHashCheck100MiB_Warm)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace
