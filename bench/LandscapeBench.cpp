// Terrain height queries of the landscape: SurfaceY over a 1024 x 1024 height grid at
// points spread over the whole map (the query every simulated object makes each step).
#include "landscape/Landscape.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{

void BM_LandscapeSurfaceY(benchmark::State &state)
{
  Landscape land(nullptr, nullptr);
  land.SetDimensions(256, 256, 1024, 1024, 40.0f);
  for (int32_t z = 0; z < 1024; z++)
    for (int32_t x = 0; x < 1024; x++)
      land.SetHeight(x, z, std::sin(float(x) * 0.05f) * 30.0f + std::cos(float(z) * 0.03f) * 20.0f);
  float x = 0, z = 0;
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(land.SurfaceY(x, z));
    x += 37.3f;
    z += 91.7f;
    if (x >= 10240.0f)
      x -= 10240.0f;
    if (z >= 10240.0f)
      z -= 10240.0f;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LandscapeSurfaceY);

// The height of terrain vertices around and beyond the edge of a 1024 x 1024 grid with the
// outside terrain generated: the fade from the edge into the relief (the segment builder
// asks this for every vertex of segments at the map's border).
void BM_LandscapeVertexHeightOutside(benchmark::State &state)
{
  Landscape land(nullptr, nullptr);
  land.SetDimensions(256, 256, 1024, 1024, 40.0f);
  for (int32_t z = 0; z < 1024; z++)
    for (int32_t x = 0; x < 1024; x++)
      land.SetVertexHeight(x, z, std::sin(float(x) * 0.05f) * 30.0f + std::cos(float(z) * 0.03f) * 20.0f);
  land.SetOutsideTerrainEnabled(true);
  land.InitOutsideTerrain();
  int32_t x = -150, z = -150;
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(land.VertexHeight(x, z));
    x += 37;
    z += 13;
    if (x >= 1174)
      x -= 1324;
    if (z >= 1174)
      z -= 1324;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LandscapeVertexHeightOutside);

} // namespace
