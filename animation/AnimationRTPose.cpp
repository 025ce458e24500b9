// Blending sampled keyframe phases into bone transforms: the local and model-space
// transform of one bone, the bone matrices of a skinned level, cached reference
// transforms, corrections of chosen bones and the skinning of single points.
#include "animation/ActionMap.h"
#include "animation/AnimationContext.h"
#include "animation/AnimationRT.h"
#include "animation/VertexBoneRefs.h"
#include "core/AppFrameFunctions.h"

#include <bit>
#include <cmath>

namespace AnimationRTPoseFile
{

// The first float of a reference slot not computed yet.
constexpr uint32_t NotComputedBits = 0x7F887F88u;

Matrix4P Decode(const PackedBoneTransform &t) { return Matrix4P(t.GetOrientation(), t.GetPosition()); }

// The packed transform an item holds for skeleton bone b: the identity when its animation
// lacks the bone.
const PackedBoneTransform &ItemBone(const AnimationRTWeight &item, int32_t b)
{
  const AutoArray<int32_t> &map = item._animation->_boneMap;
  int32_t k = b >= 0 && b < map.Size() ? map[b] : -1;
  if (k < 0 || !item._phase || k >= item._phase->Size())
    return IdentityBoneTransform();
  return item._phase->_bones[k];
}

// The parent of b, -1 for a root or a bone outside the skeleton.
int32_t ParentOf(const Skeleton &skeleton, int32_t b)
{
  return b >= 0 && b < skeleton.NBones() ? skeleton.GetParent(b) : -1;
}

// x = (the chain of blended local transforms from b up to its root) after x. The walk is
// bounded by the bone count, so a broken parent table cannot hold it.
void ApplyChain(const AnimationRTWeights &weights, const Skeleton &skeleton, int32_t b, Matrix4P &x)
{
  for (int32_t steps = 0; b >= 0 && steps <= skeleton.NBones(); steps++)
  {
    x = weights.BoneLocalMatrix(b) * x;
    b = ParentOf(skeleton, b);
  }
}

// The skeleton bone a vertex reference's palette byte stands for, -1 for none.
int32_t ReferencedBone(const SkinnedLevelBones &level, uint8_t entry)
{
  if (entry == VertexBoneRefs::NoBone || entry >= level._palette.Size())
    return -1;
  return level._palette[entry];
}

int32_t UsedRefs(const VertexBoneRefs &refs)
{
  return refs._count < 0 ? 0 : refs._count > VertexBoneRefs::MaxRefs ? VertexBoneRefs::MaxRefs : refs._count;
}

const AutoArray<int32_t> *PaletteEntries(const SkinnedLevelBones &level, int32_t b)
{
  if (b < 0 || b >= level._bonePalette.Size() || level._bonePalette[b].Size() == 0)
    return nullptr;
  return &level._bonePalette[b];
}

// Writes m to every palette entry of bone b that the matrices hold.
void WriteBone(BoneMatrices &matrices, const SkinnedLevelBones &level, int32_t b, const Matrix4P &m)
{
  if (const AutoArray<int32_t> *entries = PaletteEntries(level, b))
    for (int32_t e : *entries)
      if (e >= 0 && e < matrices.Size())
        matrices[e] = m;
}

// One open position of the bone-tree walk: the transform handed to its children and the
// number of children still to visit.
struct TreeFrame
{
  using RelocatableTag = void;
  Matrix4P _parent;
  int32_t _left = 0;
};

} // namespace AnimationRTPoseFile

Matrix4P AnimationRTWeights::BoneLocalMatrix(int32_t b) const
{
  using namespace AnimationRTPoseFile;
  Matrix4P m = M4Zero;
  for (const AnimationRTWeight &item : _main)
    m.AddMultiplied(Decode(ItemBone(item, b)), item._weight);
  if (b == 0)
  {
    Matrix3P o;
    o.SetUpAndDirection(m.Orientation().Up(), m.Orientation().Direction());
    m.SetOrientation(o);
  }
  if (_masked.Size() == 0 || !_masked[0]._mask)
    return m;
  // The first masked item's mask and factor govern every masked item.
  const BlendAnimSelections &mask = *_masked[0]._mask;
  for (int32_t i = 0; i < mask.Size(); i++)
  {
    if (mask[i]._bone != b)
      continue;
    float f = mask[i]._weight * _masked[0]._maskFactor;
    if (f > 0)
    {
      Matrix4P sum = M4Zero;
      for (const AnimationRTWeight &item : _masked)
        sum.AddMultiplied(Decode(ItemBone(item, b)), item._weight * f);
      m.SetMultiplyScalar(m, 1 - f);
      m += sum;
    }
    break;
  }
  return m;
}

