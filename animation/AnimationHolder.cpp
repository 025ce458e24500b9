#include "animation/AnimationHolder.h"

#include "animation/Skeleton.h"
#include "config/ParamEntry.h"
#include "config/ParamEntryHandle.h"
#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"
#include "files/LSError.h"
#include "files/QIStream.h"
#include "files/SerializeBinStream.h"

namespace AnimationHolderFile
{

// The "type" values in the order they are compared, with the kind each creates (-1:
// "disabled", nothing is created).
struct TypeName
{
  const char *_name;
  int32_t _typeId;
};
constexpr TypeName TypeNames[] = {
    {"disabled", -1},
    {"rotation", AnimationType::TypeRotation},
    {"rotationX", AnimationType::TypeRotationX},
    {"rotationY", AnimationType::TypeRotationY},
    {"rotationZ", AnimationType::TypeRotationZ},
    {"translation", AnimationType::TypeTranslation},
    {"translationX", AnimationType::TypeTranslationX},
    {"translationY", AnimationType::TypeTranslationY},
    {"translationZ", AnimationType::TypeTranslationZ},
    {"direct", AnimationType::TypeDirect},
    {"hide", AnimationType::TypeHide},
};

// The fewest bytes a type record takes: the id, two empty strings, four floats and the
// folding, and two floats of kind fields (the hide kind's one float is not less than 4).
constexpr int64_t MinTypeRecordBytes = 4 + 1 + 1 + 16 + 4 + 4;

// Bytes left to read in the stream.
int64_t BytesLeft(const SerializeBinStream &f)
{
  const QIStream *in = f.GetLoadStream();
  int64_t left = in ? in->GetDataSize() - in->TellG() : 0;
  return left > 0 ? left : 0;
}

// Whether a read went past the end of the data (the value read is then not the data's).
bool ReadPastEnd(const SerializeBinStream &f)
{
  const QIStream *in = f.GetLoadStream();
  return f.GetError() != 0 || (in && in->Eof());
}

// Reads a count of a holder block and checks it against cap and the data left (each
// counted element taking at least bytesEach bytes). A bad count logs one line and fails
// the stream.
bool ReadCount(SerializeBinStream &f, int32_t &count, int64_t cap, int64_t bytesEach, const char *what)
{
  // Fewer than four bytes left: the count stays -1.
  count = -1;
  if (BytesLeft(f) >= 4)
    f.Transfer(count);
  if (!ReadPastEnd(f) && count >= 0 && count <= cap && int64_t(count) * bytesEach <= BytesLeft(f))
    return true;
  LogLine("Bad animation block: %s count %d", what, count);
  f.SetError(LSUnsupportedFormat);
  return false;
}

} // namespace AnimationHolderFile


AnimationType *AnimationHolder::CreateAnimation(const ParamEntry &entry)
{
  RefString type = (entry >> "type")->GetValueString();
  for (const AnimationHolderFile::TypeName &name : AnimationHolderFile::TypeNames)
  {
    if (StrCmpI(type.Text(), name._name) != 0)
      continue;
    if (name._typeId < 0)
      return nullptr;
    AnimationType *animation = NewAnimationType(name._typeId);
    animation->Load(entry);
    return animation;
  }
  LogLine("Unknown animation type %s", type.Text());
  return nullptr;
}

AnimationType *AnimationHolder::CreateAnimationBin(SerializeBinStream &f)
{
  // Fewer than four bytes left: the id stays -1.
  int32_t id = -1;
  if (AnimationHolderFile::BytesLeft(f) >= 4)
    f.Transfer(id);
  AnimationType *animation = NewAnimationType(id);
  if (!animation)
    LogLine("Unknown animation type %d", id);
  return animation;
}

