// Skeletons: the ordered bones of a skeleton (name and parent) kept by name in the skeleton
// bank, the skeleton definition a model names (SkeletonSource), and the animation list of a
// model (AnimationHolder).
// Stand-in: skeletons are filled by their users; no skeleton is read from the
// configuration yet and a model's animation list stays empty.
#pragma once

#include "core/AutoArray.h"
#include "core/InternedString.h"
#include "core/RefCount.h"
#include "core/RefString.h"

#include <cstdint>

class SerializeBinStream;

// One bone: its name and the index of its parent (-1 for a root).
struct SkeletonBone
{
  using RelocatableTag = void;
  InternedString _name;
  int32_t _parent = -1;
};

class Skeleton : public RefCount
{
  RefString _name;
  AutoArray<SkeletonBone> _bones;

public:
  explicit Skeleton(const RefString &name) : _name(name) {}

  const RefString &GetName() const { return _name; }
  int32_t NBones() const { return _bones.Size(); }
  const SkeletonBone &GetBone(int32_t i) const { return _bones[i]; }
  // The parent of bone i (-1 for a root).
  int32_t GetParent(int32_t i) const { return _bones[i]._parent; }
  // Appends a bone; returns its index.
  int32_t AddBone(const InternedString &name, int32_t parent) { return _bones.Add(SkeletonBone{name, parent}); }
  // The index of the bone of that name (compared by handle), -1 when none.
  int32_t FindBone(const InternedString &name) const;
};

// The skeletons shared by name.
class SkeletonBank
{
  RefArray<Skeleton> _skeletons;

public:
  // The skeleton of the name, made (in the first free slot, else appended) when absent.
  Skeleton *New(const char *name);
  // Drops skeletons no one else holds, freeing their slots.
  void CleanUp();
  int32_t Size() const { return _skeletons.Size(); }
};

// The program's skeleton bank.
SkeletonBank &GSkeletonBank();

// A skeleton definition from the configuration: its name, bone count, whether every vertex
// takes a single bone, and the flag byte the shape code reads.
class SkeletonSource : public RefCount
{
public:
  explicit SkeletonSource(const RefString &name) : _name(name) {}
  const RefString &GetName() const { return _name; }
  int32_t NBones() const { return _nBones; }

  int32_t _nBones = 0;
  bool _isDiscrete = false;
  uint8_t _flag = 0;

  // Loads or saves the record that follows the name in a binarized model: bone count,
  // single-bone byte, flag byte. Stand-in form, replaced with the full definition. False
  // when a load ran out of data or the count is impossible.
  bool SerializeBinary(SerializeBinStream &stream);

private:
  RefString _name;
};

// The skeleton sources shared by name.
class SkeletonSourceBank
{
  RefArray<SkeletonSource> _sources;

public:
  // The source of the name, re-reading its record from the stream when it exists and
  // made from the record otherwise; null when the record is damaged.
  SkeletonSource *NewFromBinary(const RefString &name, SerializeBinStream &stream);
  int32_t Size() const { return _sources.Size(); }
  void Clear() { _sources.Clear(); }
};
// The program's skeleton-source bank.
SkeletonSourceBank &GSkeletonSourceBank();

// The animations of a model. Empty: no animation is read yet.
class AnimationHolder
{
public:
  int32_t Size() const { return 0; }
  // Loads or saves the holder's record in a binarized model: the animation count (0 here;
  // a load of any other count fails). Stand-in form.
  bool SerializeBinary(SerializeBinStream &stream);
  // Loads or saves the holder's record of one level: nothing per animation, so the count 0.
  bool SerializeLevelBinary(SerializeBinStream &stream, int32_t level);
};
