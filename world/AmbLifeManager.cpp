#include "world/AmbLifeManager.h"

#include "config/ParamClass.h"
#include "config/ParamEntry.h"
#include "config/archive/ParamArchive.h"
#include "core/AppFrameFunctions.h"
#include "core/Random.h"
#include "core/StringFunctions.h"
#include "ui/Input.h"
#include "files/LSError.h"
#include "landscape/Landscape.h"
#include "objects/Entity.h"
#include "objects/VehicleTypeBank.h"
#include "world/CreateVehicle.h"
#include "world/EnvironmentValues.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

bool GAbundantLife = false;

namespace
{

AmbLifeManager::DedicatedServerQuery DedicatedQuery = nullptr;

// This program is the dedicated server unless a query says otherwise.
bool IsDedicated() { return DedicatedQuery ? DedicatedQuery() : true; }

// Horizontal (x, z) distance between two points.
float HorizontalDistance(const Vector3P &a, const Vector3P &b)
{
  float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// Compiles text of the entry name of cls into expression; "Bad expression in %s" on failure.
void CompileExpression(SimpleExpression &expression, const ParamEntry &cls, const char *name)
{
  ParamEntryHandle entry = cls >> name;
  if (!expression.Compile(entry->GetValue(), EnvValueNames, EnvValueCount))
    ReportLine("Bad expression in %s", entry->GetContext().Text());
}

// The expression evaluated on values; 0 when it cannot be evaluated.
float EvaluateOrZero(const SimpleExpression &expression, const float *values)
{
  float result = 0;
  if (!expression.Evaluate(result, values, EnvValueCount) && !std::isfinite(result))
    result = 0;
  return result;
}

} // namespace

void AmbLifeSpecies::Load(const ParamEntry &cls)
{
  type = VehicleTypes.New(cls.GetName());
  if (!type)
    ReportLine("%s: Cannot create ambient entity type %s", cls.GetContext().Text(), cls.GetName());
  cost = (cls >> "cost")->GetFloat();
  CompileExpression(probability, cls, "probability");
}

AmbLifeArea::AmbLifeArea(const ParamEntry &cls) : _name(cls.GetName())
{
  _radius = (cls >> "radius")->GetFloat();
  CompileExpression(_costLimit, cls, "cost");
  ParamEntryHandle species = cls >> "Species";
  if (const ParamClass *speciesClass = species->GetClassInterfaceConst())
    for (ParamClass::Iterator<> it(*speciesClass); it; ++it)
    {
      if (!it->IsClass())
        continue;
      AmbLifeSpecies &entry = _species.Append();
      entry.Load(**it);
      AddUsedEnvValues(_usedVariables, entry.probability.GetUsedInputs());
    }
  _species.Realloc(_species.Size());
  _usedVariables.Realloc(_usedVariables.Size());
}

void AmbLifeArea::Reset(const Vector3P &camera)
{
  Fill(camera, false, Unlimited);
  _spawnTimer = 0;
}

void AmbLifeArea::OnEntityRemoved(Entity *entity)
{
  const EntityType *type = entity ? entity->GetEntityType() : nullptr;
  for (const AmbLifeSpecies &species : _species)
    if (species.type.GetRef() == type && type)
    {
      _cost -= species.cost;
      return;
    }
  _cost -= 1.0f;
}

bool AmbLifeArea::IsInside(const Vector3P &camera, const Entity *entity) const
{
  if (GEnvironmentDisabled || !entity)
    return false;
  return HorizontalDistance(camera, entity->WorldPosition()) < 1.1f * _radius;
}

float AmbLifeArea::GetLeaveFactor(const Vector3P &camera, const Entity *entity) const
{
  if (!(_excess > 0) || !(_cost > 0) || !entity)
    return 0;
  float e = _excess / _cost;
  if (e < 0.001f)
    return 0;
  float d = HorizontalDistance(camera, entity->WorldPosition());
  float ratio = _radius > 0 ? std::min(d / _radius, 1.0f) : 1.0f;
  return std::pow(ratio, 2.0f / e - 2.0f);
}

void AmbLifeArea::Simulate(const Vector3P &camera, float deltaT)
{
  _spawnTimer += deltaT;
  if (_spawnTimer > 0.1f)
  {
    _spawnTimer = 0;
    Fill(camera, true, 3);
  }
}

void AmbLifeArea::SerializeRef(ParamArchive &archive) { archive.SerializeString("name", _name, 1); }

float AmbLifeArea::GetBudget(const Vector3P &camera) const
{
  float values[EnvValueCount] = {};
  MeasureEnvValues(values, _costLimit.GetUsedInputs(), camera);
  float limit = EvaluateOrZero(_costLimit, values);
  return GAbundantLife ? limit * 10.0f : limit;
}

void AmbLifeArea::Fill(const Vector3P &camera, bool atEdge, int32_t maxCount)
{
  float limit = GetBudget(camera);
  _excess = _cost > limit ? _cost - limit : 0.0f;
  if (maxCount <= 0 || !(limit > _cost))
    return;
  for (int32_t made = 0; made < maxCount && _cost < limit;)
  {
    if (!CreateOne(camera, atEdge, limit))
      break;
    made++;
  }
}

bool AmbLifeArea::CreateOne(const Vector3P &camera, bool atEdge, float limit)
{
  if (GEnvironmentDisabled)
    return false;
  if (_nextSpecies < 0)
  {
    int32_t count = _species.Size();
    if (count == 0)
      return false;
    float r = GlobalRandom.RandomValue();
    float values[EnvValueCount] = {};
    MeasureEnvValues(values, _usedVariables, camera);
    int32_t chosen = count - 1;
    for (int32_t i = 0; i < count - 1; i++)
    {
      r -= EvaluateOrZero(_species[i].probability, values);
      if (r <= 0)
      {
        chosen = i;
        break;
      }
    }
    _nextSpecies = chosen;
  }
  const AmbLifeSpecies &species = _species[_nextSpecies];
  if (species.cost + _cost > limit)
    return false; // the choice stays for the next attempt
  if (!species.type)
  {
    _nextSpecies = -1;
    return false;
  }
  float distance = atEdge ? _radius : _radius * std::sqrt(GlobalRandom.RandomValue());
  if (!species.type->PreloadDistance(distance))
    return false;
  _nextSpecies = -1;
  float angle = GlobalRandom.RandomValue() * 6.2831855f;
  Vector3P point(camera.x + std::sin(angle) * distance, 0, camera.z + std::cos(angle) * distance);
  Landscape *landscape = GWorld ? GWorld->GetLandscape() : nullptr;
  point.y = landscape ? landscape->SurfaceYAboveWater(point.x, point.z) : 0.0f;
  Entity *entity = CreateVehicle(point, species.type->GetName().Text());
  if (!entity)
    return false;
  entity->SetAmbientArea(this, camera);
  _cost += species.cost;
  return true;
}

void AmbLifeManager::Init(const ParamEntry &cls)
{
  _areas.Clear();
  if (IsDedicated())
    return;
  if (const ParamClass *paramClass = cls.GetClassInterfaceConst())
    for (ParamClass::Iterator<> it(*paramClass); it; ++it)
      if (it->IsClass() && !it->FindEntry("position"))
        _areas.Add(Ref<AmbLifeArea>(new AmbLifeArea(**it)));
  _areas.Realloc(_areas.Size());
}

void AmbLifeManager::Reset(const Vector3P &camera)
{
  for (int32_t i = 0; i < _areas.Size(); i++)
    _areas[i]->Reset(camera);
}

void AmbLifeManager::Simulate(const Vector3P &camera, float deltaT)
{
  _steps++;
  // The debug switch flips the abundant-life mode.
  if (GInput.GetDebugSwitch(AbundantLifeDebugSwitch, true))
  {
    GAbundantLife = !GAbundantLife;
    ShowMessageFormatted(500, "A lot of life %s", GAbundantLife ? "On" : "Off");
  }
  for (int32_t i = 0; i < _areas.Size(); i++)
    _areas[i]->Simulate(camera, deltaT);
}

AmbLifeArea *AmbLifeManager::FindArea(const char *name) const
{
  if (!name)
    return nullptr;
  for (const Ref<AmbLifeArea> &area : _areas)
    if (StrICmp(area->GetName().Text(), name) == 0)
      return area.GetRef();
  return nullptr;
}

AmbLifeArea *AmbLifeManager::LoadAreaRef(ParamArchive &archive) const
{
  RefString name;
  if (archive.SerializeString("name", name, 1) != LSOK)
    return nullptr;
  return FindArea(name.Text());
}

void AmbLifeManager::SetDedicatedServerQuery(DedicatedServerQuery query) { DedicatedQuery = query; }
