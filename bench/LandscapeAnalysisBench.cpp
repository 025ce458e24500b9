// The landscape's analysis of a loaded world: the full terrain analysis of a 512 x 512-cell
// world, the environment intensity that the ambient sounds read at a point, and the spacing
// of 10,000 locations (quadratic within one draw style).
#include "landscape/Landscape.h"
#include "tests/support/SilentAppFrame.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace LandscapeAnalysisBenchFile
{

// A land range x land range world of 20 m cells over twice as many terrain vertices per
// side, rolling hills dipping under the sea, one building every fourth cell in each row.
void BuildWorld(Landscape &land, int32_t range)
{
  land.SetDimensions(range, range, 2 * range, 2 * range, 20.0f);
  for (int32_t z = 0; z < 2 * range; z++)
    for (int32_t x = 0; x < 2 * range; x++)
      land.SetVertexHeight(x, z, std::sin(float(x) * 0.05f) * 20.0f + std::cos(float(z) * 0.03f) * 10.0f);
  static Ref<LODShape> building;
  if (!building)
  {
    building = new LODShape();
    building->SetClassName("house");
    building->_minMax[1] = Vector3P(6, 4, 6);
  }
  for (int32_t z = 0; z < range; z++)
    for (int32_t x = 0; x < range; x += 4)
    {
      Ref<Object> object(new Object());
      object->SetShape(building.GetRef());
      object->SetKind(1);
      object->SetPosition(Vector3P(float(x) * 20 + 10, 0, float(z) * 20 + 10));
      land.AddObject(object.GetRef());
    }
}

void BM_LandscapeAnalyseTerrain(benchmark::State &state)
{
  SilentAppFrame silent;
  Landscape land(nullptr, nullptr);
  BuildWorld(land, 512);
  for (auto _ : state)
  {
    // No "Mount" location type: the analysis never finds itself done and runs in full.
    land.AnalyseTerrain();
    benchmark::DoNotOptimize(land.GetCellInfoGrid().Get(100, 100));
  }
  state.SetItemsProcessed(state.iterations() * 512 * 512);
}
BENCHMARK(BM_LandscapeAnalyseTerrain)->Unit(benchmark::kMillisecond);

void BM_LandscapeGetEnvTypeIntensity(benchmark::State &state)
{
  SilentAppFrame silent;
  Landscape land(nullptr, nullptr);
  BuildWorld(land, 512);
  land.AnalyseTerrain();
  constexpr int32_t Queries = 1 << 20;
  for (auto _ : state)
  {
    float x = 0, z = 0, sum = 0;
    for (int32_t i = 0; i < Queries; i++)
    {
      sum += land.GetEnvTypeIntensity(Vector3P(x, 0, z), i & 3);
      x += 37.3f;
      z += 91.7f;
      if (x >= 10240.0f)
        x -= 10240.0f;
      if (z >= 10240.0f)
        z -= 10240.0f;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * Queries);
}
BENCHMARK(BM_LandscapeGetEnvTypeIntensity)->Unit(benchmark::kMillisecond);

// 10,000 locations spread over as many draw styles as the argument says.
void BM_LandscapeUpdateLocationSpacing(benchmark::State &state)
{
  Landscape land(nullptr, nullptr);
  const int32_t styles = int32_t(state.range(0));
  Ref<LocationType> types[LocationDrawStyleCount];
  for (int32_t i = 0; i < LocationDrawStyleCount; i++)
  {
    types[i] = new LocationType();
    types[i]->_drawStyle = i;
  }
  uint32_t seed = 12345;
  for (int32_t i = 0; i < 10000; i++)
  {
    seed = seed * 1664525u + 1013904223u;
    float x = float(seed >> 8) / 16777216.0f * 10000.0f;
    seed = seed * 1664525u + 1013904223u;
    float z = float(seed >> 8) / 16777216.0f * 10000.0f;
    Ref<Location> location(new Location(types[i % styles].GetRef(), x, z, 0, 0, 0));
    location->_importance = float(i % 97);
    land.GetLocations().Add(location.GetRef());
  }
  for (auto _ : state)
  {
    land.UpdateLocationSpacing();
    benchmark::DoNotOptimize(land.GetLocations().GetItems()[0]._locations[0]->_spacing);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_LandscapeUpdateLocationSpacing)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace LandscapeAnalysisBenchFile
