#include "animation/AnimationType.h"

#include "config/ParamEntry.h"
#include "config/ParamEntryHandle.h"
#include "config/ParamVector.h"
#include "core/AppFrameFunctions.h"
#include "core/ScalarMath.h"
#include "core/StringFunctions.h"
#include "files/SerializeBinStream.h"

#include <cmath>

namespace AnimationTypeFile
{

// The text of a required key (reported by the config lookup when missing).
RefString RequiredText(const ParamEntry &cls, const char *key) { return (cls >> key)->GetValue(); }
float RequiredFloat(const ParamEntry &cls, const char *key) { return (cls >> key)->GetFloat(); }

// The value of an optional key, or the default when the class has none.
bool OptionalBool(const ParamEntry &cls, const char *key, bool value)
{
  ParamEntryHandle entry = cls.FindEntry(key);
  return entry ? entry->GetBool() : value;
}

// The selection, memory flag and axis keys shared by the rotation and translation kinds.
struct AxisKeys
{
  RefString _selection;
  bool _memory = true;
  bool _hasAxis = false;
  RefString _axis;
};

AxisKeys ReadAxisKeys(const ParamEntry &cls)
{
  AxisKeys keys;
  keys._selection = RequiredText(cls, "selection");
  keys._memory = OptionalBool(cls, "memory", true);
  if (ParamEntryHandle axis = cls.FindEntry("axis"))
    keys._hasAxis = true, keys._axis = axis->GetValue();
  return keys;
}

// Gives the member the axis definition when the class has an "axis", else the definition by
// the "begin" and "end" points.
template <class CenterAxisMember>
void LoadAxisOrOrientedDef(const ParamEntry &cls, CenterAxisMember &anim)
{
  AxisKeys keys = ReadAxisKeys(cls);
  if (keys._hasAxis)
    anim.SetAxisDef(keys._selection.Text(), nullptr, keys._axis.Text(), nullptr, keys._memory);
  else
  {
    RefString begin = RequiredText(cls, "begin");
    RefString end = RequiredText(cls, "end");
    anim.SetOrientedAxisDef(keys._selection.Text(), begin.Text(), end.Text(), keys._memory);
  }
}

// The three numbers of a required array key; zero unless it is an array of exactly three.
Vector3P RequiredVector(const ParamEntry &cls, const char *key)
{
  Vector3P v;
  ParamEntryHandle entry = cls >> key;
  if (!entry || !GetVector(*entry, v))
    return Vector3P();
  return v;
}

void TransferVector(SerializeBinStream &f, Vector3P &v) { f.Transfer(v.x), f.Transfer(v.y), f.Transfer(v.z); }

// Pi over 180 in single precision: "angle" is given in degrees.
constexpr float DegreesToRadians = 0.017453292f;

} // namespace AnimationTypeFile


// ---- AnimationType ----

void AnimationType::Load(const ParamEntry &cls)
{
  _name = cls.GetName();
  if (ParamEntryHandle source = cls.FindEntry("source"))
    _source = source->GetValue();
  _minValue = 0, _maxValue = 1;
  if (ParamEntryHandle entry = cls.FindEntry("minValue"))
    _minValue = entry->GetFloat();
  if (ParamEntryHandle entry = cls.FindEntry("maxValue"))
    _maxValue = entry->GetFloat();
  _phaseBeg = _minValue, _phaseEnd = _maxValue;
  if (ParamEntryHandle entry = cls.FindEntry("phaseBeg"))
    _phaseBeg = entry->GetFloat();
  if (ParamEntryHandle entry = cls.FindEntry("phaseEnd"))
    _phaseEnd = entry->GetFloat();
  _sourceAddress = AddressClamp;
  if (ParamEntryHandle entry = cls.FindEntry("sourceAddress"))
  {
    RefString text = entry->GetValue();
    if (StrCmpI(text.Text(), "loop") == 0)
      _sourceAddress = AddressLoop;
    else if (StrCmpI(text.Text(), "mirror") == 0)
      _sourceAddress = AddressMirror;
  }
}

Vector3P AnimationType::GetCenterInLevel(int32_t level) const
{
  (void)level;
  LogLine("%s", "No center supported");
  return Vector3P();
}

Vector3P AnimationType::GetCenter() const
{
  LogLine("%s", "No center supported");
  return Vector3P();
}

