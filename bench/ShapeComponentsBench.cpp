// Queries of a model's geometry: the roadway face tree probed with a 1 m rectangle over
// 10,000 faces (beside a plain scan of the same rectangles), the inside test over 50
// convex components, and the ground preparation of 200 components.
#include "shapes/LODShape.h"
#include "tests/support/ShapeBuilder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace ShapeComponentsBenchFile
{

constexpr int32_t RoadwaySide = 100; // faces per side: 10,000 faces of 1 m x 1 m
constexpr int32_t ProbeCount = 4096;

std::vector<RoadwayFace> RoadwayItems()
{
  std::vector<RoadwayFace> items;
  for (int32_t z = 0; z < RoadwaySide; z++)
    for (int32_t x = 0; x < RoadwaySide; x++)
    {
      RoadwayFace face;
      face._minX = float(x), face._maxX = float(x + 1);
      face._minZ = float(z), face._maxZ = float(z + 1);
      face._faceIndex = int32_t(items.size());
      items.push_back(face);
    }
  return items;
}

std::vector<Vector3P> Probes(float size, uint32_t seed)
{
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> along(0, size);
  std::vector<Vector3P> probes(ProbeCount);
  for (Vector3P &p : probes)
    p = Vector3P(along(random), along(random), along(random));
  return probes;
}

void BM_RoadwayFacesQuery(benchmark::State &state)
{
  Ref<RoadwayFaces> tree(new RoadwayFaces());
  tree->SetSquare(0, 0, float(RoadwaySide));
  for (const RoadwayFace &face : RoadwayItems())
    tree->Add(face);
  std::vector<Vector3P> probes = Probes(float(RoadwaySide), 3);
  AutoArray<RoadwayFace> out;
  size_t i = 0;
  for (auto _ : state)
  {
    const Vector3P &p = probes[i++ & (ProbeCount - 1)];
    out.Resize(0);
    tree->Query(out, p.x - 0.5f, p.z - 0.5f, p.x + 0.5f, p.z + 0.5f);
    benchmark::DoNotOptimize(out.Data());
  }
}
BENCHMARK(BM_RoadwayFacesQuery);

// The same rectangles tested against every face in turn.
void BM_RoadwayFacesScan(benchmark::State &state)
{
  std::vector<RoadwayFace> items = RoadwayItems();
  std::vector<Vector3P> probes = Probes(float(RoadwaySide), 3);
  AutoArray<RoadwayFace> out;
  size_t i = 0;
  for (auto _ : state)
  {
    const Vector3P &p = probes[i++ & (ProbeCount - 1)];
    out.Resize(0);
    for (const RoadwayFace &face : items)
      if (std::max(p.x - 0.5f, face._minX) < std::min(p.x + 0.5f, face._maxX) &&
          std::max(p.z - 0.5f, face._minZ) < std::min(p.z + 0.5f, face._maxZ))
        out.Add(face);
    benchmark::DoNotOptimize(out.Data());
  }
}
BENCHMARK(BM_RoadwayFacesScan);

// A geometry level of count components in a row; with resting, every second one rests on
// the one after it (its bottom inside it, above the ground line), so it settles in a
// second pass.
Ref<LODShape> ComponentShape(int32_t count, bool resting)
{
  Ref<LODShape> shape(new LODShape());
  Ref<Shape> level(new Shape());
  for (int32_t i = 0; i < count; i++)
  {
    float x = float(i / 2) * 5;
    std::string name = "component" + std::to_string(i);
    if (resting && i % 2 == 0)
      ShapeFixtureBox(*level, {x - 1, 0.5f, -1}, {x + 1, 2, 1}, name.c_str());
    else
      ShapeFixtureBox(*level, {x - 2, -1, -2}, {x + 2, 1, 2}, name.c_str());
  }
  level->CalculateMinMax();
  shape->AddLevel(level.GetRef(), 1e13f);
  shape->FindSpecialLevels();
  return shape;
}

void BM_IsInsideGeometry(benchmark::State &state)
{
  Ref<LODShape> shape = ComponentShape(50, false);
  Ref<ConvexComponents> components(new ConvexComponents());
  shape->BuildConvexComponents(*components, *shape->Level(0));
  shape->_geomComponents = components;
  std::vector<Vector3P> probes = Probes(25 * 5, 5);
  for (Vector3P &p : probes)
    p.y = p.y / 60 - 1, p.z = p.z / 30 - 2;
  size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(shape->IsInsideGeometry(probes[i++ & (ProbeCount - 1)]));
}
BENCHMARK(BM_IsInsideGeometry);

void BM_PrepareGroundComponents(benchmark::State &state)
{
  for (auto _ : state)
  {
    state.PauseTiming();
    Ref<LODShape> shape = ComponentShape(200, true);
    Ref<ConvexComponents> components(new ConvexComponents());
    shape->BuildConvexComponents(*components, *shape->Level(0));
    shape->_geomComponents = components;
    state.ResumeTiming();
    shape->PrepareGroundComponents();
    benchmark::DoNotOptimize(shape->Level(0)->Pos(0));
    state.PauseTiming();
    shape.Free();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PrepareGroundComponents)->Unit(benchmark::kMicrosecond);

} // namespace ShapeComponentsBenchFile
