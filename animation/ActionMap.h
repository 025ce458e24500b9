// Action maps (for one pose: the move of every action and the pose's movement settings) and
// blend animations (named lists of bone weights used as bone masks), both config classes of
// a moves class, created on demand and shared per motion type.
#pragma once

#include "config/ParamEntryHandle.h"
#include "core/AutoArray.h"
#include "core/Links.h"
#include "core/RefCount.h"

#include <cstdint>

class MotionType;
class ParamEntry;
class Skeleton;

// An index of a move in the move names of one motion type; -1 = no move.
using MoveId = int32_t;

// The move of one action in one map.
struct ActionMapEntry
{
  using RelocatableTag = void;
  MoveId _move = -1;
  int32_t _secondaryLayer = 0; // 1: the move belongs to the secondary (gesture) moves type
};

// The entry a lookup that finds nothing answers.
const ActionMapEntry &EmptyActionMapEntry();

class ActionMap : public RefCount
{
  AutoArray<ActionMapEntry> _entries; // per action index of the owner
  ParamEntryHandle _class;            // the map's config class, kept loaded
  MotionType *_owner = nullptr;       // not owned
  int32_t _upDegree = 0;
  float _turnSpeed = 0;
  float _limitFast = 0;
  bool _useFastMove = false;
  float _leanRRot = 0, _leanRShift = 0, _leanLRot = 0, _leanLShift = 0;

public:
  // Builds the map from its class for the owner's actions.
  ActionMap(const ParamEntryHandle &cls, MotionType *owner);

  // The entry of an action index; the empty entry for an index the map does not hold.
  const ActionMapEntry &GetEntry(int32_t action) const;
  int32_t NEntries() const { return _entries.Size(); }
  const ParamEntry *GetClassEntry() const { return _class.GetEntry(); }
  MotionType *GetOwner() const { return _owner; }
  int32_t GetUpDegree() const { return _upDegree; }
  float GetTurnSpeed() const { return _turnSpeed; }
  float GetLimitFast() const { return _limitFast; }
  bool GetUseFastMove() const { return _useFastMove; }
  float GetLeanRRot() const { return _leanRRot; }
  float GetLeanRShift() const { return _leanRShift; }
  float GetLeanLRot() const { return _leanLRot; }
  float GetLeanLShift() const { return _leanLShift; }
};

// One bone weight of a blend animation; bone -1 for a name the skeleton lacks.
struct BlendAnimInfo
{
  using RelocatableTag = void;
  int32_t _bone = -1;
  float _weight = 0;
};

// A list of bone weights, sorted by bone.
class BlendAnimSelections
{
protected:
  AutoArray<BlendAnimInfo> _items;

public:
  // Fills the list from an array of (bone name, weight) pairs; bones the skeleton lacks are
  // reported and kept as (-1, 0). Sorted by bone.
  void Load(const Skeleton *skeleton, const ParamEntry &entry);
  // Adds factor times the other list's weights; the list stays sorted by bone.
  void AddScaled(const BlendAnimSelections &other, float factor);

  int32_t Size() const { return _items.Size(); }
  const BlendAnimInfo &operator[](int32_t i) const { return _items[i]; }
  void Add(int32_t bone, float weight) { _items.Add(BlendAnimInfo{bone, weight}); }
  void Clear() { _items.Clear(); }
};

// A blend animation of a motion type; lives as long as its users hold it.
class BlendAnimType : public RemoveLLinks, public BlendAnimSelections
{
  MotionType *_owner = nullptr; // not owned
  ParamEntryHandle _class;      // the array it was built from, its class kept loaded

public:
  // Loads the weights of the array cls with the owner's skeleton.
  BlendAnimType(MotionType *owner, const ParamEntryHandle &cls);

  MotionType *GetOwner() const { return _owner; }
  const ParamEntry *GetClassEntry() const { return _class.GetEntry(); }
};
