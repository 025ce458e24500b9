#include "objects/Entity.h"

#include "app/DedicatedServerHooks.h"
#include "core/AppFrameFunctions.h"
#include "core/MemoryFreeOnDemand.h"
#include "core/Random.h"
#include "core/ScalarMath.h"
#include "core/StringFunctions.h"
#include "landscape/Landscape.h"
#include "script/GameState.h"
#include "script/GameVarSpace.h"
#include "script/commands/GameDataObject.h"
#include "shapes/LODShape.h"
#include "shapes/Scene.h"
#include "world/EntityList.h"
#include "world/World.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// Accumulated time up to this many seconds is not worth a step.
constexpr float MinStep = 0.0001f;
// Most steps one call of a stepping function takes: a precision far below the frame time
// (or one so small that subtracting it leaves the accumulator unchanged) ends there.
constexpr int32_t MaxStepsPerCall = 1000;
// Margin around the entity's cells that must be loaded before it steps (metres).
constexpr float ReadyMargin = 5.0f;
// Size estimates (pixels) between which SimulateByDistance shrinks its step from the
// precision to FastStep; above ManyPixels the entity steps once a frame.
constexpr float FewPixels = 16.0f;
constexpr float ManyPixels = 100.0f;
constexpr float FastStep = 0.05f;
// A moving entity counts as larger once it moves more than this part of its radius.
constexpr float MoveRadiusPart = 0.2f;

// deltaT as the stepping functions take it: a time that is not finite counts as 0 (an
// infinite accumulator would never get smaller).
float FiniteTime(float deltaT) { return std::isfinite(deltaT) ? deltaT : 0.0f; }

// Whether a step length can be stepped: finite and positive.
bool IsValidStep(float step) { return std::isfinite(step) && step > 0; }

// The scene camera's position (the origin without a scene).
Vector3P SceneCameraPosition() { return GScene ? GScene->GetCameraPosition() : Vector3P(); }

// The prefix of script texts in config and entity data, compared ignoring case.
constexpr const char ScriptPrefix[] = "script:";
constexpr int32_t ScriptPrefixLength = sizeof(ScriptPrefix) - 1;

// The script part of text: what follows "script:", or null when text does not begin with it.
const char *ScriptBody(const char *text)
{
  if (!text || StrNICmp(text, ScriptPrefix, ScriptPrefixLength) != 0)
    return nullptr;
  return text + ScriptPrefixLength;
}

// Longest chain of parents the attachment walks; a chain cannot be longer, since every
// attachment refuses a cycle, and the bound keeps a damaged chain from stalling the walk.
constexpr int32_t MaxAttachmentDepth = 4096;
} // namespace

Entity::Entity(LODShape *shape, EntityType *type, const ObjectIdPair &ids, bool createVisualState,
               bool reportNoType)
    : ObjectTyped(shape, type, ids, createVisualState)
{
  if (!type && reportNoType)
    LogLine("%s", "No type");
  _restTime = int32_t(uint32_t(GGameClockMs) + uint32_t(RestDelayMs));
  if (shape)
    _invInertia = shape->_invInertia;
  SetKind(TypeVehicle);
  SetDestructType(DestructNo);
  SetFlags(uint8_t(GetFlags() & ~FlagStatic));
  if (!type)
    return;
  _textureAnimationPhases.Resize(type->GetTextureAnimationSpeeds().Size());
  // Stand-in: the type's animation sources initialise the user values once types bind
  // them; until then every slot starts at {0, 0}.
  _userAnimationValues.Resize(type->GetUserSourceCount());
  // Stand-in: the first state machine of the type starts here once entities run state
  // machines.
  _hitDamage.Resize(type->GetHitPointCount()); // all 0
  _hitEffects.Resize(type->GetHitPointCount());
}

void Entity::Simulate(float deltaT, int32_t &level)
{
  if (const EntityType *type = GetEntityType())
  {
    const AutoArray<float> &speeds = type->GetTextureAnimationSpeeds();
    int32_t n = std::min(speeds.Size(), _textureAnimationPhases.Size());
    for (int32_t i = 0; i < n; i++)
    {
      float phase = _textureAnimationPhases[i] + deltaT * speeds[i];
      // Whole turns go at once: subtracting 1 at a time would take long for a long step,
      // and forever for a phase so large that subtracting 1 leaves it unchanged. Negative
      // phases stay as they are.
      if (!std::isfinite(phase))
        phase = 0;
      else if (phase >= 1)
        phase -= std::floor(phase);
      _textureAnimationPhases[i] = phase;
    }
  }
  if (!SkipAnimationStep())
    SimulateAnimations(deltaT, level);
  if (_ambientArea && !_delete && !_ambientArea->IsInside(SceneCameraPosition(), this))
    SetDelete();
}

