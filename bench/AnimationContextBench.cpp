// Blended skinning of a level of 5,000 vertices, each on four of 64 bones, into an
// object's context: positions only (a geometry level) and positions with normals (a
// visual level). After the first frame the context reuses its copies, so a frame
// allocates nothing.
#include "animation/AnimationContext.h"
#include "shapes/Shape.h"
#include "tests/support/SilentAppFrame.h"

#include <benchmark/benchmark.h>

namespace AnimationContextBenchFile
{

constexpr int32_t SkinBenchVertices = 5000;
constexpr int32_t SkinBenchBones = 64;

void BM_SkinBlended_5000Vertices4Bones(benchmark::State &state)
{
  SilentAppFrame frame;
  bool normals = state.range(0) != 0;
  Ref<Shape> level = new Shape();
  for (int32_t v = 0; v < SkinBenchVertices; v++)
  {
    level->AddVertex(Vector3P(float(v % 50), float(v / 50), 0.5f), Vector3P(0, 1, 0), 0, UVPair{1, 1}, 0, 0);
    VertexBoneRefs refs;
    refs._count = 4;
    for (int32_t i = 0; i < 4; i++)
      refs._refs[i] = {uint8_t((v + 17 * i) % SkinBenchBones), uint8_t(i == 0 ? 66 : 63)};
    level->GetData()->_boneRefs.Add(refs);
  }
  BoneMatrices matrices;
  matrices.Resize(SkinBenchBones);
  for (int32_t b = 0; b < SkinBenchBones; b++)
  {
    matrices[b] = M4Identity;
    matrices[b].SetRotationY(0.02f * float(b));
    matrices[b].SetPosition(Vector3P(0.01f * float(b), 0, 0));
  }
  AnimationContext context;
  for (auto _ : state)
  {
    context.SkinBlended(*level, matrices, normals);
    benchmark::DoNotOptimize(context.GetPos(SkinBenchVertices - 1));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * SkinBenchVertices);
}
BENCHMARK(BM_SkinBlended_5000Vertices4Bones)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace AnimationContextBenchFile
