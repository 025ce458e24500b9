// The animation types of a model: one definition per animation of a model's "Animations"
// class (a rotation, translation, generic matrix or hiding of a named part), shared by
// every object that uses the model. A type maps a source value through its value range,
// phase window and folding to the amount of movement and turns it into the transform of the
// animated part in one level.
#pragma once

#include "animation/AnimationMember.h"
#include "core/Matrix4P.h"
#include "core/RefCount.h"
#include "core/RefString.h"

#include <cstdint>

class ParamEntry;
class SerializeBinStream;

class AnimationType : public RefCount
{
public:
  // The kinds; the binary form stores the value.
  enum TypeId : int32_t
  {
    TypeRotation = 0,
    TypeRotationX = 1,
    TypeRotationY = 2,
    TypeRotationZ = 3,
    TypeTranslation = 4,
    TypeTranslationX = 5,
    TypeTranslationY = 6,
    TypeTranslationZ = 7,
    TypeDirect = 8,
    TypeHide = 9,
    NTypeIds = 10,
  };
  // How source values outside minValue..maxValue are folded back.
  enum SourceAddress : int32_t
  {
    AddressClamp = 0,
    AddressLoop = 1,
    AddressMirror = 2,
  };

  AnimationType() = default;
  AnimationType(const AnimationType &) = delete;
  AnimationType &operator=(const AnimationType &) = delete;

  // Reads the type from its config class (common keys, then the kind's own).
  virtual void Load(const ParamEntry &cls);
  // Binds the type to one loaded level of model.
  virtual void InitLevel(IAnimationModel &model, int32_t level) = 0;
  // The level goes away; the binding stays until the level loads again.
  virtual void DeinitLevel(IAnimationModel &model, int32_t level) { (void)model, (void)level; }
  // Bytes the type object takes.
  virtual int32_t GetObjectSize() const = 0;
  // The member's index in the level (the bone on skinned models); -1 when unbound.
  virtual int32_t GetSelection(int32_t level) const = 0;
  // The transform of the animated part in level for the source value.
  virtual Matrix4P GetMatrix(int32_t level, float value) const = 0;
  // The centre in the level, and the centre of the lowest bound level; here "No center
  // supported" and zero.
  virtual Vector3P GetCenterInLevel(int32_t level) const;
  virtual Vector3P GetCenter() const;
  // Reads (after the type id, read by the factory) or writes (type id first) the record.
  virtual void SerializeBin(SerializeBinStream &f);
  // Reads or writes the member's part of one level record.
  virtual void SerializeLevelBin(SerializeBinStream &f, int32_t level) = 0;
  virtual TypeId GetTypeId() const = 0;
  // The model was turned by 180 degrees about its vertical axis.
  virtual void MirrorAxes(IAnimationModel &model) = 0;

  // The source value folded by sourceAddress, held in the phase window (a value that is not
  // a number becomes phaseBeg) and mapped from minValue..maxValue onto out0..out1, clamped.
  float GetParam(float value, float out0, float out1) const;

  const RefString &GetName() const { return _name; }
  const RefString &GetSource() const { return _source; }
  float GetPhaseBeg() const { return _phaseBeg; }
  float GetPhaseEnd() const { return _phaseEnd; }
  float GetMinValue() const { return _minValue; }
  float GetMaxValue() const { return _maxValue; }
  int32_t GetSourceAddress() const { return _sourceAddress; }
  // Sets the common fields (tests and tools that build types without config).
  void SetRange(float minValue, float maxValue, float phaseBeg, float phaseEnd, int32_t sourceAddress);
  void SetName(const char *name) { _name = name; }

protected:
  RefString _name;   // the config class the type was read from
  RefString _source; // the animation source that drives it; empty when none given
  float _phaseBeg = 0;
  float _phaseEnd = 1;
  float _minValue = 0;
  float _maxValue = 1;
  int32_t _sourceAddress = AddressClamp;
};

