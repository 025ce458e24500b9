#include "animation/AnimationMember.h"

#include "animation/Skeleton.h"
#include "core/AppFrameFunctions.h"
#include "files/SerializeBinStream.h"

#include <cmath>

InternedString InternLowerCase(const char *text)
{
  if (!text || !*text)
    return InternedString();
  bool upper = false;
  for (const char *c = text; *c; c++)
    upper |= *c >= 'A' && *c <= 'Z';
  if (!upper)
    return InternedString(text);
  AutoArray<char> lower;
  for (const char *c = text; *c; c++)
    lower.Add(*c >= 'A' && *c <= 'Z' ? char(*c - 'A' + 'a') : *c);
  lower.Add(0);
  return InternedString(lower.Data());
}

namespace AnimationMemberFile
{

// The selection of that name (else alt) in view, ignoring case; -1 when absent or view null.
int32_t FindIn(const ISelectionLevel *view, const InternedString &name, const InternedString &alt)
{
  if (!view)
    return -1;
  int32_t found = FindSelectionIgnoringCase(*view, name.Text());
  return found >= 0 ? found : FindSelectionIgnoringCase(*view, alt.Text());
}

// The axis selection looked up for a binding: in the memory level when asked (and there is
// one), else in the level itself and then in the memory level. A level found in itself
// stays held until the lookup goes; the memory level is read without holding it.
class AxisSelection
{
  IAnimationModel &_model;
  int32_t _locked = -1; // the level held, -1 none

public:
  const ISelectionLevel *_view = nullptr; // the level the selection was found in
  int32_t _selection = -1;                // its index there, -1 when not found

  AxisSelection(IAnimationModel &model, int32_t level, bool memory, const InternedString &name,
                const InternedString &alt)
      : _model(model)
  {
    bool hasMemory = model.AnimMemoryLevel() >= 0;
    if (!(memory && hasMemory))
    {
      const ISelectionLevel *view = model.AnimLockLevel(level);
      _locked = level;
      int32_t found = FindIn(view, name, alt);
      if (found >= 0)
      {
        _view = view, _selection = found;
        return;
      }
      Release();
      if (!hasMemory)
        return;
    }
    const ISelectionLevel *memoryView = model.AnimMemoryLevelView();
    int32_t found = FindIn(memoryView, name, alt);
    if (found >= 0)
      _view = memoryView, _selection = found;
  }
  ~AxisSelection() { Release(); }
  AxisSelection(const AxisSelection &) = delete;
  AxisSelection &operator=(const AxisSelection &) = delete;

  const NamedSelection *Selection() const { return _selection >= 0 ? _view->SelectionAt(_selection) : nullptr; }
  // The position of the i-th point of the selection; zero for a vertex outside the level.
  Vector3P Point(int32_t i) const
  {
    int32_t vertex = Selection()->Points()[i];
    return vertex < _view->SelectionVertexCount() ? _view->SelectionVertexPosition(vertex) : Vector3P();
  }

private:
  void Release()
  {
    if (_locked >= 0)
      _model.AnimUnlockLevel(_locked);
    _locked = -1;
  }
};

// The position of the first point of the named selection name in view; zero when the
// selection is missing or has no point (the latter reported).
Vector3P PointPosition(const ISelectionLevel &view, const InternedString &name)
{
  int32_t selection = FindSelectionIgnoringCase(view, name.Text());
  if (selection < 0)
    return Vector3P();
  const NamedSelection *sel = view.SelectionAt(selection);
  if (!sel || sel->Points().Size() == 0)
  {
    ReportLine("No point in selection %s.", name.Text());
    return Vector3P();
  }
  int32_t vertex = sel->Points()[0];
  return vertex < view.SelectionVertexCount() ? view.SelectionVertexPosition(vertex) : Vector3P();
}

// Where the begin and end points of an oriented axis are read: the memory level when the
// memory flag is set (none when the model has none), else the level itself, held.
class PointLevel
{
  IAnimationModel &_model;
  int32_t _locked = -1;

public:
  const ISelectionLevel *_view = nullptr;

