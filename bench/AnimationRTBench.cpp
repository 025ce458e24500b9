// Reading a binarized keyframe animation of 200 phases from memory: 64 bones (phases of 896
// bytes, stored as they are) and 100 bones (phases of 1,400 bytes, stored LZO-compressed),
// every phase read when the file is opened; the compressed read also beside liblzo2
// unpacking the same 200 phases from memory, the floor of the file's decoding.
#include "BenchPacking.h"
#include "PairTiming.h"

#include "animation/AnimationRT.h"
#include "config/ParamFile.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "files/SerializeBinStream.h"
#include "tests/support/ConfigText.h"
#include "tests/support/SilentAppFrame.h"

#include <benchmark/benchmark.h>
#include <lzo/lzo1x.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace AnimationRTBenchFile
{

constexpr int32_t AnimationRTBenchPhases = 200;

// A skeleton of that many root bones and the binarized bytes of an animation over it.
void AnimationRTBenchSetUp(ParamFile &config, Ref<Skeleton> &skeleton, std::string &bytes, int32_t bones)
{
  std::string text = "class CfgSkeletons { class Bench { skeletonInherit = \"\"; isDiscrete = 0; skeletonBones[] = {";
  for (int32_t i = 0; i < bones; i++)
    text += (i ? ", \"b" : "\"b") + std::to_string(i) + "\", \"\"";
  text += "}; }; };";
  ParseConfigText(config, text);
  skeleton = new Skeleton();
  skeleton->SetSource(new SkeletonSource((config >> "CfgSkeletons").GetEntry(), InternedString("Bench")));
  AnimationRT a;
  a._nPhases = AnimationRTBenchPhases;
  a._preloadCount = 1;
  a._loadCount = 1;
  for (int32_t i = 0; i < bones; i++)
    a._boneNames.Add(InternedString(("b" + std::to_string(i)).c_str()));
  a._phaseTimes.Resize(AnimationRTBenchPhases);
  a._phases._hasPhase0 = true;
  a._phases._count = AnimationRTBenchPhases;
  a._phases._window._slots.Resize(AnimationRTBenchPhases - 1);
  for (int32_t p = 0; p < AnimationRTBenchPhases; p++)
  {
    a._phaseTimes[p] = float(p) / AnimationRTBenchPhases;
    AnimationRTPhase &phase = p == 0 ? a._phases._phase0 : a._phases._window._slots[p - 1];
    phase._bones.Resize(bones);
    for (int32_t b = 0; b < bones; b++)
    {
      Matrix4P m;
      m.SetRotationY(0.01f * float(p + b));
      m.SetPosition(Vector3P(0.01f * float(b), 0.001f * float(p), 0));
      phase._bones[b].FromMatrix(m);
    }
  }
  QOStrStream out;
  SerializeBinStream f(&out);
  a.SerializeBin(*skeleton, f);
  bytes.assign(out.GetData(), out.GetLength());
}

void BM_AnimationRTReadBin_200Phases(benchmark::State &state)
{
  SilentAppFrame frame;
  ParamFile config;
  Ref<Skeleton> skeleton;
  std::string bytes;
  AnimationRTBenchSetUp(config, skeleton, bytes, int32_t(state.range(0)));
  for (auto _ : state)
  {
    Ref<AnimationRT> a(new AnimationRT());
    QIStrStream in(bytes.data(), bytes.size());
    a->LoadRTM(in, *skeleton, "bench.rtm", false);
    benchmark::DoNotOptimize(a->_phases._window._slots.Size());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_AnimationRTReadBin_200Phases)->Arg(64)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_AnimationRTReadBinPair_100Bones(benchmark::State &state)
{
  SilentAppFrame frame;
  ParamFile config;
  Ref<Skeleton> skeleton;
  std::string bytes;
  AnimationRTBenchSetUp(config, skeleton, bytes, 100);
  // The phases as the writer holds them, each packed on its own.
  Ref<AnimationRT> source(new AnimationRT());
  {
    QIStrStream in(bytes.data(), bytes.size());
    source->LoadRTM(in, *skeleton, "bench.rtm", false);
  }
  std::vector<std::string> packed;
  for (int32_t p = 0; p < AnimationRTBenchPhases; p++)
  {
    const AnimationRTPhase &phase = source->PhaseData(p);
    packed.push_back(BenchPacking::LzoPacked(std::string(reinterpret_cast<const char *>(phase._bones.Data()),
                                                         size_t(phase.Size()) * sizeof(PackedBoneTransform))));
  }
  std::vector<unsigned char> out(100 * sizeof(PackedBoneTransform));
  PairTiming::Run(
      state, 15, bytes.size(),
      [&] {
        Ref<AnimationRT> a(new AnimationRT());
        QIStrStream in(bytes.data(), bytes.size());
        a->LoadRTM(in, *skeleton, "bench.rtm", false);
        if (a->_phases._window._slots.Size() != AnimationRTBenchPhases - 1)
          std::abort();
      },
      [&] {
        for (const std::string &block : packed)
        {
          lzo_uint length = out.size();
          if (lzo1x_decompress_safe(reinterpret_cast<const unsigned char *>(block.data()), block.size(), out.data(),
                                    &length, nullptr) != LZO_E_OK)
            std::abort();
        }
      });
}
BENCHMARK(BM_AnimationRTReadBinPair_100Bones)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace AnimationRTBenchFile
