#include "animation/Skeleton.h"

#include "animation/AnimationContext.h"
#include "animation/BoneHierarchy.h"
#include "animation/ModelView.h"
#include "config/GameConfig.h"
#include "config/ParamArrayValue.h"
#include "config/ParamEntry.h"
#include "config/ParamFile.h"
#include "core/AppFrameFunctions.h"
#include "core/MapStringToClass.h"
#include "core/StringFunctions.h"
#include "files/LSError.h"
#include "files/SerializeBinStream.h"

#include <cstring>

namespace SkeletonFile
{

// A bone's name and index, for lookups over the whole bone list.
struct BoneSlot
{
  using RelocatableTag = void;
  InternedString _name;
  int32_t _index = -1;
  const char *GetKey() const { return _name.Text(); }
};

// The text of a config value, lower-cased when it holds an upper-case letter.
RefString LowerCaseValue(const RefString &text)
{
  if (IsLowerCase(text))
    return text;
  int32_t n = text.GetLength();
  AutoArray<char> copy;
  copy.Resize(n + 1);
  memcpy(copy.Data(), text.Text(), size_t(n) + 1);
  StrLwr(copy.Data());
  return RefString::FromChars(copy.Data(), n);
}

// The first block version that stores the discrete byte, and the last that stores no pivots
// model name.
constexpr int32_t DiscreteByteVersion = 23;
constexpr int32_t NoPivotsVersion = 40;

} // namespace SkeletonFile

// ---- SkeletonSource ----

SkeletonSource::SkeletonSource(const InternedString &name) : _name(name) {}

SkeletonSource::SkeletonSource(const ParamEntry *cfgSkeletons, const InternedString &name) : _name(name)
{
  ParamEntryHandle cls = cfgSkeletons ? cfgSkeletons->FindEntry(name.Text()) : ParamEntryHandle();
  if (cls)
  {
    LoadBones(*cls);
    _isDiscrete = (cls >> "isDiscrete")->GetBool();
    if (ParamEntryHandle pivots = cls->FindEntry("pivotsModel"))
      _pivotsModel = pivots->GetValue().Text();
  }
  else if (name.Text()[0] != '$')
  {
    ReportLine("Obsolete CfgSkeletons for %s, move to model.cfg", name.Text());
    ParamEntryHandle global = GetGameConfig() >> "CfgSkeletons";
    ParamEntryHandle globalCls = global >> name.Text();
    if (globalCls && !globalCls->IsError())
      LoadBones(*globalCls);
    _isDiscrete = (globalCls >> "isDiscrete")->GetBool();
  }
  // A "$" name the model config does not know reads nothing: no bones, not discrete.
  SortBones();
}

void SkeletonSource::LoadBones(const ParamEntry &cls)
{
  // The "skeletonInherit" chain is followed without recursion: chain[0] is cls, each next
  // entry the class the previous one inherits from. A class that leads back into the chain
  // (itself included) reads nothing, and neither do the classes it would inherit.
  AutoArray<const ParamEntry *> chain;
  AutoArray<ParamEntryHandle> held; // keeps the inherited classes loaded while read
  chain.Add(&cls);
  int32_t readFrom = 0; // classes chain[readFrom..0] read their own bones, base first
  for (;;)
  {
    const ParamEntry &current = *chain[chain.Size() - 1];
    readFrom = chain.Size() - 1;
    RefString inherit = (current >> "skeletonInherit")->GetValue();
    if (inherit.IsEmpty())
      break;
    ParamEntryHandle base;
    bool recursion =
        StrCmpI(inherit.Text(), current.GetName()) == 0 || chain.Size() >= MaxSkeletonInheritDepth;
    if (!recursion)
    {
      ParamEntryHandle parent = current.GetParent();
      if (!parent)
        break;
      base = parent >> inherit.Text();
      if (!base || base->IsError())
        break;
      recursion = chain.Find(base.GetEntry()) >= 0;
    }
    if (recursion)
    {
      ReportLine("Error: Infinite inheritance recursion in %s", current.GetContext().Text());
      readFrom = chain.Size() - 2;
      break;
    }
    chain.Add(base.GetEntry());
    held.Add(static_cast<ParamEntryHandle &&>(base));
  }
  for (int32_t i = readFrom; i >= 0; i--)
    LoadOwnBones(*chain[i]);
}

