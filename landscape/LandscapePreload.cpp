// Preloading the data around a position: the landscape requests the terrain, the object
// lists, the models and textures that a view from there needs, a bounded share per call,
// and answers true once everything is ready. The gathered buckets and the timed requests
// live in the landscape's PreloadDataState.
#include "landscape/Landscape.h"

#include "core/AppFrameFunctions.h"
#include "core/MemoryFreeOnDemand.h"
#include "core/Progress.h"
#include "core/TimeFunctions.h"
#include "landscape/terrain/LandCache.h"
#include "objects/Entity.h"
#include "shapes/LODShape.h"
#include "shapes/Scene.h"
#include "shapes/Shape.h"
#include "shapes/TimeBudget.h"
#include "world/EntitiesDistributed.h"
#include "world/GroundClutter.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{

// The squared distance of bucket 0 and the natural logarithms the bucket computation uses.
constexpr float BucketBase2 = 100.0f;
const float TwoLn10 = 2.0f * std::log(10.0f);
const float InvLn2 = 1.0f / std::log(2.0f);

// Things one call may find missing before it gives up.
constexpr int32_t PreloadFailureBudget = 10;
// The object-list request priority of the preload.
constexpr int32_t PreloadListPriority = 5000;
// How long gathered buckets stay current, in game ms: complete, many cells missing, a few.
constexpr int32_t ExpiryComplete = 5000;
constexpr int32_t ExpiryManyMissing = 200;
constexpr int32_t ExpiryFewMissing = 500;
// Buckets whose capacity is above this and above twice their count are shrunk.
constexpr int32_t BucketShrinkCapacity = 32;
// A preload position moves or its radius grows by this much (metres) before the buckets
// are gathered again.
constexpr float BucketKeepDistance = 5.0f;
// The frame budget's category that bounds the preload.
constexpr int32_t PreloadBudgetCategory = 3;
// The squared distance at which the cloud objects' textures must be ready (2000 m).
constexpr float CloudTextureDistance2 = 4000000.0f;
// The longest time-out kept in milliseconds: game times are compared by their wrapping
// difference, so an expiry must stay well within half the range ahead.
constexpr double MaxTimeOutMs = 1073741823.0;

float Distance2(const Vector3P &a, const Vector3P &b)
{
  float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

bool TimePassed(int64_t start, float limit)
{
  return float(CurrentTimeMicroseconds() - start) * 1e-6f > limit;
}

// The scene whose level-of-detail choice the preload asks: the world's, or a default one
// before the world has set it up.
const Scene &QueryScene()
{
  static const Scene fallback;
  return GScene ? *GScene : fallback;
}

// Whether the shadow level of shape is loaded (asking for it when not); true without one.
bool ShadowLevelReady(const LODShape &shape)
{
  for (int32_t i = 0; i < shape.NLevels(); i++)
    if (shape.IsShadowVolumeLevel(i))
      return shape.CheckLevelLoaded(i, true);
  return true;
}

// The road distance of the view settings for the view distance v (metres).
float RoadDistance(float v)
{
  if (v <= 700.0f)
    return 0.71428573f * v;
  float t = (v - 700.0f) / (28000.0f - 700.0f);
  t = t > 1.0f ? 1.0f : t;
  float road = 500.0f + (1350.0f - 500.0f) * t;
  return road < v ? road : v;
}

// Whether the pixel shader is one of the layered terrain kinds (Terrain1 .. Terrain15 and
// TerrainX).
bool IsLayeredTerrainShader(int32_t shader)
{
  return (shader >= 26 && shader <= 40) || shader == 104;
}

// The integer nearest to value (ties to even), limited so that far-away positions still
// give a representable cell.
int32_t NearestCell(float value)
{
  constexpr float Limit = 1048576.0f;
  float rounded = std::nearbyint(value);
  rounded = rounded < -Limit ? -Limit : (rounded > Limit ? Limit : rounded);
  return int32_t(rounded);
}

// Whether the bounding sphere of a segment (centre and half diagonal of its box) comes
// within distance of position. A box without known heights is always within reach.
bool SegmentWithinReach(const Landscape &land, const GridRectangle &rect, const Vector3P &position, float distance)
{
  Vector3P box[2];
  land.SegmentBounds(rect, box);
  if (box[0].y > box[1].y)
    return true;
  double dx = double(box[1].x) - box[0].x, dy = double(box[1].y) - box[0].y, dz = double(box[1].z) - box[0].z;
  double radius = 0.5 * std::sqrt(dx * dx + dy * dy + dz * dz);
  double cx = 0.5 * (double(box[0].x) + box[1].x) - position.x;
  double cy = 0.5 * (double(box[0].y) + box[1].y) - position.y;
  double cz = 0.5 * (double(box[0].z) + box[1].z) - position.z;
  double reach = radius + double(distance);
  return cx * cx + cy * cy + cz * cz <= reach * reach;
}

} // namespace