bool Entity::SimulationReady(int32_t &level)
{
  (void)level;
  Landscape *land = GLandscape;
  if (!land)
  {
    _landscapeRequest.Clear();
    return true;
  }
  float radius = 2 * GetBoundingRadius() + ReadyMargin;
  Vector3P position = WorldPosition();
  int32_t xMin = 0, zMin = 0, xMax = 0, zMax = 0;
  land->GridRangeForSegment(position, position, radius, xMin, zMin, xMax, zMax);
  return CellsReady(xMin, xMax, zMin, zMax);
}

bool Entity::CellsReady(int32_t xMin, int32_t xMax, int32_t zMin, int32_t zMax)
{
  const Landscape *land = GLandscape;
  int32_t last = land ? land->GetLandRange() - 1 : -1;
  if (last < 0 || (GWorld && GWorld->AreCellsLoaded(xMin, xMax, zMin, zMax, true)))
  {
    _landscapeRequest.Clear();
    return true;
  }
  xMin = std::clamp(xMin, 0, last);
  xMax = std::clamp(xMax, 0, last);
  zMin = std::clamp(zMin, 0, last);
  zMax = std::clamp(zMax, 0, last);
  _landscapeRequest.Set(xMin, xMax + 1, zMin, zMax + 1);
  return _landscapeRequest.IsComplete();
}

bool Entity::IsReady(int32_t &level)
{
  int32_t frame = int32_t(GlobalFrameNumber());
  // Signed difference: the frame number wraps.
  if (int32_t(uint32_t(frame) - uint32_t(_readyFrame)) > 0)
  {
    _readyAnswer = SimulationReady(level) ? 1 : 0;
    _readyFrame = frame;
  }
  return _readyAnswer != 0;
}

void Entity::ResetReadiness() { _readyFrame = int32_t(GlobalFrameNumber() - 1u); }

void Entity::SimulateSubSteps(Entity *entity, float deltaT, int32_t &level)
{
  if (entity->_simulationOff)
    return;
  float precision = entity->_simPrecision;
  float left = entity->_simAccumulated + FiniteTime(deltaT);
  for (int32_t steps = 0; steps < MaxStepsPerCall; steps++)
  {
    entity->_simAccumulated = left;
    if (!(left > MinStep) || !entity->IsReady(level))
      break;
    float step = IsValidStep(precision) ? std::min(left, precision) : left;
    entity->ResetReadiness();
    entity->Simulate(step, level);
    if (entity->_delete)
      break;
    left = entity->_simAccumulated - step;
  }
  // What is left (all of it when the landscape was not ready) is dropped.
  entity->_simAccumulated = 0;
}

void Entity::SimulateFixedSteps(Entity *entity, float deltaT, int32_t &level)
{
  if (entity->_simulationOff)
    return;
  float precision = entity->_simPrecision;
  float left = entity->_simAccumulated + FiniteTime(deltaT);
  if (!IsValidStep(precision))
  {
    entity->_simAccumulated = left;
    return;
  }
  for (int32_t steps = 0;; steps++)
  {
    entity->_simAccumulated = left;
    if (!(left >= precision) || !entity->IsReady(level))
      return;
    if (steps == MaxStepsPerCall)
    {
      // Time beyond the steps one call may take is dropped.
      entity->_simAccumulated = std::fmod(left, precision);
      return;
    }
    entity->ResetReadiness();
    entity->Simulate(precision, level);
    if (entity->_delete)
      return;
    left = entity->_simAccumulated - precision;
  }
}

void Entity::SimulateAccumulated(Entity *entity, float deltaT, int32_t &level)
{
  if (entity->_simulationOff)
    return;
  entity->_simAccumulated += FiniteTime(deltaT);
  if (!(entity->_simAccumulated > MinStep) || !entity->IsReady(level))
    return;
  entity->ResetReadiness();
  entity->Simulate(entity->_simAccumulated, level);
  entity->_simAccumulated = 0;
}

