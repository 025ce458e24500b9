// The material bank: every material is shared by (name, type) through a table of weak
// links; a banked material whose last reference goes waits in a cache of three age
// generations, from which a later request takes it back, until a memory demand destroys it
// (oldest first). One bank per process, used on the main thread only.
#pragma once

#include "core/Links.h"
#include "core/MapStringToClass.h"
#include "core/MemoryFreeOnDemand.h"
#include "textures/TexMaterial.h"

#include <cstdint>

// The key as the table compares it: the interned name's block (identity), the name's text
// (for the hash) and the type.
struct TexMaterialKeyRef
{
  const RefStringData *_block = nullptr;
  const char *_text = "";
  const TexMaterialType *_type = nullptr;
};

// How the table sees its weak links: hash h = h * 33 + c over the name, equal when the names
// are one interned text and the types are IsEqual.
struct TexMaterialHashTraits
{
  using KeyType = TexMaterialKeyRef;
  static TexMaterialKeyRef GetKey(const LLink<TexMaterial> &link);
  static uint32_t CalculateHashValue(const TexMaterialKeyRef &key, int32_t buckets)
  {
    return StringHash(key._text, buckets);
  }
  static int CmpKey(const TexMaterialKeyRef &a, const TexMaterialKeyRef &b);
};

class TexMaterialBank : public MemoryFreeOnDemandHelper
{
public:
  // Cache generations: 0 newest, 2 oldest.
  static constexpr int32_t Generations = 3;
  // The size charged for one cached material, bytes.
  static constexpr int32_t MaterialSize = int32_t(sizeof(TexMaterial));

  // An empty bank, registered for release on demand; it becomes the process's bank (the one
  // before it is the process's bank again when this one is gone).
  TexMaterialBank();
  // Destroys the cached materials and leaves the release list; materials still in use are
  // destroyed by their last release from then on.
  ~TexMaterialBank() override;
  TexMaterialBank(const TexMaterialBank &) = delete;
  TexMaterialBank &operator=(const TexMaterialBank &) = delete;

  // The shared material of the lower-case name in the Normal type, made on first request
  // (taken out of the cache when it waits there). An empty name gives a new private material
  // with the defaults, never entered in the table.
  Ref<TexMaterial> New(const char *name);
  Ref<TexMaterial> New(const InternedString &name);
  // The material of the key in the table, or null; no reference added, cache untouched.
  TexMaterial *Find(const TexMaterialKey &key) const;
  // The same for a name in the Normal type.
  TexMaterial *Find(const char *name) const;
  // The shared material of base's name in a derived type, made by copying and converting
  // base on first request. An unnamed base gives a private material.
  Ref<TexMaterial> NewDerived(TexMaterial &base, TexMaterialType *type);
  // The shared material of the name (Normal type) for a binarized model whose stream stands
  // at the material's block: a material the bank holds skips the block, a new one reads it.
  Ref<TexMaterial> LoadFromStream(const char *name, SerializeBinStream &f);
  // The material that CfgTextureToMaterial names for the texture, or null.
  Ref<TexMaterial> FindForTexture(Texture *texture);

  // Keeps a banked material whose count reached 0 (from TexMaterial::OnLastRelease); false
  // when the material is not this bank's (the caller destroys it).
  bool AddToCache(TexMaterial *material);
  // Takes a cached material out of the cache.
  void RemoveFromCache(TexMaterial *material);
  // Takes a material that is destroyed with its last reference out of the table.
  void Forget(TexMaterial *material);

  // Destroys every cached material; materials in use stay.
  void ReleaseIdle() { ReleaseAll(); }
  void Clear() { ReleaseAll(); }
  // Materials in the table (in use or cached).
  int32_t Size() const { return _table.ItemCount(); }
  int32_t BucketCount() const { return _table.BucketCount(); }
  // Cached materials in generations 0..g, and their charged bytes.
  int32_t CachedCount(int32_t g) const { return _count[g]; }
  int32_t CachedBytes(int32_t g) const { return _bytes[g]; }
  int32_t GetFrame() const { return _frame; }

  // IMemoryFreeOnDemand.
  uint32_t FreeOneItem() override;
  float Priority() override { return 0.005f; }
  RefString GetDebugName() override;
  uint32_t MemoryControlled() override { return uint32_t(_bytes[2]); }
  uint32_t BytesUsedRecently() override { return uint32_t(_bytes[1]); }
  void StartFrame() override;

  // The process's bank, or null before it is made and after it is gone.
  static TexMaterialBank *Current();

private:
  // Takes material out of the counts of its generation and out of its list.
  void Uncharge(TexMaterial *material);
  // Enters a new material in the table (not an unnamed one, nor one of a type that is not
  // equal to itself).
  void Enter(TexMaterial *material);
  // A found material back in use: out of the cache, its file requested when never read.
  Ref<TexMaterial> Revive(TexMaterial *material);

  MapStringToClass<LLink<TexMaterial>, LLinkArray<TexMaterial>, TexMaterialHashTraits> _table;
  TLinkBidir<0> _generation[Generations]; // cached materials, earliest first
  int32_t _count[Generations] = {};       // cumulative over generations 0..g
  int32_t _bytes[Generations] = {};       // cumulative over generations 0..g
  int32_t _frame;                         // the bank's frame counter
  TexMaterialBank *_previous;             // the process's bank before this one was made
};

// The program's material bank, made on first use and destroyed at exit.
TexMaterialBank &GTexMaterialBank();