  PointLevel(IAnimationModel &model, int32_t level, bool memory) : _model(model)
  {
    if (memory)
    {
      if (model.AnimMemoryLevel() >= 0)
        _view = model.AnimMemoryLevelView();
      return;
    }
    _view = model.AnimLockLevel(level);
    _locked = level;
  }
  ~PointLevel()
  {
    if (_locked >= 0)
      _model.AnimUnlockLevel(_locked);
  }
  PointLevel(const PointLevel &) = delete;
  PointLevel &operator=(const PointLevel &) = delete;
};

// "Error: level %f of model %s doesn't have axis %s properly defined" for a rotation whose
// two axis points coincide.
void ReportBadAxis(IAnimationModel &model, int32_t level, const InternedString &selection)
{
  ReportLine("Error: level %f of model %s doesn't have axis %s properly defined", double(model.AnimResolution(level)),
             model.AnimModelName(), selection.Text());
}

// A rotation's unit axis from two points; (1, 0, 0) with the report when they coincide.
Vector3P RotationAxis(IAnimationModel &model, int32_t level, const InternedString &selection, const Vector3P &from,
                      const Vector3P &to)
{
  Vector3P d = to - from;
  if (d.SquareSize() > 0)
    return d.Normalized();
  ReportBadAxis(model, level, selection);
  return Vector3P(1, 0, 0);
}

// Mirrors x and z of a vector (the model turned about its vertical axis).
Vector3P MirrorXZ(const Vector3P &v) { return Vector3P(-v.x, v.y, -v.z); }

} // namespace AnimationMemberFile


// ---- Lookups ----

int32_t FindNamedSelInLevel(IAnimationModel &model, int32_t level, const InternedString &name,
                            const InternedString &alt, RefString *found)
{
  if (!*name.Text() && !*alt.Text())
    return -1;
  AnimationLevelLock lock(model, level);
  int32_t selection = AnimationMemberFile::FindIn(lock.View(), name, alt);
  if (selection >= 0 && found)
    if (const NamedSelection *sel = lock.View()->SelectionAt(selection))
      *found = sel->GetName();
  return selection;
}

bool HasAxisSelection(IAnimationModel &model, int32_t level, const InternedString &name, bool memory)
{
  if (!*name.Text())
    return false;
  if (memory)
  {
    if (model.AnimMemoryLevel() < 0)
      return false;
    const ISelectionLevel *view = model.AnimMemoryLevelView();
    return view && FindSelectionIgnoringCase(*view, name.Text()) >= 0;
  }
  AnimationLevelLock lock(model, level);
  return lock.View() && FindSelectionIgnoringCase(*lock.View(), name.Text()) >= 0;
}

bool GetAxisPoints(IAnimationModel &model, int32_t level, bool memory, const InternedString &axis,
                   const InternedString &axis2, Vector3P &first, Vector3P &second)
{
  AnimationMemberFile::AxisSelection found(model, level, memory, axis, axis2);
  const NamedSelection *selection = found.Selection();
  if (!selection)
  {
    ReportLine("Missing axis in model %s:%s, axis %s", model.AnimModelName(), model.AnimLevelName(level).Text(),
               axis.Text());
    return false;
  }
  int32_t n = selection->Points().Size();
  if (n < 2)
  {
    ReportLine("Axis has less than two points, in model %s:%s, sel %s", model.AnimModelName(),
               model.AnimLevelName(level).Text(), axis.Text());
    first = n > 0 ? found.Point(0) : Vector3P();
    second = first + Vector3P(0.001f, 0, 0);
    return true;
  }
  first = found.Point(0);
  second = found.Point(1);
  float best = (second - first).SquareSize();
  for (int32_t i = 2; i < n; i++)
  {
    Vector3P p = found.Point(i);
    float d = (p - first).SquareSize();
    if (d > best)
      best = d, second = p;
  }
  return true;
}