void AnimationRTWeights::BoneModelMatrix(Matrix4P &x, const Skeleton &skeleton, int32_t b) const
{
  if (_main.Size() == 0)
  {
    x = M4Identity;
    return;
  }
  AnimationRTPoseFile::ApplyChain(*this, skeleton, b, x);
}

void AnimationRTWeights::SkinPoint(Vector3P &point, const Skeleton &skeleton, const SkinnedLevelBones &level,
                                   const VertexBoneRefs &refs) const
{
  using namespace AnimationRTPoseFile;
  int32_t count = UsedRefs(refs);
  if (_main.Size() == 0 || count == 0)
    return;
  Vector3P sum;
  for (int32_t i = 0; i < count; i++)
  {
    Matrix4P chain = M4Identity;
    ApplyChain(*this, skeleton, ReferencedBone(level, refs._refs[i]._bone), chain);
    sum += (chain * point) * (refs._refs[i]._weight / 255.0f);
  }
  point = sum;
}

void AnimationRTWeights::SkinMatrix(Matrix4P &x, const Skeleton &skeleton, const SkinnedLevelBones &level,
                                    const VertexBoneRefs &refs) const
{
  using namespace AnimationRTPoseFile;
  int32_t count = UsedRefs(refs);
  if (count == 0)
    return;
  if (_main.Size() == 0)
  {
    x.SetMultiplyScalar(M4Identity, refs._refs[0]._weight / 255.0f);
    return;
  }
  Matrix4P sum = M4Zero;
  for (int32_t i = 0; i < count; i++)
  {
    Matrix4P q = x;
    ApplyChain(*this, skeleton, ReferencedBone(level, refs._refs[i]._bone), q);
    sum.AddMultiplied(q, refs._refs[i]._weight / 255.0f);
  }
  x = sum;
}

void FillBoneMatrices(BoneMatrices &matrices, const AnimationRTWeights &weights, const SkinnedLevelBones &level)
{
  using namespace AnimationRTPoseFile;
  int32_t n = level.NMatrices();
  matrices.Resize(n);
  if (weights._main.Size() == 0)
  {
    for (Matrix4P &m : matrices)
      m = M4Identity;
    return;
  }
  for (Matrix4P &m : matrices)
    m = M4Zero;
  // One unmasked item: its transforms are taken as they are and its weight scales the
  // whole pose once, at the roots.
  bool single = weights._main.Size() == 1 && weights._masked.Size() == 0;
  Matrix4P root = M4Identity;
  if (single)
  {
    float w = weights._main[0]._weight;
    root.SetDiagonal(w, w, w);
  }
  const AutoArray<uint8_t> &counts = level._treeCounts;
  const AutoArray<int32_t> &bones = level._treeBones;
  if (counts.Size() == 0)
    return;
  // The tree is walked in pre-order with an explicit stack: each bone's transform is
  // computed once and handed down to its children.
  AutoArray<TreeFrame, MemAllocLocal<TreeFrame, 64>> stack;
  stack.Add(TreeFrame{root, counts[0]});
  int32_t position = 0;
  int32_t positions = counts.Size() - 1 < bones.Size() ? counts.Size() - 1 : bones.Size();
  while (stack.Size() > 0)
  {
    TreeFrame &top = stack[stack.Size() - 1];
    if (top._left == 0 || position >= positions)
    {
      stack.Resize(stack.Size() - 1);
      continue;
    }
    top._left--;
    Matrix4P result = top._parent;
    int32_t b = bones[position];
    int32_t children = counts[position + 1];
    position++;
    if (b >= 0)
    {
      Matrix4P local = single ? Decode(ItemBone(weights._main[0], b)) : weights.BoneLocalMatrix(b);
      result = result * local;
      WriteBone(matrices, level, b, result);
    }
    stack.Add(TreeFrame{result, children});
  }
}

void TransformBoneMatrices(const SkinnedLevelBones &level, BoneMatrices &matrices, const Matrix4P &t,
                           const BlendAnimInfo *entries, int32_t count)
{
  using namespace AnimationRTPoseFile;
  for (int32_t i = 0; i < count; i++)
  {
    const AutoArray<int32_t> *palette = PaletteEntries(level, entries[i]._bone);
    if (!palette || (*palette)[0] < 0 || (*palette)[0] >= matrices.Size())
      continue;
    Matrix4P m = matrices[(*palette)[0]];
    float w = entries[i]._weight;
    if (w > 0.99f)
      m = t * m;
    else
    {
      Matrix4P moved = t * m;
      m.SetMultiplyScalar(m, 1 - w);
      m.AddMultiplied(moved, w);
    }
    WriteBone(matrices, level, entries[i]._bone, m);
  }
}

