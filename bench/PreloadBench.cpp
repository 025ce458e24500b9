// The data preload around a position: a call when everything around it is ready (what the
// world pays each frame while it waits for a place it already has), and the memory the land
// cache holds in segments after a preload on a landscape the size of the sample world.
#include "landscape/Landscape.h"
#include "landscape/terrain/LandCache.h"
#include "shapes/LODShape.h"
#include "shapes/Shape.h"
#include "shapes/TimeBudget.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

// 64 x 64 cells of 50 m with 4000 static objects of 8 models whose one level is resident.
void BM_PreloadDataEverythingReady(benchmark::State &state)
{
  GTimeBudget.Reset(0);
  Landscape land(nullptr, nullptr);
  land.SetDimensions(64, 64, 256, 256, 50.0f);
  for (int32_t z = 0; z < 256; z++)
    for (int32_t x = 0; x < 256; x++)
      land.SetHeight(x, z, 10.0f + std::sin(float(x) * 0.1f) * 5.0f);
  std::vector<Ref<LODShape>> shapes;
  for (int32_t i = 0; i < 8; i++)
  {
    Ref<LODShape> shape(new LODShape());
    shape->AddLevel(new Shape(), 1);
    shapes.push_back(shape);
  }
  std::vector<Ref<Object>> objects;
  uint32_t seed = 12345u;
  for (int32_t i = 0; i < 4000; i++)
  {
    seed = seed * 1664525u + 1013904223u;
    float x = float(seed >> 8) / float(1u << 24) * 3200.0f;
    seed = seed * 1664525u + 1013904223u;
    float z = float(seed >> 8) / float(1u << 24) * 3200.0f;
    Ref<Object> object(new Object());
    object->SetPosition(Vector3P(x, 10, z));
    object->SetShape(shapes[size_t(i) % shapes.size()].GetRef());
    object->SetFlags(Object::FlagStatic);
    land.AddObject(object.GetRef());
    objects.push_back(object);
  }
  const Vector3P position(1600, 10, 1600);
  bool ready = land.PreloadData(position, 600, 0.2f, 0.2f, nullptr);
  for (auto _ : state)
    benchmark::DoNotOptimize(ready = land.PreloadData(position, 600, 0.2f, 0.2f, nullptr));
  if (!ready)
    state.SkipWithError("the preload did not answer ready");
  state.SetItemsProcessed(state.iterations());
  land.ReleaseObjects();
}
BENCHMARK(BM_PreloadDataEverythingReady);

// The bytes the land cache counts for its segments after one preload at the centre of a
// landscape the size of the sample world (8 x 8 cells of 200 m over 64 x 64 vertices with a
// hill), reported as counters; the time is the preload's with an empty cache.
void BM_PreloadSegmentMemory(benchmark::State &state)
{
  GTimeBudget.Reset(0);
  World world(nullptr);
  Landscape land(nullptr, &world);
  land.SetDimensions(8, 8, 64, 64, 200.0f);
  for (int32_t z = 0; z < 64; z++)
    for (int32_t x = 0; x < 64; x++)
    {
      float dx = float(x) * 25.0f - 800.0f, dz = float(z) * 25.0f - 800.0f;
      land.SetHeight(x, z, 5.0f + 40.0f * std::exp(-(dx * dx + dz * dz) / (2 * 260.0f * 260.0f)));
    }
  land.ConfigureLandCache(true);
  LandCache &cache = *land.GetLandCache();
  uint32_t bytes = 0;
  int32_t segments = 0;
  for (auto _ : state)
  {
    state.PauseTiming();
    cache.Clear();
    state.ResumeTiming();
    benchmark::DoNotOptimize(land.PreloadData(Vector3P(800, 45, 800), 900, 0.2f, 0.2f, nullptr));
    bytes = cache.MemoryControlled();
    segments = cache.LandSegmentCount();
  }
  state.counters["segmentBytes"] = double(bytes);
  state.counters["segments"] = double(segments);
}
BENCHMARK(BM_PreloadSegmentMemory);

} // namespace