void SkeletonSource::LoadOwnBones(const ParamEntry &cls)
{
  ParamEntryHandle bones = cls >> "skeletonBones";
  int32_t n = bones->IsArray() ? bones->GetSize() : 0;
  if (n % 2 != 0)
    ReportLine("Error: Bad entry count in %s skeleton", cls.GetContext().Text());
  _bones.Reserve(_bones.Size() + n / 2, _bones.Size() + n / 2);
  for (int32_t i = 0; i < n - 1; i += 2)
  {
    RefString bone = SkeletonFile::LowerCaseValue((*bones)[i].GetValue());
    RefString parent = SkeletonFile::LowerCaseValue((*bones)[i + 1].GetValue());
    if (FindBone(bone.Text()) >= 0)
      ReportLine("Warning: bone %s already listed in %s skeleton", bone.Text(), cls.GetContext().Text());
    else if (strcmp(bone.Text(), parent.Text()) == 0)
      ReportLine("Error: bone %s is parent of itself", bone.Text());
    else
      _bones.Add(SkeletonBonePair{InternedString(bone.Text()), InternedString(parent.Text())});
  }
}

void SkeletonSource::ResolveParents(bool report)
{
  int32_t n = _bones.Size();
  _parents.Resize(n);
  // Names by hash, so that resolving stays linear in the bone count; bone names are unique.
  MapStringToClass<SkeletonFile::BoneSlot> byName;
  for (int32_t i = 0; i < n; i++)
    byName.Insert(SkeletonFile::BoneSlot{_bones[i]._bone, i});
  for (int32_t i = 0; i < n; i++)
  {
    _parents[i] = -1;
    if (_bones[i]._parent.IsEmpty())
      continue;
    const SkeletonFile::BoneSlot &slot = byName.Find(_bones[i]._parent.Text());
    if (byName.NotNull(slot))
      _parents[i] = slot._index;
    else if (report)
      ReportLine("%s: Invalid parent bone '%s' for '%s'", _name.Text(), _bones[i]._parent.Text(),
                 _bones[i]._bone.Text());
  }
}

void SkeletonSource::WalkHierarchy(AutoArray<int32_t> &order, bool report)
{
  int32_t n = _bones.Size();
  // A hierarchy byte counts at most 255 children (or roots): the later ones are left out,
  // and with them their descendants.
  AutoArray<int32_t> childCounts;
  AutoArray<uint8_t> marks;
  childCounts.Resize(n + 1);
  marks.Resize(n);
  for (int32_t i = 0; i <= n; i++)
    childCounts[i] = 0;
  for (int32_t i = 0; i < n; i++)
  {
    int32_t parent = _parents[i];
    int32_t &count = childCounts[parent < 0 ? n : parent];
    marks[i] = count < MaxBoneChildren ? 1 : 0;
    if (++count == MaxBoneChildren + 1 && report)
      ReportLine("Skeleton %s: more than %d %s of %s, the rest dropped", _name.Text(), int(MaxBoneChildren),
                 parent < 0 ? "roots" : "children",
                 parent < 0 ? "the skeleton" : _bones[parent]._bone.Text());
  }
  _hierarchy.Clear();
  order.Clear();
  EncodeMarkedHierarchy(_hierarchy, BoneParents{_parents.Data(), n}, -1, marks.Data(), order);
}

void SkeletonSource::SortBones()
{
  ResolveParents();
  AutoArray<int32_t> order;
  WalkHierarchy(order);
  TakeBones(order);
  ResolveParents();
}

