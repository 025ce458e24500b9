#include "animation/AnimationRT.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "core/AppFrameFunctions.h"
#include "files/QIFStreamB.h"
#include "files/QIStream.h"
#include "files/QOFStream.h"
#include "files/QOStream.h"
#include "files/SerializeBinStream.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "tests/support/RtmWriter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace AnimationRTTestFile
{

// A three-bone chain and a flat 100-bone skeleton.
std::string SkeletonConfig()
{
  std::string text = R"(class CfgSkeletons {
  class Chain { skeletonInherit = ""; isDiscrete = 0; skeletonBones[] = {"pelvis", "", "spine", "pelvis", "head", "spine"}; };
  class Flat { skeletonInherit = ""; isDiscrete = 0; skeletonBones[] = {)";
  for (int i = 0; i < 100; i++)
    text += (i ? ", \"b" : "\"b") + std::to_string(i) + "\", \"\"";
  return text + "}; };\n};\n";
}

class AnimationRTTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(ParseConfigText(_model, SkeletonConfig()), 0);
    _chain = MakeSkeleton("Chain");
    _flat = MakeSkeleton("Flat");
    ASSERT_EQ(_chain->NBones(), 3);
    ASSERT_EQ(_flat->NBones(), 100);
  }
  void TearDown() override { SetFrameReady(false); }

  Ref<Skeleton> MakeSkeleton(const char *name)
  {
    Ref<Skeleton> skeleton(new Skeleton());
    skeleton->SetSource(new SkeletonSource((_model >> "CfgSkeletons").GetEntry(), InternedString(name)));
    return skeleton;
  }
  Ref<AnimationRT> Open(const char *file, const Ref<Skeleton> &skeleton, bool reversed = false, bool streaming = false)
  {
    AnimationRTName key{InternedString(file), skeleton, reversed, streaming};
    return new AnimationRT(key);
  }

  CaptureAppFrame _frame;
  TempFolder _folder;
  ParamFile _model;
  Ref<Skeleton> _chain;
  Ref<Skeleton> _flat;
};

// Phases of the chain, each phase i moving the pelvis up by i.
RtmRawFile ChainFile(int phases, bool old = false)
{
  RtmRawFile file;
  file._old = old;
  file._step[2] = 1.5f;
  file._boneNames = {"Pelvis", "spine", "head"};
  for (int i = 0; i < phases; i++)
  {
    RtmRawPhase phase;
    phase._time = phases > 1 ? float(i) / float(phases - 1) : 0;
    phase._bones = {RtmIdentity(0, float(i), 0), RtmIdentity(0, float(i) + 1, 0), RtmIdentity(0, float(i) + 2, 0)};
    file._phases.push_back(phase);
  }
  return file;
}

void ExpectPosition(const PackedBoneTransform &t, float x, float y, float z)
{
  Vector3P p = t.GetPosition();
  EXPECT_NEAR(p.x, x, 1e-3);
  EXPECT_NEAR(p.y, y, 1e-3);
  EXPECT_NEAR(p.z, z, 1e-3);
}

