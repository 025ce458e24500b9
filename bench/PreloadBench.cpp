// The data preload around a position: a call when everything around it is ready (what the
// world pays each frame while it waits for a place it already has), and the memory the land
// cache holds in segments after a preload on a landscape the size of the sample world and on
// the sample world itself.
#include "files/FileServer.h"
#include "landscape/Landscape.h"
#include "landscape/terrain/LandCache.h"
#include "shapes/LODShape.h"
#include "shapes/Shape.h"
#include "shapes/TimeBudget.h"
#include "tests/support/SampleWorldLoad.h"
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

// The memory the land segments hold once the preload around the hill of the sample world
// (Flatland, loaded from <build>/content as the server loads it) answers ready: the bytes
// the cache counts for them, and the bytes their meshes take (terrain and road meshes with
// their arrays' capacity, plus the segment records). The time is that of the preloads from an
// empty cache until one answers ready.
void BM_PreloadSampleWorldSegmentMemory(benchmark::State &state)
{
  SampleWorldLoad load;
  if (!load.Loaded())
  {
    state.SkipWithError(load._failure.c_str());
    return;
  }
  Landscape &land = *load._land;
  LandCache &cache = *land.GetLandCache();
  const Vector3P hill(800, 45, 800);
  bool ready = false;
  int32_t calls = 0;
  for (auto _ : state)
  {
    state.PauseTiming();
    cache.Clear();
    state.ResumeTiming();
    ready = false;
    for (calls = 1; calls <= 100 && !ready; calls++)
    {
      // A frame's budget: the object lists load only within their category of it.
      GTimeBudget.Reset(0.05f);
      ready = land.PreloadData(hill, 600, 0.2f, 0.2f, nullptr);
      if (!ready && GFileServer)
        GFileServer->Update();
    }
  }
  if (!ready)
  {
    state.SkipWithError("the preload did not answer ready");
    return;
  }
  GTimeBudget.Reset(0);
  // Every segment of the lattice around the hill within the view distance.
  GridRectangle around;
  land.SegmentRectAround(hill, load._world->GetViewDistance(), around);
  const int32_t s = cache.SegmentSize();
  double meshBytes = 0, vertices = 0, faces = 0, levels = 0;
  for (int32_t z = around.z0; z < around.z1; z += s)
    for (int32_t x = around.x0; x < around.x1; x += s)
      if (const LandSegment *segment = cache.FindSegment(x, z))
      {
        meshBytes += double(sizeof(LandSegment));
        for (const LandSegmentLevel &level : segment->_levels)
        {
          if (level._mesh)
          {
            meshBytes += double(level._mesh->MemoryUsed(true));
            vertices += double(level._mesh->NVertex());
            faces += double(level._mesh->NFaces());
            levels += level.IsBuilt() ? 1 : 0;
          }
          if (level._roads)
            meshBytes += double(level._roads->MemoryUsed(true));
        }
      }
  state.counters["segments"] = double(cache.LandSegmentCount());
  state.counters["segmentSize"] = double(s);
  state.counters["levels"] = levels;
  state.counters["countedBytes"] = double(cache.MemoryControlled());
  state.counters["meshBytes"] = meshBytes;
  state.counters["vertices"] = vertices;
  state.counters["faces"] = faces;
  state.counters["calls"] = double(calls - 1);
  state.counters["viewDistance"] = double(load._world->GetViewDistance());
}
BENCHMARK(BM_PreloadSampleWorldSegmentMemory)->Unit(benchmark::kMillisecond);

} // namespace
