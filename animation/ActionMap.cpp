#include "animation/ActionMap.h"

#include "animation/MotionType.h"
#include "animation/Skeleton.h"
#include "config/ParamArrayValue.h"
#include "config/ParamEntry.h"
#include "core/AppFrameFunctions.h"
#include "core/QSort.h"
#include "core/StringFunctions.h"

#include <cstring>

const ActionMapEntry &EmptyActionMapEntry()
{
  static const ActionMapEntry empty;
  return empty;
}

namespace ActionMapFile
{

// The optional float of a class; 0 when absent.
float OptionalFloat(const ParamEntry &cls, const char *name)
{
  ParamEntryHandle entry = cls.FindEntry(name);
  return entry ? entry->GetFloat() : 0.0f;
}

} // namespace ActionMapFile

ActionMap::ActionMap(const ParamEntryHandle &cls, MotionType *owner) : _class(cls), _owner(owner)
{
  _turnSpeed = (cls >> "turnSpeed")->GetFloat();
  _upDegree = (cls >> "upDegree")->GetInt();
  _limitFast = (cls >> "limitFast")->GetFloat();
  _useFastMove = (cls >> "useFastMove")->GetBool();
  if (cls)
  {
    _leanRRot = ActionMapFile::OptionalFloat(*cls, "leanRRot");
    _leanRShift = ActionMapFile::OptionalFloat(*cls, "leanRShift");
    _leanLRot = ActionMapFile::OptionalFloat(*cls, "leanLRot");
    _leanLShift = ActionMapFile::OptionalFloat(*cls, "leanLShift");
  }
  int32_t n = owner ? owner->NActions() : 0;
  _entries.Resize(n);
  for (int32_t i = 0; i < n; i++)
  {
    ActionMapEntry &entry = _entries[i];
    entry = ActionMapEntry();
    ParamEntryHandle value = cls >> owner->GetActionName(i).Text();
    if (value->IsArray())
    {
      RefString move = (*value)[0].GetValue();
      RefString layer = (*value)[1].GetValue();
      entry._secondaryLayer = StrCmpI(layer.Text(), "primary") != 0 ? 1 : 0;
      entry._move = owner->ResolveActionMove(entry._secondaryLayer != 0, move.Text());
    }
    else
      entry._move = owner->GetMoveId(value->GetValue().Text());
  }
}

const ActionMapEntry &ActionMap::GetEntry(int32_t action) const
{
  // The action names stay open after a map was built: a later action has no entry here.
  if (action < 0 || action >= _entries.Size())
    return EmptyActionMapEntry();
  return _entries[action];
}

void BlendAnimSelections::Load(const Skeleton *skeleton, const ParamEntry &entry)
{
  _items.Clear();
  int32_t n = entry.IsArray() ? entry.GetSize() : 0;
  _items.Realloc(n / 2);
  for (int32_t i = 0; i + 1 < n; i += 2)
  {
    RefString name = entry[i].GetValue();
    AutoArray<char> lower;
    lower.Resize(name.GetLength() + 1);
    memcpy(lower.Data(), name.Text(), size_t(name.GetLength()) + 1);
    StrLwr(lower.Data());
    int32_t bone = skeleton ? skeleton->FindBone(InternedString(lower.Data())) : -1;
    if (bone < 0)
    {
      ReportLine("Error: Bad bone name %s in %s", lower.Data(), entry.GetContext().Text());
      _items.Add(BlendAnimInfo{-1, 0});
    }
    else
      _items.Add(BlendAnimInfo{bone, entry[i + 1].GetFloat()});
  }
  _items.Realloc(_items.Size());
  QSort(_items.Data(), _items.Size(),
        [](const BlendAnimInfo &a, const BlendAnimInfo &b)
        { return a._bone < b._bone ? -1 : (a._bone > b._bone ? 1 : 0); });
}

void BlendAnimSelections::AddScaled(const BlendAnimSelections &other, float factor)
{
  // A merge of the two sorted lists, so the result stays sorted and a bone is never listed
  // twice by a later merge.
  AutoArray<BlendAnimInfo> merged;
  merged.Realloc(_items.Size() + other._items.Size());
  int32_t i = 0, j = 0;
  while (i < _items.Size() || j < other._items.Size())
  {
    if (j >= other._items.Size() || (i < _items.Size() && _items[i]._bone < other._items[j]._bone))
      merged.Add(_items[i++]);
    else if (i >= _items.Size() || _items[i]._bone > other._items[j]._bone)
    {
      merged.Add(BlendAnimInfo{other._items[j]._bone, factor * other._items[j]._weight});
      j++;
    }
    else
    {
      merged.Add(BlendAnimInfo{_items[i]._bone, _items[i]._weight + factor * other._items[j]._weight});
      i++;
      j++;
    }
  }
  _items = static_cast<AutoArray<BlendAnimInfo> &&>(merged);
}

BlendAnimType::BlendAnimType(MotionType *owner, const ParamEntryHandle &cls) : _owner(owner), _class(cls)
{
  if (cls)
    Load(owner ? owner->GetSkeleton() : nullptr, *cls);
}