Vector3P GetSelectionCenter(const ISelectionLevel &level, int32_t selection)
{
  const NamedSelection *sel = selection >= 0 ? level.SelectionAt(selection) : nullptr;
  int32_t n = sel ? sel->Points().Size() : 0;
  if (n == 0)
    return Vector3P();
  Vector3P sum;
  for (int32_t i = 0; i < n; i++)
  {
    int32_t vertex = sel->Points()[i];
    if (vertex < level.SelectionVertexCount())
      sum += level.SelectionVertexPosition(vertex);
  }
  return sum * (1.0f / float(n));
}

// ---- Definitions ----

void AnimationRotationAxisDef::InitLevel(AnimationRotation &anim, IAnimationModel &model, int32_t level)
{
  anim.InitLevelAxis(model, level, *this);
}

bool AnimationRotationAxisDef::IsPresentInLevel(IAnimationModel &model, int32_t level) const
{
  return HasAxisSelection(model, level, _axis, _memory) || HasAxisSelection(model, level, _axis2, _memory);
}

void AnimationRotationOrientedAxisDef::InitLevel(AnimationRotation &anim, IAnimationModel &model, int32_t level)
{
  anim.InitLevelOrientedAxis(model, level, *this);
}

bool AnimationRotationOrientedAxisDef::IsPresentInLevel(IAnimationModel &model, int32_t level) const
{
  return HasAxisSelection(model, level, _begin, _memory) && HasAxisSelection(model, level, _end, _memory);
}

void AnimationRotationAxisAlignedAxisDef::InitLevel(AnimationRotation &anim, IAnimationModel &model, int32_t level)
{
  anim.InitLevelAxisAligned(model, level, *this);
}

bool AnimationRotationAxisAlignedAxisDef::IsPresentInLevel(IAnimationModel &model, int32_t level) const
{
  return HasAxisSelection(model, level, _axis, _memory) || HasAxisSelection(model, level, _axis2, _memory);
}

void AnimationTranslationAxisDef::InitLevel(AnimationTranslation &anim, IAnimationModel &model, int32_t level)
{
  anim.InitLevelAxis(model, level, *this);
}

bool AnimationTranslationAxisDef::IsPresentInLevel(IAnimationModel &model, int32_t level) const
{
  return HasAxisSelection(model, level, _axis, _memory) || HasAxisSelection(model, level, _axis2, _memory);
}

void AnimationTranslationOrientedAxisDef::InitLevel(AnimationTranslation &anim, IAnimationModel &model, int32_t level)
{
  anim.InitLevelOrientedAxis(model, level, *this);
}

bool AnimationTranslationOrientedAxisDef::IsPresentInLevel(IAnimationModel &model, int32_t level) const
{
  return HasAxisSelection(model, level, _begin, _memory) && HasAxisSelection(model, level, _end, _memory);
}

void AnimationTranslationAxisAlignedAxisDef::InitLevel(AnimationTranslation &anim, IAnimationModel &model,
                                                       int32_t level)
{
  anim.InitLevelAxisAligned(model, level, *this);
}

bool AnimationTranslationAxisAlignedAxisDef::IsPresentInLevel(IAnimationModel &model, int32_t level) const
{
  (void)model, (void)level;
  return true;
}

// ---- AnimationBase ----

AnimationBase::AnimationBase() { ResetIndices(); }

int32_t AnimationBase::FindBone(IAnimationModel &model, int32_t level) const
{
  (void)level;
  const AnimationDef *def = GetDef();
  const Skeleton *skeleton = model.AnimSkeleton();
  if (!def || !skeleton)
    return -1;
  int32_t bone = skeleton->FindBone(def->_selection);
  if (bone < 0 && *def->_altSelection.Text())
    bone = skeleton->FindBone(def->_altSelection);
  return bone;
}

