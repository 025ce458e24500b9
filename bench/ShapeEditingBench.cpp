// Editable model work: reading a 20,000-face level of an editable file, closing a shadow
// volume of 5,000 triangles, and merging 200 small levels into one.
#include "core/AppFrameFunctions.h"
#include "files/QIStream.h"
#include "shapes/LODShape.h"
#include "tests/support/EditableModelBuilder.h"
#include "tests/support/ShapeBuilder.h"
#include "tests/support/SilentAppFrame.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace ShapeEditingBenchFile
{

constexpr int32_t GridSide = 100; // 100 x 100 quads, each two triangles: 20,000 faces
constexpr int32_t TorusAround = 50, TorusTube = 50; // 5,000 triangles
constexpr int32_t MergedLevels = 200;

// The bytes of one "P3DM" level: a height-field grid of triangles with a texture.
std::vector<uint8_t> GridLevelBytes()
{
  EditableModel::Level level;
  for (int32_t z = 0; z <= GridSide; z++)
    for (int32_t x = 0; x <= GridSide; x++)
      level.AddPoint(float(x), std::sin(float(x + z) * 0.1f), float(z));
  level.AddNormal(0, 1, 0);
  for (int32_t z = 0; z < GridSide; z++)
    for (int32_t x = 0; x < GridSide; x++)
    {
      int32_t a = z * (GridSide + 1) + x, b = a + 1, c = a + GridSide + 1, d = c + 1;
      level.AddFace({a, b, d});
      level.AddFace({a, d, c});
      for (size_t k = level.faces.size() - 2; k < level.faces.size(); k++)
        for (EditableModel::Slot &slot : level.faces[k].slots)
        {
          slot.u = float(slot.point % (GridSide + 1)) / GridSide;
          slot.v = float(slot.point / (GridSide + 1)) / GridSide;
        }
    }
  std::vector<uint8_t> bytes;
  level.Write(bytes);
  return bytes;
}

void BM_ReadEditableLevel20000Faces(benchmark::State &state)
{
  std::vector<uint8_t> bytes = GridLevelBytes();
  SilentAppFrame silent;
  for (auto _ : state)
  {
    QIStrStream in(bytes.data(), bytes.size());
    Ref<Shape> level(new Shape());
    AutoArray<float> masses;
    benchmark::DoNotOptimize(level->LoadEditable(in, false, 0, 0, masses, nullptr, 0));
    state.PauseTiming();
    level.Free();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * GridSide * GridSide * 2);
}
BENCHMARK(BM_ReadEditableLevel20000Faces)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A closed torus of 5,000 triangles over shared vertices, with identity point maps.
void TorusLevel(Shape &level)
{
  for (int32_t i = 0; i < TorusAround; i++)
    for (int32_t j = 0; j < TorusTube; j++)
    {
      float a = 6.2831853f * float(i) / TorusAround, b = 6.2831853f * float(j) / TorusTube;
      Vector3P normal(std::cos(a) * std::cos(b), std::sin(b), std::sin(a) * std::cos(b));
      Vector3P pos(std::cos(a) * 2, 0, std::sin(a) * 2);
      level.AddVertex(pos + normal * 0.5f, normal, 0x3f, UVPair{1, 1}, 0, 0);
      level._vertexToPoint.Add(uint16_t(level.NVertex() - 1));
    }
  auto at = [](int32_t i, int32_t j) { return uint16_t((i % TorusAround) * TorusTube + j % TorusTube); };
  for (int32_t i = 0; i < TorusAround; i++)
    for (int32_t j = 0; j < TorusTube; j++)
    {
      uint16_t t1[3] = {at(i, j), at(i + 1, j), at(i + 1, j + 1)}, t2[3] = {at(i, j), at(i + 1, j + 1), at(i, j + 1)};
      level.Faces().AddFace(t1, 3);
      level.Faces().AddFace(t2, 3);
      level._faceProperties.Add(FaceProperties());
      level._faceProperties.Add(FaceProperties());
    }
}

void BM_BuildShadowVolume5000Triangles(benchmark::State &state)
{
  SilentAppFrame silent;
  for (auto _ : state)
  {
    state.PauseTiming();
    Ref<Shape> level(new Shape());
    TorusLevel(*level);
    state.ResumeTiming();
    level->BuildShadowVolume(true, "bench");
    benchmark::DoNotOptimize(level->NFaces());
    state.PauseTiming();
    level.Free();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * TorusAround * TorusTube * 2);
}
BENCHMARK(BM_BuildShadowVolume5000Triangles)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Merge200Levels(benchmark::State &state)
{
  Ref<Shape> cube(new Shape());
  ShapeFixtureBox(*cube, Vector3P(0, 0, 0), Vector3P(1, 1, 1));
  for (auto _ : state)
  {
    Ref<Shape> target(new Shape());
    for (int32_t i = 0; i < MergedLevels; i++)
      target->Merge(*cube, Matrix4P(M3Identity, Vector3P(float(i) * 2, 0, 0)));
    benchmark::DoNotOptimize(target->NFaces());
    state.PauseTiming();
    target.Free();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * MergedLevels);
}
BENCHMARK(BM_Merge200Levels)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace ShapeEditingBenchFile
