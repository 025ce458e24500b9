#include "animation/IKAnimation.h"

#include "animation/NamedSelection.h"
#include "animation/Skeleton.h"
#include "config/ParamArrayValue.h"
#include "config/ParamEntry.h"
#include "core/ScalarMath.h"
#include "core/StringFunctions.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace IKAnimationFile
{

// Squared lengths at or below this count as zero.
constexpr float SmallestSquare = 1.1754944e-38f;
// An elbow closer than this share of the upper arm to the shoulder-wrist line takes its bend
// plane from the elbow hint.
constexpr float StraightArmShare = 0.17f;
// Turns whose axis is shorter (squared) than this count as none.
constexpr float ParallelLimit = 0.0001f;
// How far inside its reach a capped elbow stays.
constexpr float ReachMargin = 0.0001f;

float LengthOf(float square) { return square > SmallestSquare ? square * InvSqrtFast(square) : 0; }

// The palette entries of skeleton bone b in level; null when it has none.
const AutoArray<int32_t> *Entries(const SkinnedLevelBones &level, const BoneMatrices &pose, int32_t b)
{
  if (b < 0 || b >= level._bonePalette.Size() || level._bonePalette[b].Size() == 0)
    return nullptr;
  const AutoArray<int32_t> &entries = level._bonePalette[b];
  for (int32_t e : entries)
    if (e < 0 || e >= pose.Size())
      return nullptr;
  return &entries;
}

// Writes m to every entry, blended by factor (1 or more: replaced) into the first one's
// current matrix.
void WriteBlended(BoneMatrices &pose, const AutoArray<int32_t> &entries, const Matrix4P &m, float factor)
{
  Matrix4P result = m;
  if (factor < 1)
  {
    result.SetMultiplyScalar(m, factor);
    result.AddMultiplied(pose[entries[0]], 1 - factor);
  }
  for (int32_t e : entries)
    pose[e] = result;
}

// A frame of the given direction and up at position.
Matrix4P Frame(const Vector3P &direction, const Vector3P &up, const Vector3P &position)
{
  Matrix4P f;
  f.SetDirectionAndUp(direction, up);
  f.SetPosition(position);
  return f;
}

bool Finite(const Matrix4P &m)
{
  for (int i = 0; i < 12; i++)
    if (!std::isfinite(m[i]))
      return false;
  return true;
}

// The skeleton bone of a config name, lower-cased; -1 for none.
int32_t BoneOf(const Skeleton *skeleton, const RefString &name)
{
  if (!skeleton || name.GetLength() == 0)
    return -1;
  AutoArray<char> lower;
  lower.Resize(name.GetLength() + 1);
  memcpy(lower.Data(), name.Text(), size_t(name.GetLength()) + 1);
  StrLwr(lower.Data());
  return skeleton->FindBone(InternedString(lower.Data()));
}

// The position of a memory point: the first vertex of its selection, the origin when none.
Vector3P MemoryPoint(const ISelectionLevel *level, const RefString &name)
{
  if (!level)
    return Vector3P();
  int32_t v = level->FindSelectionPoint(name.Text());
  return v >= 0 && v < level->SelectionVertexCount() ? level->SelectionVertexPosition(v) : Vector3P();
}

} // namespace IKAnimationFile

void IKEngine::Init(const Vector3P &shoulder, const Vector3P &elbow, const Vector3P &wrist, const Vector3P &elbowHint,
                    int32_t lastUpperBone, const AutoArray<float> &weights)
{
  using namespace IKAnimationFile;
  _shoulderPoint = shoulder;
  _elbowPoint = elbow;
  _wristPoint = wrist;
  _elbowHint = elbowHint;
  _lastUpperBone = lastUpperBone;
  _weights = weights;
  _invUpperRest.SetInvertRotation(Frame(elbow - shoulder, elbowHint, shoulder));
  _invForearmRest.SetInvertRotation(Frame(wrist - elbow, elbowHint, elbow));
  _upperLength = LengthOf((elbow - shoulder).SquareSize());
  _forearmLength = LengthOf((wrist - elbow).SquareSize());
}