void AnimationBase::SerializeLevelBin(SerializeBinStream &f, int32_t level) { TransferIndex(f, level); }

int32_t AnimationBase::TransferIndex(SerializeBinStream &f, int32_t level)
{
  if (f.GetVersion() <= 31)
  {
    int32_t obsolete = -1;
    f.Transfer(obsolete);
  }
  int32_t index = GetIndex(level);
  f.Transfer(index);
  if (f.IsLoading())
  {
    index = index < 0 || f.GetError() != 0 ? -1 : index;
    SetIndex(level, index);
  }
  return index;
}

void AnimationBase::TransferCenterAxis(SerializeBinStream &f, Vector3P &center, Vector3P &axis)
{
  f.Transfer(center.x), f.Transfer(center.y), f.Transfer(center.z);
  f.Transfer(axis.x), f.Transfer(axis.y), f.Transfer(axis.z);
}

void AnimationBase::InitLevel(IAnimationModel &model, int32_t level)
{
  if (!ValidLevel(level) || model.AnimKind() != AnimTypeHardware)
    return;
  const AnimationDef *def = GetDef();
  RefString name;
  int32_t selection = def ? FindNamedSelInLevel(model, level, def->_selection, def->_altSelection, &name) : -1;
  if (selection >= 0)
  {
    const Skeleton *skeleton = model.AnimSkeleton();
    _index[level] = skeleton ? skeleton->FindBone(InternedString(name.Text())) : -1;
  }
  else
    _index[level] = FindBone(model, level);
}

int32_t AnimationBase::FindSelection(IAnimationModel &model, int32_t level) const
{
  const AnimationDef *def = GetDef();
  return def ? FindNamedSelInLevel(model, level, def->_selection, def->_altSelection) : -1;
}

void AnimationBase::ResetIndices()
{
  for (int32_t &index : _index)
    index = -1;
}

// ---- Animation ----

void Animation::SetSelectionNames(const char *selection, const char *alt)
{
  _def._selection = InternLowerCase(selection);
  _def._altSelection = InternLowerCase(alt);
}

void Animation::ResetAndSetSelectionNames(const char *selection, const char *alt)
{
  ResetIndices();
  SetSelectionNames(selection, alt);
}

// ---- AnimationCenterAxis ----

namespace AnimationMemberFile
{

// A definition of the axis kinds with its names lower-cased and interned.
template <class AxisDef>
AxisDef *NewAxisDef(const char *selection, const char *alt, const char *axis, const char *axis2, bool memory)
{
  auto *def = new AxisDef();
  def->_selection = InternLowerCase(selection);
  def->_altSelection = InternLowerCase(alt);
  def->_axis = InternLowerCase(axis);
  def->_axis2 = InternLowerCase(axis2);
  def->_memory = memory;
  return def;
}

// A definition of the oriented-axis kinds with its names lower-cased and interned.
template <class OrientedDef>
OrientedDef *NewOrientedAxisDef(const char *selection, const char *begin, const char *end, bool memory)
{
  auto *def = new OrientedDef();
  def->_selection = InternLowerCase(selection);
  def->_begin = InternLowerCase(begin);
  def->_end = InternLowerCase(end);
  def->_memory = memory;
  return def;
}

} // namespace AnimationMemberFile

template <class Def>
int32_t AnimationCenterAxis<Def>::FindBone(IAnimationModel &model, int32_t level) const
{
  int32_t bone = AnimationBase::FindBone(model, level);
  if (bone >= 0 && !_def->IsPresentInLevel(model, level))
    return -1;
  return bone;
}

template <class Def>
void AnimationCenterAxis<Def>::SerializeLevelBin(SerializeBinStream &f, int32_t level)
{
  if (TransferIndex(f, level) < 0)
    return;
  Vector3P center = ValidLevel(level) ? _center[level] : Vector3P();
  Vector3P axis = ValidLevel(level) ? _axis[level] : Vector3P();
  TransferCenterAxis(f, center, axis);
  SetCenterAxis(level, center, axis);
}