TEST_F(AnimationRTTest, RawFormsAndPhaseHolding)
{
  struct RawCase
  {
    bool _old;
    int _phases;
    int _heldTimes;
    int _loadCount;
  };
  const RawCase cases[] = {{true, 5, 5, 1}, {false, 4, 1, 0}, {false, 3, 3, 1}, {false, 1, 1, 1}};
  for (const RawCase &c : cases)
  {
    SCOPED_TRACE(std::to_string(c._phases) + (c._old ? " old" : " new"));
    _frame.Clear();
    // A fresh name per case: the file layer keeps what it read of a name.
    std::string name = "a" + std::to_string(c._phases) + (c._old ? "old" : "") + ".rtm";
    ASSERT_TRUE(WriteRtmRawFile(name, ChainFile(c._phases, c._old)));
    Ref<AnimationRT> a = Open(name.c_str(), _chain);
    EXPECT_EQ(a->_nPhases, c._phases);
    EXPECT_EQ(a->_phaseTimes.Size(), c._heldTimes);
    EXPECT_EQ(a->_loadCount, c._loadCount);
    EXPECT_EQ(a->_looped, -1);
    EXPECT_EQ(a->BoneCount(), 3);
    EXPECT_FLOAT_EQ(a->_step.z, 1.5f);
    EXPECT_FLOAT_EQ(a->_step.x, 0);
    std::vector<std::string> expected;
    if (c._old)
      expected.push_back("Old format used in animation " + name);
    EXPECT_EQ(_frame.Reports(), expected);
    // Locals: pelvis at its model position, the children one metre above their parent.
    const AnimationRTPhase &last = a->PhaseData(c._heldTimes - 1);
    ExpectPosition(last._bones[0], 0, float(c._heldTimes - 1), 0);
    ExpectPosition(last._bones[1], 0, 1, 0);
    ExpectPosition(last._bones[2], 0, 1, 0);
  }
}

TEST_F(AnimationRTTest, AbsentHeaderBoneKeepsIndicesDense)
{
  RtmRawFile file = ChainFile(2);
  file._boneNames = {"pelvis", "ghost", "head"};
  for (RtmRawPhase &p : file._phases)
    p._bones[1] = RtmIdentity(9, 9, 9);
  ASSERT_TRUE(WriteRtmRawFile("ghost.rtm", file));
  Ref<AnimationRT> a = Open("ghost.rtm", _chain);
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>{"Error: Bone ghost doesn't exist in some skeleton "});
  ASSERT_EQ(a->_boneNames.Size(), 2);
  EXPECT_STREQ(a->_boneNames[1].Text(), "head");
  ASSERT_EQ(a->_boneMap.Size(), 3);
  EXPECT_EQ(a->_boneMap[0], 0);
  EXPECT_EQ(a->_boneMap[1], -1);
  EXPECT_EQ(a->_boneMap[2], 1);
  // The head is relative to the pelvis, its nearest animated ancestor.
  ExpectPosition(a->PhaseData(1)._bones[1], 0, 2, 0);
}

TEST_F(AnimationRTTest, ReversedNegatesAcrossTheUpAxis)
{
  RtmRawFile file = ChainFile(1);
  file._boneNames = {"pelvis"};
  file._phases[0]._bones = {{0, 1, 0, -1, 0, 0, 0, 0, 1, 1, 2, 3}};
  ASSERT_TRUE(WriteRtmRawFile("rev.rtm", file));
  Ref<AnimationRT> a = Open("rev.rtm", _chain, true);
  const PackedBoneTransform &t = a->PhaseData(0)._bones[0];
  ExpectPosition(t, -1, 2, -3);
  Matrix3P o = t.GetOrientation();
  EXPECT_NEAR(o.Aside().x, 0, 1e-3);
  EXPECT_NEAR(o.Aside().y, -1, 1e-3);
  EXPECT_NEAR(o.Up().x, 1, 1e-3);
}