void AnimationRT::CalculateBoneMatrix(Matrix4P &x, float time, int32_t b)
{
  static const Skeleton noBones;
  AnimationRTWeights weights;
  AddToWeights(weights, time, 1, 1, nullptr, nullptr, nullptr);
  weights.BoneModelMatrix(x, _skeleton ? *_skeleton : noBones, b);
}

Matrix4P AnimationRT::GetBoneMatrix(float time, int32_t b)
{
  Matrix4P x = M4Identity;
  if (_nPhases > 0)
    CalculateBoneMatrix(x, time, b);
  return x;
}

void AnimationRT::PrepareMatrices(BoneMatrices &matrices, float time, float weight, const SkinnedLevelBones &level)
{
  if (_nPhases <= 0)
    return;
  if (weight < 0.01f)
  {
    if (matrices.Size() == 0)
    {
      matrices.Resize(level.NMatrices());
      for (Matrix4P &m : matrices)
        m = M4Zero;
    }
    return;
  }
  if (level.NMatrices() == 0)
    return;
  AnimationRTWeights weights;
  AddToWeights(weights, time, weight, 1, nullptr, nullptr, nullptr);
  FillBoneMatrices(matrices, weights, level);
}

void AnimationRT::ApplyToLevel(AnimationContext &context, ISkinModel &model, int32_t index, float time)
{
  if (_nPhases <= 0)
    return;
  ISkinLevel *level = model.SkinLevelAt(index);
  if (!level)
    return;
  SkinnedLevelBones bones = level->SkinBones();
  BoneMatrices matrices;
  PrepareMatrices(matrices, time, 1, bones);
  if (model.SkinHasSkeleton())
  {
    if (matrices.Size() < bones.NMatrices())
    {
      LogLine("%s", "We shouldn't reach this point");
      while (matrices.Size() < bones.NMatrices())
        matrices.Add(M4Identity);
    }
  }
  else
    ReportLine("Error: Skeleton not available in model %s", model.SkinModelName());
  context.SkinLevel(*level, matrices, model.SkinNormalsFollow(index));
  model.SkinLevelDone(index);
}

const Matrix4P &AnimationRT::ReferenceMatrix(int32_t kind, const Skeleton &skeleton, int32_t b)
{
  using namespace AnimationRTPoseFile;
  if (kind < 0 || kind > 2)
    kind = 0;
  if (!_refMatrices)
  {
    _refMatrices = std::make_unique<Matrix4P[]>(3);
    for (int32_t k = 0; k < 3; k++)
      _refMatrices[k] = Matrix4P(Matrix3P(Vector3P(std::bit_cast<float>(NotComputedBits), 0, 0), Vector3P(),
                                          Vector3P()),
                                 Vector3P());
  }
  Matrix4P &slot = _refMatrices[kind];
  if (std::isfinite(slot[0]))
    return slot;
  // The last phase is known only while all phases are held.
  if (kind == 1 && (_loadCount <= 0 || _phases._windowed))
    return ReferenceMatrix(0, skeleton, b);
  int32_t slots = _phases._window._slots.Size();
  AnimationRTWeights weights;
  auto add = [&](int32_t phase, float weight) {
    weights._main.Add(AnimationRTWeight{this, &PhaseData(phase), weight, nullptr, 1, 0, nullptr});
  };
  if (kind == 0)
    add(0, 1);
  else if (kind == 1)
    add(_looped == 1 ? 0 : slots, 1);
  else
    for (int32_t i = 0; i <= slots; i++)
      add(i, 1.0f / float(slots + 1));
  Matrix4P x = M4Identity;
  weights.BoneModelMatrix(x, skeleton, b);
  x.Orthonormalize();
  slot.SetInvertGeneral(x);
  return slot;
}

Matrix4P AnimationRT::GetReferenceMatrix(int32_t kind, float factor, const Skeleton &skeleton, int32_t b)
{
  if (kind == 2)
  {
    Matrix4P first = ReferenceMatrix(0, skeleton, b);
    Matrix4P last = ReferenceMatrix(1, skeleton, b);
    if (!std::isfinite(first[0]) || !std::isfinite(last[0]))
      return M4Identity;
    Matrix4P blended;
    blended.SetMultiplyScalar(first, 1 - factor);
    blended.AddMultiplied(last, factor);
    return blended;
  }
  if (kind == 3)
  {
    const Matrix4P &mean = ReferenceMatrix(2, skeleton, b);
    return std::isfinite(mean[0]) ? mean : M4Identity;
  }
  return M4Identity;
}