template <class Def>
void AnimationCenterAxis<Def>::MirrorAxes(IAnimationModel &model)
{
  int32_t n = model.AnimLevelCount();
  for (int32_t level = 0; level < n && level < MaxAnimationLevels; level++)
    if (_index[level] >= 0)
      _center[level] = AnimationMemberFile::MirrorXZ(_center[level]), _axis[level] = AnimationMemberFile::MirrorXZ(_axis[level]);
}

template <class Def>
Vector3P AnimationCenterAxis<Def>::GetCenterInLevel(int32_t level) const
{
  return GetIndex(level) >= 0 ? _center[level] : GetCenter();
}

template <class Def>
Vector3P AnimationCenterAxis<Def>::GetCenter() const
{
  for (int32_t level = 0; level < MaxAnimationLevels; level++)
    if (_index[level] >= 0)
      return _center[level];
  return Vector3P();
}

template class AnimationCenterAxis<AnimationRotationDef>;
template class AnimationCenterAxis<AnimationTranslationDef>;

// ---- AnimationRotation ----

void AnimationRotation::SetAxisDef(const char *selection, const char *alt, const char *axis, const char *axis2,
                                   bool memory)
{
  ReplaceDef(AnimationMemberFile::NewAxisDef<AnimationRotationAxisDef>(selection, alt, axis, axis2, memory));
}

void AnimationRotation::SetOrientedAxisDef(const char *selection, const char *begin, const char *end, bool memory)
{
  ReplaceDef(AnimationMemberFile::NewOrientedAxisDef<AnimationRotationOrientedAxisDef>(selection, begin, end, memory));
}

void AnimationRotation::SetAxisAlignedAxisDef(const char *selection, const char *alt, const char *axis,
                                              const char *axis2, bool memory)
{
  ReplaceDef(AnimationMemberFile::NewAxisDef<AnimationRotationAxisAlignedAxisDef>(selection, alt, axis, axis2, memory));
}

void AnimationRotation::InitLevelDef(IAnimationModel &model, int32_t level)
{
  if (_def && ValidLevel(level))
    _def->InitLevel(*this, model, level);
}

void AnimationRotation::InitLevelAxis(IAnimationModel &model, int32_t level, const AnimationRotationAxisDef &def)
{
  InitLevel(model, level);
  if (_index[level] < 0)
  {
    _center[level] = Vector3P(), _axis[level] = Vector3P(0, 0, 1);
    return;
  }
  Vector3P first, second;
  if (!GetAxisPoints(model, level, def._memory, def._axis, def._axis2, first, second))
  {
    _center[level] = Vector3P(), _axis[level] = Vector3P(1, 0, 0);
    return;
  }
  _center[level] = first;
  _axis[level] = AnimationMemberFile::RotationAxis(model, level, def._selection, first, second);
}

void AnimationRotation::InitLevelOrientedAxis(IAnimationModel &model, int32_t level,
                                              const AnimationRotationOrientedAxisDef &def)
{
  InitLevel(model, level);
  _center[level] = Vector3P(), _axis[level] = Vector3P(0, 0, 1);
  if (FindNamedSelInLevel(model, level, def._selection, def._altSelection) < 0)
    return;
  AnimationMemberFile::PointLevel points(model, level, def._memory);
  if (!points._view)
    return;
  Vector3P begin = AnimationMemberFile::PointPosition(*points._view, def._begin);
  Vector3P end = AnimationMemberFile::PointPosition(*points._view, def._end);
  _center[level] = begin;
  _axis[level] = AnimationMemberFile::RotationAxis(model, level, def._selection, begin, end);
}

