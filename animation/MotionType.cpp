#include "animation/MotionType.h"

#include "config/ParamArrayValue.h"
#include "config/ParamEntry.h"
#include "core/AppFrameFunctions.h"
#include "core/Progress.h"

#include <climits>
#include <cmath>

namespace MotionTypeFile
{

const MoveTransition NoTransition;

// Cost in config units to thousandths, rounded and saturated to 16 bits (NaN: the highest).
int16_t ConvertCost(float cost)
{
  float scaled = cost * 1000.0f;
  if (std::isnan(scaled) || scaled >= 32767.0f)
    return 32767;
  if (scaled <= -32768.0f)
    return -32768;
  return int16_t(std::lround(scaled));
}

// Reports a list whose item count is not a multiple of its group size.
void CheckGroupCount(const ParamEntry &holder, const char *name, int32_t count, int32_t group)
{
  if (count % group != 0)
    ReportLine("%s: item count not multiple of %d (is %d)", holder.GetContext(name).Text(), int(group),
               int(count));
}

// The item count of an array entry; 0 for anything else.
int32_t ArraySize(const ParamEntryHandle &entry)
{
  return entry->IsArray() ? entry->GetSize() : 0;
}

} // namespace MotionTypeFile

MotionType::~MotionType()
{
  _movesClass.Free();
  _noActions.Free();
  _skeleton.Free();
  _transitions.Clear();
  _blendAnims.Clear();
  _actionMaps.Clear();
}

MoveId MotionType::GetMoveId(const char *name) const
{
  if (!name || !*name)
    return -1;
  return _moveNames.GetValueLowerCase(name);
}

RefString MotionType::GetMoveName(MoveId id) const
{
  if (id < 0 || id >= _moveCount)
    return RefString("<none>");
  return _moveNames.GetName(id).GetString();
}

const MoveTransition &MotionType::FindTransition(MoveId from, MoveId to) const
{
  if (from < 0 || from >= _transitions.Size())
    return MotionTypeFile::NoTransition;
  for (const MoveTransition &transition : _transitions[from])
    if (transition._to == to)
      return transition;
  return MotionTypeFile::NoTransition;
}

void MotionType::SetTransition(MoveId from, MoveId to, TransitionKind kind, float cost)
{
  if (from < 0 || from >= _transitions.Size() || to < 0 || to >= _moveCount)
    return;
  int16_t stored = MotionTypeFile::ConvertCost(cost);
  for (MoveTransition &transition : _transitions[from])
    if (transition._to == to)
    {
      transition._kind = kind;
      transition._cost = stored;
      return;
    }
  MoveTransition added;
  added._to = int16_t(to);
  added._cost = stored;
  added._kind = kind;
  _transitions[from].Add(added);
}

void MotionType::RemoveTransition(MoveId from, MoveId to)
{
  if (from < 0 || from >= _transitions.Size())
    return;
  AutoArray<MoveTransition> &list = _transitions[from];
  for (int32_t i = 0; i < list.Size(); i++)
    if (list[i]._to == to)
    {
      list.Delete(i);
      return;
    }
}

int32_t MotionType::GetTransitionCost(MoveId from, MoveId to) const
{
  int32_t cost = FindTransition(from, to)._cost;
  return cost < 0 ? INT_MAX : cost;
}

void MotionType::LoadActionNames(const ParamEntry &movesClass)
{
  _actionNames.Clear();
  ParamEntryHandle actions = movesClass >> "ManActions";
  int32_t n = actions->GetEntryCount();
  for (int32_t i = 0; i < n; i++)
    if (ParamEntryHandle entry = actions->GetEntry(i))
      _actionNames.AddValueLowerCase(entry->GetName());
}

