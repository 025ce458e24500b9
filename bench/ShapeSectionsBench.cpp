// Grouping a level's faces into sections on the general path: 20,000 triangles in runs of
// four textures and five selections that need sections of their own.
#include "shapes/Shape.h"
#include "tests/support/ShapeBuilder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace ShapeSectionsBenchFile
{

constexpr int32_t FaceCount = 20000;
constexpr int32_t SelectionCount = 5;

void Prepare(Shape &level, const Ref<Texture> *textures)
{
  ShapeBuilderTriangles(level, FaceCount);
  level.FaceProps().Realloc(FaceCount);
  for (int32_t i = 0; i < FaceCount; i++)
  {
    FaceProperties props;
    props._texture = textures[(i / 7) % 4];
    level.FaceProps().Add(props);
  }
  for (int32_t s = 0; s < SelectionCount; s++)
  {
    std::vector<int16_t> faces;
    for (int32_t i = s * 3000; i < s * 3000 + 1500; i++)
      faces.push_back(int16_t(i));
    NamedSelection selection("sel", nullptr, 0, faces.data(), int32_t(faces.size()));
    selection.SetNeedsSections(true);
    level.AddNamedSel(selection);
  }
}

void BM_BuildSectionsGeneral(benchmark::State &state)
{
  Ref<Texture> textures[4] = {new ShapeFixtureTexture(Color(), false), new ShapeFixtureTexture(Color(), false),
                              new ShapeFixtureTexture(Color(), false), new ShapeFixtureTexture(Color(), false)};
  for (auto _ : state)
  {
    state.PauseTiming();
    Shape *level = new Shape();
    Prepare(*level, textures);
    state.ResumeTiming();
    level->BuildSections();
    benchmark::DoNotOptimize(level->NSections());
    state.PauseTiming();
    delete level;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * FaceCount);
}
BENCHMARK(BM_BuildSectionsGeneral)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace ShapeSectionsBenchFile
