// Skeletons: the definition of a skeleton (SkeletonSource: bone/parent pairs in hierarchy
// pre-order, read from a CfgSkeletons class or from a binarized model's skeleton block) and
// the run-time bone table built from it (Skeleton: bone names, pivots, collision patterns),
// each shared through its bank.
#pragma once

#include "core/AutoArray.h"
#include "core/InternedString.h"
#include "core/Links.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "core/Vector3P.h"

#include <cstdint>

class ParamEntry;
class SerializeBinStream;
class ISkinLevel;

// One bone of a skeleton definition: its name and its parent's name ("" for a root).
struct SkeletonBonePair
{
  using RelocatableTag = void;
  InternedString _bone;
  InternedString _parent;
};

// The most bones a skeleton may have: hierarchy positions and vertex references are kept
// well inside 16 bits.
inline constexpr int32_t MaxSkeletonBones = 32767;
// The longest chain of "skeletonInherit" classes read.
inline constexpr int32_t MaxSkeletonInheritDepth = 64;

class SkeletonSource : public RefCount
{
  InternedString _name;               // as asked for (the config class name)
  bool _isDiscrete = false;           // every vertex takes one bone only
  AutoArray<SkeletonBonePair> _bones; // hierarchy pre-order; index = bone index
  InternedString _pivotsModel;        // file name of the pivots model; empty = none
  AutoArray<uint8_t> _hierarchy;      // [0] root count, then child count per pre-order bone
  AutoArray<int32_t> _preOrder;       // bone indices in pre-order (read from a model only)
  AutoArray<int32_t> _parents;        // parent index per bone, -1 for a root

public:
  // An empty source of that name, filled by SerializeBin.
  explicit SkeletonSource(const InternedString &name);
  // The source of that name read from config: the class of that name in cfgSkeletons
  // (the CfgSkeletons class of a model's config, or null), else the global config's
  // CfgSkeletons class; bones sorted into hierarchy order.
  SkeletonSource(const ParamEntry *cfgSkeletons, const InternedString &name);

  // Reads or writes the skeleton block (the stream's version decides the layout); after a
  // read rebuilds parents and hierarchy and repairs an untrusted bone list. True unless
  // the stream failed while reading.
  bool SerializeBin(SerializeBinStream &f);
  // Parents, hierarchy bytes and pre-order list of the bone list as read.
  void BuildHierarchy();

  // The bone whose name equals text exactly; -1 when absent.
  int32_t FindBone(const char *text) const;
  // The bone whose interned name is the given one; -1 when absent.
  int32_t FindBoneId(const InternedString &name) const;

  const InternedString &GetName() const { return _name; }
  bool IsDiscrete() const { return _isDiscrete; }
  int32_t NBones() const { return _bones.Size(); }
  const InternedString &GetBoneName(int32_t i) const { return _bones[i]._bone; }
  const InternedString &GetParentName(int32_t i) const { return _bones[i]._parent; }
  // Parent index of bone i; -1 for a root.
  int32_t GetParent(int32_t i) const { return _parents[i]; }
  const AutoArray<uint8_t> &GetHierarchy() const { return _hierarchy; }
  const AutoArray<int32_t> &GetPreOrder() const { return _preOrder; }
  const InternedString &GetPivotsModel() const { return _pivotsModel; }

private:
  // Reads the bones of one skeleton class, its "skeletonInherit" chain first.
  void LoadBones(const ParamEntry &cls);
  // Reads the pairs of one class's "skeletonBones" (the chain already handled).
  void LoadOwnBones(const ParamEntry &cls);
  // Parent table from the parent names; invalid parents become roots (reported when asked).
  void ResolveParents(bool report = true);
  // Reorders the bones into hierarchy pre-order, dropping (with a report) bones no root
  // reaches and children beyond what a hierarchy byte holds.
  void SortBones();
  // The pre-order walk over the bones that fit the hierarchy bytes; fills the hierarchy
  // and answers the visited bones in order.
  void WalkHierarchy(AutoArray<int32_t> &order, bool report = true);
  // Keeps the bones of order, in that order.
  void TakeBones(const AutoArray<int32_t> &order);
};

