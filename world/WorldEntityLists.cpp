// The world's entity lists: the frame's stepping of each list, the importance refresh, the
// maintenance that removes deleted and moved-out entities, and whether the landscape cells
// an entity needs are loaded.
#include "core/AppFrameFunctions.h"
#include "landscape/Landscape.h"
#include "objects/AttachedOnVehicle.h"
#include "soldier/Person.h"
#include "objects/LandscapeCellRequest.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// Length of one sub-step of the fast movers in seconds.
constexpr float SubStep = 0.025f;
// Game time between two refreshes of the near and the far levels in ms.
constexpr int32_t NearRefreshMs = 1000;
constexpr int32_t FarRefreshMs = 1500;
// Simulation time of one visit of a very slow entity in seconds.
constexpr float VerySlowVisit = 5.0f;
// A player closer than this to the local viewer (metres) stands in for the viewer's point.
constexpr float NearViewerDistance = 10.0f;
} // namespace

void World::SimulateEntities(float deltaT, Object *camera)
{
  // Signed differences: the game time wraps.
  if (int32_t(uint32_t(GGameClockMs) - uint32_t(_farImportanceTime)) > FarRefreshMs)
    UpdateFarImportance();
  if (int32_t(uint32_t(GGameClockMs) - uint32_t(_nearImportanceTime)) > NearRefreshMs)
    UpdateNearImportance();
  UpdatePlayerRadio();

  for (int32_t i = 0; i < _fastVehicles.Size(); i++)
    _fastVehicles[i]->StartSimulationFrame();
  SimulateCloudlets(deltaT);

  float rest = deltaT;
  while (rest > SubStep)
  {
    SimulateVehiclesAI(SubStep, nullptr, 0);
    SimulateVehiclesAndAnimals(SubStep, 3, Entity::SimulateAtPrecision, Entity::SimulateAtPrecision);
    SimulateFastVehicles(SubStep, Entity::SimulateFixedSteps);
    rest -= SubStep;
  }
  Entity *cameraEntity = dynamic_cast<Entity *>(camera);
  SimulateVehiclesAI(rest, cameraEntity, 20.0f);
  SimulateVehiclesAndAnimals(rest, 0, Entity::SimulateAccumulated, Entity::SimulateByDistance);
  if (cameraEntity && cameraEntity->_importance != 0)
  {
    int32_t level = cameraEntity->_importance;
    Entity::SimulateAIAccumulated(cameraEntity, 0, level);
    level = cameraEntity->_importance;
    Entity::SimulateAccumulated(cameraEntity, 0, level);
  }
  SimulateFastVehicles(rest, Entity::SimulateSubSteps);
  for (int32_t i = 0; i < _fastVehicles.Size(); i++)
    _fastVehicles[i]->EndSimulationFrame();
  SimulateSlowVehicles(deltaT, Entity::SimulateAtPrecision);
  // The list may change while the objects are placed.
  for (int32_t i = 0; i < _attachedOnVehicles.Size(); i++)
    _attachedOnVehicles[i]->UpdatePosition();
}

void World::AddAttached(AttachedOnVehicle *attached)
{
  if (attached)
    _attachedOnVehicles.Add(attached);
}

void World::RemoveAttached(AttachedOnVehicle *attached)
{
  for (int32_t i = 0; i < _attachedOnVehicles.Size(); i++)
    if (_attachedOnVehicles[i] == attached)
    {
      _attachedOnVehicles.Delete(i);
      return;
    }
}

void World::SimulateEntityList(EntityList &list, float deltaT, int32_t level, EntityStepper stepper)
{
  // The length is read anew at every entity: entities added during the walk are stepped
  // in the same walk; removals wait for maintenance.
  for (int32_t i = 0; i < list.Size(); i++)
  {
    Ref<Entity> entity = list[i];
    int32_t stepLevel = level;
    if (level > 0)
      entity->_importance = uint8_t(level);
    else if (_mode != 0 || entity->IsLocal())
      entity->_importance = 0;
    else
      stepLevel = entity->_importance == Entity::Unclassified ? 0 : entity->_importance;
    stepper(entity.GetRef(), deltaT, stepLevel);
  }
}