void MotionType::LoadGraph(const ParamEntryHandle &movesClass)
{
  if (IsProgressCurrent())
    RefreshCurrentProgress();
  if (!movesClass)
    return;
  const ParamEntry &moves = *movesClass;

  // The skeleton: "skeletonName", else the moves class's own name.
  ParamEntryHandle skeletonName = moves.FindEntry("skeletonName");
  RefString name = skeletonName ? skeletonName->GetValue() : RefString(moves.GetName());
  _skeleton = GSkeletonBank().New(InternedString(name.Text()));
  _skeleton->LoadCollisionPatterns(moves);
  _movesClass = movesClass;

  // Move names: the entries of "States", in order.
  ParamEntryHandle states = moves >> "States";
  int32_t stateCount = states->GetEntryCount();
  if (stateCount > MaxMotionMoves)
  {
    ReportLine("%s: %d moves, only the first %d are loaded", states->GetContext().Text(), int(stateCount),
               int(MaxMotionMoves));
    stateCount = MaxMotionMoves;
  }
  _moveNames.Clear();
  for (int32_t i = 0; i < stateCount; i++)
  {
    ParamEntryHandle state = states->GetEntry(i);
    _moveNames.AddValueLowerCase(state ? state->GetName() : "");
  }
  _moveNames.Close();
  _moveCount = stateCount;
  _transitions.Clear();
  _transitions.Resize(stateCount);

  // "Interpolations": every ordered pair of different places of one entry.
  ParamEntryHandle interpolations = moves >> "Interpolations";
  AutoArray<MoveId> ids;
  for (int32_t e = 0; e < interpolations->GetEntryCount(); e++)
  {
    ParamEntryHandle entry = interpolations->GetEntry(e);
    int32_t n = MotionTypeFile::ArraySize(entry);
    if (n < 1)
      continue;
    float cost = (*entry)[0].GetFloat();
    ids.Resize(0);
    for (int32_t k = 1; k < n; k++)
      ids.Add(GetMoveId((*entry)[k].GetValue().Text()));
    for (int32_t j = 0; j < ids.Size(); j++)
      for (int32_t k = 0; k < ids.Size(); k++)
        if (j != k && ids[j] >= 0 && ids[k] >= 0)
          SetTransition(ids[j], ids[k], TransitionInterpolated, cost);
  }

  LoadTransitionList(moves, "transitionsInterpolated", TransitionInterpolated,
                     "Bad ipol transition from %s to %s");
  LoadTransitionList(moves, "transitionsSimple", TransitionSimple, "Bad simple transition from %s to %s");
  for (int32_t i = 0; i < stateCount; i++)
    if (ParamEntryHandle state = states->GetEntry(i))
      LoadStateArrays(*state, i);
  LoadConnectAs(*states);
  LoadDisabled(moves);

  _transitions.Realloc(_transitions.Size());
  for (AutoArray<MoveTransition> &list : _transitions)
    list.Realloc(list.Size());
}

void MotionType::LoadTransitionList(const ParamEntry &holder, const char *listName, TransitionKind kind,
                                    const char *message)
{
  ParamEntryHandle list = holder >> listName;
  int32_t n = MotionTypeFile::ArraySize(list);
  MotionTypeFile::CheckGroupCount(holder, listName, n, 3);
  // An incomplete last triple is only counted above.
  for (int32_t i = 0; i + 2 < n; i += 3)
  {
    RefString from = (*list)[i].GetValue(), to = (*list)[i + 1].GetValue();
    MoveId fromId = GetMoveId(from.Text()), toId = GetMoveId(to.Text());
    if (fromId >= 0 && toId >= 0)
      SetTransition(fromId, toId, kind, (*list)[i + 2].GetFloat());
    else
      ReportLine(message, from.Text(), to.Text());
  }
}

void MotionType::LoadStateArrays(const ParamEntry &state, MoveId id)
{
  struct StateArray
  {
    const char *_name;
    bool _toListed;   // edge id -> listed move
    bool _fromListed; // edge listed move -> id
    TransitionKind _kind;
  };
  static const StateArray arrays[] = {
      {"connectFrom", false, true, TransitionSimple},
      {"connectTo", true, false, TransitionSimple},
      {"interpolateWith", true, true, TransitionInterpolated},
      {"interpolateTo", true, false, TransitionInterpolated},
      {"interpolateFrom", false, true, TransitionInterpolated},
  };
  for (const StateArray &array : arrays)
  {
    ParamEntryHandle list = state >> array._name;
    int32_t n = MotionTypeFile::ArraySize(list);
    MotionTypeFile::CheckGroupCount(state, array._name, n, 2);
    for (int32_t i = 0; i + 1 < n; i += 2)
    {
      RefString name = (*list)[i].GetValue();
      MoveId other = GetMoveId(name.Text());
      if (other < 0)
      {
        ReportLine("  %s: Bad move %s", state.GetContext(array._name).Text(), name.Text());
        continue;
      }
      float cost = (*list)[i + 1].GetFloat();
      if (array._toListed)
        SetTransition(id, other, array._kind, cost);
      if (array._fromListed)
        SetTransition(other, id, array._kind, cost);
    }
  }
}