// What the rotation and translation types share: the member bound to the levels, to which
// the binding, centres, level streams and mirroring are passed on.
template <class CenterAxisMember>
class AnimationCenterAxisType : public AnimationType
{
public:
  void InitLevel(IAnimationModel &model, int32_t level) override { _anim.InitLevelDef(model, level); }
  int32_t GetSelection(int32_t level) const override { return _anim.GetIndex(level); }
  Vector3P GetCenterInLevel(int32_t level) const override { return _anim.GetCenterInLevel(level); }
  Vector3P GetCenter() const override { return _anim.GetCenter(); }
  void SerializeLevelBin(SerializeBinStream &f, int32_t level) override { _anim.SerializeLevelBin(f, level); }
  void MirrorAxes(IAnimationModel &model) override { _anim.MirrorAxes(model); }

  CenterAxisMember &Member() { return _anim; }
  const CenterAxisMember &Member() const { return _anim; }

protected:
  CenterAxisMember _anim;
};

// A turn about the line through the level's centre along its axis.
class AnimationRotationType : public AnimationCenterAxisType<AnimationRotation>
{
public:
  void Load(const ParamEntry &cls) override;
  int32_t GetObjectSize() const override { return int32_t(sizeof(*this)); }
  Matrix4P GetMatrix(int32_t level, float value) const override;
  void SerializeBin(SerializeBinStream &f) override;
  TypeId GetTypeId() const override { return TypeRotation; }

  void SetAngles(float angle0, float angle1) { _angle0 = angle0, _angle1 = angle1; }
  float GetAngle0() const { return _angle0; }
  float GetAngle1() const { return _angle1; }

protected:
  float _angle0 = 0; // radians at minValue
  float _angle1 = 0; // radians at maxValue
};

// The turns about one of the model's axes through the level's centre.
class AnimationRotationAxisAlignedBaseType : public AnimationRotationType
{
public:
  void Load(const ParamEntry &cls) override;
  // The turn in radians for the source value.
  float GetAmount(float value) const { return GetParam(value, _angle0, _angle1); }
};

// An axis-aligned kind: Base's member moves by Base's amount for the value through Move.
template <class Base, auto Move, AnimationType::TypeId Id>
class AnimationAxisAlignedType : public Base
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof(*this)); }
  Matrix4P GetMatrix(int32_t level, float value) const override
  {
    Matrix4P out;
    (this->_anim.*Move)(out, this->GetAmount(value), level);
    return out;
  }
  AnimationType::TypeId GetTypeId() const override { return Id; }
};

template <void (AnimationRotation::*Rotate)(Matrix4P &, float, int32_t) const, AnimationType::TypeId Id>
using AnimationRotationAxisAlignedType =
    AnimationAxisAlignedType<AnimationRotationAxisAlignedBaseType, Rotate, Id>;

class AnimationRotationXType
    : public AnimationRotationAxisAlignedType<&AnimationRotation::GetRotationX, AnimationType::TypeRotationX>
{
};
class AnimationRotationYType
    : public AnimationRotationAxisAlignedType<&AnimationRotation::GetRotationY, AnimationType::TypeRotationY>
{
};
class AnimationRotationZType
    : public AnimationRotationAxisAlignedType<&AnimationRotation::GetRotationZ, AnimationType::TypeRotationZ>
{
};

// A move by the level's axis vector times the output.
class AnimationTranslationType : public AnimationCenterAxisType<AnimationTranslation>
{
public:
  void Load(const ParamEntry &cls) override;
  int32_t GetObjectSize() const override { return int32_t(sizeof(*this)); }
  Matrix4P GetMatrix(int32_t level, float value) const override;
  void SerializeBin(SerializeBinStream &f) override;
  TypeId GetTypeId() const override { return TypeTranslation; }

  void SetOffsets(float offset0, float offset1) { _offset0 = offset0, _offset1 = offset1; }
  float GetOffset0() const { return _offset0; }
  float GetOffset1() const { return _offset1; }

protected:
  float _offset0 = 0; // multiples of the level's axis at minValue
  float _offset1 = 0; // and at maxValue
};

