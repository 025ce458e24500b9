// SHA-1 of 64 MiB through sha1wrapper beside libgcrypt's own one-call digest, in one run.
#include "PairTiming.h"

#include "files/HashWrapper.h"
#include "files/RsaPublicOperation.h"

#include <gcrypt.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{

void BM_Sha1Pair_64MiB(benchmark::State &state)
{
  std::vector<uint8_t> data(64u << 20);
  for (size_t i = 0; i < data.size(); i++)
    data[i] = uint8_t(i * 131 + (i >> 9));
  InitGcrypt();
  uint8_t digest[20], reference[20];
  sha1wrapper hash;
  PairTiming::Run(
      state, 9, data.size(),
      [&] {
        hash.Reset();
        hash.Add(data.data(), data.size());
        hash.Result(digest);
        benchmark::DoNotOptimize(digest);
      },
      [&] {
        gcry_md_hash_buffer(GCRY_MD_SHA1, reference, data.data(), data.size());
        benchmark::DoNotOptimize(reference);
      });
}
BENCHMARK(BM_Sha1Pair_64MiB)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
