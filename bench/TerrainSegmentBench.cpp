// Building the terrain mesh of one land segment of 12 x 12 cells at level 0 (what the land
// cache does for every segment the preload around a position reaches), on rolling ground
// that crosses sea level, so that the shore faces are built too. No outside library builds
// this mesh; the figure stands alone.
#include "landscape/Landscape.h"
#include "landscape/terrain/LandCache.h"
#include "shapes/Shape.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{

void BM_TerrainSegmentBuild12x12(benchmark::State &state)
{
  Landscape land(nullptr, nullptr);
  land.SetDimensions(64, 64, 64, 64, 50.0f);
  for (int32_t z = 0; z < 64; z++)
    for (int32_t x = 0; x < 64; x++)
      land.SetHeight(x, z, std::sin(float(x) * 0.3f) * 8.0f + std::cos(float(z) * 0.2f) * 6.0f);
  Ref<LandSegment> segment(land.BuildSegmentGeometry(GridRectangle{12, 12, 24, 24}, nullptr, 0));
  for (auto _ : state)
  {
    Ref<LandSegment> built = land.BuildSegmentGeometry(GridRectangle{12, 12, 24, 24}, segment.GetRef(), 0);
    benchmark::DoNotOptimize(built->_levels[0]._mesh->NFaces());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TerrainSegmentBuild12x12);

} // namespace