// --- Buckets ---

int32_t PreloadBucket(float distance2)
{
  if (!(distance2 > 1e-20f))
    return 0;
  float bucket = std::nearbyint((std::log(distance2) - TwoLn10) * InvLn2);
  if (!(bucket > 0))
    return 0;
  return bucket >= float(PreloadBucketCount - 1) ? PreloadBucketCount - 1 : int32_t(bucket);
}

float PreloadBucketDistance2(int32_t k)
{
  k = k < 0 ? 0 : (k >= PreloadBucketCount ? PreloadBucketCount - 1 : k);
  return BucketBase2 * float(1 << k);
}

// --- PreloadDataStateItem ---

void PreloadDataStateItem::Update(Landscape &land, const Vector3P &position, float radius, int64_t start,
                                  float limit, bool finishNow, int32_t now)
{
  if (Distance2(position, _position) <= BucketKeepDistance * BucketKeepDistance &&
      radius <= _radius + BucketKeepDistance && TickDifference(uint32_t(_expiry), uint32_t(now)) > 0)
    return;
  Rebuild(land, position, radius, start, limit, finishNow, now);
}

void PreloadDataStateItem::Rebuild(Landscape &land, const Vector3P &position, float radius, int64_t start,
                                   float limit, bool finishNow, int32_t now)
{
  for (AutoArray<PreloadShapePair> &bucket : _buckets)
    bucket.Clear();
  _position = position;
  _radius = radius;
  int32_t x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  land.GridRangeForSegment(position, position, radius, x0, z0, x1, z1);
  int32_t missing = (x1 - x0 + 1) * (z1 - z0 + 1);
  float radius2 = radius * radius;
  for (int32_t z = z0; z <= z1; z++)
    for (int32_t x = x0; x <= x1; x++)
    {
      if (land.PreloadObjectList(PreloadListPriority, x, z) != 0)
      {
        missing--;
        ObjectListLock lock = land.LockObjectList(x, z, Landscape::LockLoad);
        if (const ObjectListFull *list = lock.GetList())
          for (int32_t i = 0; i < list->Size(); i++)
          {
            Object *object = (*list)[i].GetRef();
            if (!object || !object->GetShape() || !(object->GetFlags() & ObjectListFull::StaticShapeFlag))
              continue;
            float distance2 = Distance2(object->WorldPosition(), position);
            if (distance2 > radius2)
              continue;
            AddPair(PreloadBucket(distance2), object->GetShape(), object->GetEntityType());
          }
      }
      if (TimePassed(start, limit))
        break; // the rest of this row waits for a later call
    }
  if (missing <= 0)
    _expiry = int32_t(uint32_t(now) + ExpiryComplete);
  else if (finishNow)
    _expiry = now;
  else
    _expiry = int32_t(uint32_t(now) + uint32_t(missing > 9 ? ExpiryManyMissing : ExpiryFewMissing));
  for (AutoArray<PreloadShapePair> &bucket : _buckets)
    if (bucket.MaxSize() > BucketShrinkCapacity && bucket.MaxSize() > 2 * bucket.Size())
      bucket.Realloc(bucket.Size());
}

void PreloadDataStateItem::Clear()
{
  for (AutoArray<PreloadShapePair> &bucket : _buckets)
    bucket.Clear();
  _position = Vector3P(0, 0, 0);
  _radius = 0;
  _expiry = 0;
}