void IKEngine::Solve(AutoArray<Matrix4P> &bones, const Matrix4P &shoulder, const Matrix4P &target, float factor) const
{
  using namespace IKAnimationFile;
  int32_t n = bones.Size(), k = _lastUpperBone;
  if (n == 0 || k < 0 || k >= n)
    return;
  float l1 = _upperLength, l2 = _forearmLength;
  Vector3P ps = shoulder * _shoulderPoint;
  Vector3P pt = target * _wristPoint;
  Vector3P u = bones[n - 1] * _wristPoint - ps;
  u.Normalize();
  Vector3P d = pt - ps;
  Vector3P m = d;
  m.Normalize();

  Vector3P pe = bones[k] * _elbowPoint;
  Vector3P v = ps - pe;
  v -= u * v.DotProduct(u);
  if (v.SquareSize() < (StraightArmShare * l1) * (StraightArmShare * l1))
  {
    Vector3P h = bones[k].Rotate(_elbowHint);
    v = h - u * h.DotProduct(u);
  }
  v.Normalize();

  // Turn v about u x m by the angle that carries u onto m.
  Vector3P pole = v;
  Vector3P a = u.CrossProduct(m);
  if (!(a.SquareSize() < ParallelLimit))
  {
    a.Normalize();
    Vector3P asideA = a.CrossProduct(u), asideB = a.CrossProduct(m);
    pole = asideB * v.DotProduct(asideA) + a * v.DotProduct(a) + m * v.DotProduct(u);
  }
  Vector3P ht = target.Rotate(_elbowHint);

  // An arm of no reach, or an elbow off a circle that does not exist, stays as animated.
  float r = LengthOf(d.SquareSize());
  if (!(r > 0))
    return;
  float o = (r * r + l1 * l1 - l2 * l2) / (2 * r * r);
  float p = r * o;
  if (l1 < p + ReachMargin)
  {
    o = l1 / r - ReachMargin;
    p = r * o;
  }
  float q2 = l1 * l1 - r * r * o * o;
  if (!(q2 >= 0))
    return;
  float q = std::sqrt(q2);
  Vector3P pn = ps + m * p - pole * q;
  Vector3P upper = pn - ps;
  Vector3P h0 = bones[0].Rotate(_elbowHint);

  auto place = [&](int32_t i, const Matrix4P &frame, const Matrix4P &invRest) {
    Matrix4P next = frame * invRest;
    if (!Finite(next))
      return;
    if (factor >= 1)
      bones[i] = next;
    else
    {
      Matrix4P blended;
      blended.SetMultiplyScalar(next, factor);
      blended.AddMultiplied(bones[i], 1 - factor);
      bones[i] = blended;
    }
  };
  for (int32_t i = 0; i <= k; i++)
  {
    float w = i < _weights.Size() ? _weights[i] : 0;
    place(i, Frame(upper, pole * w + h0 * (1 - w), ps), _invUpperRest);
  }
  Vector3P forearm = pt - pn;
  for (int32_t i = k + 1; i < n; i++)
  {
    float w = i < _weights.Size() ? _weights[i] : 0;
    place(i, Frame(forearm, ht * w + pole * (1 - w), pn), _invForearmRest);
  }
}