// The moves along one of the model's axes by the folded and windowed source value itself.
class AnimationTranslationAxisAlignedBaseType : public AnimationTranslationType
{
public:
  void Load(const ParamEntry &cls) override;
  // The move for the source value: the folded and windowed value itself.
  float GetAmount(float value) const { return GetParam(value, _minValue, _maxValue); }
};

template <void (AnimationTranslation::*Move)(Matrix4P &, float, int32_t) const, AnimationType::TypeId Id>
using AnimationTranslationAxisAlignedType =
    AnimationAxisAlignedType<AnimationTranslationAxisAlignedBaseType, Move, Id>;

class AnimationTranslationXType
    : public AnimationTranslationAxisAlignedType<&AnimationTranslation::GetTranslationX,
                                                 AnimationType::TypeTranslationX>
{
};
class AnimationTranslationYType
    : public AnimationTranslationAxisAlignedType<&AnimationTranslation::GetTranslationY,
                                                 AnimationType::TypeTranslationY>
{
};
class AnimationTranslationZType
    : public AnimationTranslationAxisAlignedType<&AnimationTranslation::GetTranslationZ,
                                                 AnimationType::TypeTranslationZ>
{
};

// A turn about a line given in model space and a move along it ("direct").
class AnimationGenericType : public AnimationType
{
public:
  void Load(const ParamEntry &cls) override;
  void InitLevel(IAnimationModel &model, int32_t level) override { _anim.InitLevel(model, level); }
  int32_t GetObjectSize() const override { return int32_t(sizeof(*this)); }
  int32_t GetSelection(int32_t level) const override { return _anim.GetIndex(level); }
  Matrix4P GetMatrix(int32_t level, float value) const override;
  // "No center for generic matrix animation" on every call, and zero.
  Vector3P GetCenterInLevel(int32_t level) const override;
  Vector3P GetCenter() const override;
  void SerializeBin(SerializeBinStream &f) override;
  void SerializeLevelBin(SerializeBinStream &f, int32_t level) override { _anim.SerializeLevelBin(f, level); }
  TypeId GetTypeId() const override { return TypeDirect; }
  void MirrorAxes(IAnimationModel &model) override;

  Animation &Member() { return _anim; }
  const Animation &Member() const { return _anim; }
  void SetAxis(const Vector3P &axisPos, const Vector3P &axisDir, float angle, float axisOffset)
  {
    _axisPos = axisPos, _axisDir = axisDir, _angle = angle, _axisOffset = axisOffset;
  }
  const Vector3P &GetAxisPos() const { return _axisPos; }
  const Vector3P &GetAxisDir() const { return _axisDir; }
  float GetAngle() const { return _angle; }
  float GetAxisOffset() const { return _axisOffset; }

private:
  Animation _anim;
  Vector3P _axisPos;      // a point of the axis, model space
  Vector3P _axisDir;      // the axis direction
  float _angle = 0;       // radians at output 1
  float _axisOffset = 0;  // move along the axis at output 1
};

// Hides the part (the zero transform) from an output value on.
class AnimationHideType : public AnimationType
{
public:
  void Load(const ParamEntry &cls) override;
  void InitLevel(IAnimationModel &model, int32_t level) override { _anim.InitLevel(model, level); }
  int32_t GetObjectSize() const override { return int32_t(sizeof(*this)); }
  int32_t GetSelection(int32_t level) const override { return _anim.GetIndex(level); }
  Matrix4P GetMatrix(int32_t level, float value) const override;
  void SerializeBin(SerializeBinStream &f) override;
  void SerializeLevelBin(SerializeBinStream &f, int32_t level) override { _anim.SerializeLevelBin(f, level); }
  TypeId GetTypeId() const override { return TypeHide; }
  void MirrorAxes(IAnimationModel &model) override { (void)model; }

  Animation &Member() { return _anim; }
  const Animation &Member() const { return _anim; }
  void SetHideValue(float hideValue) { _hideValue = hideValue; }
  float GetHideValue() const { return _hideValue; }

private:
  float _hideValue = 0; // output value from which the part is hidden
  Animation _anim;
};

// A new empty type of the kind (its member empty); null for an id outside 0..9.
AnimationType *NewAnimationType(int32_t typeId);
