// The binding of one model animation to the levels of its model: the axis definitions that
// say where a rotation's or translation's centre and axis come from (a named selection, two
// named points, or the average of a selection, in the level or in the memory level), and
// the member animations that keep, per level, the bone that carries the animated part and
// that level's centre and axis.
#pragma once

#include "animation/AnimationModel.h"
#include "core/AutoArray.h"
#include "core/InternedString.h"
#include "core/Matrix4P.h"
#include "core/Vector3P.h"

#include <cstdint>

class SerializeBinStream;
class AnimationRotation;
class AnimationTranslation;

// Entries of every per-level table: one per level of a model.
inline constexpr int32_t MaxAnimationLevels = 32;

// The text lower-cased (ASCII A-Z only) and interned; null and "" give the empty name.
InternedString InternLowerCase(const char *text);

// The names shared by every definition: the animated selection and the name tried when it
// is not found.
struct AnimationDef
{
  InternedString _selection;
  InternedString _altSelection;
};

// Where a rotation's centre and axis come from.
class AnimationRotationDef : public AnimationDef
{
public:
  virtual ~AnimationRotationDef() = default;
  // Binds the member to the level by the binding of this kind of definition.
  virtual void InitLevel(AnimationRotation &anim, IAnimationModel &model, int32_t level) = 0;
  // Whether the definition's axis can be found in the level.
  virtual bool IsPresentInLevel(IAnimationModel &model, int32_t level) const = 0;

  bool _memory = true; // the axis is looked up in the memory level
};

// A rotation about the line from the first point of an axis selection to its farthest point.
class AnimationRotationAxisDef : public AnimationRotationDef
{
public:
  void InitLevel(AnimationRotation &anim, IAnimationModel &model, int32_t level) override;
  bool IsPresentInLevel(IAnimationModel &model, int32_t level) const override;
  InternedString _axis;  // the axis selection
  InternedString _axis2; // tried when the axis selection is not found
};

// A rotation about the line from a begin point to an end point.
class AnimationRotationOrientedAxisDef : public AnimationRotationDef
{
public:
  void InitLevel(AnimationRotation &anim, IAnimationModel &model, int32_t level) override;
  bool IsPresentInLevel(IAnimationModel &model, int32_t level) const override;
  InternedString _begin;
  InternedString _end;
};

// A rotation about a model axis through the average point of the axis selection (or of the
// animated selection when the axis name is empty).
class AnimationRotationAxisAlignedAxisDef : public AnimationRotationDef
{
public:
  void InitLevel(AnimationRotation &anim, IAnimationModel &model, int32_t level) override;
  bool IsPresentInLevel(IAnimationModel &model, int32_t level) const override;
  InternedString _axis;
  InternedString _axis2;
};

// Where a translation's axis (the whole movement at output 1) comes from.
class AnimationTranslationDef : public AnimationDef
{
public:
  virtual ~AnimationTranslationDef() = default;
  virtual void InitLevel(AnimationTranslation &anim, IAnimationModel &model, int32_t level) = 0;
  virtual bool IsPresentInLevel(IAnimationModel &model, int32_t level) const = 0;

  bool _memory = true;
};

// A translation by the farthest point of an axis selection minus its first point.
class AnimationTranslationAxisDef : public AnimationTranslationDef
{
public:
  void InitLevel(AnimationTranslation &anim, IAnimationModel &model, int32_t level) override;
  bool IsPresentInLevel(IAnimationModel &model, int32_t level) const override;
  InternedString _axis;
  InternedString _axis2;
};

// A translation by the end point minus the begin point.
class AnimationTranslationOrientedAxisDef : public AnimationTranslationDef
{
public:
  void InitLevel(AnimationTranslation &anim, IAnimationModel &model, int32_t level) override;
  bool IsPresentInLevel(IAnimationModel &model, int32_t level) const override;
  InternedString _begin;
  InternedString _end;
};

// A translation along a model axis; the centre is the average of the axis selection (or of
// the animated selection).
class AnimationTranslationAxisAlignedAxisDef : public AnimationTranslationDef
{
public:
  void InitLevel(AnimationTranslation &anim, IAnimationModel &model, int32_t level) override;
  bool IsPresentInLevel(IAnimationModel &model, int32_t level) const override;
  InternedString _axis; // may be empty
};

