// Terrain height queries of the landscape: SurfaceY over a 1024 x 1024 height grid at
// points spread over the whole map (the query every simulated object makes each step).
#include "landscape/Landscape.h"
#include "landscape/objects/ObjectListCache.h"
#include "shapes/TimeBudget.h"
#include "tests/support/StreamedWorldBuilder.h"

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

// The roadway height under a wheel: a point query on a cell that holds a bridge with a
// deck of 8 x 2 faces and 200 other objects (half of them with a small roadway of their
// own out of reach), as every vehicle asks for each wheel each step.
void BM_LandscapeRoadSurfaceYAboveWaterAtPoint(benchmark::State &state)
{
  Landscape land(nullptr, nullptr);
  land.SetDimensions(256, 256, 1024, 1024, 40.0f);
  auto roadwayShape = [](float halfX, float halfZ, int32_t tiles, float y)
  {
    Ref<Shape> level(new Shape());
    for (int32_t t = 0; t < tiles; t++)
      for (int32_t side = 0; side < 2; side++)
      {
        float x0 = -halfX + 2 * halfX * float(t) / float(tiles), x1 = -halfX + 2 * halfX * float(t + 1) / float(tiles);
        float z0 = side ? 0 : -halfZ, z1 = side ? halfZ : 0;
        uint16_t first = uint16_t(level->NVertex());
        for (Vector3P p : {Vector3P(x0, y, z0), Vector3P(x0, y, z1), Vector3P(x1, y, z1), Vector3P(x1, y, z0)})
          level->AddVertex(p, Vector3P(0, 1, 0), 0, UVPair{0, 0}, 0, 0);
        const uint16_t face[4] = {first, uint16_t(first + 1), uint16_t(first + 2), uint16_t(first + 3)};
        level->Faces().AddFace(face, 4);
        level->Faces().AddSectionNoMerge(ShapeSection());
      }
    level->CalculateMinMax();
    Ref<LODShape> shape(new LODShape());
    shape->_roadwayLevel = int8_t(shape->AddLevel(level.GetRef(), 3e15f));
    shape->SetBoundingSphere(halfX > halfZ ? halfX * 1.5f : halfZ * 1.5f);
    return shape;
  };
  Ref<LODShape> bridge = roadwayShape(18, 4, 8, 6);
  Ref<LODShape> small = roadwayShape(2, 2, 1, 1);
  Vector3P cell(400, 0, 400);
  Ref<Object> deck(new Object());
  deck->SetShape(bridge.GetRef());
  deck->SetPosition(cell + Vector3P(20, 0, 20));
  land.AddObject(deck.GetRef());
  for (int32_t i = 0; i < 200; i++)
  {
    Ref<Object> object(new Object());
    if (i % 2)
      object->SetShape(small.GetRef());
    object->SetPosition(cell + Vector3P(float(i % 20) * 2 + 0.5f, 0, float(i / 20) * 4 + 0.5f));
    land.AddObject(object.GetRef());
  }
  float x = 0;
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(land.RoadSurfaceYAboveWaterAtPoint(cell + Vector3P(10 + x, 7, 21)));
    x = x < 20 ? x + 0.37f : 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LandscapeRoadSurfaceYAboveWaterAtPoint);

// A parked list locked again and given back: taken out of the cache and filed anew (the
// path of every reader of a cell whose list waits in the cache).
void BM_LandscapeObjectListCacheLockRelease(benchmark::State &state)
{
  Ref<ObjectListCache> cache(new ObjectListCache());
  ObjectListFull lists[64];
  for (ObjectListFull &list : lists)
  {
    list._lockCount = 1;
    cache->Add(&list, list.GetMemoryUsage());
    list._lockCount--;
  }
  int32_t i = 0;
  for (auto _ : state)
  {
    ObjectListFull &list = lists[i];
    cache->Remove(&list);
    cache->Add(&list, list.GetMemoryUsage());
    list._lockCount--;
    i = (i + 1) & 63;
  }
  for (ObjectListFull &list : lists)
  {
    cache->Remove(&list);
    list._lockCount = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LandscapeObjectListCacheLockRelease);

// The nearest object of a type within 100 m of points spread over a dense map: 32 x 32
// cells of 50 m with 20 objects each, every third of the searched type.
void BM_LandscapeFindNearestObject(benchmark::State &state)
{
  Landscape land(nullptr, nullptr);
  Landscape *previous = GLandscape;
  GLandscape = &land;
  float size = land.GetLandGrid() * float(land.GetLandRange());
  uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1u << 24);
  };
  for (int32_t i = 0; i < 20 * land.GetLandRange() * land.GetLandRange(); i++)
  {
    Ref<Object> object(new Object());
    object->SetPosition(Vector3P(next() * size, 0, next() * size));
    object->SetTypeBits(1u << (i % 3));
    land.AddObject(object.GetRef());
  }
  Vector3P points[256];
  for (Vector3P &point : points)
    point = Vector3P(next() * size, 0, next() * size);
  int32_t i = 0;
  for (auto _ : state)
  {
    Ref<Object> found = land.NearestObjectOfType(points[i], 100, 1, nullptr);
    benchmark::DoNotOptimize(found.GetRef());
    i = (i + 1) & 255;
  }
  state.SetItemsProcessed(state.iterations());
  GLandscape = previous;
}
BENCHMARK(BM_LandscapeFindNearestObject);