TEST_F(AnimationRTTest, DamagedRawFiles)
{
  // Counts the file cannot hold are refused at start-up as fatal, later with one line.
  RtmRawFile huge = ChainFile(2);
  huge._phaseCount = 1000000;
  ASSERT_TRUE(WriteRtmRawFile("huge.rtm", huge));
  Ref<AnimationRT> a = Open("huge.rtm", _chain);
  EXPECT_EQ(_frame.Fatals(), std::vector<std::string>{"Bad animation file format in file 'huge.rtm'."});
  EXPECT_EQ(a->_nPhases, 1);
  EXPECT_TRUE(a->_boneMap.IsEmpty());
  _frame.Clear();
  SetFrameReady(true);
  RtmRawFile negative = ChainFile(2);
  negative._boneCount = -5;
  ASSERT_TRUE(WriteRtmRawFile("neg.rtm", negative));
  a = Open("neg.rtm", _chain);
  EXPECT_TRUE(_frame.Fatals().empty());
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>{"Bad animation file format in file 'neg.rtm'."});
  // A file cut inside the last phase's bone records: identity for the rest, one line.
  _frame.Clear();
  std::string bytes = RtmRawBytes(ChainFile(2));
  bytes.resize(bytes.size() - 100);
  FILE *f = fopen("cut.rtm", "wb");
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  a = Open("cut.rtm", _chain);
  ASSERT_EQ(a->_phaseTimes.Size(), 2);
  EXPECT_EQ(a->PhaseData(1).Size(), 3);
  EXPECT_EQ(_frame.Reports().size(), 1u);
  // A missing file: the empty animation that adds nothing.
  _frame.Clear();
  a = Open("none.rtm", _chain);
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>{"Animation none.rtm not found or empty"});
  AnimationRTWeights w;
  a->AddToWeights(w, 0.5f, 1, 1, nullptr, nullptr, nullptr);
  EXPECT_EQ(w._main.Size(), 0);
}

TEST(PackedBoneTransform, PackingAndHalfFloats)
{
  CaptureAppFrame frame;
  PackedBoneTransform identity;
  identity.FromMatrix(M4Identity);
  EXPECT_EQ(identity._quat[3], 16384);
  EXPECT_EQ(identity._quat[0] | identity._quat[1] | identity._quat[2], 0);
  EXPECT_EQ(identity._pos[0] | identity._pos[1] | identity._pos[2], 0);
  Matrix4P scaled;
  scaled.SetDiagonal(2, 2, 2);
  PackedBoneTransform two;
  two.FromMatrix(scaled);
  EXPECT_NEAR(two._quat[3], 23170, 30);
  Matrix3P o = two.GetOrientation();
  EXPECT_NEAR(o.Aside().x, 2, 0.01); // the squared length carries the scale
  // Scale 4 would need w = 32768: saturated, not wrapped to a negative value.
  scaled.SetDiagonal(4, 4, 4);
  PackedBoneTransform four;
  four.FromMatrix(scaled);
  EXPECT_EQ(four._quat[3], 32767);

  struct HalfCase
  {
    float _value;
    uint16_t _half;
    float _decoded;
    bool _overflow;
  };
  const HalfCase cases[] = {{0.00005f, 0x0000, 0, false},      {1.0f, 0x3C00, 1.0f, false},
                            {3.14159f, 0x4248, 3.140625f, false}, {-2.0f, 0xC000, -2.0f, false},
                            {131072.0f, 0x7FFF, 131008.0f, true},  {-131072.0f, 0xFFFF, -131008.0f, true}};
  for (const HalfCase &c : cases)
  {
    SCOPED_TRACE(c._value);
    frame.Clear();
    EXPECT_EQ(FloatToHalf(c._value), c._half);
    EXPECT_FLOAT_EQ(HalfToFloat(c._half), c._decoded);
    EXPECT_EQ(frame.Logs().size(), c._overflow ? 1u : 0u);
  }
}

// ---- binarized files ----

std::vector<uint8_t> PhaseBytes(const AnimationRTPhase &phase)
{
  const uint8_t *p = reinterpret_cast<const uint8_t *>(phase._bones.Data());
  return std::vector<uint8_t>(p, p + phase.Size() * sizeof(PackedBoneTransform));
}

