// Fuzz target for keyframe animation files: the bytes are a whole file in any form (both
// raw magics, binarized versions 2 and 3 with LZSS or LZO blocks). Every read ends with an
// animation whose held phases all have one transform per animation bone, that samples at
// any time without leaving its phases, and whose window walks without a stream.
#include "animation/AnimationRT.h"
#include "config/ParamFile.h"
#include "core/AppFrameFunctions.h"
#include "files/QIStream.h"
#include "files/SerializeBinStream.h"
#include "fuzz/SkeletonFuzzChecks.h"
#include "tests/support/ConfigText.h"
#include "tests/support/SilentAppFrame.h"

#include <cstdint>
#include <string>

namespace RtmLoadFile
{

// The chain pelvis-spine-head and 100 root bones b0 .. b99.
Skeleton &FuzzSkeleton()
{
  static ParamFile model;
  static Ref<Skeleton> skeleton = [] {
    std::string text = "class CfgSkeletons { class Fuzz { skeletonInherit = \"\"; isDiscrete = 0; skeletonBones[] = "
                       "{\"pelvis\", \"\", \"spine\", \"pelvis\", \"head\", \"spine\"";
    for (int i = 0; i < 100; i++)
      text += ", \"b" + std::to_string(i) + "\", \"\"";
    text += "}; }; };";
    ParseConfigText(model, text);
    Ref<Skeleton> s(new Skeleton());
    s->SetSource(new SkeletonSource((model >> "CfgSkeletons").GetEntry(), InternedString("Fuzz")));
    return s;
  }();
  return *skeleton;
}

void CheckAnimation(AnimationRT &a)
{
  int32_t bones = a._boneNames.Size();
  if (a._phases._hasPhase0 && !a._boneMap.IsEmpty())
  {
    FuzzCheck(a._phases._phase0.Size() == bones);
    for (const AnimationRTPhase &slot : a._phases._window._slots)
      FuzzCheck(slot.Size() == bones);
  }
  for (int32_t m : a._boneMap)
    FuzzCheck(m >= -1 && m < bones);
  a.SetLooped(a._nPhases % 2 == 0);
  AnimationRTPhaseWindow user;
  for (float t : {-0.5f, 0.0f, 0.3f, 0.999f, 1.0f, 7.0f})
  {
    a.UpdateWindow(user, t);
    AnimationRTWeights w;
    a.AddToWeights(w, t, 1, 1, nullptr, &user, nullptr);
    for (const AnimationRTWeight &item : w._main)
      FuzzCheck(item._phase && item._phase->Size() == a._boneNames.Size());
    int32_t nearest = a.NearestPhase(t);
    FuzzCheck(nearest >= 0 && (a._phaseTimes.IsEmpty() || nearest < a._phaseTimes.Size()));
  }
}

} // namespace RtmLoadFile

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  if (size > (1 << 20))
    return 0;
  // A running server: a broken file fails its own load with a line.
  SetFrameReady(true);
  Skeleton &skeleton = RtmLoadFile::FuzzSkeleton();
  for (bool streaming : {false, true})
  {
    Ref<AnimationRT> a(new AnimationRT());
    a->_name = InternedString("fuzz.rtm");
    a->_streaming = streaming;
    QIStrStream in(data, size);
    a->LoadRTM(in, skeleton, "fuzz.rtm", streaming);
    RtmLoadFile::CheckAnimation(*a);
  }
  QIStrStream header(data, size);
  CountKnownAnimationBones(header, skeleton, "fuzz.rtm");
  return 0;
}
