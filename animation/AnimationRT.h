// Keyframe animations of skeletons: the raw and binarized animation files, the packed
// per-bone transform of a phase, the phase storage (phase 0 always held, further phases
// in a window that a streamed animation advances), sampling into weighted blend items,
// and the cache that holds the animations whose phases are loaded on demand.
#pragma once

#include "animation/Skeleton.h"
#include "core/AutoArray.h"
#include "core/InternedString.h"
#include "core/Links.h"
#include "core/Lists.h"
#include "core/Matrix4P.h"
#include "core/MemoryFreeOnDemand.h"
#include "core/RefCount.h"
#include "core/Vector3P.h"

#include <cstdint>
#include <memory>

class QIStream;
class QIFStreamB;
class SerializeBinStream;
class BlendAnimSelections;

// A 16-bit float: sign, 5 exponent bits biased by 15, 10 mantissa bits; no infinities,
// NaNs or denormals. Encoding truncates; magnitudes from 131072 on saturate with "Overflow".
uint16_t FloatToHalf(float value);
float HalfToFloat(uint16_t half);

// The local transform of one bone in one phase: a quaternion whose squared length is the
// uniform scale (components stored · 16384) and a position of three 16-bit floats.
struct PackedBoneTransform
{
  int16_t _quat[4] = {0, 0, 0, 16384}; // x, y, z, w
  uint16_t _pos[3] = {0, 0, 0};

  // Packs a local transform (orientation with uniform scale, and position).
  void FromMatrix(const Matrix4P &m);
  // Stores the quaternion of a (scaled) orientation.
  void SetRotation(const Matrix3P &m);
  // The orientation the quaternion stands for, not normalised.
  Matrix3P GetOrientation() const;
  Vector3P GetPosition() const { return Vector3P(HalfToFloat(_pos[0]), HalfToFloat(_pos[1]), HalfToFloat(_pos[2])); }
};
static_assert(sizeof(PackedBoneTransform) == 14);

// The transform used wherever one is missing.
const PackedBoneTransform &IdentityBoneTransform();

// One phase: element i for animation bone i.
struct AnimationRTPhase
{
  using RelocatableTag = void;
  AutoArray<PackedBoneTransform> _bones;

  int32_t Size() const { return _bones.Size(); }
  // Reads one raw phase record; returns its time (0, phase untouched, when the time cannot
  // be read). boneCount is the number of records in the file, animBones the animation's.
  float ReadRaw(QIStream &in, const Skeleton &skeleton, int32_t boneCount, const AutoArray<int32_t> &boneMap,
                int32_t animBones, bool reversed);
  // Fills the phase from model-space transforms indexed by animation bone.
  void SetFromModelSpace(const Matrix4P *modelSpace, int32_t count, const Skeleton &skeleton,
                         const AutoArray<int32_t> &boneMap);
};

// A ring of held phases: slot _start holds phase _first, the next slots the next phases
// modulo the phase count.
struct AnimationRTPhaseWindow
{
  AutoArray<AnimationRTPhase> _slots;
  int32_t _start = 0;
  int32_t _first = 1;

  void Reset()
  {
    _slots.Clear();
    _start = 0;
    _first = 1;
  }
};

class AnimationRTPhases
{
public:
  AutoArray<int32_t> _offsets; // entry k: file position of phase k + 1, -1 unknown
  AnimationRTPhase _phase0;
  AnimationRTPhaseWindow _window;
  int32_t _count = 0;
  bool _windowed = false;
  bool _hasPhase0 = false;

  void Clear();
  void Unload();
  void SetEmpty(const Skeleton &skeleton);
  void RaiseCount(int32_t n)
  {
    if (_count < n)
      _count = n;
  }
  int32_t WindowBytes() const;
  int32_t MemoryUsed() const;
  // The slot of held phase h >= 1 in window w; -1 without slots.
  int32_t SlotOf(const AnimationRTPhaseWindow &w, int32_t h) const;
  // Clamps the two phases to held ones and gives their data.
  void Locate(int32_t &prev, int32_t &next, bool looped, const AnimationRTPhaseWindow *user,
              const AnimationRTPhase *&dataPrev, const AnimationRTPhase *&dataNext) const;
  // Moves the user's window towards target; non-zero when it got there.
  int32_t Advance(SerializeBinStream &f, AnimationRTPhaseWindow &user, int32_t target);
  bool NextPhaseKnown(const AnimationRTPhaseWindow &user) const;
  // The binarized phase part.
  bool ReadPhase0(SerializeBinStream &f, int32_t bones);
  bool ReadPhases(SerializeBinStream &f, int32_t count, bool streaming, int32_t bones);
  // Phase 0 and the window's slots, count phases in all.
  void WritePhases(SerializeBinStream &f, int32_t count);
};

// The key of an animation.
struct AnimationRTName
{
  InternedString _name;
  Ref<Skeleton> _skeleton;
  bool _reversed = false;
  bool _streaming = false;
};

class AnimationRT;

// One blend item.
struct AnimationRTWeight
{
  AnimationRT *_animation = nullptr;
  const AnimationRTPhase *_phase = nullptr;
  float _weight = 0;
  const BlendAnimSelections *_mask = nullptr;
  float _maskFactor = 1;
  float _time = 0;
  const void *_context = nullptr;
};

