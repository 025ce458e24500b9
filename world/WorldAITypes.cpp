// The world's AI types of objects: the basic types every kind test is made against, the
// preloaded vehicle types, the marked-target classes and the target-report settings.
#include "world/World.h"

#include "ai/ReportTargetsSettings.h"
#include "config/GameConfig.h"
#include "config/ParamArrayValue.h"
#include "config/ParamEntry.h"
#include "config/ParamFile.h"
#include "core/AppFrameFunctions.h"
#include "objects/VehicleTypeBank.h"
#include "core/Progress.h"
#include "world/ReportedValues.h"

#include <algorithm>

namespace
{

// The class names of the basic types, in the order of World::BasicType.
constexpr const char *BasicTypeNames[World::BasicTypeCount] = {
    "Static", "Building", "Strategic", "NonStrategic", "Target",    "AllVehicles", "Air",      "Plane",
    "Ship",   "BigShip",  "APC",       "Tank",         "Car",       "Man",         "HeliH",    "PaperCar",
    "FireSectorTarget"};

// The basic types after which the loading progress is refreshed.
bool RefreshAfter(int32_t type)
{
  return type == World::TypeNonStrategic || type == World::TypeBigShip || type == World::TypeCar ||
         type == World::TypeFireSectorTarget;
}

} // namespace

EntityAIType *GetEntityAIType(const char *name)
{
  // The bank keeps the type: the plain pointer stays valid while the bank holds it.
  Ref<EntityType> type = VehicleTypes.New(name ? name : "");
  if (!type)
    return nullptr;
  EntityAIType *aiType = dynamic_cast<EntityAIType *>(type.GetRef());
  if (!aiType)
    LogLine("Type %s is not EntityAIType", type->GetName().Text());
  return aiType;
}

void World::InitAITypes()
{
  LoadBasicTypes();
  RefreshCurrentProgress();
  LoadMarkedTargets();
  LoadReportTargetsSettings();
}

void World::LoadBasicTypes()
{
  VehicleTypes.PreloadConfig();
  for (int32_t i = 0; i < BasicTypeCount; i++)
  {
    _basicTypes[i] = GetEntityAIType(BasicTypeNames[i]);
    if (RefreshAfter(i))
      RefreshCurrentProgress();
  }
  _markType = VehicleTypes.New("#mark");
  _smokeType = VehicleTypes.New("#smoke");
  _animatorType = VehicleTypes.New("#animator");
  RefreshCurrentProgress();

  for (int32_t i = 0; i < _typeCounts.Size(); i++)
    if (_typeCounts[i]._loadStyle > 0 && _typeCounts[i]._type)
      _typeCounts[i]._type->ShapeRelease();
  _typeCounts.Clear();
  ParamEntryHandle preload = GetGameConfig().FindEntry("PreloadVehicles");
  if (!preload.GetEntry() || !preload.GetEntry()->IsClass())
    return;
  int32_t count = preload.GetEntry()->GetEntryCount();
  _typeCounts.Reserve(count, count);
  for (int32_t i = 0; i < count; i++)
  {
    ParamEntryHandle entry = preload.GetEntry()->GetEntry(i);
    if (!entry.GetEntry() || !entry.GetEntry()->IsClass())
      continue;
    RefreshCurrentProgress();
    EntityAIType *type = GetEntityAIType(entry.GetEntry()->GetName());
    if (!type)
      continue;
    ParamEntryHandle loadStyle = ReportedEntry(*entry.GetEntry(), "loadStyle");
    TypeCount item;
    item._type = type;
    item._loadStyle = loadStyle ? loadStyle->GetInt() : 0;
    if (item._loadStyle > 0)
      type->ShapeAddRef();
    _typeCounts.Add(item);
  }
  _typeCounts.Realloc(_typeCounts.Size());
}

void World::LoadMarkedTargets()
{
  _markedTargets.Clear();
  ParamEntryHandle marked = GetGameConfig().FindEntry("CfgMarkedTargets");
  if (marked.GetEntry() && marked.GetEntry()->IsClass())
  {
    int32_t count = marked.GetEntry()->GetEntryCount();
    for (int32_t i = 0; i < count; i++)
    {
      ParamEntryHandle entry = marked.GetEntry()->GetEntry(i);
      if (!entry.GetEntry() || !entry.GetEntry()->IsClass())
        continue;
      MarkedTargetType item;
      item.Load(*entry.GetEntry());
      _markedTargets.Add(item);
    }
  }
  std::sort(_markedTargets.Data(), _markedTargets.Data() + _markedTargets.Size(),
            [](const MarkedTargetType &a, const MarkedTargetType &b) { return a._importance < b._importance; });
}

void World::LoadReportTargetsSettings()
{
  static constexpr float DefaultFactors[ReportTargetsFactorCount] = {3.0f, 2.5f, 2.0f, 1.6f, 1.3f};
  ParamFile &config = GetGameConfig();
  ParamEntryHandle factors = config.FindEntry("ReportTargetsChangeFactors");
  for (int32_t i = 0; i < ReportTargetsFactorCount; i++)
    GReportTargetsChangeFactors[i] = factors.GetEntry() && factors.GetEntry()->IsArray() && i < factors.GetEntry()->GetSize()
                                         ? (*factors.GetEntry())[i].GetFloat()
                                         : DefaultFactors[i];
  ParamEntryHandle cost = config.FindEntry("ReportTargetsEmptyGroupCost");
  GReportTargetsEmptyGroupCost = cost.GetEntry() ? cost.GetEntry()->GetFloat() : 0.4f;
}

int32_t World::FindMarkedTarget(const EntityType *type) const
{
  if (!type)
    return -1;
  for (int32_t i = _markedTargets.Size() - 1; i >= 0; i--)
    if (type->IsKindOf(_markedTargets[i]._type.GetRef()))
      return i;
  return -1;
}

void World::ReleaseBasicTypes()
{
  for (Ref<EntityAIType> &type : _basicTypes)
    type = nullptr;
  _markType = nullptr;
  _smokeType = nullptr;
  _animatorType = nullptr;
  for (int32_t i = 0; i < _typeCounts.Size(); i++)
    if (_typeCounts[i]._loadStyle > 0 && _typeCounts[i]._type)
      _typeCounts[i]._type->ShapeRelease();
  _typeCounts.Clear();
  _markedTargets.Clear();
}
