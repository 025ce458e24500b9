// A stored bank entry of 64 MiB read through QFBank and QIFStreamB in 64 KiB pieces,
// beside pread of the same bytes of the same file, both with the file in the system's
// page cache. The bank lives in a folder of this run, removed at the end.
#include "PairTiming.h"

#include "files/FileServer.h"
#include "files/QFBank.h"
#include "files/QIFStreamB.h"
#include "tests/support/BankBytes.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

const size_t BankReadBytes = 64u << 20;

// The folder with read.pbo; removes both when it goes, whatever happened in between.
class BankReadFolder
{
public:
  BankReadFolder() : _folder("/tmp/vexa-bank-read-bench-" + std::to_string(getpid()))
  {
    mkdir(_folder.c_str(), 0700);
    std::string content(BankReadBytes, '\0');
    for (size_t i = 0; i < content.size(); i++)
      content[i] = char(i * 31 + (i >> 12));
    std::vector<std::pair<std::string, std::string>> properties = {{"prefix", "bench\\read"}};
    std::ofstream(BankPath(), std::ios::binary) << BankBytes::Build({{"data.bin", content}}, &properties);
  }
  ~BankReadFolder()
  {
    std::remove(BankPath().c_str());
    rmdir(_folder.c_str());
  }
  std::string BankName() const { return _folder + "/read"; }
  std::string BankPath() const { return BankName() + ".pbo"; }

private:
  std::string _folder;
};

void BM_BankReadPair_64MiB(benchmark::State &state)
{
  BankReadFolder folder;
  Ref<QFBank> bank = new QFBank;
  if (!bank->Open(folder.BankName().c_str()) || !bank->OpenBank())
  {
    state.SkipWithError("bank not opened");
    return;
  }
  const BankEntry &entry = bank->FindEntry("data.bin");
  if (QFBank::IsNotFound(entry))
  {
    state.SkipWithError("entry not found");
    return;
  }
  int64_t start = int64_t(entry._dataOffset);
  int fd = open(folder.BankPath().c_str(), O_RDONLY);
  std::vector<char> piece(65536);
  size_t projectTotal = 0, libraryTotal = 0;
  PairTiming::Run(
      state, 15, BankReadBytes,
      [&] {
        QIFStreamB in;
        in.OpenFromBank(bank.GetRef(), "data.bin");
        size_t total = 0;
        for (;;)
        {
          size_t got = in.Read(piece.data(), piece.size());
          total += got;
          if (got < piece.size())
            break;
        }
        projectTotal = total;
        benchmark::DoNotOptimize(piece.data());
      },
      [&] {
        size_t total = 0;
        while (total < BankReadBytes)
        {
          ssize_t got = pread(fd, piece.data(), piece.size(), start + int64_t(total));
          if (got <= 0)
            break;
          total += size_t(got);
        }
        libraryTotal = total;
        benchmark::DoNotOptimize(piece.data());
      });
  close(fd);
  if (projectTotal != BankReadBytes || libraryTotal != BankReadBytes)
    state.SkipWithError("short read");
}
BENCHMARK(BM_BankReadPair_64MiB)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