void AnimationRotation::InitLevelAxisAligned(IAnimationModel &model, int32_t level,
                                             const AnimationRotationAxisAlignedAxisDef &def)
{
  InitLevel(model, level);
  if (_index[level] < 0)
  {
    _center[level] = Vector3P(), _axis[level] = Vector3P(0, 0, 1);
    return;
  }
  _axis[level] = Vector3P(1, 0, 0);
  if (*def._axis.Text())
  {
    AnimationMemberFile::AxisSelection found(model, level, def._memory, def._axis, def._axis2);
    const NamedSelection *selection = found.Selection();
    if (!selection)
    {
      ReportLine("Missing axis in model %s:%s, sel %s, axis %s", model.AnimModelName(),
                 model.AnimLevelName(level).Text(), def._selection.Text(), def._axis.Text());
      _center[level] = Vector3P(), _axis[level] = Vector3P(0, 1, 0);
    }
    else if (selection->Points().Size() == 0)
    {
      ReportLine("Axis has no point in model %s:%s, sel %s", model.AnimModelName(), model.AnimLevelName(level).Text(),
                 def._axis.Text());
      _center[level] = Vector3P();
    }
    else
      _center[level] = GetSelectionCenter(*found._view, found._selection);
    return;
  }
  AnimationLevelLock lock(model, level);
  int32_t selection = AnimationMemberFile::FindIn(lock.View(), def._selection, def._altSelection);
  if (selection < 0)
  {
    ReportLine("Implicit axis selection missing %s:%s, sel %s", model.AnimModelName(),
               model.AnimLevelName(level).Text(), def._selection.Text());
    _center[level] = Vector3P();
    return;
  }
  _center[level] = GetSelectionCenter(*lock.View(), selection);
}

void AnimationRotation::GetRotation(Matrix4P &out, float angle, int32_t level) const
{
  if (GetIndex(level) < 0)
  {
    out = M4Identity;
    return;
  }
  const Vector3P &c = _center[level];
  const Vector3P &d = _axis[level];
  Vector3P up = std::fabs(d.DotProduct(Vector3P(0, 0, 1))) > 0.9f ? Vector3P(0, 1, 0) : Vector3P(0, 0, 1);
  Matrix4P frame;
  frame.SetDirectionAndUp(d, up);
  Matrix4P inverse;
  inverse.SetInvertRotation(frame);
  Matrix4P turn;
  turn.SetRotationZ(angle);
  Matrix4P toCenter, fromCenter;
  toCenter.SetTranslation(c);
  fromCenter.SetTranslation(-c);
  out = toCenter * frame * turn * inverse * fromCenter;
}

namespace AnimationMemberFile
{

// The turn by angle about the model axis that setRotation turns about, carried to the
// level's centre: T(c) · rotation · T(−c); the identity for an unbound level.
void RotateAboutCenter(const AnimationRotation &anim, void (Matrix4P::*setRotation)(float), Matrix4P &out,
                       float angle, int32_t level)
{
  if (anim.GetIndex(level) < 0)
  {
    out = M4Identity;
    return;
  }
  Matrix4P rotation;
  (rotation.*setRotation)(angle);
  const Vector3P &c = anim.Center(level);
  out = Matrix4P(rotation.Orientation(), c - rotation.Rotate(c));
}

} // namespace AnimationMemberFile

void AnimationRotation::GetRotationX(Matrix4P &out, float angle, int32_t level) const
{
  AnimationMemberFile::RotateAboutCenter(*this, &Matrix4P::SetRotationX, out, angle, level);
}

void AnimationRotation::GetRotationY(Matrix4P &out, float angle, int32_t level) const
{
  AnimationMemberFile::RotateAboutCenter(*this, &Matrix4P::SetRotationY, out, angle, level);
}

void AnimationRotation::GetRotationZ(Matrix4P &out, float angle, int32_t level) const
{
  AnimationMemberFile::RotateAboutCenter(*this, &Matrix4P::SetRotationZ, out, angle, level);
}

// ---- AnimationTranslation ----