void SkeletonSource::TakeBones(const AutoArray<int32_t> &order)
{
  if (order.Size() < _bones.Size())
    ReportLine("Skeleton %s contains bones unaccessible by hierarchy chain (cycles?)", _name.Text());
  AutoArray<SkeletonBonePair> sorted;
  sorted.Realloc(order.Size());
  for (int32_t bone : order)
    sorted.Add(_bones[bone]);
  _bones = static_cast<AutoArray<SkeletonBonePair> &&>(sorted);
}

void SkeletonSource::BuildHierarchy()
{
  // The block is outside input: a name listed twice keeps its first entry.
  MapStringToClass<SkeletonFile::BoneSlot> seen;
  int32_t kept = 0;
  for (int32_t i = 0; i < _bones.Size(); i++)
  {
    const SkeletonFile::BoneSlot &slot = seen.Find(_bones[i]._bone.Text());
    if (seen.NotNull(slot))
    {
      ReportLine("Skeleton %s: bone %s listed twice, the later entry dropped", _name.Text(),
                 _bones[i]._bone.Text());
      continue;
    }
    seen.Insert(SkeletonFile::BoneSlot{_bones[i]._bone, kept});
    if (kept != i)
      _bones[kept] = _bones[i];
    kept++;
  }
  _bones.Resize(kept);
  ResolveParents();
  WalkHierarchy(_preOrder);
  bool inOrder = _preOrder.Size() == _bones.Size();
  for (int32_t k = 0; inOrder && k < _preOrder.Size(); k++)
    inOrder = _preOrder[k] == k;
  if (!inOrder)
  {
    // A parent after its child (or a bone no root reaches): sorted as config skeletons are,
    // each problem said once.
    ReportLine("Skeleton %s: bones not in hierarchy order, sorted", _name.Text());
    AutoArray<int32_t> order = static_cast<AutoArray<int32_t> &&>(_preOrder);
    TakeBones(order);
    ResolveParents(false);
    WalkHierarchy(_preOrder, false);
  }
  _hierarchy.Realloc(_hierarchy.Size());
  _preOrder.Realloc(_preOrder.Size());
}

bool SkeletonSource::SerializeBin(SerializeBinStream &f)
{
  int32_t version = f.GetVersion();
  if (f.IsSaving())
  {
    // Written in the layout the same version reads.
    if (version >= SkeletonFile::DiscreteByteVersion)
    {
      uint8_t discrete = _isDiscrete ? 1 : 0;
      f.TransferBinary(&discrete, 1);
    }
    f.SaveInt(_bones.Size());
    for (const SkeletonBonePair &pair : _bones)
    {
      f.SaveInternedString(pair._bone);
      f.SaveInternedString(pair._parent);
    }
    if (version > SkeletonFile::NoPivotsVersion)
      f.SaveInternedString(_pivotsModel);
    return true;
  }
  _bones.Clear();
  _pivotsModel = InternedString();
  _isDiscrete = true;
  // A failed read leaves a usable source without bones.
  auto fail = [this]()
  {
    _bones.Clear();
    _pivotsModel = InternedString();
    BuildHierarchy();
    return false;
  };
  if (version >= SkeletonFile::DiscreteByteVersion)
  {
    uint8_t discrete = 1;
    if (!f.CheckRemaining(1))
      return fail();
    f.TransferBinary(&discrete, 1);
    _isDiscrete = discrete != 0;
  }
  int32_t count = 0;
  if (!f.CheckRemaining(4))
    return fail();
  f.Transfer(count);
  // Every bone takes at least its two terminating NULs.
  if (count < 0 || count > MaxSkeletonBones || !f.CheckRemaining(uint64_t(count) * 2))
  {
    ReportLine("Skeleton %s: bad bone count %d", _name.Text(), int(count));
    f.SetError(LSUnsupportedFormat);
    return fail();
  }
  _bones.Realloc(count);
  for (int32_t i = 0; i < count && f.GetError() == 0; i++)
  {
    SkeletonBonePair pair;
    pair._bone = f.LoadInternedString();
    pair._parent = f.LoadInternedString();
    _bones.Add(pair);
  }
  if (version > SkeletonFile::NoPivotsVersion && f.GetError() == 0)
    _pivotsModel = f.LoadInternedString();
  if (f.GetError() != 0)
    return fail();
  BuildHierarchy();
  return true;
}