void World::SimulateDistributed(EntitiesDistributed &list, float deltaT, int32_t threshold, EntityStepper first,
                                EntityStepper second)
{
  for (int32_t level = 0; level < EntitiesDistributed::LevelCount; level++)
    SimulateEntityList(list[level], deltaT, level, level <= threshold ? first : second);
}

void World::SimulateVehiclesAI(float deltaT, Entity *camera, float nearRange)
{
  EntityList &near = _vehicles[VisibleNear];
  // Entities at the camera (itself, or strictly within the near range of the scene camera)
  // take all their accumulated AI time at once.
  Vector3P viewer = _scene.GetCameraPosition();
  float nearRange2 = nearRange * nearRange;
  for (int32_t i = 0; i < near.Size(); i++)
  {
    Ref<Entity> entity = near[i];
    int32_t level = 0;
    bool atCamera = (camera && entity.GetRef() == camera) ||
                    (nearRange > 0 && (entity->WorldPosition() - viewer).SquareSize() < nearRange2);
    if (atCamera)
      Entity::SimulateAIAccumulated(entity.GetRef(), deltaT, level);
    else
      Entity::SimulateAIAtPrecision(entity.GetRef(), deltaT, level);
  }
  for (int32_t level = VisibleFar; level < EntitiesDistributed::LevelCount; level++)
    SimulateEntityList(_vehicles[level], deltaT, level, Entity::SimulateAIAtPrecision);
}

void World::SimulateCloudlets(float deltaT)
{
  for (int32_t i = 0; i < _cloudlets.Size(); i++)
  {
    Ref<Entity> cloudlet = _cloudlets[i];
    int32_t level = 1;
    cloudlet->Simulate(deltaT, level);
  }
  int32_t write = 0;
  for (int32_t i = 0; i < _cloudlets.Size(); i++)
  {
    if (_cloudlets[i]->_delete)
      continue;
    if (write != i)
      _cloudlets[write] = _cloudlets[i];
    write++;
  }
  _cloudlets.Resize(write);
}

void World::SimulateVehiclesAndAnimals(float deltaT, int32_t threshold, EntityStepper first, EntityStepper second)
{
  SimulateDistributed(_vehicles, deltaT, threshold, first, second);
  SimulateDistributed(_animals, deltaT, threshold, first, second);
}

void World::SimulateFastVehicles(float deltaT, EntityStepper stepper)
{
  SimulateEntityList(_fastVehicles, deltaT, 0, stepper);
}

void World::SimulateSlowVehicles(float deltaT, EntityStepper stepper)
{
  MaintainDistributed(_slowVehicles);
  SimulateDistributed(_slowVehicles, deltaT, EntitiesDistributed::LevelCount, stepper, stepper);
  MaintainDistributed(_slowVehicles);

  MaintainEntityList(_verySlowVehicles, &_verySlowIndex);
  int32_t n = _verySlowVehicles.Size();
  if (_verySlowIndex < 0)
    _verySlowIndex = 0;
  if (_verySlowIndex < n)
  {
    int32_t k = int32_t(std::nearbyint(float(n) * deltaT * 0.2f + 0.5f));
    int32_t slice = std::min(n - _verySlowIndex, k);
    for (int32_t i = 0; i < slice; i++)
    {
      Entity *entity = _verySlowVehicles[_verySlowIndex + i];
      entity->_importance = 0;
      int32_t level = 0;
      stepper(entity, VerySlowVisit, level);
    }
    _verySlowIndex += slice;
    if (_verySlowIndex >= n)
      _verySlowIndex = 0;
  }
  else
    _verySlowIndex = 0;
  MaintainEntityList(_verySlowVehicles, &_verySlowIndex);
}

void World::MaintainEntityList(EntityList &list, int32_t *keptIndex)
{
  list.Compact(
      [this, &list](Entity *entity) {
        if (entity->_delete)
        {
          if (entity->_list == &list)
            entity->_list = nullptr;
          return true;
        }
        if (entity->_moveOut != Entity::InLandscape)
        {
          entity->_moveOut = Entity::OutOfLandscape;
          if (entity->_list == &list)
            entity->_list = nullptr;
          AddOutVehicle(entity);
          return true;
        }
        return false;
      },
      keptIndex);
}

