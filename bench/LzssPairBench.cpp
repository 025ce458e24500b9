// LZSS decoding of an 8 MiB block through SerializeBinStream::LoadCompressed from a
// memory stream, beside a plain decoder of the same format (ring of 4096 spaces, flag
// groups, byte-at-a-time match copies, byte sum) from memory to memory.
#include "BenchData.h"
#include "BenchPacking.h"
#include "PairTiming.h"

#include "files/Lzss.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "files/SerializeBinStream.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// The textbook decoder of the format, reading and writing memory.
bool PlainLzssDecode(const unsigned char *in, size_t inSize, unsigned char *out, size_t n)
{
  unsigned char ring[4096];
  std::memset(ring, ' ', sizeof ring);
  unsigned r = 4078, flags = 0;
  uint32_t sum = 0;
  const unsigned char *inEnd = in + inSize;
  size_t at = 0;
  while (at < n)
  {
    flags >>= 1;
    if ((flags & 0x100) == 0)
    {
      if (in == inEnd)
        return false;
      flags = *in++ | 0xFF00u;
    }
    if (flags & 1)
    {
      if (in == inEnd)
        return false;
      unsigned char c = *in++;
      out[at++] = c;
      ring[r] = c;
      r = (r + 1) & 4095;
      sum += c;
      continue;
    }
    if (inEnd - in < 2)
      return false;
    unsigned d = in[0] | ((in[1] & 0xF0u) << 4);
    unsigned length = (in[1] & 0x0Fu) + 3;
    in += 2;
    if (length > n - at)
      return false;
    for (unsigned k = 0; k < length; k++)
    {
      unsigned char c = ring[(r - d) & 4095];
      out[at++] = c;
      ring[r] = c;
      r = (r + 1) & 4095;
      sum += c;
    }
  }
  if (inEnd - in < 4)
    return false;
  uint32_t stored = uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
  return stored == sum;
}

void LzssPair(benchmark::State &state, const std::string &data)
{
  std::string packed = BenchPacking::LzssPacked(data);
  std::vector<unsigned char> out(data.size()), reference(data.size());
  PairTiming::Run(
      state, 15, data.size(),
      [&] {
        QIStrStream in(packed.data(), packed.size());
        SerializeBinStream f(&in);
        f.LoadCompressed(out.data(), uint32_t(out.size()));
        if (f.GetError() != 0)
          std::abort();
      },
      [&] {
        if (!PlainLzssDecode(reinterpret_cast<const unsigned char *>(packed.data()), packed.size(), reference.data(),
                             reference.size()))
          std::abort();
      });
  if (out != reference || std::memcmp(out.data(), data.data(), data.size()) != 0)
    std::abort();
  state.counters["packed"] = double(packed.size()) / double(data.size());
}

const size_t LzssPairBytes = 8u << 20;

void BM_LzssPair_ModelLike(benchmark::State &state) { LzssPair(state, BenchData::ModelLike(LzssPairBytes)); }
void BM_LzssPair_TextLike(benchmark::State &state) { LzssPair(state, BenchData::TextLike(LzssPairBytes)); }
BENCHMARK(BM_LzssPair_ModelLike)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssPair_TextLike)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