TEST_F(AnimationRTTest, BinarizedRoundTripAndPreloadCount)
{
  for (int phases : {3, 5})
  {
    SCOPED_TRACE(phases);
    std::string rawName = "raw" + std::to_string(phases) + ".rtm", binName = "bin" + std::to_string(phases) + ".rtm";
    ASSERT_TRUE(WriteRtmRawFile(rawName, ChainFile(phases)));
    Ref<AnimationRT> raw = Open(rawName.c_str(), _chain);
    ASSERT_TRUE(raw->SaveBin(*_chain, binName.c_str()));
    // Writing loads the on-demand phases through the cache, so they are all there.
    ASSERT_EQ(raw->_phaseTimes.Size(), phases);
    Ref<AnimationRT> bin = Open(binName.c_str(), _chain);
    EXPECT_EQ(bin->_binVersion, 3);
    EXPECT_TRUE(bin->_binCompressed);
    EXPECT_EQ(bin->_nPhases, phases);
    EXPECT_FLOAT_EQ(bin->_step.z, 1.5f);
    ASSERT_EQ(bin->_boneNames.Size(), 3);
    EXPECT_STREQ(bin->_boneNames[0].Text(), "pelvis");
    ASSERT_EQ(bin->_phaseTimes.Size(), phases);
    EXPECT_EQ(PhaseBytes(bin->PhaseData(0)), PhaseBytes(raw->PhaseData(0)));
    if (phases == 3)
    {
      // Preload count 1: every phase read when opened.
      EXPECT_EQ(bin->_loadCount, 1);
      for (int i = 1; i < phases; i++)
        EXPECT_EQ(PhaseBytes(bin->PhaseData(i)), PhaseBytes(raw->PhaseData(i)));
    }
    else
    {
      // Preload count 0: phase 0 only, the next phase's position known.
      EXPECT_EQ(bin->_loadCount, 0);
      EXPECT_EQ(bin->_phases._window._slots.Size(), 0);
      ASSERT_EQ(bin->_phases._offsets.Size(), 1);
      EXPECT_GT(bin->_phases._offsets[0], 0);
      bin->Preload();
      EXPECT_EQ(bin->_loadCount, 2);
      ASSERT_EQ(bin->_phases._window._slots.Size(), phases - 1);
      EXPECT_EQ(PhaseBytes(bin->PhaseData(phases - 1)), PhaseBytes(raw->PhaseData(phases - 1)));
    }
  }
}

TEST_F(AnimationRTTest, LoopedBinarizedLoadStopsBeforeItsClosingPhase)
{
  ASSERT_TRUE(WriteRtmRawFile("loop30.rtm", ChainFile(30)));
  {
    Ref<AnimationRT> raw = Open("loop30.rtm", _chain);
    ASSERT_TRUE(raw->SaveBin(*_chain, "loop30.bin"));
  }
  Ref<AnimationRT> a = Open("loop30.bin", _chain);
  ASSERT_EQ(a->_loadCount, 0);
  a->SetLooped(true);
  EXPECT_EQ(a->_phaseTimes.Size(), 30); // nothing loaded yet, nothing cut
  a->Preload();
  EXPECT_EQ(a->_phases._count, 29);
  EXPECT_EQ(a->_phases._window._slots.Size(), 28);
  EXPECT_TRUE(GAnimationRTCache().CheckIntegrity());
  a->ReleasePreload();
  GAnimationRTCache().ReleaseAll();
  EXPECT_EQ(a->_loadCount, 0);
  EXPECT_EQ(a->_phaseTimes.Size(), 30); // a binarized animation keeps its times
  EXPECT_EQ(a->_phases._window._slots.Size(), 0);
  // Written after the loop cut, the file holds the phases before the closing one.
  a->SetLooped(true);
  ASSERT_TRUE(a->SaveBin(*_chain, "cut30.bin"));
  Ref<AnimationRT> cut = Open("cut30.bin", _chain);
  EXPECT_EQ(cut->_nPhases, 29);
  EXPECT_EQ(cut->_phaseTimes.Size(), 29);
}