void PreloadDataStateItem::AddPair(int32_t k, LODShape *shape, EntityType *type)
{
  AutoArray<PreloadShapePair> &bucket = _buckets[k];
  for (int32_t i = 0; i < bucket.Size(); i++)
    if (bucket[i]._shape.GetRef() == shape && bucket[i]._type.GetRef() == type)
      return;
  PreloadShapePair &pair = bucket.Append();
  pair._shape = shape;
  pair._type = type;
}

// --- PreloadDataState ---

PreloadDataState::~PreloadDataState()
{
  Clear();
}

PreloadDataStateItem *PreloadDataState::GetItem(const Vector3P &position, float timeOut, int32_t now)
{
  if (!(timeOut < PreloadNoTimeOut))
    return &_defaultItem;
  int32_t index = FindNearest(position);
  if (index < 0)
  {
    double ms = std::floor(double(timeOut) * 1000.0 + 0.5);
    ms = ms < -MaxTimeOutMs ? -MaxTimeOutMs : (ms > MaxTimeOutMs ? MaxTimeOutMs : ms);
    Request &request = _requests.Append();
    request._position = position;
    request._expiry = int32_t(uint32_t(now) + uint32_t(int32_t(ms)));
    request._done = 0;
    request._item = new PreloadDataStateItem();
    index = _requests.Size() - 1;
  }
  Request &request = _requests[index];
  if (request._done == 0 && TickDifference(uint32_t(request._expiry), uint32_t(now)) >= 0)
    return request._item.GetRef();
  _requests.Delete(index);
  return nullptr;
}

int32_t PreloadDataState::FindNearest(const Vector3P &position) const
{
  int32_t best = -1;
  float bestDistance2 = SameRequestDistance2;
  for (int32_t i = 0; i < _requests.Size(); i++)
  {
    float distance2 = Distance2(_requests[i]._position, position);
    if (distance2 < bestDistance2)
    {
      bestDistance2 = distance2;
      best = i;
    }
  }
  return best;
}

void PreloadDataState::RemoveItem(const PreloadDataStateItem *item)
{
  if (item == &_defaultItem)
    return;
  for (int32_t i = 0; i < _requests.Size(); i++)
    if (_requests[i]._item.GetRef() == item)
    {
      _requests.Delete(i);
      return;
    }
}

void PreloadDataState::Clear()
{
  _requests.Clear();
  _defaultItem.Clear();
}

// --- The preload ---

struct Landscape::PreloadContext
{
  int64_t _start = 0;        // microseconds, the call's start
  float _timeLimit = 0;      // seconds
  bool _ready = true;        // nothing found missing yet
  Vector3P _position;        // the preload position
  Vector3P _direction;       // the view direction, or zero
  float _viewFactor = -1;    // field-of-view factor; negative: no view cone
  float _coneCosine = 2;     // cosine of the view cone's half angle; 2: nothing inside
  float _distanceScale = 1;  // 2u + 1
  float _distanceOffset = 0; // 20u
  float _radius = 0;         // metres
  Object *_skip = nullptr;   // left out of the entity step
  bool _clutter = false;     // passed to the ground-clutter preload
  int32_t _failureBudget = PreloadFailureBudget;
  PreloadDataStateItem *_item = nullptr;

  bool TimePassed() const { return ::TimePassed(_start, _timeLimit); }
  // One missing thing: not ready, and one less in the budget; false when it is used up.
  bool Fail()
  {
    _ready = false;
    return --_failureBudget > 0;
  }
};

bool Landscape::PreloadAroundWrapper(const Vector3P &position, float radius, float timeLimit,
                                     float uncertainty, Object *skip, bool finishNow, float timeOut,
                                     bool clutter)
{
  return PreloadData(position, radius, timeLimit, uncertainty, skip, finishNow, timeOut, clutter, nullptr,
                     -1.0f, false);
}