void World::MaintainDistributed(EntitiesDistributed &list)
{
  for (int32_t level = 0; level < EntitiesDistributed::LevelCount; level++)
    MaintainEntityList(list[level]);
}

void World::MaintainEntities()
{
  MaintainEntityList(_fastVehicles);
  MaintainDistributed(_vehicles);
  MaintainDistributed(_animals);
  MaintainDistributed(_slowVehicles);
  MaintainEntityList(_verySlowVehicles, &_verySlowIndex);
}

void World::GetImportancePoints(ImportancePoints &points)
{
  // A running camera effect's position is the only point.
  if (_cameraEffect)
  {
    points.Add(_cameraEffect->GetTransform().Position());
    return;
  }
  Object *camera = _cameraOn.GetLink();
  if (_mode != 0)
  {
    if (camera)
      points.Add(camera->WorldPosition());
  }
  else
  {
    PersonLinks persons;
    CollectPlayerPersons(persons);
    for (const LLink<Object> &link : persons)
      if (const Object *person = link.GetLink())
        points.Add(person->WorldPosition());
    // The local viewer: the camera object, else the scene camera; a player close by
    // stands for it.
    Vector3P viewer = camera ? camera->WorldPosition() : _scene.GetCameraPosition();
    bool covered = false;
    for (const Vector3P &point : points)
      covered = covered || Vector3P::Distance(point, viewer) < NearViewerDistance;
    if (!covered)
      points.Add(viewer);
  }
  if (points.Size() == 0)
    points.Add(_scene.GetCameraPosition());
}

void World::CollectPlayerPersons(PersonLinks &persons)
{
  persons.Resize(0);
  auto collect = [&persons](Entity *entity) {
    const Person *person = dynamic_cast<const Person *>(entity);
    if (person && person->GetRemotePlayer() != Person::NoPlayer)
      persons.Add(LLink<Object>(entity));
  };
  for (int32_t level = 0; level < EntitiesDistributed::LevelCount; level++)
    for (int32_t i = 0; i < _vehicles[level].Size(); i++)
      collect(_vehicles[level][i]);
  for (int32_t i = 0; i < _outVehicles.Size(); i++)
    collect(_outVehicles[i].GetRef());
}

void World::UpdateNearImportanceIn(EntitiesDistributed &list)
{
  MaintainDistributed(list);
  _nearImportanceTime = GGameClockMs;
  ImportancePoints points;
  GetImportancePoints(points);
  list.Reclassify(VisibleNear, points.Data(), points.Size(), _objectViewDistance);
  list.Reclassify(VisibleFar, points.Data(), points.Size(), _objectViewDistance);
}

void World::UpdateFarImportanceIn(EntitiesDistributed &list)
{
  MaintainDistributed(list);
  _farImportanceTime = GGameClockMs;
  ImportancePoints points;
  GetImportancePoints(points);
  list.Reclassify(InvisibleNear, points.Data(), points.Size(), _objectViewDistance);
  list.Reclassify(InvisibleFar, points.Data(), points.Size(), _objectViewDistance);
}

void World::UpdateNearImportance()
{
  UpdateNearImportanceIn(_vehicles);
  UpdateNearImportanceIn(_animals);
  UpdateNearImportanceIn(_slowVehicles);
}

void World::UpdateFarImportance()
{
  UpdateFarImportanceIn(_vehicles);
  UpdateFarImportanceIn(_animals);
  UpdateFarImportanceIn(_slowVehicles);
}

bool World::AreCellsLoaded(int32_t xMin, int32_t xMax, int32_t zMin, int32_t zMax, bool quick) const
{
  // Stand-in: the world keeps no region known to be loaded yet; only a resident landscape
  // (or none) counts as loaded as a whole.
  const Landscape *land = _landscape;
  if (!land || !land->IsStreamingObjects())
    return true;
  if (quick)
    return false;
  int32_t last = land->GetLandRange() - 1;
  xMin = std::clamp(xMin, 0, last);
  xMax = std::clamp(xMax, 0, last);
  zMin = std::clamp(zMin, 0, last);
  zMax = std::clamp(zMax, 0, last);
  for (int32_t z = zMin; z <= zMax; z++)
    for (int32_t x = xMin; x <= xMax; x++)
      if (!IsLandCellLoaded(*land, x, z))
        return false;
  return true;
}
