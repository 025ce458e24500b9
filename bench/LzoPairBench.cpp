// LZO1X decoding of an 8 MiB block through SerializeBinStream::LoadCompressed from a
// memory stream, beside liblzo2's lzo1x_decompress_safe from memory, on model-like,
// text-like and incompressible data (the ratio counter "packed" is packed / unpacked).
#include "BenchData.h"
#include "BenchPacking.h"
#include "PairTiming.h"

#include "files/QIStream.h"
#include "files/SerializeBinStream.h"

#include <benchmark/benchmark.h>
#include <lzo/lzo1x.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

void LzoPair(benchmark::State &state, const std::string &data)
{
  std::string packed = BenchPacking::LzoPacked(data);
  std::vector<unsigned char> out(data.size()), reference(data.size());
  PairTiming::Run(
      state, 15, data.size(),
      [&] {
        QIStrStream in(packed.data(), packed.size());
        SerializeBinStream f(&in);
        f.SetUseLZO(true);
        f.LoadCompressed(out.data(), uint32_t(out.size()));
        if (f.GetError() != 0)
          std::abort();
      },
      [&] {
        lzo_uint length = reference.size();
        if (lzo1x_decompress_safe(reinterpret_cast<const unsigned char *>(packed.data()), packed.size(),
                                  reference.data(), &length, nullptr) != LZO_E_OK)
          std::abort();
      });
  if (out != reference)
    std::abort();
  state.counters["packed"] = double(packed.size()) / double(data.size());
}

const size_t LzoPairBytes = 8u << 20;

void BM_LzoPair_ModelLike(benchmark::State &state) { LzoPair(state, BenchData::ModelLike(LzoPairBytes)); }
void BM_LzoPair_TextLike(benchmark::State &state) { LzoPair(state, BenchData::TextLike(LzoPairBytes)); }
void BM_LzoPair_Incompressible(benchmark::State &state) { LzoPair(state, BenchData::Incompressible(LzoPairBytes)); }
BENCHMARK(BM_LzoPair_ModelLike)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzoPair_TextLike)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzoPair_Incompressible)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