void AnimationTranslation::SetAxisDef(const char *selection, const char *alt, const char *axis, const char *axis2,
                                      bool memory)
{
  ReplaceDef(AnimationMemberFile::NewAxisDef<AnimationTranslationAxisDef>(selection, alt, axis, axis2, memory));
}

void AnimationTranslation::SetOrientedAxisDef(const char *selection, const char *begin, const char *end, bool memory)
{
  ReplaceDef(
      AnimationMemberFile::NewOrientedAxisDef<AnimationTranslationOrientedAxisDef>(selection, begin, end, memory));
}

void AnimationTranslation::SetAxisAlignedAxisDef(const char *selection, const char *axis, bool memory)
{
  auto *def = new AnimationTranslationAxisAlignedAxisDef();
  def->_selection = InternLowerCase(selection);
  def->_axis = InternLowerCase(axis);
  def->_memory = memory;
  ReplaceDef(def);
}

void AnimationTranslation::InitLevelDef(IAnimationModel &model, int32_t level)
{
  if (_def && ValidLevel(level))
    _def->InitLevel(*this, model, level);
}

void AnimationTranslation::InitLevelAxis(IAnimationModel &model, int32_t level,
                                         const AnimationTranslationAxisDef &def)
{
  InitLevel(model, level);
  _center[level] = Vector3P(), _axis[level] = Vector3P();
  if (_index[level] < 0)
    return;
  Vector3P first, second;
  if (GetAxisPoints(model, level, def._memory, def._axis, def._axis2, first, second))
    _axis[level] = second - first;
}

void AnimationTranslation::InitLevelOrientedAxis(IAnimationModel &model, int32_t level,
                                                 const AnimationTranslationOrientedAxisDef &def)
{
  InitLevel(model, level);
  _center[level] = Vector3P(), _axis[level] = Vector3P();
  if (_index[level] < 0)
    return;
  AnimationMemberFile::PointLevel points(model, level, def._memory);
  if (points._view)
    _axis[level] = AnimationMemberFile::PointPosition(*points._view, def._end) - AnimationMemberFile::PointPosition(*points._view, def._begin);
}

void AnimationTranslation::InitLevelAxisAligned(IAnimationModel &model, int32_t level,
                                                const AnimationTranslationAxisAlignedAxisDef &def)
{
  InitLevel(model, level);
  _axis[level] = Vector3P();
  if (*def._axis.Text())
  {
    AnimationMemberFile::AxisSelection found(model, level, def._memory, def._axis, InternedString());
    const NamedSelection *selection = found.Selection();
    if (!selection)
      _center[level] = Vector3P();
    else if (selection->Points().Size() > 0)
      _center[level] = GetSelectionCenter(*found._view, found._selection);
    return;
  }
  AnimationLevelLock lock(model, level);
  int32_t selection = AnimationMemberFile::FindIn(lock.View(), def._selection, def._altSelection);
  if (selection < 0)
    _center[level] = Vector3P();
  else if (const NamedSelection *sel = lock.View()->SelectionAt(selection); sel && sel->Points().Size() > 0)
    _center[level] = GetSelectionCenter(*lock.View(), selection);
}

void AnimationTranslation::GetTranslation(Matrix4P &out, float offset, int32_t level) const
{
  if (GetIndex(level) < 0)
  {
    out = M4Identity;
    return;
  }
  out.SetTranslation(_axis[level] * offset);
}

void AnimationTranslation::GetTranslationX(Matrix4P &out, float offset, int32_t level) const
{
  (void)level;
  out.SetTranslation(Vector3P(offset, 0, 0));
}

void AnimationTranslation::GetTranslationY(Matrix4P &out, float offset, int32_t level) const
{
  (void)level;
  out.SetTranslation(Vector3P(0, offset, 0));
}

void AnimationTranslation::GetTranslationZ(Matrix4P &out, float offset, int32_t level) const
{
  (void)level;
  out.SetTranslation(Vector3P(0, 0, offset));
}

