// Reading a world file of the current version from memory: 1024 x 1024 land cells with
// varied quad-tree grids, 2048 x 2048 heights (LZO-packed), a texture table with layered
// names and offset indexes; the world switch does this once per world.
#include "files/QIStream.h"
#include "landscape/Landscape.h"
#include "tests/support/WorldFileWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace
{

const std::string &WorldFileLoadBenchBytes()
{
  static const std::string bytes = []
  {
    WorldFileWriter w;
    w._version = 24;
    w._landRange = 1024;
    w._terrainRange = 2048;
    w._landGrid = 10;
    w._heights.resize(size_t(2048) * 2048);
    for (int32_t z = 0; z < 2048; z++)
      for (int32_t x = 0; x < 2048; x++)
        w._heights[size_t(x) + size_t(z) * 2048] =
            std::sin(float(x) * 0.01f) * 40.0f + std::cos(float(z) * 0.013f) * 25.0f;
    size_t cells = size_t(1024) * 1024;
    w._cellWords.resize(cells);
    w._textureIndex.resize(cells);
    w._objectOffsets.resize(cells);
    for (size_t i = 0; i < cells; i++)
    {
      size_t x = i % 1024, z = i / 1024;
      // Areas of 8 x 8 cells share their words, as terrain classes do.
      w._cellWords[i] = int32_t(((x / 8) * 31 + (z / 8) * 17) & 0x3fff);
      w._textureIndex[i] = int16_t((x / 32) + (z / 32) * 32);
      w._objectOffsets[i] = (x + z) % 3 == 0 ? int32_t(i % 1000) * 60 : -1;
    }
    w._textures.clear();
    for (int32_t s = 0; s < 1024; s++)
    {
      char name[64];
      std::snprintf(name, sizeof(name), "p_%03d-%03d_l00_l01.qzmat", int(s % 32), int(s / 32));
      w._textures.push_back(name);
    }
    w._objectsBlock.assign(60000, '\0');
    w._roads = std::string(1000, 'r');
    return w.Bytes();
  }();
  return bytes;
}

void BM_WorldFileLoadStream(benchmark::State &state)
{
  const std::string &bytes = WorldFileLoadBenchBytes();
  Landscape land(nullptr, nullptr);
  for (auto _ : state)
  {
    QIStrStream in(bytes.data(), bytes.size());
    bool read = land.LoadWorldStream(in, nullptr);
    if (!read || land.IsWorldLoadFailed())
      state.SkipWithError("the world did not load");
    benchmark::DoNotOptimize(land.GetHeight(7, 9));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
  state.counters["file_bytes"] = double(bytes.size());
}
BENCHMARK(BM_WorldFileLoadStream)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