// The version-2 form: the same fields, compressed blocks in LZSS.
void WriteVersion2(const char *name, AnimationRT &a)
{
  QOFStream out;
  out.Open(name);
  SerializeBinStream f(&out);
  uint32_t magic = 0x52544D42;
  f.Transfer(magic);
  f.SaveInt(2);
  uint8_t reversed = 0;
  f.TransferBinary(&reversed, 1);
  f.Transfer(a._step.x);
  f.Transfer(a._step.y);
  f.Transfer(a._step.z);
  f.SaveInt(a._nPhases);
  f.SaveInt(1);
  f.SaveInt(a.BoneCount());
  f.SaveInt(a._boneNames.Size());
  for (InternedString &n : a._boneNames)
    f.Transfer(n);
  f.TransferArray(a._phaseTimes, true);
  a._phases.WritePhases(f, a._nPhases);
  out.Close();
}

TEST_F(AnimationRTTest, Version2LzssAndBadVersions)
{
  RtmRawFile file;
  for (int i = 0; i < 100; i++)
    file._boneNames.push_back("b" + std::to_string(i));
  for (int p = 0; p < 3; p++)
  {
    RtmRawPhase phase;
    phase._time = p * 0.5f;
    for (int i = 0; i < 100; i++)
      phase._bones.push_back(RtmIdentity(float(i), float(p), 0));
    file._phases.push_back(phase);
  }
  ASSERT_TRUE(WriteRtmRawFile("flat.rtm", file));
  Ref<AnimationRT> raw = Open("flat.rtm", _flat);
  WriteVersion2("v2.rtm", *raw);
  Ref<AnimationRT> v2 = Open("v2.rtm", _flat);
  EXPECT_EQ(v2->_binVersion, 2);
  EXPECT_FALSE(v2->_binCompressed);
  for (int i = 0; i < 3; i++)
    EXPECT_EQ(PhaseBytes(v2->PhaseData(i)), PhaseBytes(raw->PhaseData(i)));
  // Version 4: error code 3 from the reader, and the file is refused by name.
  std::string bytes("BMTR\x04\0\0\0", 8);
  bytes.append(64, '\0');
  {
    QIStrStream in(bytes.data(), bytes.size());
    SerializeBinStream f(&in);
    AnimationRT a;
    a.SerializeBin(*_flat, f);
    EXPECT_EQ(f.GetError(), 3);
  }
  FILE *out = fopen("v4.rtm", "wb");
  fwrite(bytes.data(), 1, bytes.size(), out);
  fclose(out);
  _frame.Clear();
  Ref<AnimationRT> v4 = Open("v4.rtm", _flat);
  EXPECT_EQ(_frame.Fatals(), std::vector<std::string>{"Bad animation file format in file 'v4.rtm'."});
  EXPECT_EQ(v4->_nPhases, 1);
}

TEST_F(AnimationRTTest, StreamedWindowWalks)
{
  RtmRawFile file;
  for (int i = 0; i < 100; i++)
    file._boneNames.push_back("b" + std::to_string(i));
  const int phases = 300;
  for (int p = 0; p < phases; p++)
  {
    RtmRawPhase phase;
    phase._time = float(p) / phases;
    for (int i = 0; i < 100; i++)
      phase._bones.push_back(RtmIdentity(float(p), float(i), 0));
    file._phases.push_back(phase);
  }
  ASSERT_TRUE(WriteRtmRawFile("long.rtm", file));
  {
    Ref<AnimationRT> raw = Open("long.rtm", _flat);
    raw->Preload();
    ASSERT_TRUE(raw->SaveBin(*_flat, "long.bin"));
  }
  Ref<AnimationRT> a = Open("long.bin", _flat, false, true);
  ASSERT_TRUE(a->_phases._windowed);
  EXPECT_EQ(a->_phases._window._slots.Size(), 186); // 262144 / (14 * 100 + 4)
  ASSERT_TRUE(a->_streamFile);
  AnimationRTPhaseWindow user;
  EXPECT_NE(a->UpdateWindow(user, 150.0f / phases), 0);
  EXPECT_EQ(user._first, 149);
  // The window now holds phase 150 with its own data.
  AnimationRTWeights w;
  a->AddToWeights(w, 150.0f / phases, 1, 1, nullptr, &user, nullptr);
  ASSERT_GE(w._main.Size(), 1);
  ExpectPosition(w._main[0]._phase->_bones[0], 150, 0, 0);
  // Writing a windowed animation is refused with code 6.
  QOStrStream out;
  SerializeBinStream f(&out);
  EXPECT_FALSE(a->SerializeBin(*_flat, f));
  EXPECT_EQ(f.GetError(), 6);
}

