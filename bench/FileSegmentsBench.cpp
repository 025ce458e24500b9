// A 1 MiB file cut into 462-byte transfer segments and put together again by a receiver
// that writes it to disk, in bytes per second, beside a plain copy of the same bytes into
// 462-byte pieces and back (the floor any segmenting costs).
#include "network/NetworkComponent.h"
#include "network/formats/MissionMessages.h"
#include "tests/support/SilentAppFrame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace FileSegmentsBenchFile
{

constexpr size_t Bytes = 1u << 20;
constexpr const char *Path = "players\\bench\\big.bin";

// The working folder of the run, a temporary one holding the 1 MiB source file.
struct Folder
{
  Folder()
  {
    char pattern[] = "/tmp/vexa-filesegments-bench-XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0)
      std::abort();
    _path = pattern;
    std::vector<char> bytes(Bytes);
    uint32_t x = 1;
    for (char &c : bytes)
    {
      x = x * 1103515245u + 12345u;
      c = char(x >> 16);
    }
    std::ofstream("source.bin", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  }
  ~Folder()
  {
    std::error_code error;
    std::filesystem::remove_all(_path, error);
  }
  std::string _path;
};

Folder &GetFolder()
{
  static Folder folder;
  return folder;
}

void BM_FileSegments_Cut_1MiB(benchmark::State &state)
{
  GetFolder();
  SilentAppFrame frame;
  AppFrameFunctions *previous = SetAppFrameFunctions(&frame);
  NetworkComponent component;
  AutoArray<TransferFileMessage> segments;
  for (auto _ : state)
  {
    component.PrepareFileSegments(segments, Path, "source.bin");
    benchmark::DoNotOptimize(segments.Data());
  }
  if (segments.Size() != GetFileSegmentCount(Bytes))
    state.SkipWithError("wrong segment count");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Bytes));
  SetAppFrameFunctions(previous);
}
BENCHMARK(BM_FileSegments_Cut_1MiB)->Unit(benchmark::kMillisecond);

// Every segment received in order; the last one writes the file.
void BM_FileSegments_Reassemble_1MiB(benchmark::State &state)
{
  GetFolder();
  SilentAppFrame frame;
  AppFrameFunctions *previous = SetAppFrameFunctions(&frame);
  NetworkComponent component;
  AutoArray<TransferFileMessage> segments;
  component.PrepareFileSegments(segments, Path, "source.bin");
  int32_t last = 0;
  for (auto _ : state)
    for (const TransferFileMessage &segment : segments)
      last = component.ReceiveFileSegment(5, segment, int64_t(Bytes));
  if (last != 1)
    state.SkipWithError("the file was not written");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Bytes));
  SetAppFrameFunctions(previous);
}
BENCHMARK(BM_FileSegments_Reassemble_1MiB)->Unit(benchmark::kMillisecond);

// The same bytes copied into 462-byte pieces and back into one buffer, nothing else.
void BM_FileSegments_PlainCopy_1MiB(benchmark::State &state)
{
  std::vector<uint8_t> source(Bytes, 7), target(Bytes);
  std::vector<std::vector<uint8_t>> pieces(size_t(GetFileSegmentCount(Bytes)));
  for (auto _ : state)
  {
    for (size_t i = 0; i < pieces.size(); i++)
    {
      size_t offset = i * FileSegmentSize;
      size_t length = std::min<size_t>(FileSegmentSize, Bytes - offset);
      pieces[i].assign(source.begin() + offset, source.begin() + offset + length);
    }
    for (size_t i = 0; i < pieces.size(); i++)
      std::memcpy(target.data() + i * FileSegmentSize, pieces[i].data(), pieces[i].size());
    benchmark::DoNotOptimize(target.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Bytes));
}
BENCHMARK(BM_FileSegments_PlainCopy_1MiB)->Unit(benchmark::kMillisecond);

} // namespace FileSegmentsBenchFile
