// The two-bone arm solver on an arm of two upper-arm and two forearm bones, the target
// sweeping through and out of reach as a soldier's weapon moves.
#include "animation/IKAnimation.h"

#include <benchmark/benchmark.h>

namespace IKAnimationBenchFile
{

void BM_IKEngineSolve(benchmark::State &state)
{
  IKEngine arm;
  AutoArray<float> weights;
  for (float w : {1.0f, 0.5f, 0.5f, 1.0f})
    weights.Add(w);
  arm.Init(Vector3P(0, 1.4f, 0), Vector3P(0.3f, 1.4f, 0), Vector3P(0.58f, 1.4f, 0), Vector3P(0, 0, 1), 1, weights);
  AutoArray<Matrix4P> bones;
  bones.Resize(4);
  float phase = 0;
  for (auto _ : state)
  {
    phase = phase + 0.01f >= 1 ? 0 : phase + 0.01f;
    for (Matrix4P &m : bones)
      m = M4Identity;
    Matrix4P target = M4Identity;
    target.SetRotationY(phase);
    target.SetPosition(Vector3P(-0.3f + 0.4f * phase, -0.2f * phase, 0.1f));
    arm.Solve(bones, M4Identity, target, phase < 0.5f ? 1 : 0.5f);
    benchmark::DoNotOptimize(bones[3]);
  }
}
BENCHMARK(BM_IKEngineSolve)->Unit(benchmark::kNanosecond);

} // namespace IKAnimationBenchFile
