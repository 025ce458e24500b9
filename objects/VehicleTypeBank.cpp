#include "objects/VehicleTypeBank.h"

#include "config/GameConfig.h"
#include "config/ParamClass.h"
#include "config/ParamFile.h"
#include "core/StringFunctions.h"
#include "objects/Magazine.h"

#include <cstring>

VehicleTypeBank VehicleTypes;

Ref<EntityType> VehicleTypeBank::New(const char *name, const char *shape)
{
  (void)shape; // types are not bound to models yet
  return Ref<EntityType>(NewAtDepth(name, 0));
}

bool VehicleTypeBank::AcceptsClassName(const char *name)
{
  if (!name || !*name)
    return false;
  for (int32_t i = 0; i < _types.Size(); i++)
    if (StrICmp(_types[i]->GetName().Text(), name) == 0)
      return true;
  PreloadConfig();
  ParamEntryHandle root = GetGameConfig().FindEntry("CfgVehicles");
  if (!root.GetEntry() || !root.GetEntry()->IsClass())
    return false;
  ParamEntryHandle cls = root.GetEntry()->FindEntry(name);
  return cls.GetEntry() && cls.GetEntry()->IsClass();
}

bool IsPlainLoadedModel(const RefString &model, int32_t flags)
{
  (void)model, (void)flags;
  return false;
}

void VehicleTypeBank::Add(EntityType *type)
{
  if (type)
    _types.Add(Ref<EntityType>(type));
}

EntityType *VehicleTypeBank::NewAtDepth(const char *name, int32_t depth)
{
  if (!name || !*name)
    return nullptr;
  for (int32_t i = 0; i < _types.Size(); i++)
    if (StrICmp(_types[i]->GetName().Text(), name) == 0)
      return _types[i].GetRef();
  Ref<EntityType> type = Create(name, depth);
  if (type)
    _types.Add(type);
  return type.GetRef();
}

Ref<EntityType> VehicleTypeBank::Create(const char *name, int32_t depth)
{
  if (name[0] == '#')
    return Ref<EntityType>(new EntityType(name));
  PreloadConfig();
  // Looked up anew each time: the bank holds no handle into the config tree, which start-up
  // and shut-down replace independently of it.
  const char *roots[] = {"CfgVehicles", "CfgAmmo", "CfgNonAIVehicles"};
  for (const char *rootName : roots)
  {
    ParamEntryHandle root = GetGameConfig().FindEntry(rootName);
    if (!root.GetEntry() || !root.GetEntry()->IsClass())
      continue;
    ParamEntryHandle cls = root.GetEntry()->FindEntry(name);
    if (!cls.GetEntry() || !cls.GetEntry()->IsClass())
      continue;
    bool ai = rootName == roots[0];
    ParamEntryHandle simulation = cls.GetEntry()->FindEntry("simulation");
    if (rootName == roots[2] && simulation.GetEntry() && StrICmp(simulation.GetEntry()->GetValue().Text(), "road") == 0)
      return Ref<EntityType>(); // roads have no type
    Ref<EntityType> type(ai ? new EntityAIType(cls.GetEntry()->GetName()) : new EntityType(cls.GetEntry()->GetName()));
    ParamEntryHandle featureSize = cls.GetEntry()->FindEntry("featureSize");
    if (featureSize.GetEntry())
      type->SetFeatureSize(featureSize.GetEntry()->GetFloat());
    ParamEntryHandle base = cls.GetEntry()->GetBase();
    if (base.GetEntry() && depth < MaxBaseDepth)
      type->SetParent(NewAtDepth(base.GetEntry()->GetName(), depth + 1));
    return type;
  }
  return Ref<EntityType>();
}

void VehicleTypeBank::PreloadConfig()
{
  if (_configReady)
    return;
  _configReady = true;
}

void VehicleTypeBank::Clear()
{
  _types.Clear();
  _configReady = false;
}

void PreloadVehicleTypes() {}

void DrainVehicleTypeCache() {}

void ClearVehicleTypeBank() { VehicleTypes.Clear(); }

void ReleaseWeaponAndMagazineTypes() { MagazineTypes.Clear(); }

void ReleaseEntityAISharedData() {}

RefString ModelClassName(const char *model)
{
  if (!model)
    model = "";
  const char *base = std::strrchr(model, '\\');
  base = base ? base + 1 : model;
  const char *dot = std::strchr(base, '.');
  size_t length = dot ? size_t(dot - base) : std::strlen(base);
  constexpr size_t prefix = 5; // "Land_"
  RefStringData *block = RefStringData::New(prefix + length);
  char *text = block->Data();
  std::memcpy(text, "Land_", prefix);
  for (size_t i = 0; i < length; i++)
    text[prefix + i] = base[i] == ' ' ? '_' : base[i];
  text[prefix + length] = 0;
  return RefString::FromBlock(block);
}