// ---- sampling ----

struct SampleCase
{
  std::vector<float> _times;
  bool _looped;
  float _x;
  int _prev, _next;
  float _wPrev, _wNext; // a zero weight is not added
};

TEST(AnimationRTSampling, FindPhaseAndWeights)
{
  CaptureAppFrame frame;
  const SampleCase cases[] = {
      {{0, 0.5f, 1}, false, 0.25f, 0, 1, 0.5f, 0.5f},
      {{0, 0.5f, 1}, false, 1.2f, 2, 2, 1, 0},
      {{0, 0.5f, 1}, false, 0.5f, 1, 2, 1, 0},
      {{0, 0.5f, 1}, true, 0.75f, 1, 0, 0.5f, 0.5f},
      {{0, 0.5f, 1}, true, -0.1f, 1, 0, 0.2f, 0.8f},
      {{0, 0.5f, 0.5f, 1}, false, 0.5f, 2, 3, 1, 0},
  };
  for (const SampleCase &c : cases)
  {
    SCOPED_TRACE(::testing::Message() << c._x << (c._looped ? " looped" : ""));
    AnimationRT a;
    int n = int(c._times.size());
    a._nPhases = n;
    a._loadCount = 1;
    a._boneMap.Resize(1);
    a._boneMap[0] = 0;
    a._phaseTimes.Resize(n);
    for (int i = 0; i < n; i++)
      a._phaseTimes[i] = c._times[i];
    a._phases._phase0._bones.Resize(1);
    a._phases._hasPhase0 = true;
    a._phases._count = n;
    a._phases._window._slots.Resize(n - 1);
    for (AnimationRTPhase &s : a._phases._window._slots)
      s._bones.Resize(1);
    a.SetLooped(c._looped);
    int32_t prev = -1, next = -1;
    a.FindPhase(c._x, prev, next);
    EXPECT_EQ(prev, c._prev);
    EXPECT_EQ(next, c._next);
    AnimationRTWeights w;
    a.AddToWeights(w, c._x, 2, 1, nullptr, nullptr, nullptr);
    std::vector<std::pair<const AnimationRTPhase *, float>> expected;
    if (c._wPrev > 0)
      expected.emplace_back(&a.PhaseData(c._prev), 2 * c._wPrev);
    if (c._wNext > 0)
      expected.emplace_back(&a.PhaseData(c._next), 2 * c._wNext);
    ASSERT_EQ(w._main.Size(), int32_t(expected.size()));
    for (size_t i = 0; i < expected.size(); i++)
    {
      EXPECT_EQ(w._main[int32_t(i)]._phase, expected[i].first);
      EXPECT_NEAR(w._main[int32_t(i)]._weight, expected[i].second, 1e-5);
    }
    if (c._looped)
      EXPECT_EQ(a._phaseTimes.Size(), 2); // the closing phase at time 1 is cut
  }
}