void AnimationType::SerializeBin(SerializeBinStream &f)
{
  if (f.IsSaving())
  {
    int32_t id = GetTypeId();
    f.Transfer(id);
  }
  f.Transfer(_name);
  f.Transfer(_source);
  f.Transfer(_phaseBeg);
  f.Transfer(_phaseEnd);
  f.Transfer(_minValue);
  f.Transfer(_maxValue);
  f.Transfer(_sourceAddress);
  // A folding outside the table clamps, as an unknown config name does.
  if (_sourceAddress < AddressClamp || _sourceAddress > AddressMirror)
    _sourceAddress = AddressClamp;
}

float AnimationType::GetParam(float value, float out0, float out1) const
{
  float v = value;
  // Rounded in floating point: an integer conversion is undefined for huge values and NaN.
  if (_sourceAddress == AddressLoop)
  {
    float range = _maxValue - _minValue;
    float l = (v - _minValue) * (1 / range);
    float n = std::nearbyint(l - 0.5f);
    v = _minValue + range * (l - n);
  }
  else if (_sourceAddress == AddressMirror)
  {
    float range = 2 * (_maxValue - _minValue);
    float r = (v - _minValue) / range;
    float n = std::nearbyint(r - 0.5f);
    v = _minValue + range * (r - n);
    if (v > _maxValue)
      v = 2 * _maxValue - v;
  }
  if (!(v > _phaseBeg))
    v = _phaseBeg;
  if (!(_phaseEnd > v))
    v = _phaseEnd;
  return InterpolateClamped(v, _minValue, _maxValue, out0, out1);
}

void AnimationType::SetRange(float minValue, float maxValue, float phaseBeg, float phaseEnd, int32_t sourceAddress)
{
  _minValue = minValue, _maxValue = maxValue, _phaseBeg = phaseBeg, _phaseEnd = phaseEnd;
  _sourceAddress = sourceAddress >= AddressClamp && sourceAddress <= AddressMirror ? sourceAddress : AddressClamp;
}

// ---- Rotations ----

void AnimationRotationType::Load(const ParamEntry &cls)
{
  AnimationType::Load(cls);
  AnimationTypeFile::LoadAxisOrOrientedDef(cls, _anim);
  _angle0 = AnimationTypeFile::RequiredFloat(cls, "angle0");
  _angle1 = AnimationTypeFile::RequiredFloat(cls, "angle1");
}

Matrix4P AnimationRotationType::GetMatrix(int32_t level, float value) const
{
  Matrix4P out;
  _anim.GetRotation(out, GetParam(value, _angle0, _angle1), level);
  return out;
}

void AnimationRotationType::SerializeBin(SerializeBinStream &f)
{
  AnimationType::SerializeBin(f);
  f.Transfer(_angle0);
  f.Transfer(_angle1);
}

void AnimationRotationAxisAlignedBaseType::Load(const ParamEntry &cls)
{
  AnimationType::Load(cls);
  RefString selection = AnimationTypeFile::RequiredText(cls, "selection");
  bool memory = AnimationTypeFile::OptionalBool(cls, "memory", true);
  RefString axis = AnimationTypeFile::RequiredText(cls, "axis");
  _anim.SetAxisAlignedAxisDef(selection.Text(), nullptr, axis.Text(), nullptr, memory);
  _angle0 = AnimationTypeFile::RequiredFloat(cls, "angle0");
  _angle1 = AnimationTypeFile::RequiredFloat(cls, "angle1");
}

// ---- Translations ----

void AnimationTranslationType::Load(const ParamEntry &cls)
{
  AnimationType::Load(cls);
  AnimationTypeFile::LoadAxisOrOrientedDef(cls, _anim);
  _offset0 = AnimationTypeFile::RequiredFloat(cls, "offset0");
  _offset1 = AnimationTypeFile::RequiredFloat(cls, "offset1");
}

Matrix4P AnimationTranslationType::GetMatrix(int32_t level, float value) const
{
  Matrix4P out;
  _anim.GetTranslation(out, GetParam(value, _offset0, _offset1), level);
  return out;
}

void AnimationTranslationType::SerializeBin(SerializeBinStream &f)
{
  AnimationType::SerializeBin(f);
  f.Transfer(_offset0);
  f.Transfer(_offset1);
}

void AnimationTranslationAxisAlignedBaseType::Load(const ParamEntry &cls)
{
  AnimationType::Load(cls);
  AnimationTypeFile::AxisKeys keys = AnimationTypeFile::ReadAxisKeys(cls);
  _anim.SetAxisAlignedAxisDef(keys._selection.Text(), keys._hasAxis ? keys._axis.Text() : "", keys._memory);
  _offset0 = 0, _offset1 = 0;
}