void Entity::SimulateAtPrecision(Entity *entity, float deltaT, int32_t &level)
{
  SimulateWithStep(entity, deltaT, level, entity->_simPrecision);
}

void Entity::SimulateWithStep(Entity *entity, float deltaT, int32_t &level, float step)
{
  if (entity->_simulationOff)
    return;
  entity->_simAccumulated += FiniteTime(deltaT);
  if (!IsValidStep(step) || !(entity->_simAccumulated >= step) || !entity->IsReady(level))
    return;
  entity->ResetReadiness();
  entity->Simulate(step, level);
  entity->_simAccumulated -= step;
}

void Entity::SimulateByDistance(Entity *entity, float deltaT, int32_t &level)
{
  // Stand-in: the scene's draw list is not built yet, so no entity has a draw record and
  // every entity steps as an unlisted one; a listed entity will pass its record's size
  // estimate times its LOD bias to SimulateBySizeEstimate.
  SimulateAtPrecision(entity, deltaT, level);
}

void Entity::SimulateBySizeEstimate(Entity *entity, float deltaT, int32_t &level, float sizeEstimate)
{
  float size = sizeEstimate > 0 ? sizeEstimate : 0.0f; // also for a size that is not a number
  float radius = entity->GetBoundingRadius();
  float speed2 = entity->_speed.SquareSize();
  float speed = speed2 > FLT_MIN && std::isfinite(speed2) ? speed2 * InvSqrtFast(speed2) : 0.0f;
  // The distance the entity moves over the time it would now simulate.
  float moved = speed * (entity->_simAccumulated + FiniteTime(deltaT));
  if (moved > MoveRadiusPart * radius && radius > 0)
  {
    float grow = (radius + moved) / radius;
    size *= grow * grow;
  }
  if (size > ManyPixels)
    SimulateAccumulated(entity, deltaT, level);
  else if (size < FewPixels)
    SimulateAtPrecision(entity, deltaT, level);
  else
  {
    float precision = entity->_simPrecision;
    float step = precision - (size - FewPixels) / (ManyPixels - FewPixels) * (precision - FastStep);
    SimulateWithStep(entity, deltaT, level, step);
  }
}

void Entity::SimulateAIAtPrecision(Entity *entity, float deltaT, int32_t &level)
{
  if (entity->_simulationOff)
    return;
  entity->_aiAccumulated += FiniteTime(deltaT);
  float precision = entity->_aiPrecision;
  // A positive answer holds for the rest of the frame here: the slow step does not ask again.
  if (!IsValidStep(precision) || !(entity->_aiAccumulated >= precision) || !entity->IsReady(level))
    return;
  entity->SimulateAI(precision, level);
  entity->_aiAccumulated -= precision;
}

void Entity::SimulateAIAccumulated(Entity *entity, float deltaT, int32_t &level)
{
  if (entity->_simulationOff)
    return;
  entity->_aiAccumulated += FiniteTime(deltaT);
  if (entity->_aiAccumulated > 0)
  {
    entity->SimulateAI(entity->_aiAccumulated, level);
    entity->_aiAccumulated = 0;
  }
}

void Entity::SetSimulationPrecision(float step)
{
  if (!IsValidStep(step))
  {
    LogLine("%s", "Simulation precision must be a positive number of seconds");
    return;
  }
  _simPrecision = step;
}

void Entity::SetAIPrecision(float aiStep)
{
  if (!IsValidStep(aiStep))
  {
    LogLine("%s", "AI precision must be a positive number of seconds");
    return;
  }
  _aiPrecision = aiStep;
}

void Entity::SetBothPrecisions(float step, float aiStep)
{
  SetSimulationPrecision(step);
  SetAIPrecision(aiStep);
}

void Entity::RandomizeSimulationTime()
{
  _simAccumulated = -GlobalRandom.RandomValue() * _simPrecision;
  _aiAccumulated = -GlobalRandom.RandomValue() * _aiPrecision;
}

void Entity::SetDelete()
{
  if (_delete)
    return;
  PreDelete();
  _delete = 1;
  RemoveFromList();
}

void Entity::MarkForDeletion()
{
  if (_delete)
    return;
  _delete = 1;
  RemoveFromList();
}

void Entity::RemoveFromList()
{
  if (_list)
    _list->MarkEntity(this);
}

void Entity::PreDelete() { LeaveAmbientArea(); }

bool Entity::IsCameraWithin(float distance) const { return IsNearCamera(WorldPosition(), distance); }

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

