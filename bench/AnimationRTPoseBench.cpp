// The bone matrices of a skinned level of 64 bones (a binary bone tree) from a blend list:
// one animation alone (the single-item path) and three animations with a masked fourth
// (the general blend). Sampling and the matrices reuse their storage, so a frame allocates
// nothing.
#include "animation/ActionMap.h"
#include "animation/AnimationRT.h"
#include "animation/BoneHierarchy.h"
#include "config/ParamFile.h"
#include "tests/support/ConfigText.h"
#include "tests/support/SilentAppFrame.h"

#include <benchmark/benchmark.h>

#include <string>

namespace AnimationRTPoseBenchFile
{

constexpr int32_t PoseBenchBones = 64;
constexpr int32_t PoseBenchPhases = 30;

struct PoseBenchSetUp
{
  ParamFile _config;
  Ref<Skeleton> _skeleton;
  Ref<AnimationRT> _animations[4];
  AutoArray<int32_t> _palette;
  AutoArray<AutoArray<int32_t>> _bonePalette;
  AutoArray<uint8_t> _treeCounts;
  AutoArray<int32_t> _treeBones;
  BlendAnimSelections _mask;

  PoseBenchSetUp()
  {
    std::string text = "class CfgSkeletons { class Bench { skeletonInherit = \"\"; isDiscrete = 0; skeletonBones[] = {";
    for (int32_t i = 0; i < PoseBenchBones; i++)
      text += (i ? ", \"b" : "\"b") + std::to_string(i) + "\", \"" + (i ? "b" + std::to_string((i - 1) / 2) : "") +
              "\"";
    text += "}; }; };";
    ParseConfigText(_config, text);
    _skeleton = new Skeleton();
    _skeleton->SetSource(new SkeletonSource((_config >> "CfgSkeletons").GetEntry(), InternedString("Bench")));
    int32_t n = _skeleton->NBones();
    AutoArray<int32_t> parents;
    for (int32_t i = 0; i < n; i++)
      parents.Add(_skeleton->GetParent(i));
    EncodeHierarchy(_treeCounts, BoneParents{parents.Data(), n}, -1, _treeBones);
    _bonePalette.Resize(n);
    for (int32_t i = 0; i < n; i++)
    {
      _palette.Add(i);
      _bonePalette[i].Add(i);
    }
    for (int32_t a = 0; a < 4; a++)
    {
      Ref<AnimationRT> anim = new AnimationRT();
      anim->_skeleton = _skeleton;
      anim->_nPhases = PoseBenchPhases;
      anim->_loadCount = 1;
      anim->_looped = 1;
      anim->_phases._hasPhase0 = true;
      anim->_phases._count = PoseBenchPhases;
      anim->_phases._window._slots.Resize(PoseBenchPhases - 1);
      for (int32_t b = 0; b < n; b++)
        anim->_boneMap.Add(b);
      for (int32_t p = 0; p < PoseBenchPhases; p++)
      {
        anim->_phaseTimes.Add(float(p) / PoseBenchPhases);
        AnimationRTPhase &phase = p == 0 ? anim->_phases._phase0 : anim->_phases._window._slots[p - 1];
        phase._bones.Resize(n);
        for (int32_t b = 0; b < n; b++)
        {
          Matrix4P m;
          m.SetRotationX(0.01f * float(p + b + a));
          m.SetPosition(Vector3P(0, 0.1f, 0.01f * float(a)));
          phase._bones[b].FromMatrix(m);
        }
      }
      _animations[a] = anim;
    }
    for (int32_t b = 0; b < n; b += 2)
      _mask.Add(b, 0.5f);
  }

  SkinnedLevelBones Level() const { return SkinnedLevelBones{_palette, _bonePalette, _treeCounts, _treeBones}; }
};

void BM_FillBoneMatrices_64Bones(benchmark::State &state)
{
  SilentAppFrame frame;
  PoseBenchSetUp setUp;
  SkinnedLevelBones level = setUp.Level();
  bool blended = state.range(0) != 0;
  BoneMatrices matrices;
  float time = 0;
  for (auto _ : state)
  {
    time = time + 0.013f >= 1 ? 0 : time + 0.013f;
    AnimationRTWeights weights;
    if (blended)
    {
      for (int32_t a = 0; a < 3; a++)
        setUp._animations[a]->AddToWeights(weights, time, 1.0f / 3, 1, nullptr, nullptr, nullptr);
      setUp._animations[3]->AddToWeights(weights, time, 1, 1, &setUp._mask, nullptr, nullptr);
    }
    else
      setUp._animations[0]->AddToWeights(weights, time, 1, 1, nullptr, nullptr, nullptr);
    FillBoneMatrices(matrices, weights, level);
    benchmark::DoNotOptimize(matrices[PoseBenchBones - 1]);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * PoseBenchBones);
}
BENCHMARK(BM_FillBoneMatrices_64Bones)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace AnimationRTPoseBenchFile