int32_t SkeletonSource::FindBone(const char *text) const
{
  for (int32_t i = 0; i < _bones.Size(); i++)
    if (strcmp(_bones[i]._bone.Text(), text) == 0)
      return i;
  return -1;
}

int32_t SkeletonSource::FindBoneId(const InternedString &name) const
{
  for (int32_t i = 0; i < _bones.Size(); i++)
    if (_bones[i]._bone == name)
      return i;
  return -1;
}

// ---- SkeletonSourceBank ----

SkeletonSource *SkeletonSourceBank::New(const ParamEntry *cfgSkeletons, const InternedString &name)
{
  if (SkeletonSource *source = Find(name.Text()))
    return source;
  return Create(cfgSkeletons, name);
}

SkeletonSource *SkeletonSourceBank::Find(const char *name) const
{
  for (const Ref<SkeletonSource> &source : _sources)
    if (source && strcmp(source->GetName().Text(), name) == 0)
      return source.GetRef();
  return nullptr;
}

namespace SkeletonFile
{

void AddToBank(RefArray<SkeletonSource> &sources, SkeletonSource *source)
{
  for (Ref<SkeletonSource> &slot : sources)
    if (!slot)
    {
      slot = source;
      return;
    }
  sources.Add(Ref<SkeletonSource>(source));
}

} // namespace SkeletonFile

SkeletonSource *SkeletonSourceBank::Create(const ParamEntry *cfgSkeletons, const InternedString &name)
{
  Ref<SkeletonSource> source(new SkeletonSource(cfgSkeletons, name));
  SkeletonFile::AddToBank(_sources, source.GetRef());
  return source.GetRef();
}

SkeletonSource *SkeletonSourceBank::NewFromStream(const InternedString &name, SerializeBinStream &f)
{
  if (SkeletonSource *banked = Find(name.Text()))
  {
    // The banked source stays in use; the stored block is only passed over.
    Ref<SkeletonSource> passed(new SkeletonSource(name));
    return passed->SerializeBin(f) ? banked : nullptr;
  }
  Ref<SkeletonSource> source(new SkeletonSource(name));
  if (!source->SerializeBin(f))
    return nullptr;
  SkeletonFile::AddToBank(_sources, source.GetRef());
  return source.GetRef();
}

SkeletonSourceBank &GSkeletonSourceBank()
{
  static SkeletonSourceBank bank;
  return bank;
}

// ---- Skeleton ----

Skeleton::Skeleton(const InternedString &name) : _name(name)
{
  if (name.IsEmpty())
  {
    _isDiscrete = true;
    return;
  }
  SetSource(GSkeletonSourceBank().New(nullptr, name));
}

void Skeleton::SetSource(SkeletonSource *source)
{
  _source = source;
  _boneNames.Clear();
  _pivots.Clear();
  if (!source)
    return;
  _isDiscrete = source->IsDiscrete();
  _boneNames.Realloc(source->NBones());
  for (int32_t i = 0; i < source->NBones(); i++)
    _boneNames.Add(source->GetBoneName(i));
  if (!source->GetPivotsModel().IsEmpty())
    LoadPivots(source->GetPivotsModel().Text());
}

void Skeleton::LoadPivots(const char *modelName)
{
  VisitModelWith(modelName, true,
                 [this](const IModelView &model)
                 {
                   const ISelectionLevel *memory = model.MemoryLevel();
                   if (!memory)
                     return;
                   int32_t n = _boneNames.Size();
                   _pivots.Resize(n);
                   for (int32_t i = 0; i < n; i++)
                   {
                     int32_t vertex = memory->FindSelectionPoint(_boneNames[i].Text());
                     int32_t parent = GetParent(i);
                     if (vertex >= 0 && vertex < memory->SelectionVertexCount())
                       _pivots[i] = memory->SelectionVertexPosition(vertex);
                     else if (parent >= 0 && parent < i)
                       _pivots[i] = _pivots[parent];
                     else
                       _pivots[i] = Vector3P();
                   }
                 });
}

