// Keyframe animations of skeletons: the raw and binarized animation files, the packed
// per-bone transform of a phase, the phase storage (phase 0 always held, further phases
// in a window that a streamed animation advances), sampling into weighted blend items,
// the blending of those items into bone transforms of a skeleton and of a level, and the
// cache that holds the animations whose phases are loaded on demand.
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

class AnimationContext;
class ISkinModel;
class QIStream;
class QIFStreamB;
class SerializeBinStream;
class BlendAnimSelections;
struct BlendAnimInfo;
struct VertexBoneRefs;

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

// What a skinned level tells the pose code about its bones (the level's own tables, not
// copied): the palette (palette entry -> skeleton bone; one bone matrix per entry), for
// every skeleton bone its palette entries (empty when the level does not use it), and the
// bone tree: the first count byte is the number of roots, then one child count per
// position in pre-order, with the skeleton bone of each position beside it (-1 for none).
struct SkinnedLevelBones
{
  const AutoArray<int32_t> &_palette;
  const AutoArray<AutoArray<int32_t>> &_bonePalette;
  const AutoArray<uint8_t> &_treeCounts;
  const AutoArray<int32_t> &_treeBones;

  int32_t NMatrices() const { return _palette.Size(); }
};

// The bone matrices of a level, one per palette entry; an ordinary level fits in place.
using BoneMatrices = AutoArray<Matrix4P, MemAllocLocal<Matrix4P, 128>>;

// A blend list: items without a mask in the main list, masked items apart.
struct AnimationRTWeights
{
  static constexpr int32_t MainInPlace = 8;
  static constexpr int32_t MaskedInPlace = 4;
  AutoArray<AnimationRTWeight, MemAllocLocal<AnimationRTWeight, MainInPlace>> _main;
  AutoArray<AnimationRTWeight, MemAllocLocal<AnimationRTWeight, MaskedInPlace>> _masked;

  // Both lists start in their in-place room: an array's first growth asks for more than
  // the room holds and would go to the heap.
  AnimationRTWeights()
  {
    _main.Realloc(MainInPlace);
    _masked.Realloc(MaskedInPlace);
  }

  // The blended local transform of skeleton bone b; the main list must not be empty. Bone 0
  // gets an orthonormal orientation; the masked items replace their mask's share of a bone.
  Matrix4P BoneLocalMatrix(int32_t b) const;
  // x = (model-space transform of bone b) after x; the identity for an empty main list.
  void BoneModelMatrix(Matrix4P &x, const Skeleton &skeleton, int32_t b) const;
  // A point (or a whole transform) carried through the blended bone chains of a vertex's
  // bone references, weighted by the references' weights. An empty list leaves the point
  // as it is and gives the identity scaled by the first weight for a transform.
  void SkinPoint(Vector3P &point, const Skeleton &skeleton, const SkinnedLevelBones &level,
                 const VertexBoneRefs &refs) const;
  void SkinMatrix(Matrix4P &x, const Skeleton &skeleton, const SkinnedLevelBones &level,
                  const VertexBoneRefs &refs) const;
};

// The level's matrices from a blend list, each bone computed once along the bone tree.
void FillBoneMatrices(BoneMatrices &matrices, const AnimationRTWeights &weights, const SkinnedLevelBones &level);
// Applies t after the matrices of the listed bones, by each entry's weight (above 0.99: t
// after the matrix; otherwise the element-wise blend of the matrix and t after it).
void TransformBoneMatrices(const SkinnedLevelBones &level, BoneMatrices &matrices, const Matrix4P &t,
                           const BlendAnimInfo *entries, int32_t count);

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
  // Reference transforms of kinds 0 (first phase), 1 (last phase) and 2 (mean of the held
  // phases), made on first use; a slot whose first float is not finite is not computed yet.
  std::unique_ptr<Matrix4P[]> _refMatrices;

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

  // Bone b's model-space transform with this animation alone at time t and weight 1, after
  // x; GetBoneMatrix starts from the identity (and gives it when there are no phases).
  void CalculateBoneMatrix(Matrix4P &x, float time, int32_t b);
  Matrix4P GetBoneMatrix(float time, int32_t b);
  // The level's matrices from this animation alone; below weight 0.01 empty matrices
  // become zero transforms and filled ones stay.
  void PrepareMatrices(BoneMatrices &matrices, float time, float weight, const SkinnedLevelBones &level);
  // Poses level index of model with this animation alone at time t (weight 1) and skins
  // it into context. Nothing without phases or without such a level. A level given fewer
  // matrices than palette entries logs "We shouldn't reach this point" and gets identities
  // for the rest; a model without skeleton is reported and skinned all the same.
  void ApplyToLevel(AnimationContext &context, ISkinModel &model, int32_t level, float time);
  // The cached inverse of bone b's orthonormalised model-space transform in the first
  // (kind 0) or last (1) phase, or over the mean of the held phases (2). The first bone
  // asked for a kind fills its slot for good.
  const Matrix4P &ReferenceMatrix(int32_t kind, const Skeleton &skeleton, int32_t b);
  // Kind 2: the first- and last-phase references blended by factor; kind 3: the mean
  // reference; otherwise, or when a reference is not finite, the identity.
  Matrix4P GetReferenceMatrix(int32_t kind, float factor, const Skeleton &skeleton, int32_t b);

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
