#include "textures/TexMaterialBank.h"

#include "config/GameConfig.h"
#include "config/ParamArrayValue.h"
#include "config/ParamEntry.h"
#include "config/ParamEntryHandle.h"
#include "config/ParamFile.h"
#include "core/StringFunctions.h"

#include <cassert>

namespace TexMaterialBankLocal
{

TexMaterialBank *CurrentBank = nullptr;

// The material of a cache list link.
TexMaterial *MaterialOfLink(TLinkBidir<0> *link)
{
  return static_cast<TexMaterial *>(static_cast<LinkBidirWithFrameStore *>(link));
}

TexMaterialKeyRef KeyRefOf(const TexMaterialKey &key)
{
  return TexMaterialKeyRef{key._name.GetString().GetBlock(), key._name.Text(), key._type.GetRef()};
}

TexMaterialKeyRef KeyRefOf(const TexMaterial &material)
{
  return TexMaterialKeyRef{material._name.GetString().GetBlock(), material._name.Text(), material._type.GetRef()};
}

} // namespace TexMaterialBankLocal

TexMaterialKeyRef TexMaterialHashTraits::GetKey(const LLink<TexMaterial> &link)
{
  const TexMaterial *material = link.GetLink();
  return material ? TexMaterialBankLocal::KeyRefOf(*material) : TexMaterialKeyRef();
}

int TexMaterialHashTraits::CmpKey(const TexMaterialKeyRef &a, const TexMaterialKeyRef &b)
{
  if (a._block != b._block || !a._type || !b._type)
    return 1;
  return a._type->IsEqual(*b._type) ? 0 : 1;
}

TexMaterialBank::TexMaterialBank() : _frame(int32_t(GlobalFrameNumber())), _previous(TexMaterialBankLocal::CurrentBank)
{
  for (TLinkBidir<0> &head : _generation)
    head.InitHead();
  TexMaterialBankLocal::CurrentBank = this;
  RegisterFreeOnDemand(this);
}

TexMaterialBank::~TexMaterialBank()
{
  // Cached materials belong to nobody else: destroy them, not just unlink them.
  ReleaseAll();
  for (TLinkBidir<0> &head : _generation)
    head.ClearList();
  if (TexMaterialBankLocal::CurrentBank == this)
    TexMaterialBankLocal::CurrentBank = _previous;
  _table.Clear(true);
}

TexMaterialBank *TexMaterialBank::Current() { return TexMaterialBankLocal::CurrentBank; }

RefString TexMaterialBank::GetDebugName() { return RefString("Materials"); }

TexMaterial *TexMaterialBank::Find(const TexMaterialKey &key) const
{
  if (key._name.IsEmpty())
    return nullptr;
  const LLink<TexMaterial> &link = _table.Find(TexMaterialBankLocal::KeyRefOf(key));
  return decltype(_table)::IsNull(link) ? nullptr : link.GetLink();
}

TexMaterial *TexMaterialBank::Find(const char *name) const
{
  return Find(TexMaterialKey(InternedString(name), GetNormalMaterialType()));
}

Ref<TexMaterial> TexMaterialBank::Revive(TexMaterial *material)
{
  if (material->IsStored())
    RemoveFromCache(material);
  material->LoadIfNeeded();
  return Ref<TexMaterial>(material);
}

void TexMaterialBank::Enter(TexMaterial *material)
{
  // A type that is not equal to itself (a NaN offset) could never be found again.
  const TexMaterialType *type = material->_type.GetRef();
  if (!material->_name.IsEmpty() && type && type->IsEqual(*type))
    _table.Insert(LLink<TexMaterial>(material));
}

void TexMaterialBank::Forget(TexMaterial *material)
{
  if (!material->_name.IsEmpty() && Find(TexMaterialKey(material->_name, material->_type.GetRef())) == material)
    _table.Remove(TexMaterialBankLocal::KeyRefOf(*material));
}

Ref<TexMaterial> TexMaterialBank::New(const char *name) { return New(InternedString(name)); }

Ref<TexMaterial> TexMaterialBank::New(const InternedString &name)
{
  assert(IsInterningThread() && "the material bank is used on the main thread only");
  if (name.IsEmpty())
    return Ref<TexMaterial>(new TexMaterial());
  TexMaterialKey key(name, GetNormalMaterialType());
  if (TexMaterial *found = Find(key))
    return Revive(found);
  Ref<TexMaterial> material(new TexMaterial(key));
  Enter(material.GetRef());
  return material;
}