// A blend list: items without a mask in the main list, masked items apart.
struct AnimationRTWeights
{
  AutoArray<AnimationRTWeight, MemAllocLocal<AnimationRTWeight, 8>> _main;
  AutoArray<AnimationRTWeight, MemAllocLocal<AnimationRTWeight, 4>> _masked;
};

class AnimationRT : public RemoveLinks, public TLinkBidir<0>
{
  friend class AnimationRTCache;

public:
  AutoArray<int32_t> _boneMap;
  AnimationRTPhases _phases;
  AutoArray<float> _phaseTimes;
  std::unique_ptr<QIFStreamB> _streamFile;
  Vector3P _step;
  AutoArray<InternedString> _boneNames;
  InternedString _name;
  Ref<Skeleton> _skeleton;
  bool _keyReversed = false;
  bool _streaming = false;
  int32_t _looped = -1;
  bool _reversed = false;
  uint8_t _binVersion = 0;
  bool _binCompressed = false;
  int32_t _preloadCount = 0;
  int32_t _loadCount = 0;
  int32_t _nPhases = 0;

  AnimationRT();
  explicit AnimationRT(const AnimationRTName &name);
  ~AnimationRT() override;

  // Opens and reads the file; a missing or empty file gives the empty animation.
  void Load(const Skeleton &skeleton, const char *name, bool reversed);
  // Reads any of the three forms from the start of in.
  void LoadRTM(QIStream &in, const Skeleton &skeleton, const char *name, bool reversed);
  bool LoadBin(const Skeleton &skeleton, QIStream &in);
  // Reads or writes the binarized form in the stream's direction.
  bool SerializeBin(const Skeleton &skeleton, SerializeBinStream &f);
  // Writes the binarized file; false when it could not be written.
  bool SaveBin(const Skeleton &skeleton, const char *name);
  bool LoadBinFile(const Skeleton &skeleton, const char *name);
  void ReadRawPhases(QIStream &in, const Skeleton &skeleton, int32_t boneCount, int32_t start, int32_t count);
  // One phase 0 of identity transforms, no bone map: samples to nothing.
  void SetEmpty(const Skeleton &skeleton);

  void FindPhase(float time, int32_t &prev, int32_t &next) const;
  int32_t NearestPhase(float time) const;
  const AnimationRTPhase &PhaseData(int32_t index) const;
  void AddToWeights(AnimationRTWeights &weights, float time, float weight, float maskFactor,
                    const BlendAnimSelections *mask, AnimationRTPhaseWindow *user, const void *context);
  void SetLooped(bool looped);
  void CutLoopEnd();
  // Advances a user's window of a streamed animation; 0 when nothing was done.
  int32_t UpdateWindow(AnimationRTPhaseWindow &user, float time);
  int32_t BoneCount() const { return _phases._hasPhase0 ? _phases._phase0.Size() : 0; }
  int32_t LoadedPhaseBytes() const { return _phases.WindowBytes(); }
  virtual float MemoryUsed() const;

  // Load references and preload locks of on-demand phases.
  int32_t AddLoadRef(bool blocking);
  int32_t ReleaseLoadRef();
  void Preload();
  void ReleasePreload();
  bool LoadPhases(const Skeleton &skeleton, const char *name, bool blocking);
  void UnloadPhases();
  static bool RequestFile(int32_t priority, const char *name, bool whole);

private:
  // A file that is not an animation: fatal while the server starts, later one error line
  // and the empty animation.
  void BadFormat(const Skeleton &skeleton, const char *name);
  // Opens the second stream a windowed animation reads its further phases from.
  void OpenStreamFile();
  bool _listed = false;     // in the cache's list
  int32_t _cacheBytes = 0;  // the bytes the cache charged for it
};

// Header only: how many of a raw file's bones the skeleton has; -1 for another magic.
int32_t CountKnownAnimationBones(QIStream &in, const Skeleton &skeleton, const char *name);

// The animations whose phases are loaded, least recently loaded first; one load reference
// on each, bounded in count and bytes, and released on demand.
class AnimationRTCache : public MemoryFreeOnDemandHelper
{
  TLinkBidir<0> _head;
  int32_t _count = 0;
  int32_t _bytes = 0;

public:
  static constexpr int32_t MaxCount = 8192;
  static constexpr int32_t MaxBytes = 14 * 1024 * 1024;

  AnimationRTCache();
  ~AnimationRTCache() override;

  uint32_t FreeOneItem() override;
  float Priority() override { return 0.1953125f; }
  RefString GetDebugName() override { return RefString("Anim"); }
  uint32_t MemoryControlled() override { return uint32_t(_bytes); }

  void Add(AnimationRT *animation);
  void Remove(AnimationRT *animation);
  bool CheckIntegrity() const;
  void Update() {}
  void Cleanup() {}
  int32_t Count() const { return _count; }
  int32_t Bytes() const { return _bytes; }
  // The least recently loaded animation, or null.
  AnimationRT *Oldest() const;
};

AnimationRTCache &GAnimationRTCache();