// The skeleton sources, kept until exit; looked up by exact name.
class SkeletonSourceBank
{
  RefArray<SkeletonSource> _sources;

public:
  // The source of that name: the banked one, else one read from config (cfgSkeletons: the
  // model config's CfgSkeletons class or null). Never null.
  SkeletonSource *New(const ParamEntry *cfgSkeletons, const InternedString &name);
  // The first source whose name equals the text exactly, or null.
  SkeletonSource *Find(const char *name) const;
  // Reads a source from config and banks it.
  SkeletonSource *Create(const ParamEntry *cfgSkeletons, const InternedString &name);
  // Reads the skeleton block that follows a model's skeleton name: a banked source of that
  // name wins (the block is passed over); else the block becomes a new banked source. Null
  // when the stream failed while the block was read.
  SkeletonSource *NewFromStream(const InternedString &name, SerializeBinStream &f);
  int32_t Size() const { return _sources.Size(); }
  // Drops every source (program exit, tests).
  void Clear() { _sources.Clear(); }
};
// The program's skeleton-source bank.
SkeletonSourceBank &GSkeletonSourceBank();

// The run-time bone table of a skeleton.
class Skeleton : public RemoveLinks
{
  InternedString _name;
  AutoArray<InternedString> _boneNames; // the source's order
  bool _isDiscrete = false;
  Ref<SkeletonSource> _source; // null for the empty name
  AutoArray<RefString> _collisionVertexPattern;
  AutoArray<int32_t> _collisionComponentPattern;
  AutoArray<Vector3P> _pivots; // one per bone, or empty (no usable pivots model)

public:
  // An empty skeleton, not discrete.
  Skeleton() = default;
  // The skeleton of that name bound to its banked source; the empty name gives a
  // discrete skeleton without bones.
  explicit Skeleton(const InternedString &name);

  // Binds the skeleton to source: discrete flag, bone names and pivots.
  void SetSource(SkeletonSource *source);

  // The bone whose interned name is the given one; -1 when absent.
  int32_t FindBone(const InternedString &name) const;
  // The first bone whose name equals name ignoring case; -1 with a report when absent.
  int32_t FindBoneReport(const char *name) const;

  const InternedString &GetName() const { return _name; }
  int32_t NBones() const { return _boneNames.Size(); }
  const InternedString &GetBoneName(int32_t i) const { return _boneNames[i]; }
  // Parent index of bone i (-1 for a root), from the source.
  int32_t GetParent(int32_t i) const { return _source ? _source->GetParent(i) : -1; }
  // Pivot of bone i; the zero vector when the skeleton has no pivots.
  Vector3P GetPivot(int32_t i) const { return i >= 0 && i < _pivots.Size() ? _pivots[i] : Vector3P(); }
  bool HasPivots() const { return _pivots.Size() > 0; }
  bool IsDiscrete() const { return _isDiscrete; }
  SkeletonSource *GetSource() const { return _source.GetRef(); }

  // Binds every proxy of level to the highest-numbered bone whose named selection (found
  // ignoring case) lies wholly in the proxy's selection; -1 when none qualifies. A second
  // qualifying bone logs "No weigting supported" unless the skeleton is discrete.
  void BindProxies(ISkinLevel &level) const;
  // Every proxy of level loses its bone.
  void UnbindProxies(ISkinLevel &level) const;

  // Reads the collision patterns from a moves class once both are set no more.
  void LoadCollisionPatterns(const ParamEntry &movesClass);
  const AutoArray<RefString> &GetCollisionVertexPattern() const { return _collisionVertexPattern; }
  const AutoArray<int32_t> &GetCollisionComponentPattern() const { return _collisionComponentPattern; }

private:
  void LoadPivots(const char *modelName);
};

// The skeletons, kept until exit; looked up by the identity of the interned name.
class SkeletonBank
{
  RefArray<Skeleton> _skeletons;

public:
  // The skeleton of the name, made (in the first free slot, else appended) when absent.
  Skeleton *New(const InternedString &name);
  int32_t Size() const { return _skeletons.Size(); }
  // Drops every skeleton (program exit, tests).
  void Clear() { _skeletons.Clear(); }
};

// The program's skeleton bank.
SkeletonBank &GSkeletonBank();