void AnimationHolder::Load(IAnimationModel &model, const ParamEntry &entry)
{
  ClearAnimations();
  if (entry.IsClass())
  {
    // The base's own walk takes its bases first, then its entries that the class does not
    // redefine.
    if (ParamEntryHandle base = entry.GetBase())
      AddInheritedAnimations(*base, entry);
    for (int32_t i = 0; i < entry.GetEntryCount(); i++)
    {
      ParamEntryHandle e = entry.GetEntry(i);
      if (e)
        if (AnimationType *animation = CreateAnimation(*e))
          _animations.Add(Ref<AnimationType>(animation));
    }
    _animations.Realloc(_animations.Size());
  }
  ResetLevelTables(_animations.Size() > 0 ? model.AnimLevelCount() : 0);
}

bool AnimationHolder::AddInheritedAnimations(const ParamEntry &cls, const ParamEntry &derived)
{
  if (ParamEntryHandle base = cls.GetBase())
    AddInheritedAnimations(*base, derived);
  for (int32_t i = 0; i < cls.GetEntryCount(); i++)
  {
    ParamEntryHandle e = cls.GetEntry(i);
    if (!e)
      continue;
    ParamEntryHandle found = derived.FindEntry(e->GetName());
    if (found.GetEntry() != e.GetEntry())
      continue;
    if (AnimationType *animation = CreateAnimation(*e))
      _animations.Add(Ref<AnimationType>(animation));
  }
  return false;
}

void AnimationHolder::LevelLoaded(IAnimationModel &model, int32_t level)
{
  if (_animations.Size() == 0)
    return;
  for (int32_t i = 0; i < _animations.Size(); i++)
    _animations[i]->InitLevel(model, level);
  const Skeleton *skeleton = model.AnimSkeleton();
  if (!skeleton || !AnimationBase::ValidLevel(level))
    return;
  if (_levels.Size() <= level)
    _levels.Resize(level + 1);
  AutoArray<AutoArray<int32_t>> &table = _levels[level];
  table.Clear();
  int32_t bones = skeleton->NBones();
  table.Resize(bones);
  for (int32_t i = 0; i < _animations.Size(); i++)
  {
    int32_t bone = _animations[i]->GetSelection(level);
    if (bone >= 0 && bone < bones)
      table[bone].Add(i);
  }
  for (AutoArray<int32_t> &list : table)
    list.Realloc(list.Size());
}

void AnimationHolder::LevelUnloaded(IAnimationModel &model, int32_t level)
{
  if (_animations.Size() == 0)
    return;
  for (int32_t i = 0; i < _animations.Size(); i++)
    _animations[i]->DeinitLevel(model, level);
  if (level >= 0 && level < _levels.Size())
    _levels[level].Clear();
}

int32_t AnimationHolder::FindAnimation(const char *name) const
{
  for (int32_t i = 0; i < _animations.Size(); i++)
    if (StrCmpI(_animations[i]->GetName().Text(), name ? name : "") == 0)
      return i;
  return -1;
}

void AnimationHolder::RemoveAnimation(int32_t index)
{
  if (index < 0 || index >= _animations.Size())
  {
    _animations.Delete(index); // logs "Array index out of range"
    return;
  }
  for (AutoArray<AutoArray<int32_t>> &table : _levels)
    for (AutoArray<int32_t> &list : table)
      for (int32_t &i : list)
        if (i > index)
          i--;
  _animations.Delete(index);
}

void AnimationHolder::ClearAnimations() { _animations.Clear(); }

void AnimationHolder::MirrorAxes(IAnimationModel &model)
{
  for (int32_t i = 0; i < _animations.Size(); i++)
    _animations[i]->MirrorAxes(model);
}