void IKAnimation::Load(const Skeleton *skeleton, const ISelectionLevel *memoryLevel, int32_t side,
                       const ParamEntry &cls)
{
  using namespace IKAnimationFile;
  const char *word = side == 0 ? "left" : "right";
  char name[32];
  auto key = [&](const char *rest) {
    std::snprintf(name, sizeof name, "%s%s", word, rest);
    return name;
  };
  _armBones.Clear();
  _handBones.Clear();
  AutoArray<float> weights;
  int32_t upperPairs = 0;
  const char *const parts[] = {"ArmToElbow", "ArmFromElbow"};
  for (int32_t part = 0; part < 2; part++)
  {
    // Pairs of bone name and weight; an odd last item is ignored.
    ParamEntryHandle pairs = cls >> key(parts[part]);
    int32_t count = pairs && pairs->IsArray() ? pairs->GetSize() / 2 : 0;
    for (int32_t i = 0; i < count; i++)
    {
      _armBones.Add(BoneOf(skeleton, (*pairs)[2 * i].GetValue()));
      weights.Add((*pairs)[2 * i + 1].GetFloat());
    }
    if (part == 0)
      upperPairs = count;
  }
  ParamEntryHandle hand = cls >> key("Hand");
  int32_t handCount = hand && hand->IsArray() ? hand->GetSize() : 0;
  for (int32_t i = 0; i < handCount; i++)
    _handBones.Add(BoneOf(skeleton, (*hand)[i].GetValue()));
  ParamEntryHandle wrist = cls >> key("Wrist");
  ParamEntryHandle shoulderEntry = cls >> key("Shoulder");
  _wristBone = wrist ? BoneOf(skeleton, wrist->GetValue()) : -1;
  _shoulderBone = shoulderEntry ? BoneOf(skeleton, shoulderEntry->GetValue()) : -1;
  if (_shoulderBone < 0 || _wristBone < 0)
    return;
  ParamEntryHandle points = cls >> key("ArmPoints");
  Vector3P rest[4];
  for (int32_t i = 0; i < 4; i++)
    rest[i] = points && points->IsArray() && i < points->GetSize() ? MemoryPoint(memoryLevel, (*points)[i].GetValue())
                                                                   : Vector3P();
  Vector3P hint = rest[2] - rest[1];
  hint.Normalize();
  Init(rest[0], rest[1], rest[3], hint, upperPairs - 1, weights);
  _restPose = true;
}

void IKAnimation::Apply(BoneMatrices &pose, const SkinnedLevelBones &level, float factor, IKAnimationParam &param) const
{
  using namespace IKAnimationFile;
  if (!_restPose || _lastUpperBone < 0 || _armBones.Size() == 0)
    return;
  AutoArray<Matrix4P> scratch;
  scratch.Realloc(_armBones.Size());
  for (int32_t b : _armBones)
  {
    const AutoArray<int32_t> *entries = Entries(level, pose, b);
    if (!entries)
      return;
    scratch.Add(pose[(*entries)[0]]);
  }
  Matrix4P target = param.GetWristTarget(pose, level, _wristBone);
  const AutoArray<int32_t> *shoulder = Entries(level, pose, _shoulderBone);
  if (!shoulder)
    return;
  Solve(scratch, pose[(*shoulder)[0]], target, factor);
  for (int32_t i = 0; i < _armBones.Size(); i++)
    for (int32_t e : *Entries(level, pose, _armBones[i]))
      pose[e] = scratch[i];
  if (const AutoArray<int32_t> *wrist = Entries(level, pose, _wristBone); wrist && Finite(target))
    WriteBlended(pose, *wrist, target, factor);
  param.PoseHand(pose, level, target, _wristBone, _handBones, factor);
}

Matrix4P AnimationRTIKParam::GetWristTarget(const BoneMatrices &pose, const SkinnedLevelBones &level, int32_t wristBone)
{
  using namespace IKAnimationFile;
  const AutoArray<int32_t> *reference = Entries(level, pose, _referenceBone);
  if (!reference || !_animation)
    return M4Identity;
  Matrix4P inverse;
  inverse.SetInvertGeneral(_animation->GetBoneMatrix(0, _referenceBone));
  return pose[(*reference)[0]] * inverse * _animation->GetBoneMatrix(0, wristBone);
}

void AnimationRTIKParam::PoseHand(BoneMatrices &pose, const SkinnedLevelBones &level, const Matrix4P &target,
                                  int32_t wristBone, const AutoArray<int32_t> &handBones, float factor)
{
  using namespace IKAnimationFile;
  if (!_animation)
    return;
  Matrix4P inverse;
  inverse.SetInvertGeneral(_animation->GetBoneMatrix(0, wristBone));
  Matrix4P t = target * inverse;
  for (int32_t g : handBones)
    if (const AutoArray<int32_t> *entries = Entries(level, pose, g))
    {
      Matrix4P r = t * _animation->GetBoneMatrix(0, g);
      if (Finite(r))
        WriteBlended(pose, *entries, r, factor);
    }
}
