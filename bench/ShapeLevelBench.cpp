// Shape levels: building 20,000 vertices through the vertex search with a point map,
// sorting 500 sections over 20,000 faces, and face planes with average colours of a level
// of 20,000 faces.
#include "shapes/Shape.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace ShapeLevelBenchFile
{

const int32_t VertexCount = 20000;
const int32_t FaceCount = 20000;
const int32_t SectionCount = 500;

// 10,000 points, each met three times: a new vertex, the same vertex found again, and a
// second normal that appends a vertex; 20,000 vertices in all.
void BM_FindOrAddVertex_PointMap_20k(benchmark::State &state)
{
  const int32_t points = VertexCount / 2;
  UVPair inv{1, 1};
  for (auto _ : state)
  {
    Ref<Shape> level(new Shape());
    AutoArray<uint16_t> v2p;
    level->Reserve(VertexCount);
    v2p.Realloc(VertexCount);
    for (int32_t pass = 0; pass < 3; pass++)
      for (int32_t p = 0; p < points; p++)
      {
        Vector3P pos(float(p % 100), float(p / 100), 0);
        Vector3P normal = pass < 2 ? Vector3P(0, 1, 0) : Vector3P(1, 0, 0);
        int32_t index = level->FindOrAddVertex(pos, normal, 0x3f, inv, 0.5f, 0.5f, &v2p, p, 0.001f, 0.01f);
        if (index >= v2p.Size())
          v2p.Resize(index + 1);
        v2p[index] = uint16_t(p);
      }
    benchmark::DoNotOptimize(level->NVertex());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * VertexCount);
}
BENCHMARK(BM_FindOrAddVertex_PointMap_20k)->Unit(benchmark::kMillisecond);

// A level of a 100 x 100 grid of vertices and 20,000 triangles in 500 sections whose
// special words are shuffled among 100 values.
Ref<Shape> MakeLevel(bool withMaterials)
{
  Ref<Shape> level(new Shape());
  UVPair inv{1, 1};
  for (int32_t z = 0; z < 101; z++)
    for (int32_t x = 0; x < 101; x++)
      level->AddVertex(Vector3P(float(x), float((x * z) % 7) * 0.1f, float(z)), Vector3P(0, 1, 0), 0x3f, inv, 0, 0);
  std::mt19937 random(3);
  Ref<TexMaterial> material(new TexMaterial(RefString("bench")));
  int32_t face = 0;
  for (int32_t s = 0; s < SectionCount; s++)
  {
    for (int32_t f = 0; f < FaceCount / SectionCount; f++, face++)
    {
      int32_t cell = face / 2, x = cell % 100, z = cell / 100;
      uint16_t a = uint16_t(z * 101 + x), b = uint16_t(a + 1), c = uint16_t(a + 101), d = uint16_t(a + 102);
      uint16_t triangle[3] = {a, face % 2 ? d : c, face % 2 ? b : d};
      level->Faces().AddFace(triangle, 3);
    }
    ShapeSection props;
    props._special = int32_t(random() % 100);
    if (withMaterials)
      props._material = material;
    level->Faces().AddSectionNoMerge(props);
  }
  return level;
}

int CompareSpecial(const ShapeSection &a, const ShapeSection &b) { return a._special - b._special; }

void BM_SortSections_500_20k(benchmark::State &state)
{
  Ref<Shape> source = MakeLevel(false);
  ShapeFaces faces;
  for (auto _ : state)
  {
    state.PauseTiming();
    faces = source->Faces();
    state.ResumeTiming();
    faces.SortSections(CompareSpecial);
    benchmark::DoNotOptimize(faces.NSections());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * FaceCount);
}
BENCHMARK(BM_SortSections_500_20k)->Unit(benchmark::kMicrosecond);

void BM_FacePlanesAndColor_20k(benchmark::State &state)
{
  Ref<Shape> level = MakeLevel(true);
  level->_facePlanes.Resize(level->NFaces());
  for (auto _ : state)
  {
    level->CalculateFacePlanes(true);
    level->CalculateColor();
    benchmark::DoNotOptimize(level->_color);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * FaceCount);
}
BENCHMARK(BM_FacePlanesAndColor_20k)->Unit(benchmark::kMicrosecond);

} // namespace ShapeLevelBenchFile
