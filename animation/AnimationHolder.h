// The animations of one model: the list of its animation types, built from an "Animations"
// config class (with inheritance) or read from a binarized model, kept bound to the model's
// levels as they load, with one table per level of which animations drive which bone.
#pragma once

#include "animation/AnimationType.h"
#include "core/AutoArray.h"

#include <cstdint>

class ParamEntry;
class SerializeBinStream;

// Bounds of a binarized holder block read from a model: the model's level count and its
// skeleton's bone count (-1 when the model does not say).
struct AnimationHolderLimits
{
  int32_t _levels = MaxAnimationLevels;
  int32_t _bones = -1;
};

class AnimationHolder
{
  RefArray<AnimationType> _animations;              // the animation index is the position
  AutoArray<AutoArray<AutoArray<int32_t>>> _levels; // per level, per bone: animation indices

public:
  AnimationHolder() = default;
  AnimationHolder(const AnimationHolder &) = delete;
  AnimationHolder &operator=(const AnimationHolder &) = delete;

  // A new type from one animation class by its "type" key; null for "disabled" (silently)
  // and for an unknown type ("Unknown animation type %s").
  static AnimationType *CreateAnimation(const ParamEntry &entry);
  // Reads a type id and answers the new empty type of that kind; null with "Unknown
  // animation type %d" for an id outside 0..9.
  static AnimationType *CreateAnimationBin(SerializeBinStream &f);

  // Rebuilds the list from the animations class: the base-most class's animations first,
  // each name once from its most-derived definition, the class's own entries last; then one
  // empty table per level of the model (none when the list is empty).
  void Load(IAnimationModel &model, const ParamEntry &entry);
  // The recursive step of Load: appends the animations of cls (its bases first) that derived
  // does not redefine. Answers false (the walk never stops early).
  bool AddInheritedAnimations(const ParamEntry &cls, const ParamEntry &derived);

  // Binds every animation to the level and, on a model with a skeleton, rebuilds the level's
  // table: one list per bone of the animations bound to it.
  void LevelLoaded(IAnimationModel &model, int32_t level);
  // The level goes away: its table is emptied.
  void LevelUnloaded(IAnimationModel &model, int32_t level);

  // The index of the first animation whose name equals name ignoring case; -1 when none.
  int32_t FindAnimation(const char *name) const;
  // Removes animation index; higher indices in the tables move down by one. An index outside
  // the list logs "Array index out of range" and removes nothing.
  void RemoveAnimation(int32_t index);
  // Releases every animation; the tables stay.
  void ClearAnimations();
  // Turns every animation with the model (180 degrees about its vertical axis).
  void MirrorAxes(IAnimationModel &model);

  // Reads or writes the holder record: the types, then the level tables. A read checks every
  // count against the data left and the limits, and drops indices outside the list; a bad
  // block stops the read with one log line and the stream's error set. False on failure.
  bool SerializeBin(SerializeBinStream &f, const AnimationHolderLimits &limits = AnimationHolderLimits());
  // Reads or writes one level record (each type's part in list order); false when the
  // stream failed.
  bool SerializeLevelBin(SerializeBinStream &f, int32_t level);

  // Estimated bytes: the holder, the list, the types and the tables.
  int32_t GetMemoryUsage() const;

  int32_t Size() const { return _animations.Size(); }
  AnimationType *Get(int32_t index) const { return _animations[index].GetRef(); }
  // Appends a type (tools and tests that build holders without config).
  void Add(AnimationType *type) { _animations.Add(Ref<AnimationType>(type)); }
  // The level tables: their number, the bone lists of one, one list.
  int32_t NLevelTables() const { return _levels.Size(); }
  int32_t NBoneLists(int32_t level) const { return level >= 0 && level < _levels.Size() ? _levels[level].Size() : 0; }
  const AutoArray<int32_t> &BoneList(int32_t level, int32_t bone) const { return _levels[level][bone]; }
  // Makes one empty table per level (binarizing tools).
  void ResetLevelTables(int32_t levelCount);
};