Entity::~Entity()
{
  LeaveAmbientArea();
  // The parent forgets the entity (its link would read empty anyway).
  Detach();
}

int32_t Entity::SimulateActivities(float deltaT, int32_t importance)
{
  // The steps run on a list of their own: an activity may add activities to the entity
  // (kept after the others) or end the entity's interest in the list while it runs.
  RefArray<EntityActivity> running(std::move(_activities));
  int32_t kept = 0;
  for (int32_t i = 0; i < running.Size(); i++)
  {
    Ref<EntityActivity> activity = running[i];
    if (activity && activity->Simulate(this, deltaT, importance))
      running[kept++] = activity;
  }
  running.Resize(kept);
  for (const Ref<EntityActivity> &added : _activities)
    running.Add(added);
  _activities = std::move(running);
  return _activities.Size();
}

void Entity::AddActivity(EntityActivity *activity)
{
  if (activity)
    _activities.Add(Ref<EntityActivity>(activity));
}

void Entity::AttachTo(Object *target, const Vector3P &offset, int32_t memoryIndex, int32_t flags)
{
  (void)flags;
  Entity *parent = CastToEntity(target);
  if (target && !parent)
    ReportLine("Object %s: Cannot attach to %s - entity needed", target->GetDebugName().Text(),
               GetDebugName().Text());
  if (IsAttached())
    Detach();
  if (!parent)
    return;
  // Refused: the entity itself, or an entity the target already hangs below (a cycle).
  const Object *above = parent;
  for (int32_t depth = 0; above && depth < MaxAttachmentDepth; depth++, above = above->GetAttachedTo())
    if (above == this)
      return;
  if (above)
  {
    ReportLine("Object %s: Cannot attach to %s - attachment chain too deep", GetDebugName().Text(),
               parent->GetDebugName().Text());
    return;
  }
  _attachedTo = LockedSoftLink<Entity>(parent);
  _attachedMemoryPoint = memoryIndex;
  _attachedOffset = offset;
  _attachedTrans = M3Identity;
  AddAttachedObject(parent, this);
}

void Entity::Detach()
{
  if (Entity *parent = _attachedTo.GetLink())
  {
    AutoArray<LockedSoftLink<Entity>> &list = parent->_attachedObjects;
    for (int32_t i = list.Size() - 1; i >= 0; i--)
      if (list[i].GetLink() == this)
        list.Delete(i);
  }
  _attachedTo = LockedSoftLink<Entity>();
}

void Entity::AddAttachedObject(Entity *parent, Entity *child)
{
  if (!parent || !child)
    return;
  parent->_attachedObjects.Append() = LockedSoftLink<Entity>(child);
}

namespace
{
// Runs body in the mission namespace inside a local space of its own where "_this" is
// entity: evaluated for its value when evaluate, else executed (the value is nil).
GameValue RunScriptOn(Entity *entity, const char *body, bool evaluate)
{
  GameDataNamespace *space = GWorld ? GWorld->GetMissionNamespace() : nullptr;
  GameVarSpace locals(GGameState->GetLocalVariables(), false);
  GGameState->BeginContext(&locals);
  GGameState->VarSetLocal("_this", GameValueOfObject(entity));
  GameValue value;
  if (evaluate)
    value = GGameState->Evaluate(body, DefaultEvaluationFlags, space);
  else
    GGameState->Execute(body, DefaultEvaluationFlags, space);
  GGameState->EndContext();
  return value;
}
} // namespace

void Entity::ExecuteScriptText(const char *text)
{
  const char *body = ScriptBody(text);
  if (body && GGameState)
    RunScriptOn(this, body, false);
}

float Entity::EvaluateScriptNumber(const char *text)
{
  const char *body = ScriptBody(text);
  if (!body || !GGameState)
    return FLT_MAX;
  return RunScriptOn(this, body, true).GetScalar();
}

float Entity::GetDamagePhase() const
{
  float damage = GetTotalDamage();
  return damage < 1.0f ? damage : 1.0f;
}

Entity *CastToEntity(Object *object) { return dynamic_cast<Entity *>(object); }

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

bool IsNearCamera(const Vector3P &point, float distance)
{
  if (IsDedicatedServer())
    return false;
  float limit = std::min(distance, GWorld ? GWorld->GetViewDistance() : World::DefaultViewDistance);
  return (SceneCameraPosition() - point).SquareSize() < limit * limit;
}
