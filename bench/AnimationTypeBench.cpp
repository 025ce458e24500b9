// Model animations: the transform of each kind of animation type for a sweeping source value
// (a million calls each), and binding a holder of 200 animations to a level of a skinned
// model as the level loads.
#include "animation/AnimationHolder.h"
#include "tests/support/AnimationModelFixture.h"

#include <benchmark/benchmark.h>

#include <string>

namespace AnimationTypeBenchFile
{

// A bound type of the kind, its range 0 to 1 folded by Loop.
Ref<AnimationType> BoundType(int32_t typeId)
{
  Ref<AnimationType> type = NewAnimationType(typeId);
  type->SetRange(0, 1, 0, 1, AnimationType::AddressLoop);
  if (auto *rotation = dynamic_cast<AnimationRotationType *>(type.GetRef()))
  {
    rotation->SetAngles(0, 1.5f);
    rotation->Member().SetIndex(0, 0);
    rotation->Member().SetCenterAxis(0, Vector3P(1, 2, 3), Vector3P(0.6f, 0, 0.8f));
  }
  else if (auto *translation = dynamic_cast<AnimationTranslationType *>(type.GetRef()))
  {
    translation->SetOffsets(0, 1);
    translation->Member().SetIndex(0, 0);
    translation->Member().SetCenterAxis(0, Vector3P(), Vector3P(0, 0, 2));
  }
  else if (auto *direct = dynamic_cast<AnimationGenericType *>(type.GetRef()))
    direct->SetAxis(Vector3P(1, 0, 0), Vector3P(0, 0, 1), 1.5f, 2);
  else if (auto *hide = dynamic_cast<AnimationHideType *>(type.GetRef()))
    hide->SetHideValue(0.5f);
  return type;
}

void BM_AnimationTypeGetMatrix(benchmark::State &state)
{
  Ref<AnimationType> type = BoundType(int32_t(state.range(0)));
  float value = 0;
  for (auto _ : state)
  {
    value += 0.013f;
    benchmark::DoNotOptimize(type->GetMatrix(0, value));
  }
}
BENCHMARK(BM_AnimationTypeGetMatrix)->DenseRange(0, 9)->Iterations(1000000)->Unit(benchmark::kNanosecond);

void BM_AnimationHolderLevelLoaded(benchmark::State &state)
{
  // 200 animations over 50 bones, each with its selection and a two-point axis in the level.
  AnimationFixtureModel model(1);
  std::string bones = "class CfgSkeletons { class Fixture { skeletonInherit = \"\"; isDiscrete = 0; skeletonBones[] = {";
  std::string animations = "class Animations {";
  for (int32_t b = 0; b < 50; b++)
    bones += (b ? ", \"bone" : "\"bone") + std::to_string(b) + "\", \"\"";
  bones += "}; }; };";
  for (int32_t i = 0; i < 200; i++)
  {
    std::string bone = "bone" + std::to_string(i % 50), axis = "axis" + std::to_string(i);
    model._levels[0].Add(axis.c_str(), {Vector3P(float(i), 0, 0), Vector3P(float(i), 1, 0)});
    const char *kinds[] = {"rotation", "translation", "rotationX", "hide"};
    animations += " class a" + std::to_string(i) + " { type = \"" + kinds[i % 4] + "\"; selection = \"" + bone +
                  "\"; axis = \"" + axis + "\"; memory = 0; angle0 = 0; angle1 = 1; offset0 = 0; offset1 = 1; };";
  }
  for (int32_t b = 0; b < 50; b++)
    model._levels[0].Add(("bone" + std::to_string(b)).c_str(), {Vector3P(0, float(b), 0)});
  animations += " };";
  ParamFile config;
  ParseConfigText(config, bones);
  model._skeleton = new Skeleton();
  model._skeleton->SetSource(new SkeletonSource((config >> "CfgSkeletons").GetEntry(), InternedString("Fixture")));
  ParamFile animationConfig;
  ParseConfigText(animationConfig, animations);
  AnimationHolder holder;
  holder.Load(model, *(animationConfig >> "Animations"));
  for (auto _ : state)
  {
    holder.LevelLoaded(model, 0);
    benchmark::DoNotOptimize(holder.NBoneLists(0));
  }
}
BENCHMARK(BM_AnimationHolderLevelLoaded)->Unit(benchmark::kMicrosecond);

} // namespace AnimationTypeBenchFile
