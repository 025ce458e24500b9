// The file server's hot paths: a 64 MiB file read sequentially through a file stream,
// cold (not in the page cache) and warm (every page cached), and 100k reads of random
// cached pages.
#include "core/Random.h"
#include "files/FileRequest.h"
#include "files/FileServerST.h"
#include "files/QIFStream.h"
#include "files/ReadHandleInfo.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

const size_t FileBytes = 64u << 20;
const char *const FileName = "sequential.bin";

// A folder of our own (lower-case, as the server's paths are) holding the 64 MiB file;
// the working directory while the benchmarks run.
class BenchFile
{
public:
  BenchFile()
  {
    _folder = "/tmp/vexa-file-bench-" + std::to_string(getpid());
    mkdir(_folder.c_str(), 0700);
    if (chdir(_folder.c_str()) != 0)
      std::abort();
    std::vector<char> chunk(1 << 20);
    for (size_t i = 0; i < chunk.size(); i++)
      chunk[i] = char(i * 31 + (i >> 12));
    int fd = open(FileName, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    for (size_t done = 0; done < FileBytes; done += chunk.size())
      if (write(fd, chunk.data(), chunk.size()) != ssize_t(chunk.size()))
        std::abort();
    close(fd);
  }
  ~BenchFile()
  {
    unlink(FileName);
    if (chdir("/") == 0)
      rmdir(_folder.c_str());
  }

private:
  std::string _folder;
};

BenchFile &File()
{
  static BenchFile file;
  return file;
}

// Reads the whole file through a stream in 64 KiB pieces.
size_t ReadThrough()
{
  QIFStream in;
  in.OpenFile(FileName);
  static std::vector<char> piece(65536);
  size_t total = 0;
  for (;;)
  {
    size_t got = in.Read(piece.data(), piece.size());
    total += got;
    if (got < piece.size())
      break;
  }
  return total;
}

// Has every page of the file read into the file server's cache (a stream that reads on
// and on goes past the cache, so it cannot be the way to fill it).
void CacheEveryPage()
{
  ReadHandleInfo *handle = GFileServerFunctions->OpenReadHandle(FileName);
  Ref<FileRequest> request = GFileServer->Request(nullptr, nullptr, 1, handle, 0, uint32_t(FileBytes));
  if (request)
    GFileServer->WaitForRequest(request, -1);
  GFileServerFunctions->CloseReadHandle(handle);
}

void BM_QIFStreamSequential64MiB_Cold(benchmark::State &state)
{
  File();
  for (auto _ : state)
  {
    state.PauseTiming();
    GFileServerFunctions->FlushReadHandle(FileName); // no page of the file is cached
    state.ResumeTiming();
    benchmark::DoNotOptimize(ReadThrough());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FileBytes));
}
BENCHMARK(BM_QIFStreamSequential64MiB_Cold)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QIFStreamSequential64MiB_Warm(benchmark::State &state)
{
  File();
  GFileServer->SetCacheLimit(256u << 20);
  CacheEveryPage();
  for (auto _ : state)
    benchmark::DoNotOptimize(ReadThrough());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FileBytes));
}
BENCHMARK(BM_QIFStreamSequential64MiB_Warm)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RandomCachedPageReads100k(benchmark::State &state)
{
  File();
  GFileServer->SetCacheLimit(256u << 20);
  CacheEveryPage();
  ReadHandleInfo *handle = GFileServerFunctions->OpenReadHandle(FileName);
  const uint32_t pages = uint32_t(FileBytes / 4096);
  std::vector<uint32_t> order(100000);
  RandomGenerator random(0, 12345);
  for (uint32_t &page : order)
    page = uint32_t(random.RandomValue() * pages) % pages;
  for (auto _ : state)
    for (uint32_t page : order)
      benchmark::DoNotOptimize(GFileServerFunctions->Read(handle, page * 4096, 4096)._size);
  GFileServerFunctions->CloseReadHandle(handle);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(order.size()));
}
BENCHMARK(BM_RandomCachedPageReads100k)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