// The named selection name (else alt) of the level, found ignoring case with the level held;
// -1 when both names are empty or neither is found. found receives the selection's name.
int32_t FindNamedSelInLevel(IAnimationModel &model, int32_t level, const InternedString &name,
                            const InternedString &alt, RefString *found = nullptr);
// Whether name is a named selection of the memory level (memory set) or of the level; false
// for an empty name, and with memory set on a model without a memory level.
bool HasAxisSelection(IAnimationModel &model, int32_t level, const InternedString &name, bool memory);
// The two points of an axis selection: the first point and the one farthest from it (the
// earliest of equally far points). False with a report when the selection is in neither the
// level nor the memory level; a selection of fewer than two points gives a second point
// 0.001 to the +x side of the first, with a report.
bool GetAxisPoints(IAnimationModel &model, int32_t level, bool memory, const InternedString &axis,
                   const InternedString &axis2, Vector3P &first, Vector3P &second);
// The mean position of the selection's points; zero when it has none.
Vector3P GetSelectionCenter(const ISelectionLevel &level, int32_t selection);

// The binding of one animation to the levels of one model: per level the bone (on skinned
// models) that carries the animated part, -1 when the level has none.
class AnimationBase
{
protected:
  int32_t _index[MaxAnimationLevels];

public:
  AnimationBase();
  virtual ~AnimationBase() = default;
  // The definition's names; null when there is none.
  virtual const AnimationDef *GetDef() const = 0;
  // The skeleton bone named like the selection (else the alternative); -1 without skeleton.
  virtual int32_t FindBone(IAnimationModel &model, int32_t level) const;
  // Reads or writes the level's index (and the centre and axis of rotations and translations).
  virtual void SerializeLevelBin(SerializeBinStream &f, int32_t level);
  // The model was turned by 180 degrees about its vertical axis; nothing here.
  virtual void MirrorAxes(IAnimationModel &model) { (void)model; }

  // The binding by names: on skinned models the bone of the level's selection, else FindBone.
  void InitLevel(IAnimationModel &model, int32_t level);
  // The index of the animation's named selection in the level, -1 when none.
  int32_t FindSelection(IAnimationModel &model, int32_t level) const;
  // The level's index; -1 for an unbound level or a level number outside 0..31.
  int32_t GetIndex(int32_t level) const { return ValidLevel(level) ? _index[level] : -1; }
  void SetIndex(int32_t level, int32_t index)
  {
    if (ValidLevel(level))
      _index[level] = index;
  }
  // Every level unbound.
  void ResetIndices();
  static bool ValidLevel(int32_t level) { return level >= 0 && level < MaxAnimationLevels; }

protected:
  // Reads or writes the level's index (after the obsolete word of streams up to version 31)
  // and answers it; a level number outside 0..31 is read over but not stored.
  int32_t TransferIndex(SerializeBinStream &f, int32_t level);
  // Reads or writes a centre and an axis.
  static void TransferCenterAxis(SerializeBinStream &f, Vector3P &center, Vector3P &axis);
};

// The member of the hide and direct kinds: bound by selection names only.
class Animation : public AnimationBase
{
  AnimationDef _def;

public:
  const AnimationDef *GetDef() const override { return &_def; }
  // Stores the names lower-cased and interned.
  void SetSelectionNames(const char *selection, const char *alt);
  // Unbinds every level, then stores the names.
  void ResetAndSetSelectionNames(const char *selection, const char *alt);
};

// What the rotation and translation members share: per level a centre and an axis, and the
// owned definition of kind Def that binds them.
template <class Def>
class AnimationCenterAxis : public AnimationBase
{
protected:
  Vector3P _center[MaxAnimationLevels];
  Vector3P _axis[MaxAnimationLevels];
  Def *_def = nullptr; // owned; null for types read from a binarized model

  // Takes over def, dropping the definition held before.
  void ReplaceDef(Def *def)
  {
    delete _def;
    _def = def;
  }

public:
  AnimationCenterAxis() = default;
  AnimationCenterAxis(const AnimationCenterAxis &) = delete;
  AnimationCenterAxis &operator=(const AnimationCenterAxis &) = delete;
  ~AnimationCenterAxis() override { delete _def; }