bool Landscape::PreloadData(const Vector3P &position, float radius, float timeLimit, float uncertainty,
                            Object *skip, bool finishNow, float timeOut, bool clutter,
                            const Vector3P *direction, float viewFactor, bool layers)
{
  // Positions come from the world and the network: a broken one must never start a walk
  // over cells computed from garbage.
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z) ||
      !std::isfinite(radius))
  {
    LogLine("Preload around a position that is not finite skipped");
    return true;
  }
  if (!_objectListCache || !_preloadState)
    return true;
  PreloadDataStateItem *item = _preloadState->GetItem(position, timeOut, GGameClockMs);
  if (!item)
    return true;

  // A limit or an uncertainty that is not a number must not leave the call unbounded.
  timeLimit = timeLimit >= 0 ? timeLimit : 0;
  uncertainty = uncertainty >= 0 && std::isfinite(uncertainty) ? uncertainty : 0;
  PreloadContext context;
  context._start = CurrentTimeMicroseconds();
  // Outside a frame (no budget running) only the caller's limit counts.
  float budget = GTimeBudget.Total() > 0 ? GTimeBudget.Available(PreloadBudgetCategory) : timeLimit;
  context._timeLimit = timeLimit < budget ? timeLimit : budget;
  context._position = position;
  context._direction = direction ? *direction : Vector3P(0, 0, 0);
  context._viewFactor = viewFactor;
  if (viewFactor > 0)
  {
    // The cone of the camera's field of view widened by the factor (stand-in: the scene's
    // two field-of-view values, and 1 for its third cone value).
    const Scene::Perspective &view = QueryScene().GetPerspective();
    float spread = std::sqrt(view._fovLeft * view._fovLeft + view._fovTop * view._fovTop) * viewFactor;
    context._coneCosine = std::cos(std::atan(spread));
  }
  context._distanceScale = 2.0f * uncertainty + 1.0f;
  context._distanceOffset = 20.0f * uncertainty;
  context._radius = radius > 0 ? radius : 0;
  context._skip = skip;
  context._clutter = clutter;
  context._item = item;
  // Whichever way the call ends, what it found missing is kept for diagnostics.
  struct MissingRecord
  {
    int32_t &_missing;
    const PreloadContext &_context;
    ~MissingRecord() { _missing = PreloadFailureBudget - _context._failureBudget; }
  } record{_lastPreloadMissing, context};

  item->Update(*this, position, context._radius, context._start, context._timeLimit, finishNow, GGameClockMs);
  if (context._timeLimit <= 0.001f)
    return false;

  // Ground clutter.
  float clutterRadius = 1.2f * _clutterDist;
  if (!PreloadGroundClutter(position, context._radius < clutterRadius ? context._radius : clutterRadius,
                            clutter))
    return false;

  // The world's vehicles and animals.
  if (_world)
    for (EntitiesDistributed *list : {&_world->GetVehicles(), &_world->GetAnimals()})
      for (int32_t level = 0; level < EntitiesDistributed::LevelCount; level++)
      {
        EntityList &entities = (*list)[level];
        for (int32_t i = 0; i < entities.Size(); i++)
          PreloadEntity(context, entities[i]);
      }
  if (context.TimePassed())
    return false;

  // Terrain segments within the landscape view distance, the row to start with turning
  // from call to call. The engine that draws nothing always has room for segments.
  if (_world && _landCache && _landGrid > 0)
  {
    const float viewDistance = _world->GetViewDistance();
    const int32_t s = _landCache->SegmentSize();
    GridRectangle around;
    SegmentRectAround(position, viewDistance, around);
    const int32_t rows = (around.z1 - around.z0) / s;
    const int32_t columns = (around.x1 - around.x0) / s;
    const int32_t first = rows > 0 ? int32_t(GlobalFrameNumber() % uint32_t(rows)) : 0;
    for (int32_t r = 0; r < rows; r++)
    {
      const int32_t z0 = around.z0 + ((first + r) % rows) * s;
      for (int32_t c = 0; c < columns; c++)
      {
        const int32_t x0 = around.x0 + c * s;
        if (!SegmentWithinReach(*this, GridRectangle{x0, z0, x0 + s, z0 + s}, position, viewDistance))
          continue;
        FillCacheSegment(x0, z0, position);
        Progress::Refresh();
        if (context.TimePassed())
          return false;
      }
    }
  }

  // The cells, ring by ring outwards from the centre cell, clipped to the grid.
  int32_t cx = NearestCell(position.x * _invLandGrid - 0.5f);
  int32_t cz = NearestCell(position.z * _invLandGrid - 0.5f);
  float ringsWanted = std::nearbyint(context._radius * _invLandGrid + 1.5f);
  // No ring beyond the farthest grid cell from the centre has anything to walk.
  int32_t last = _landRange - 1;
  int32_t reach = std::max({std::abs(cx), std::abs(cx - last), std::abs(cz), std::abs(cz - last)});
  int32_t rings = ringsWanted < float(reach) ? int32_t(ringsWanted) : reach;
  _lastPreloadRings = rings;
  if (IsInsideLand(cx, cz) && !PreloadCell(cx, cz, context, layers))
    return false;
  for (int32_t r = 1; r <= rings; r++)
  {
    Progress::Refresh();
    if (context.TimePassed())
      return false;
    // The row z = cz - r from low x, the row z = cz + r from high x, the column x = cx + r
    // from low z, the column x = cx - r from high z; only the cells inside the grid.
    if (cz - r >= 0 && cz - r <= last)
      for (int32_t x = std::max(cx - r, 0), end = std::min(cx + r - 1, last); x <= end; x++)
        if (!PreloadCell(x, cz - r, context, layers))
          return false;
    if (cz + r >= 0 && cz + r <= last)
      for (int32_t x = std::min(cx + r, last), end = std::max(cx - r + 1, 0); x >= end; x--)
        if (!PreloadCell(x, cz + r, context, layers))
          return false;
    if (cx + r >= 0 && cx + r <= last)
      for (int32_t z = std::max(cz - r, 0), end = std::min(cz + r - 1, last); z <= end; z++)
        if (!PreloadCell(cx + r, z, context, layers))
          return false;
    if (cx - r >= 0 && cx - r <= last)
      for (int32_t z = std::min(cz + r, last), end = std::max(cz - r + 1, 0); z >= end; z--)
        if (!PreloadCell(cx - r, z, context, layers))
          return false;
  }

  // The models of the static objects, nearest buckets first.
  if (context._failureBudget > 0)
  {
    float shadowDistance = _world ? _world->GetShadowDistance() : 0;
    const Scene &scene = QueryScene();
    for (int32_t k = 0; k < PreloadBucketCount; k++)
    {
      float distance2 = PreloadBucketDistance2(k);
      const AutoArray<PreloadShapePair> &bucket = item->_buckets[k];
      for (int32_t i = 0; i < bucket.Size(); i++)
      {
        Progress::Refresh();
        if (context.TimePassed())
        {
          context._ready = false;
          return false;
        }
        LODShape *shape = bucket[i]._shape.GetRef();
        int32_t level = scene.LevelFromDistance2(shape, distance2, 1.0f);
        if (level == LODShape::NoLevel)
          continue;
        if (level < 0)
        {
          if (!context.Fail())
            return false;
          continue;
        }
        bool levelReady = shape->CheckLevelLoaded(level, true);
        if (!levelReady && !context.Fail())
          return false;
        Shape *mesh = levelReady ? shape->Level(level) : nullptr;
        if (mesh && mesh->PreloadTextures(distance2) > 0 && !context.Fail())
          return false;
        EntityType *type = bucket[i]._type.GetRef();
        if (type && !type->PreloadDistance(std::sqrt(distance2)) && !context.Fail())
          return false;
        if (distance2 < shadowDistance * shadowDistance && !ShadowLevelReady(*shape) && !context.Fail())
          return false;
      }
    }
  }

  if (context._ready)
    _preloadState->RemoveItem(item);
  return context._ready;
}