// Objects moved by position across cells of a dense map: 32 x 32 cells of 50 m with 20
// objects each; every step moves one object to another cell (one linear scan of its old
// cell's list, the append to the new one). Items are moves.
void BM_LandscapeMoveObjectTo(benchmark::State &state)
{
  Landscape land(nullptr, nullptr);
  float size = land.GetLandGrid() * float(land.GetLandRange());
  uint32_t seed = 2718;
  auto next = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1u << 24);
  };
  const int32_t count = 20 * land.GetLandRange() * land.GetLandRange();
  AutoArray<Ref<Object>> objects;
  for (int32_t i = 0; i < count; i++)
  {
    Ref<Object> object(new Object(i + 1));
    object->SetPosition(Vector3P(next() * size, 0, next() * size));
    land.AddObject(object.GetRef());
    objects.Add(object);
  }
  Vector3P targets[4096];
  for (Vector3P &target : targets)
    target = Vector3P(next() * size, 0, next() * size);
  int32_t i = 0;
  for (auto _ : state)
  {
    land.MoveObjectTo(objects[i % count].GetRef(), targets[i & 4095]);
    i++;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LandscapeMoveObjectTo)->Iterations(1000000);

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

// A streamed world of 16 x 16 cells: cell (3, 3) holds records records (models without a
// file: the records, identifiers and lists are measured, not model loading), cell (4, 3)
// ten; the landscape is the global one while it lives.
struct LandscapeBenchStreamed
{
  explicit LandscapeBenchStreamed(int32_t records)
  {
    StreamedWorldBuilder b(16, 50);
    for (int32_t i = 0; i < records; i++)
      b.Add(3, 3, i, 0, float(i % 40) - 20, float(i / 40) - 10);
    for (int32_t i = 0; i < 10; i++)
      b.Add(4, 3, records + i, 0);
    WorldFileWriter w;
    w._models = {""};
    b.Fill(w);
    _previous = GLandscape;
    GLandscape = &_land;
    GTimeBudget.Reset(1.0f);
    LoadStreamedWorld(_land, w.Bytes());
  }
  ~LandscapeBenchStreamed() { GLandscape = _previous; }
  Landscape _land{nullptr, nullptr};
  Landscape *_previous = nullptr;
};

// A reader locking a cell whose list waits in the cache and releasing it again: out of
// the cache and back in, through the landscape's handles.
void BM_LandscapeCachedLockRelease(benchmark::State &state)
{
  LandscapeBenchStreamed world(100);
  world._land.LockObjectList(4, 3, Landscape::LockLoad).Release();
  for (auto _ : state)
  {
    ObjectListLock lock = world._land.LockObjectList(4, 3, Landscape::LockLoad);
    benchmark::DoNotOptimize(lock.GetList());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LandscapeCachedLockRelease);

// A cold cell of 500 records: read from the open file, identifiers allocated, objects made
// and filed; then the cache gives the list back.
void BM_LandscapeColdCellLoad(benchmark::State &state)
{
  LandscapeBenchStreamed world(500);
  for (auto _ : state)
  {
    {
      ObjectListLock lock = world._land.LockObjectList(3, 3, Landscape::LockLoad);
      benchmark::DoNotOptimize(lock.GetList());
    }
    world._land.GetObjectListCache().FreeOneItem();
  }
  state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_LandscapeColdCellLoad);

} // namespace