TEST(AnimationRTSampling, PhaseZeroOnlyAndUnread)
{
  CaptureAppFrame frame;
  AnimationRT a;
  a._nPhases = 4;
  a._boneMap.Resize(1);
  a._phaseTimes.Resize(1);
  a._phaseTimes[0] = 0;
  AnimationRTWeights w;
  a.AddToWeights(w, 0.5f, 1, 1, nullptr, nullptr, nullptr);
  EXPECT_EQ(w._main.Size(), 0);
  EXPECT_EQ(frame.Logs(), std::vector<std::string>{"_phases.Size()==0, name="});
  a._phases._phase0._bones.Resize(1);
  a._phases._hasPhase0 = true;
  a._phases._count = 1;
  a.AddToWeights(w, 0.5f, 0.7f, 1, nullptr, nullptr, nullptr);
  ASSERT_EQ(w._main.Size(), 1);
  EXPECT_EQ(w._main[0]._phase, &a._phases._phase0);
  EXPECT_FLOAT_EQ(w._main[0]._weight, 0.7f);
  // An empty ring: advancing does nothing instead of dividing by zero.
  AnimationRTPhaseWindow user;
  QIStrStream in("", 0);
  SerializeBinStream f(&in);
  EXPECT_EQ(a._phases.Advance(f, user, 3), 0);
}

// ---- the cache ----

TEST_F(AnimationRTTest, CachePreloadAndEviction)
{
  AnimationRTCache &cache = GAnimationRTCache();
  int32_t base = cache.Count();
  ASSERT_TRUE(WriteRtmRawFile("three.rtm", ChainFile(3)));
  ASSERT_TRUE(WriteRtmRawFile("four.rtm", ChainFile(4)));
  Ref<AnimationRT> three = Open("three.rtm", _chain);
  three->Preload();
  EXPECT_EQ(three->_loadCount, 1);
  EXPECT_EQ(three->_preloadCount, 1);
  EXPECT_EQ(cache.Count(), base);
  Ref<AnimationRT> four = Open("four.rtm", _chain);
  four->Preload();
  EXPECT_EQ(four->_loadCount, 2);
  EXPECT_EQ(four->_phaseTimes.Size(), 4);
  EXPECT_EQ(cache.Count(), base + 1);
  EXPECT_TRUE(cache.CheckIntegrity());
  four->ReleasePreload();
  EXPECT_EQ(four->_loadCount, 1);
  EXPECT_EQ(four->_phases._window._slots.Size(), 3);
  // Freed on demand: phases dropped, one time left, loading again restores all.
  while (cache.FreeOneItem() > 0)
  {
  }
  EXPECT_TRUE(cache.CheckIntegrity());
  EXPECT_EQ(four->_loadCount, 0);
  EXPECT_EQ(four->_phaseTimes.Size(), 1);
  four->SetLooped(true);
  four->Preload();
  EXPECT_EQ(four->_phaseTimes.Size(), 3); // time 1 cut again after the load
  four->ReleasePreload();
  cache.ReleaseAll();
  EXPECT_EQ(cache.Count(), 0);
  EXPECT_EQ(cache.FreeOneItem(), 0u);

  // Count limit: one eviction per addition once above 8192.
  std::vector<Ref<AnimationRT>> many;
  for (int i = 0; i < 8194; i++)
  {
    Ref<AnimationRT> a = new AnimationRT();
    a->_loadCount = 1;
    cache.Add(a.GetRef());
    many.push_back(a);
  }
  EXPECT_EQ(cache.Count(), 8193);
  EXPECT_EQ(many[0]->_loadCount, 1);
  EXPECT_EQ(cache.Oldest(), many[1].GetRef());
  cache.ReleaseAll();
  many.clear();
  // Byte limit: phases of 8.4 MB each; the third addition evicts the first.
  for (int i = 0; i < 3; i++)
  {
    Ref<AnimationRT> a = new AnimationRT();
    a->_loadCount = 1;
    a->_phases._window._slots.Resize(1);
    a->_phases._window._slots[0]._bones.Resize(600000);
    cache.Add(a.GetRef());
    many.push_back(a);
    EXPECT_TRUE(cache.CheckIntegrity());
  }
  EXPECT_EQ(cache.Count(), 2);
  EXPECT_EQ(cache.Bytes(), 2 * 600000 * 14);
  cache.ReleaseAll();
  EXPECT_EQ(cache.Bytes(), 0);
}

} // namespace AnimationRTTestFile