bool Landscape::PreloadCell(int32_t x, int32_t z, PreloadContext &context, bool layers)
{
  Vector3P centre = PointOnSurface((float(x) + 0.5f) * _landGrid, 0, (float(z) + 0.5f) * _landGrid);
  float d = std::sqrt(Distance2(context._position, centre)) - 0.75f * _landGrid;
  d = d > 0 ? d : 0;
  bool inside = IsInsideLand(x, z);
  if (d < context._radius)
  {
    float scaled = d * context._distanceScale + context._distanceOffset;
    float distance2 = scaled * scaled;
    int32_t shift = _terrainRangeLog - _landRangeLog;
    int32_t vx = x << shift, vz = z << shift, step = 1 << shift;
    float lowest = std::min({VertexHeight(vx, vz), VertexHeight(vx + step, vz), VertexHeight(vx, vz + step),
                             VertexHeight(vx + step, vz + step)});
    if (lowest < 0 && !AreSeaTexturesReady(distance2, _landGrid * _landGrid))
      context._ready = false;
    if (!inside)
      return true;
    TexMaterial *material = CellMaterial(z, x);
    if (material && !material->PreloadForDistance(_landGrid * _landGrid, -1000.0f, distance2) &&
        !context.Fail())
      return false;
    float road = _world ? RoadDistance(_world->GetViewDistance()) : 0;
    if (layers && material && distance2 < road * road)
    {
      TexMaterial::LoadIfNeeded(material);
      if (IsLayeredTerrainShader(material->_pixelShaderID))
      {
        float area = distance2 > 1.0f ? _landGrid * _landGrid / distance2 : 1.0f;
        for (int32_t i = 0; i < material->NStages(); i++)
          if (Texture *texture = material->GetStageTexture(i))
            if (!texture->PrepareForArea(1.0f, area, 0, nullptr) && !context.Fail())
              return false;
      }
    }
  }
  if (!inside)
    return true;
  int32_t listState = PreloadObjectList(PreloadListPriority, x, z);
  if (listState == 1)
    return true;
  if (context.TimePassed())
  {
    context._ready = false;
    return false;
  }
  if (listState == 2)
    return true;
  return context.Fail();
}