Ref<TexMaterial> TexMaterialBank::NewDerived(TexMaterial &base, TexMaterialType *type)
{
  assert(IsInterningThread() && "the material bank is used on the main thread only");
  TexMaterialKey key(base._name, type);
  if (TexMaterial *found = Find(key))
    return Revive(found);
  Ref<TexMaterial> material(new TexMaterial(key, base));
  Enter(material.GetRef());
  return material;
}

Ref<TexMaterial> TexMaterialBank::LoadFromStream(const char *name, SerializeBinStream &f)
{
  assert(IsInterningThread() && "the material bank is used on the main thread only");
  TexMaterialKey key(InternedString(name), GetNormalMaterialType());
  if (TexMaterial *found = Find(key))
  {
    Ref<TexMaterial> material = Revive(found);
    found->SkipBinary(f);
    return material;
  }
  Ref<TexMaterial> material(new TexMaterial(key, f));
  Enter(material.GetRef());
  return material;
}

Ref<TexMaterial> TexMaterialBank::FindForTexture(Texture *texture)
{
  if (!texture)
    return Ref<TexMaterial>();
  ParamFile &config = GetGameConfig();
  if (!config.FindEntry("CfgMaterials"))
    return Ref<TexMaterial>();
  ParamEntryHandle map = config >> "CfgTextureToMaterial";
  if (!map)
    return Ref<TexMaterial>();
  const char *textureName = texture->GetName().Text();
  for (int32_t i = 0; i < map->GetEntryCount(); i++)
  {
    ParamEntryHandle cls = map->GetEntry(i);
    if (!cls || !cls->IsClass())
      continue;
    ParamEntryHandle textures = *cls.GetEntry() >> "textures";
    ParamEntryHandle material = *cls.GetEntry() >> "material";
    const int32_t count = textures && textures->IsArray() ? textures->GetSize() : 0;
    for (int32_t j = 0; j < count; j++)
      if (StrICmp((*textures.GetEntry())[j].GetValue().Text(), textureName) == 0)
        return New(material ? material->GetValue().Text() : "");
  }
  return Ref<TexMaterial>();
}

bool TexMaterialBank::AddToCache(TexMaterial *material)
{
  assert(IsInterningThread() && "the material bank is used on the main thread only");
  // Only a material of the table waits in the cache: one made outside the bank under a
  // name would otherwise take its name's table entry with it when it is freed.
  if (Find(TexMaterialKey(material->_name, material->_type.GetRef())) != material)
    return false;
  material->InsertBefore(&_generation[0]);
  material->SetStored(MaterialSize, _frame);
  for (int32_t g = 0; g < Generations; g++)
  {
    _count[g]++;
    _bytes[g] += MaterialSize;
  }
  return true;
}

void TexMaterialBank::Uncharge(TexMaterial *material)
{
  // The age by unsigned difference stays right across the wrap of the frame counter.
  const uint32_t age = material->FramesSinceStamp(_frame);
  for (int32_t g = age < 2 ? int32_t(age) : 2; g < Generations; g++)
  {
    _count[g]--;
    _bytes[g] -= material->GetStoredSize();
  }
  material->ClearStored();
  material->Unlink();
}

void TexMaterialBank::RemoveFromCache(TexMaterial *material)
{
  assert(IsInterningThread() && "the material bank is used on the main thread only");
  Uncharge(material);
}

void TexMaterialBank::StartFrame()
{
  assert(IsInterningThread() && "the material bank is used on the main thread only");
  _generation[1].MoveListBefore(&_generation[2]);
  _generation[0].MoveListBefore(&_generation[1]);
  _count[1] = _count[0];
  _bytes[1] = _bytes[0];
  _count[0] = 0;
  _bytes[0] = 0;
  _frame++;
}

uint32_t TexMaterialBank::FreeOneItem()
{
  assert(IsInterningThread() && "the material bank is used on the main thread only");
  for (int32_t g = Generations - 1; g >= 0; g--)
  {
    if (_generation[g].IsEmptyList())
      continue;
    TexMaterial *material = TexMaterialBankLocal::MaterialOfLink(_generation[g].Next());
    const int32_t size = material->GetStoredSize();
    Uncharge(material);
    _table.Remove(TexMaterialBankLocal::KeyRefOf(*material));
    delete material;
    return uint32_t(size);
  }
  return 0;
}

TexMaterialBank &GTexMaterialBank()
{
  static TexMaterialBank bank;
  return bank;
}
