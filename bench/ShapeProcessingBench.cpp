// Per-level processing of editable models: sub-skeletons of a level whose faces use 60 bones
// (limit 55), tangent pairs of 20,000 triangles, and one keyframe step of 5,000 vertices with
// the animated object's face planes and bounds recomputed.
#include "animation/AnimationContext.h"
#include "animation/Skeleton.h"
#include "config/ParamFile.h"
#include "shapes/AnimationContextGeometry.h"
#include "shapes/Shape.h"
#include "tests/support/ConfigText.h"
#include "tests/support/ShapeBuilder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace ShapeProcessingBenchFile
{

constexpr int32_t SkinnedFaces = 6000;
constexpr int32_t SkinnedBones = 60;
constexpr int32_t TangentFaces = 20000;
constexpr int32_t KeyframeVertices = 5000;

// A skeleton of 60 bones in one chain.
Ref<SkeletonSource> ChainSkeleton()
{
  std::string text =
      "class CfgSkeletons { class bench { skeletonInherit = \"\"; isDiscrete = 0; skeletonBones[] = {";
  for (int32_t i = 0; i < SkinnedBones; i++)
    text += std::string(i ? "," : "") + "\"b" + std::to_string(i) + "\",\"" +
            (i ? "b" + std::to_string(i - 1) : std::string()) + "\"";
  text += "}; }; };";
  ParamFile config;
  ParseConfigText(config, text);
  return new SkeletonSource((config >> "CfgSkeletons").GetEntry(), InternedString("bench"));
}

// A strip of triangles whose vertices move with two neighbouring bones each, the bones
// running through all 60 along the strip.
void SkinnedLevel(Shape &level)
{
  ShapeBuilderTriangles(level, SkinnedFaces);
  int32_t n = level.NVertex();
  for (int32_t b = 0; b < SkinnedBones; b++)
  {
    AutoArray<NamedSelection::PointEntry> points;
    for (int32_t v = 0; v < n; v++)
    {
      int32_t bone = v * SkinnedBones / n;
      if (bone == b)
        points.Add(NamedSelection::PointEntry{int16_t(v), 200});
      else if (bone == b + 1)
        points.Add(NamedSelection::PointEntry{int16_t(v), 55});
    }
    std::string name = "b" + std::to_string(b);
    level.AddNamedSel(NamedSelection(name.c_str(), points.Data(), points.Size(), nullptr, 0));
  }
}

void BM_BuildSubSkeletons60Bones(benchmark::State &state)
{
  Ref<SkeletonSource> source = ChainSkeleton();
  for (auto _ : state)
  {
    state.PauseTiming();
    Ref<Shape> level(new Shape());
    SkinnedLevel(*level);
    state.ResumeTiming();
    level->BuildSubSkeletons(*source, false, 55, "bench", 1);
    benchmark::DoNotOptimize(level->NSections());
    state.PauseTiming();
    level.Free();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * SkinnedFaces);
}
BENCHMARK(BM_BuildSubSkeletons60Bones)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_GenerateST20000Faces(benchmark::State &state)
{
  Ref<Shape> level(new Shape());
  level->EnsureData();
  UVPair inv = level->GetData()->SetUVRange({0, 0}, {1, 1});
  for (int32_t i = 0; i < TangentFaces + 2; i++)
    level->AddVertex(Vector3P(float(i) * 0.5f, float(i % 2), float(i % 3) * 0.1f), Vector3P(0, 0, 1), 0x3f,
                     inv, float(i % 64) / 64, float(i % 2));
  for (int32_t i = 0; i < TangentFaces; i++)
  {
    uint16_t indices[3] = {uint16_t(i % 65000), uint16_t((i + 1) % 65000), uint16_t((i + 2) % 65000)};
    level->Faces().AddFace(indices, 3);
  }
  level->Faces().AddSectionNoMerge(ShapeSection());
  for (auto _ : state)
  {
    level->GenerateST("bench", 1);
    benchmark::DoNotOptimize(level->GetData()->_st.Data());
  }
  state.SetItemsProcessed(state.iterations() * TangentFaces);
}
BENCHMARK(BM_GenerateST20000Faces)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_AnimateKeyframesAndPlanes5000Vertices(benchmark::State &state)
{
  Ref<Shape> level(new Shape());
  ShapeBuilderTriangles(*level, KeyframeVertices - 2);
  for (int32_t k = 0; k < 4; k++)
  {
    KeyframePhase phase;
    phase._time = float(k) * 0.25f;
    phase._points.Realloc(level->NVertex());
    for (int32_t i = 0; i < level->NVertex(); i++)
      phase._points.Add(level->Pos(i) + Vector3P(0, float(k), 0));
    level->InsertKeyframe(phase);
  }
  // One component over every vertex, so that the bounds walk them all.
  AutoArray<NamedSelection::PointEntry> points;
  for (int32_t i = 0; i < level->NVertex(); i++)
    points.Add(NamedSelection::PointEntry{int16_t(i), 255});
  level->AddNamedSel(NamedSelection("component1", points.Data(), points.Size(), nullptr, 0));
  Ref<ConvexComponent> component = new ConvexComponent();
  component->Init(*level, level->_namedSelections[0], 1);
  Ref<ConvexComponents> components = new ConvexComponents();
  components->Add(component.GetRef());
  AnimationContext context;
  AnimationContextGeometry geometry(context);
  geometry.InitConvexComponents(*level, components.GetRef(), true);
  float x = 0;
  for (auto _ : state)
  {
    level->AnimateKeyframes(context, x, -1, &geometry);
    geometry.RecalculatePlanes(*level, components.GetRef());
    x = x < 0.9f ? x + 0.01f : 0;
    benchmark::DoNotOptimize(geometry._facePlanes.Data());
  }
  state.SetItemsProcessed(state.iterations() * level->NVertex());
}
BENCHMARK(BM_AnimateKeyframesAndPlanes5000Vertices)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace ShapeProcessingBenchFile