int32_t Skeleton::FindBone(const InternedString &name) const
{
  for (int32_t i = 0; i < _boneNames.Size(); i++)
    if (_boneNames[i] == name)
      return i;
  return -1;
}

int32_t Skeleton::FindBoneReport(const char *name) const
{
  for (int32_t i = 0; i < _boneNames.Size(); i++)
    if (StrCmpI(_boneNames[i].Text(), name) == 0)
      return i;
  ReportLine("Error: Bone %s doesn't exist in some skeleton ", name);
  return -1;
}

void Skeleton::LoadCollisionPatterns(const ParamEntry &movesClass)
{
  if (_collisionVertexPattern.Size() > 0 && _collisionComponentPattern.Size() > 0)
    return;
  if (!movesClass.FindEntry("collisionVertexPattern"))
    return;
  ParamEntryHandle vertices = movesClass >> "collisionVertexPattern";
  if (vertices->IsArray())
  {
    int32_t n = vertices->GetSize();
    _collisionVertexPattern.Clear();
    _collisionVertexPattern.Realloc(n);
    for (int32_t i = 0; i < n; i++)
      _collisionVertexPattern.Add((*vertices)[i].GetValue());
  }
  ParamEntryHandle components = movesClass >> "collisionGeomCompPattern";
  if (components->IsArray())
  {
    int32_t n = components->GetSize();
    _collisionComponentPattern.Clear();
    _collisionComponentPattern.Realloc(n);
    for (int32_t i = 0; i < n; i++)
      _collisionComponentPattern.Add((*components)[i].GetInt());
  }
}

// ---- SkeletonBank ----

Skeleton *SkeletonBank::New(const InternedString &name)
{
  int32_t free = -1;
  for (int32_t i = 0; i < _skeletons.Size(); i++)
  {
    if (!_skeletons[i])
    {
      if (free < 0)
        free = i;
      continue;
    }
    if (_skeletons[i]->GetName() == name)
      return _skeletons[i].GetRef();
  }
  Ref<Skeleton> skeleton(new Skeleton(name));
  if (free >= 0)
    _skeletons[free] = skeleton;
  else
    _skeletons.Add(skeleton);
  return skeleton.GetRef();
}

SkeletonBank &GSkeletonBank()
{
  static SkeletonBank bank;
  return bank;
}

void Skeleton::BindProxies(ISkinLevel &level) const
{
  const ISelectionLevel &selections = level.SkinSelections();
  for (int32_t p = 0; p < level.SkinProxyCount(); p++)
  {
    level.SkinSetProxyBone(p, -1);
    int32_t own = level.SkinProxySelection(p);
    const NamedSelection *proxy =
        own >= 0 && own < selections.SelectionCount() ? selections.SelectionAt(own) : nullptr;
    if (!proxy)
      continue;
    int32_t bound = -1;
    for (int32_t b = NBones() - 1; b >= 0; b--)
    {
      int32_t index = FindSelectionIgnoringCase(selections, _boneNames[b].Text());
      const NamedSelection *bone = index >= 0 ? selections.SelectionAt(index) : nullptr;
      if (!bone || !proxy->Points().Includes(bone->Points()))
        continue;
      if (bound < 0)
      {
        bound = b;
        level.SkinSetProxyBone(p, b);
      }
      else if (!_isDiscrete)
        LogLine("%s", "No weigting supported");
    }
  }
}

void Skeleton::UnbindProxies(ISkinLevel &level) const
{
  for (int32_t p = 0; p < level.SkinProxyCount(); p++)
    level.SkinSetProxyBone(p, -1);
}