void Landscape::PreloadEntity(PreloadContext &context, Object *entity)
{
  if (!entity || entity == context._skip || !entity->GetShape())
    return;
  Vector3P offset = entity->WorldPosition() - context._position;
  float a = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
  if (a > context._radius || context._failureBudget <= 0 ||
      (entity->GetFlags() & ObjectListFull::StaticShapeFlag))
    return;
  float distance2;
  if (context._viewFactor < 0)
  {
    float scaled = a * context._distanceScale + context._distanceOffset;
    distance2 = scaled * scaled;
  }
  else
  {
    // Outside the view cone the distance counts with the uncertainty; q, the camera's
    // distance factor, is 1 until the scene keeps it.
    float cosine = a > 0 ? (offset.x * context._direction.x + offset.y * context._direction.y +
                            offset.z * context._direction.z) /
                               a
                         : 1.0f;
    float seen = cosine < context._coneCosine ? a * context._distanceScale + context._distanceOffset : a;
    distance2 = context._viewFactor * context._viewFactor * seen * seen;
  }
  LODShape *shape = entity->GetShape();
  int32_t level = QueryScene().LevelFromDistance2(shape, distance2, entity->GetScale());
  if (level == LODShape::NoLevel)
    return;
  if (level < 0)
  {
    context.Fail();
    return;
  }
  entity->Animate(level);
  bool levelReady = shape->CheckLevelLoaded(level, true);
  if (!levelReady)
    context.Fail();
  Shape *mesh = levelReady ? shape->Level(level) : nullptr;
  if (mesh && mesh->PreloadTextures(distance2) > 0)
    context.Fail();
  if (!entity->IsLevelReady(level))
    context.Fail();
  entity->Deanimate(level);
  float shadowDistance = _world ? _world->GetShadowDistance() : 0;
  if (distance2 < shadowDistance * shadowDistance && !ShadowLevelReady(*shape))
    context.Fail();
}

bool Landscape::IsSkyReady()
{
  for (const Ref<Object> &cloud : _clouds)
  {
    LODShape *shape = cloud ? cloud->GetShape() : nullptr;
    if (!shape || shape->NLevels() <= 0)
      continue;
    Shape *level = shape->Level(0);
    if (!level || level->PreloadTextures(CloudTextureDistance2) > 0)
      return false;
  }
  return true;
}