void MotionType::LoadConnectAs(const ParamEntry &states)
{
  for (MoveId i = 0; i < _moveCount; i++)
  {
    ParamEntryHandle state = states.GetEntry(i);
    if (!state)
      continue;
    RefString as = (state >> "connectAs")->GetValue();
    MoveId h = as.IsEmpty() ? -1 : GetMoveId(as.Text());
    if (h < 0)
      continue;
    // Only gaps are filled: an edge the state already has stays as it is.
    for (MoveId j = 0; j < _moveCount; j++)
    {
      MoveTransition edge = FindTransition(h, j); // a copy: the lists may grow below
      if (edge._kind != TransitionNone && FindTransition(i, j)._kind == TransitionNone)
        SetTransition(i, j, edge._kind, edge._cost * 0.001f);
    }
    for (MoveId j = 0; j < _moveCount; j++)
    {
      MoveTransition edge = FindTransition(j, h);
      if (edge._kind != TransitionNone && FindTransition(j, i)._kind == TransitionNone)
        SetTransition(j, i, edge._kind, edge._cost * 0.001f);
    }
  }
}

void MotionType::LoadDisabled(const ParamEntry &holder)
{
  ParamEntryHandle list = holder >> "transitionsDisabled";
  int32_t n = MotionTypeFile::ArraySize(list);
  MotionTypeFile::CheckGroupCount(holder, "transitionsDisabled", n, 2);
  for (int32_t i = 0; i + 1 < n; i += 2)
  {
    RefString from = (*list)[i].GetValue(), to = (*list)[i + 1].GetValue();
    MoveId fromId = GetMoveId(from.Text()), toId = GetMoveId(to.Text());
    if (fromId >= 0 && toId >= 0)
      RemoveTransition(fromId, toId);
    else
      ReportLine("Bad disabled transition from %s to %s", from.Text(), to.Text());
  }
}

void MotionType::Clear()
{
  _actionNames.Clear();
  _moveNames.Clear();
  _moveCount = 0;
  _transitions.Clear();
  _movesClass.Free();
}

ActionMap *MotionType::GetActionMap(const ParamEntryHandle &cls)
{
  int32_t free = -1;
  for (int32_t i = 0; i < _actionMaps.Size(); i++)
  {
    ActionMap *map = _actionMaps[i].GetRef();
    if (!map)
    {
      if (free < 0)
        free = i;
      continue;
    }
    if (map->GetClassEntry() == cls.GetEntry() && map->GetOwner() == this)
      return map;
  }
  Ref<ActionMap> map(new ActionMap(cls, this));
  if (free >= 0)
    _actionMaps[free] = map;
  else
    _actionMaps.Add(map);
  return map.GetRef();
}

void MotionType::SetNoActionsMap(const ParamEntryHandle &cls)
{
  _noActions = GetActionMap(cls);
}

Ref<BlendAnimType> MotionType::GetBlendAnim(const ParamEntryHandle &cls)
{
  int32_t free = -1;
  for (int32_t i = 0; i < _blendAnims.Size(); i++)
  {
    BlendAnimType *blend = _blendAnims[i].GetLink();
    if (!blend)
    {
      if (free < 0)
        free = i;
      continue;
    }
    if (blend->GetOwner() == this && blend->GetClassEntry() == cls.GetEntry())
      return Ref<BlendAnimType>(blend);
  }
  Ref<BlendAnimType> blend(new BlendAnimType(this, cls));
  if (free >= 0)
    _blendAnims[free] = blend.GetRef();
  else
    _blendAnims.Add(LLink<BlendAnimType>(blend.GetRef()));
  return blend;
}

ActionMapEntry MotionType::GetAction(const ActionMap *map, const char *action) const
{
  if (!action || !*action)
    return EmptyActionMapEntry();
  int32_t index = _actionNames.GetValueLowerCase(action);
  if (index < 0)
  {
    const ParamEntry *cls = map ? map->GetClassEntry() : nullptr;
    ReportLine("Bad action name %s - not found in %s", action, cls ? cls->GetName() : "");
    return EmptyActionMapEntry();
  }
  return map ? map->GetEntry(index) : EmptyActionMapEntry();
}

ActionMapEntry MotionType::FindActionByUpDegree(int32_t upDegree, int32_t action) const
{
  if (action < 0)
    return EmptyActionMapEntry();
  for (const Ref<ActionMap> &map : _actionMaps)
    if (map && map->GetUpDegree() == upDegree)
      return map->GetEntry(action);
  return EmptyActionMapEntry();
}

MoveId MotionType::ResolveActionMove(bool secondaryLayer, const char *name) const
{
  (void)secondaryLayer;
  (void)name;
  return -1;
}