bool AnimationHolder::SerializeBin(SerializeBinStream &f, const AnimationHolderLimits &limits)
{
  if (f.IsSaving())
  {
    int32_t n = _animations.Size();
    f.Transfer(n);
    for (int32_t i = 0; i < n; i++)
      _animations[i]->SerializeBin(f);
    int32_t l = _levels.Size();
    f.Transfer(l);
    for (AutoArray<AutoArray<int32_t>> &table : _levels)
    {
      int32_t b = table.Size();
      f.Transfer(b);
      for (AutoArray<int32_t> &list : table)
      {
        int32_t k = list.Size();
        f.Transfer(k);
        for (int32_t &i : list)
          f.Transfer(i);
      }
    }
    return f.GetError() == 0;
  }

  _animations.Clear();
  _levels.Clear();
  int32_t n = 0;
  if (!AnimationHolderFile::ReadCount(f, n, INT32_MAX, AnimationHolderFile::MinTypeRecordBytes, "type"))
    return false;
  _animations.Realloc(n);
  for (int32_t i = 0; i < n; i++)
  {
    Ref<AnimationType> animation = CreateAnimationBin(f);
    if (!animation)
    {
      // The record of an unknown kind has no known length: the rest cannot be read.
      f.SetError(LSUnsupportedFormat);
      _animations.Clear();
      return false;
    }
    animation->SerializeBin(f);
    if (AnimationHolderFile::ReadPastEnd(f))
    {
      f.SetError(LSUnsupportedFormat);
      LogLine("Bad animation block: type record %d cut short", i);
      _animations.Clear();
      return false;
    }
    _animations.Add(animation);
  }
  int32_t levelCap = limits._levels < MaxAnimationLevels ? limits._levels : MaxAnimationLevels;
  int32_t l = 0;
  if (!AnimationHolderFile::ReadCount(f, l, levelCap, 4, "level table"))
    return false;
  _levels.Resize(l);
  for (AutoArray<AutoArray<int32_t>> &table : _levels)
  {
    int32_t b = 0;
    if (!AnimationHolderFile::ReadCount(f, b, limits._bones >= 0 ? limits._bones : INT32_MAX, 4, "bone list"))
      return false;
    table.Resize(b);
    for (AutoArray<int32_t> &list : table)
    {
      int32_t k = 0;
      if (!AnimationHolderFile::ReadCount(f, k, n, 4, "animation index"))
        return false;
      list.Realloc(k);
      for (int32_t j = 0; j < k; j++)
      {
        int32_t index = -1;
        f.Transfer(index);
        // An index that names no type of the list is dropped.
        if (index >= 0 && index < n)
          list.Add(index);
      }
    }
  }
  if (AnimationHolderFile::ReadPastEnd(f))
  {
    LogLine("%s", "Bad animation block: level tables cut short");
    f.SetError(LSUnsupportedFormat);
    return false;
  }
  return true;
}

bool AnimationHolder::SerializeLevelBin(SerializeBinStream &f, int32_t level)
{
  for (int32_t i = 0; i < _animations.Size() && f.GetError() == 0; i++)
    _animations[i]->SerializeLevelBin(f, level);
  if (f.IsLoading() && AnimationHolderFile::ReadPastEnd(f))
  {
    if (f.GetError() == 0)
      LogLine("Bad animation block: level record %d cut short", level);
    f.SetError(LSUnsupportedFormat);
    return false;
  }
  if (f.GetError() != 0)
    return false;
  return true;
}

int32_t AnimationHolder::GetMemoryUsage() const
{
  int64_t bytes = sizeof(*this) + int64_t(_animations.MaxSize()) * int64_t(sizeof(void *));
  for (int32_t i = 0; i < _animations.Size(); i++)
    bytes += _animations[i]->GetObjectSize();
  bytes += int64_t(_levels.MaxSize()) * int64_t(sizeof(AutoArray<AutoArray<int32_t>>));
  if (_levels.Size() > 0)
    bytes += int64_t(_levels.Size()) * _levels[0].Size() * 16;
  return bytes < INT32_MAX ? int32_t(bytes) : INT32_MAX;
}

void AnimationHolder::ResetLevelTables(int32_t levelCount)
{
  _levels.Clear();
  if (levelCount > MaxAnimationLevels)
    levelCount = MaxAnimationLevels;
  if (levelCount > 0)
    _levels.Resize(levelCount);
}