  const AnimationDef *GetDef() const override { return _def; }
  // The bone of the names, -1 when the definition is not present in the level.
  int32_t FindBone(IAnimationModel &model, int32_t level) const override;
  void SerializeLevelBin(SerializeBinStream &f, int32_t level) override;
  // Centres and axes of the bound levels lose the sign of x and z.
  void MirrorAxes(IAnimationModel &model) override;

  // The level's centre; an unbound level takes that of the lowest bound one (zero if none).
  Vector3P GetCenterInLevel(int32_t level) const;
  // The centre of the lowest bound level, zero when none.
  Vector3P GetCenter() const;

  const Vector3P &Center(int32_t level) const { return _center[level]; }
  const Vector3P &Axis(int32_t level) const { return _axis[level]; }
  void SetCenterAxis(int32_t level, const Vector3P &center, const Vector3P &axis)
  {
    if (ValidLevel(level))
      _center[level] = center, _axis[level] = axis;
  }
};

extern template class AnimationCenterAxis<AnimationRotationDef>;
extern template class AnimationCenterAxis<AnimationTranslationDef>;

// The member of the rotation kinds: per level a centre on the axis and the axis direction.
class AnimationRotation : public AnimationCenterAxis<AnimationRotationDef>
{
public:
  // Definition setters: each replaces the definition held before.
  void SetAxisDef(const char *selection, const char *alt, const char *axis, const char *axis2, bool memory);
  void SetOrientedAxisDef(const char *selection, const char *begin, const char *end, bool memory);
  void SetAxisAlignedAxisDef(const char *selection, const char *alt, const char *axis, const char *axis2,
                             bool memory);
  const AnimationRotationDef *GetRotationDef() const { return _def; }

  // Binds the level through the definition; nothing without one.
  void InitLevelDef(IAnimationModel &model, int32_t level);
  // The bindings of the three definitions.
  void InitLevelAxis(IAnimationModel &model, int32_t level, const AnimationRotationAxisDef &def);
  void InitLevelOrientedAxis(IAnimationModel &model, int32_t level, const AnimationRotationOrientedAxisDef &def);
  void InitLevelAxisAligned(IAnimationModel &model, int32_t level, const AnimationRotationAxisAlignedAxisDef &def);

  // The turn by angle (radians) about the level's axis through its centre; the identity for
  // an unbound level.
  void GetRotation(Matrix4P &out, float angle, int32_t level) const;
  // The turn by angle about the model's x, y or z axis through the level's centre.
  void GetRotationX(Matrix4P &out, float angle, int32_t level) const;
  void GetRotationY(Matrix4P &out, float angle, int32_t level) const;
  void GetRotationZ(Matrix4P &out, float angle, int32_t level) const;
};

// The member of the translation kinds: per level the whole movement at output 1 (the axis)
// and a centre.
class AnimationTranslation : public AnimationCenterAxis<AnimationTranslationDef>
{
public:
  void SetAxisDef(const char *selection, const char *alt, const char *axis, const char *axis2, bool memory);
  void SetOrientedAxisDef(const char *selection, const char *begin, const char *end, bool memory);
  void SetAxisAlignedAxisDef(const char *selection, const char *axis, bool memory);
  const AnimationTranslationDef *GetTranslationDef() const { return _def; }

  void InitLevelDef(IAnimationModel &model, int32_t level);
  void InitLevelAxis(IAnimationModel &model, int32_t level, const AnimationTranslationAxisDef &def);
  void InitLevelOrientedAxis(IAnimationModel &model, int32_t level, const AnimationTranslationOrientedAxisDef &def);
  void InitLevelAxisAligned(IAnimationModel &model, int32_t level, const AnimationTranslationAxisAlignedAxisDef &def);

  // The move by the level's axis times offset; the identity for an unbound level.
  void GetTranslation(Matrix4P &out, float offset, int32_t level) const;
  // The move by offset along the model's x, y or z axis (the level plays no part).
  void GetTranslationX(Matrix4P &out, float offset, int32_t level) const;
  void GetTranslationY(Matrix4P &out, float offset, int32_t level) const;
  void GetTranslationZ(Matrix4P &out, float offset, int32_t level) const;
};