// ---- Generic ("direct") ----

void AnimationGenericType::Load(const ParamEntry &cls)
{
  AnimationType::Load(cls);
  RefString selection = AnimationTypeFile::RequiredText(cls, "selection");
  _anim.ResetAndSetSelectionNames(selection.Text(), nullptr);
  _axisDir = AnimationTypeFile::RequiredVector(cls, "axisDir");
  _axisPos = AnimationTypeFile::RequiredVector(cls, "axisPos");
  _axisOffset = AnimationTypeFile::RequiredFloat(cls, "axisOffset");
  _angle = AnimationTypeFile::RequiredFloat(cls, "angle") * AnimationTypeFile::DegreesToRadians;
}

Matrix4P AnimationGenericType::GetMatrix(int32_t level, float value) const
{
  (void)level;
  float p = GetParam(value, 0, 1);
  Matrix4P frame;
  frame.SetDirectionAndUp(_axisDir, _axisDir.CrossProduct(Vector3P(0, 1, 1)));
  frame.SetPosition(_axisPos);
  Matrix4P inverse;
  inverse.SetInvertRotation(frame);
  Matrix4P x;
  x.SetRotationZ(-p * _angle);
  x.SetPosition(Vector3P(0, 0, p * _axisOffset));
  return frame * x * inverse;
}

Vector3P AnimationGenericType::GetCenterInLevel(int32_t level) const
{
  (void)level;
  LogLine("%s", "No center for generic matrix animation");
  return Vector3P();
}

Vector3P AnimationGenericType::GetCenter() const
{
  LogLine("%s", "No center for generic matrix animation");
  return Vector3P();
}

void AnimationGenericType::SerializeBin(SerializeBinStream &f)
{
  AnimationType::SerializeBin(f);
  AnimationTypeFile::TransferVector(f, _axisPos);
  AnimationTypeFile::TransferVector(f, _axisDir);
  f.Transfer(_angle);
  f.Transfer(_axisOffset);
}

void AnimationGenericType::MirrorAxes(IAnimationModel &model)
{
  (void)model;
  _axisPos = Vector3P(-_axisPos.x, _axisPos.y, -_axisPos.z);
  _axisDir = Vector3P(-_axisDir.x, _axisDir.y, -_axisDir.z);
}

// ---- Hide ----

void AnimationHideType::Load(const ParamEntry &cls)
{
  AnimationType::Load(cls);
  _hideValue = _phaseEnd;
  if (ParamEntryHandle entry = cls.FindEntry("hideValue"))
    _hideValue = entry->GetFloat();
  RefString selection = AnimationTypeFile::RequiredText(cls, "selection");
  _anim.ResetAndSetSelectionNames(selection.Text(), nullptr);
}

Matrix4P AnimationHideType::GetMatrix(int32_t level, float value) const
{
  (void)level;
  float h = GetParam(value, 0, 1);
  // Hidden from hideValue on, and whenever the comparison fails on a value that is not a
  // number: every vertex collapses onto the origin.
  if (!(h < _hideValue))
  {
    Matrix4P zero;
    zero.SetZero();
    return zero;
  }
  return M4Identity;
}

void AnimationHideType::SerializeBin(SerializeBinStream &f)
{
  AnimationType::SerializeBin(f);
  f.Transfer(_hideValue);
}

// ---- Factory ----

AnimationType *NewAnimationType(int32_t typeId)
{
  switch (typeId)
  {
  case AnimationType::TypeRotation:
    return new AnimationRotationType();
  case AnimationType::TypeRotationX:
    return new AnimationRotationXType();
  case AnimationType::TypeRotationY:
    return new AnimationRotationYType();
  case AnimationType::TypeRotationZ:
    return new AnimationRotationZType();
  case AnimationType::TypeTranslation:
    return new AnimationTranslationType();
  case AnimationType::TypeTranslationX:
    return new AnimationTranslationXType();
  case AnimationType::TypeTranslationY:
    return new AnimationTranslationYType();
  case AnimationType::TypeTranslationZ:
    return new AnimationTranslationZType();
  case AnimationType::TypeDirect:
    return new AnimationGenericType();
  case AnimationType::TypeHide:
    return new AnimationHideType();
  default:
    return nullptr;
  }
}
