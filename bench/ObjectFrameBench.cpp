// Frames of moving objects, updated and inverted every frame: SetTransform followed by
// CalculateInvTransform on an untracked frame (orthogonal inverse) and on a tracked one
// (general inverse), and the interpolation of two visual states that drawing asks for.
#include "objects/ObjectVisualState.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace ObjectFrameBenchFile
{

// 64 rigid transforms along a turning path.
struct Path
{
  Matrix4P transforms[64];
  Path()
  {
    for (int i = 0; i < 64; i++)
    {
      Matrix3P orientation;
      orientation.SetRotationY(float(i) * 0.1f);
      transforms[i] = Matrix4P(orientation, Vector3P(float(i), 0.5f * float(i), -float(i)));
    }
  }
};

void FrameSetAndInvert(benchmark::State &state, bool tracked)
{
  Path path;
  FrameBase frame;
  if (tracked)
    frame.SetTransformPossiblySkewed(M4Identity);
  int i = 0;
  for (auto _ : state)
  {
    frame.SetTransform(path.transforms[i++ & 63]);
    Matrix4P inverse = frame.CalculateInvTransform();
    benchmark::DoNotOptimize(inverse);
  }
}

void BM_FrameSetTransformInvUntracked(benchmark::State &state) { FrameSetAndInvert(state, false); }
void BM_FrameSetTransformInvTracked(benchmark::State &state) { FrameSetAndInvert(state, true); }

void BM_VisualStateInterpolate(benchmark::State &state)
{
  Path path;
  ObjectVisualState earlier, later;
  int i = 0;
  for (auto _ : state)
  {
    earlier.SetTransform(path.transforms[i & 63]);
    later.SetTransform(path.transforms[(i + 7) & 63]);
    Ref<ObjectVisualState> blended = later.Interpolate(earlier, float(i & 15) * (1.0f / 15));
    benchmark::DoNotOptimize(blended.GetRef());
    i++;
  }
}

BENCHMARK(BM_FrameSetTransformInvUntracked);
BENCHMARK(BM_FrameSetTransformInvTracked);
BENCHMARK(BM_VisualStateInterpolate);

} // namespace ObjectFrameBenchFile
