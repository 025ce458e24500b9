#include "objects/Entity.h"

#include "core/MemoryFreeOnDemand.h"

#include <algorithm>
#include <cmath>

namespace
{
// Least accumulated time that is stepped.
constexpr float MinStep = 0.0001f;
} // namespace

bool Entity::IsReady(int32_t &level)
{
  int32_t frame = int32_t(GlobalFrameNumber());
  // A negative answer of this frame holds for the rest of it.
  if (_readyFrame - frame >= 0)
    return _readyAnswer != 0;
  bool ready = SimulationReady(level);
  _readyAnswer = ready ? 1 : 0;
  if (!ready)
    _readyFrame = frame;
  return ready;
}

void Entity::AfterStep()
{
  _readyFrame = int32_t(GlobalFrameNumber()) - 1;
}

void Entity::SimulateAccumulated(Entity *entity, float deltaT, int32_t &level)
{
  if (entity->_simulationOff)
    return;
  entity->_simAccumulated += deltaT;
  if (entity->_simAccumulated > MinStep && entity->IsReady(level))
  {
    float step = entity->_simAccumulated;
    entity->_simAccumulated = 0;
    entity->Simulate(step, level);
    entity->AfterStep();
  }
}

void Entity::SimulateAtPrecision(Entity *entity, float deltaT, int32_t &level)
{
  if (entity->_simulationOff)
    return;
  entity->_simAccumulated += deltaT;
  if (entity->_simAccumulated >= entity->_simPrecision && entity->IsReady(level))
  {
    entity->_simAccumulated -= entity->_simPrecision;
    entity->Simulate(entity->_simPrecision, level);
    entity->AfterStep();
  }
}

void Entity::SimulateFixedSteps(Entity *entity, float deltaT, int32_t &level)
{
  if (entity->_simulationOff)
    return;
  entity->_simAccumulated += deltaT;
  float precision = entity->_simPrecision;
  if (!(precision > 0))
    return;
  while (entity->_simAccumulated >= precision && !entity->_delete && entity->IsReady(level))
  {
    entity->_simAccumulated -= precision;
    entity->Simulate(precision, level);
    entity->AfterStep();
  }
}

void Entity::SimulateSubSteps(Entity *entity, float deltaT, int32_t &level)
{
  if (entity->_simulationOff)
    return;
  entity->_simAccumulated += deltaT;
  float precision = entity->_simPrecision;
  while (entity->_simAccumulated > MinStep && !entity->_delete && entity->IsReady(level))
  {
    float step = precision > 0 ? std::min(entity->_simAccumulated, precision) : entity->_simAccumulated;
    entity->_simAccumulated -= step;
    entity->Simulate(step, level);
    entity->AfterStep();
  }
  entity->_simAccumulated = 0;
}

void Entity::SimulateByDistance(Entity *entity, float deltaT, int32_t &level)
{
  SimulateAtPrecision(entity, deltaT, level);
}

void Entity::SimulateAIAccumulated(Entity *entity, float deltaT, int32_t &level)
{
  if (entity->_simulationOff)
    return;
  entity->_aiAccumulated += deltaT;
  if (entity->_aiAccumulated > 0)
  {
    float step = entity->_aiAccumulated;
    entity->_aiAccumulated = 0;
    entity->SimulateAI(step, level);
  }
}

void Entity::SimulateAIAtPrecision(Entity *entity, float deltaT, int32_t &level)
{
  if (entity->_simulationOff)
    return;
  entity->_aiAccumulated += deltaT;
  if (entity->_aiAccumulated >= entity->_aiPrecision && entity->IsReady(level))
  {
    entity->_aiAccumulated -= entity->_aiPrecision;
    entity->SimulateAI(entity->_aiPrecision, level);
    entity->AfterStep();
  }
}

int32_t Entity::CalculateImportance(const Vector3P *points, int32_t count, float viewDistance)
{
  if (!IsLocal() && _importance != Unclassified)
    return _importance;
  int32_t worst = GetWorstImportance();
  int32_t best = GetBestImportance();
  if (best >= worst)
    return worst;
  float d2 = 1e20f;
  Vector3P position = WorldPosition();
  for (int32_t i = 0; i < count; i++)
  {
    Vector3P d = points[i] - position;
    d2 = std::min(d2, d.x * d.x + d.y * d.y + d.z * d.z);
  }
  float r = _radius;
  if (0.04f * d2 <= r * r && d2 > 0)
  {
    float outside = std::sqrt(d2) - r;
    d2 = outside > 0 ? outside * outside : 0;
  }
  float near = std::min(0.3f * viewDistance, 100.0f);
  int32_t level = 0;
  if (d2 > (viewDistance + 500) * (viewDistance + 500))
    level = 3;
  else if (d2 > viewDistance * viewDistance)
    level = 2;
  else if (d2 > near * near)
    level = 1;
  level = std::clamp(level, best, worst);
  if (IsLocal())
    _importance = uint8_t(level);
  return level;
}

Entity::~Entity() { LeaveAmbientArea(); }

void Entity::SetAmbientArea(IAmbLifeArea *area, const Vector3P &)
{
  _ambientArea = area;
}

void Entity::LeaveAmbientArea()
{
  // Cleared before the call: the area hears of each entity once.
  Ref<IAmbLifeArea> area = _ambientArea;
  _ambientArea = nullptr;
  if (area)
    area->OnEntityRemoved(this);
}
