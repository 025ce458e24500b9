// ObjectDestroyAnim, the keyframe animations a destroyed object of a type with a skeleton
// plays, read once from the type's "destruction" class; each object picks one entry by a
// random value that depends only on the object.
#pragma once

#include "animation/AnimationRT.h"
#include "core/AutoArray.h"
#include "core/RefCount.h"

#include <cstdint>

class LODShape;
class ParamEntry;
class Shape;

class ObjectDestroyAnim : public RefCount
{
public:
  struct Entry
  {
    using RelocatableTag = void; // a counted handle and two floats
    Ref<AnimationRT> _animation; // bound to the model's skeleton, not looping
    float _probability = 0;      // share of the random range [0, 1]
    float _duration = 0;         // seconds the destruction takes
  };

  // The animations of the "destruction" class entry for shape: its "animations" array of
  // {file, probability, duration} elements. Sets the shape's animation kind to skeletal; a
  // shape without skeleton ("No skeleton given for %s destruction") or a bad element ("Bad
  // animation in %s", the others still read) leaves those entries out.
  ObjectDestroyAnim(LODShape &shape, const ParamEntry &entry);

  // The entry chosen for r in [0, 1]: each entry but the last takes its probability of the
  // range, the last the rest. -1 when the list is empty.
  int32_t SelectAnimation(float r) const;
  // The duration of the entry chosen for r; 0 for an empty list.
  float GetDuration(float r) const;
  // Poses the bone matrices of level at time phase with the entry chosen for r (weight 1);
  // nothing for an empty list.
  void Apply(BoneMatrices &matrices, float phase, float r, const Shape &level) const;

  int32_t Size() const { return _entries.Size(); }
  bool IsEmpty() const { return _entries.Size() == 0; }
  const Entry &GetEntry(int32_t index) const { return _entries[index]; }

private:
  AutoArray<Entry> _entries; // config order; capacity trimmed to the count
};
