#include "objects/VehicleTypeBank.h"

#include "config/GameConfig.h"
#include "config/ParamClass.h"
#include "config/ParamFile.h"
#include "core/StringFunctions.h"
#include "core/AppFrameFunctions.h"
#include "objects/AmmoType.h"
#include "objects/Magazine.h"
#include "objects/fsm/FSMEntityType.h"

#include <cstring>

VehicleTypeBank VehicleTypes;

namespace VehicleTypeBankFile
{

// The CfgNonAIVehicles simulations whose type class is built, with it; other known ones
// get the plain EntityType until their type classes exist.
enum class PlainKind
{
  Plain,
  NoProxy,
  Base,
};
struct NonAISimulation
{
  const char *simulation;
  PlainKind kind;
};
constexpr NonAISimulation NonAISimulations[] = {
    {"proxysubpart", PlainKind::Base},   {"proxyweapon", PlainKind::Base},
    {"proxysecweapon", PlainKind::Base}, {"proxyhandgun", PlainKind::Base},
    {"proxyinventoryold", PlainKind::Base}, {"streetlamp", PlainKind::Base},
    {"proxycrew", PlainKind::Base},      {"flag", PlainKind::Base},
    {"detector", PlainKind::Base},       {"detectorflag", PlainKind::Base},
    {"mark", PlainKind::Plain},          {"objview", PlainKind::Plain},
    {"camera", PlainKind::Plain},        {"camconstruct", PlainKind::Plain},
    {"seagull", PlainKind::Base},        {"alwaysshow", PlainKind::Plain},
    {"alwayshide", PlainKind::Plain},    {"maverickweapon", PlainKind::NoProxy},
    {"scud", PlainKind::Plain},          {"temp", PlainKind::Plain},
    {"smoke", PlainKind::Plain},         {"track", PlainKind::Plain},
    {"smokesource", PlainKind::Plain},   {"destructioneffects", PlainKind::Plain},
    {"objectdestructed", PlainKind::Plain}, {"explosion", PlainKind::Plain},
    {"crater", PlainKind::Plain},        {"crateronvehicle", PlainKind::Plain},
    {"slop", PlainKind::Plain},          {"dynamicsound", PlainKind::Plain},
    {"soundonvehicle", PlainKind::Plain}, {"lightpoint", PlainKind::Plain},
};

// The class name in a config root, or null.
ParamEntryHandle FindClassIn(const char *rootName, const char *name)
{
  ParamEntryHandle root = GetGameConfig().FindEntry(rootName);
  if (!root || !root->IsClass())
    return ParamEntryHandle();
  ParamEntryHandle cls = root->FindEntry(name);
  return cls && cls->IsClass() ? cls : ParamEntryHandle();
}

} // namespace VehicleTypeBankFile
using namespace VehicleTypeBankFile;

VehicleTypeBank::~VehicleTypeBank()
{
  DrainCache();
  _destroyed = true;
}

Ref<EntityType> VehicleTypeBank::New(const char *name, const char *shape)
{
  if (!name || !*name)
    return Ref<EntityType>();
  if (EntityType *found = Find(name))
  {
    RemoveFromCache(found); // revived: it leaves the idle types
    return Ref<EntityType>(found);
  }
  if (_loadDepth > MaxBaseDepth)
    return Ref<EntityType>();
  ParamEntryHandle cls;
  Ref<EntityType> type(Create(name, shape, cls));
  if (!type)
    return type;
  // Listed before it loads, so that a base chain leading back to it finds it.
  _types.Add(LLink<EntityType>(type.GetRef()));
  if (cls)
  {
    _loadDepth++;
    type->Load(*cls, shape);
    _loadDepth--;
  }
  return type;
}

EntityType *VehicleTypeBank::Find(const char *name) const
{
  for (int32_t i = 0; i < _types.Size(); i++)
    if (EntityType *type = _types[i].GetLink(); type && StrICmp(type->GetName().Text(), name) == 0)
      return type;
  return nullptr;
}

int32_t VehicleTypeBank::Size() const
{
  int32_t count = 0;
  for (int32_t i = 0; i < _types.Size(); i++)
    count += _types[i].GetLink() ? 1 : 0;
  return count;
}

bool VehicleTypeBank::AcceptsClassName(const char *name)
{
  if (!name || !*name)
    return false;
  if (Find(name))
    return true;
  PreloadConfig();
  return FindClassIn("CfgVehicles", name).NotNull();
}

bool IsPlainLoadedModel(const RefString &model, int32_t flags)
{
  (void)model, (void)flags;
  return false;
}

EntityType *VehicleTypeBank::Create(const char *name, const char *shape, ParamEntryHandle &cls)
{
  if (name[0] == '#')
    return new EntityInternalType(name, shape);
  PreloadConfig();
  // Looked up anew each time: the bank holds no handle into the config tree, which start-up
  // and shut-down replace independently of it.
  if ((cls = FindClassIn("CfgVehicles", name)))
  {
    // Stand-in: the vehicle type classes chosen by simulation do not exist yet; the plain
    // cameras are plain types and everything else the one AI type.
    RefString simulation = cls->FindEntry("simulation") ? cls->FindEntry("simulation")->GetValue() : RefString();
    if (StrICmp(simulation.Text(), "camera") == 0 || StrICmp(simulation.Text(), "camconstruct") == 0)
      return new EntityPlainType(*cls);
    return new EntityAIType(*cls);
  }
  if ((cls = FindClassIn("CfgAmmo", name)))
    return new AmmoType(*cls);
  if (!(cls = FindClassIn("CfgNonAIVehicles", name)))
    return nullptr;
  ParamEntryHandle simulationEntry = cls->FindEntry("simulation");
  RefString simulation = simulationEntry ? simulationEntry->GetValue() : RefString();
  if (StrICmp(simulation.Text(), "road") == 0)
    return nullptr; // roads have no type
  for (const NonAISimulation &row : NonAISimulations)
    if (StrICmp(row.simulation, simulation.Text()) == 0)
    {
      if (row.kind == PlainKind::Plain)
        return new EntityPlainType(*cls);
      if (row.kind == PlainKind::NoProxy)
        return new EntityPlainTypeNoProxy(*cls);
      return new EntityType(*cls);
    }
  ReportLine("Unrecognized CfgNonAIVehicles simulation %s in %s", simulation.Text(), cls->GetContext().Text());
  return new EntityType(*cls);
}

void VehicleTypeBank::PreloadConfig()
{
  if (_configReady)
    return;
  _configReady = true;
}

void VehicleTypeBank::AddToCache(EntityType *type)
{
  // A type released after the program's bank went (at exit) has no cache to wait in.
  if (_destroyed)
    delete type;
  else
    _cache.Add(type, type->SizeOf());
}

void VehicleTypeBank::RemoveFromCache(EntityType *type) { _cache.Remove(type); }

void VehicleTypeBank::DrainCache()
{
  // Freeing a type may release its parent to the cache; the loop frees that one too.
  while (FrameAgedList::Item *oldest = _cache.Oldest())
  {
    EntityType *type = static_cast<EntityType *>(oldest);
    _cache.Remove(type);
    // A caller that kept the plain pointer of a released type and took a reference again
    // revived it without the bank: it is in use, not idle.
    if (type->RefCounter() == 0)
      delete type;
  }
}

void VehicleTypeBank::Clear()
{
  DrainCache();
  _types.Clear();
  _configReady = false;
  FSMEntityTypes.Clear();
}

void PreloadVehicleTypes() {}

void DrainVehicleTypeCache() { VehicleTypes.DrainCache(); }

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
