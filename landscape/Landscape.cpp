#include "landscape/Landscape.h"

#include "ai/path/LockCache.h"
#include "ai/path/OperCache.h"
#include "ai/path/RoadNet.h"
#include "config/GameConfig.h"
#include "config/ParamEntry.h"
#include "config/ParamFile.h"
#include "config/archive/ParamArchive.h"
#include "core/AppFrameFunctions.h"
#include "landscape/ObjectId.h"
#include "landscape/terrain/LandCache.h"
#include "landscape/terrain/TerrainCache.h"
#include "shapes/LODShape.h"
#include "world/World.h"

#include <cmath>

Landscape *GLandscape = nullptr;

namespace
{

// log2 of a positive value found by halving while it is above 1.
int32_t Log2(int32_t value)
{
  int32_t log = 0;
  while (value > 1)
  {
    value >>= 1;
    log++;
  }
  return log;
}

bool IsPowerOfTwo(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }

const ObjectList &EmptyObjectList()
{
  static const ObjectList empty;
  return empty;
}

// The class CfgWorlds >> name of the game config, or null (no message: a program without
// the class keeps the built-in defaults).
const ParamEntry *LandscapeWorldClass(const char *name)
{
  ParamEntryHandle worlds = GetGameConfig().FindEntry("CfgWorlds");
  if (!worlds.GetEntry() || !worlds.GetEntry()->IsClass())
    return nullptr;
  ParamEntryHandle world = worlds.GetEntry()->FindEntry(name);
  return world.GetEntry() && world.GetEntry()->IsClass() ? world.GetEntry() : nullptr;
}

} // namespace

Landscape::Landscape(Engine *engine, World *world, int32_t flag) : _flag(flag)
{
  _objectIdHolders.InitHead();
  _objectIndex = new ObjectRectIndex();
  _objectListCache = new ObjectListCache();
  _preloadState = new PreloadDataState();
  SetDimensions(DefaultRange, DefaultRange, DefaultRange, DefaultRange, DefaultLandGrid);
  Init(engine, world);
  InitWorldConfig(LandscapeWorldClass("DefaultWorld"));
  for (int32_t i = 0; i < _heights.Size(); i++)
    _heights[i] = DefaultHeight;
}

Landscape::~Landscape()
{
  CleanUp();
  ReleaseObjects();
  // The cache gives its lists back before the grid that owns them goes.
  _objectListCache = nullptr;
  _objectLists.Clear();
  _mapObjectLists.Clear();
  ClearCaches();
  delete _lockCache;
  _lockCache = nullptr;
  delete _landCache;
  _landCache = nullptr;
  _terrainCache = nullptr;
  delete _outsideTerrain;
  _outsideTerrain = nullptr;
  if (GLandscape == this)
    GLandscape = nullptr;
}


void Landscape::Init(Engine *engine, World *world)
{
  _engine = engine;
  _world = world;
  _terrainMaterials.Clear();
  RecreateAiCaches();
  delete _landCache;
  _landCache = new LandCache();
  _landCache->SetLandscape(this);
  RegisterFreeOnDemand(_landCache);
  _baseWaterLevel = 0;
  _seaLevel = 0;
  _seaLevelFrequency = SeaLevelFrequency;
}

bool Landscape::SetDimensions(int32_t landRangeX, int32_t landRangeZ, int32_t terrainRangeX, int32_t terrainRangeZ,
                              float landGrid)
{
  DeleteRoadNet();
  ClearCaches();
  if (landRangeX != landRangeZ)
  {
    FatalErrorMessage("Landscape dimensions %dx%d not rectangular", int(landRangeX), int(landRangeZ));
    return false;
  }
  if (!IsPowerOfTwo(landRangeX))
  {
    FatalErrorMessage("Landscape dimensions %dx%d not power of 2", int(landRangeX), int(landRangeZ));
    return false;
  }
  if (terrainRangeX != terrainRangeZ)
  {
    FatalErrorMessage("Terrain dimensions %dx%d not rectangular", int(terrainRangeX), int(terrainRangeZ));
    return false;
  }
  if (!IsPowerOfTwo(terrainRangeX))
  {
    FatalErrorMessage("Terrain dimensions %dx%d not power of 2", int(terrainRangeX), int(terrainRangeZ));
    return false;
  }
  ReleaseObjects();
  _terrainCache = nullptr;
  delete _outsideTerrain;
  _outsideTerrain = nullptr;
  _landRange = landRangeX;
  _landRangeMask = landRangeX - 1;
  _landRangeLog = Log2(landRangeX);
  _invLandRange = 1.0f / float(landRangeX);
  _terrainRange = terrainRangeX;
  _terrainRangeMask = terrainRangeX - 1;
  _terrainRangeLog = Log2(terrainRangeX);
  _terrainPlacementLog = _terrainRangeLog;
  _cellInfo.Dim(landRangeX, landRangeZ);
  _cellInfo.Fill(0);
  _envTypes.Dim(landRangeX, landRangeZ);
  _envTypes.Fill(0);
  _textureIndex.Dim(landRangeX, landRangeZ);
  _textureIndex.Fill(0);
  ResetListCaches();
  _objectLists.Dim(landRangeX, landRangeZ);
  _objectLists.Fill(nullptr);
  CreateObjectRectIndex();
  _mapObjectLists.Dim(landRangeX, landRangeZ);
  _mapObjectLists.Fill(nullptr);
  _placedEntities.Clear();
  ClearFeatureObjects();
  _heights.Clear();
  _heights.Resize(_terrainRange * _terrainRange);
  for (int32_t i = 0; i < _heights.Size(); i++)
    _heights[i] = DefaultHeight;
  ClearSegmentHeightRanges();
  _highestTerrainHeight = 0;
  SetLandGrid(landGrid);
  return true;
}

void Landscape::SetLandGrid(float landGrid)
{
  _landGrid = landGrid;
  _invLandGrid = landGrid > 0 ? 1.0f / landGrid : 0;
  float factor = 1.0f / float(1 << (_terrainRangeLog > _landRangeLog ? _terrainRangeLog - _landRangeLog : 0));
  _terrainGrid = landGrid * factor;
  _invTerrainGrid = _terrainGrid > 0 ? 1.0f / _terrainGrid : 0;
  UpdateTerrainLodBias();
}

bool Landscape::UpdateTerrainLodBias()
{
  if (!_world)
    return false;
  float viewDistance = 0, terrainGrid = 0;
  _world->GetDistances(viewDistance, terrainGrid);
  float distance = terrainGrid;
  if (viewDistance * 0.016666668f < distance)
    distance = viewDistance * 0.016666668f;
  // A terrain grid of 0 has no detail ratio: the bias reads as not a number.
  float bias = _terrainGrid > 0 ? std::log(0.8f * distance / _terrainGrid) * 1.442695f : std::nanf("");
  if (bias == _terrainLodBias)
    return false;
  _terrainLodBias = bias;
  if (_landCache)
    _landCache->Clear();
  return true;
}

uint16_t Landscape::GetCellInfoClamped(int32_t x, int32_t z) const
{
  if (IsInsideLand(x, z))
    return _cellInfo.Get(x, z);
  x = x < 0 ? 0 : (x > _landRangeMask ? _landRangeMask : x);
  z = z < 0 ? 0 : (z > _landRangeMask ? _landRangeMask : z);
  return uint16_t(_cellInfo.Get(x, z) & (CellInfoDeepWater | CellInfoWater));
}

void Landscape::ClearCaches()
{
  delete _operCache;
  _operCache = nullptr;
  delete _suppressCache;
  _suppressCache = nullptr;
  if (_landCache)
    _landCache->Clear();
  if (_preloadState)
    _preloadState->Clear();
}

void Landscape::FlushSegments()
{
  if (_landCache)
    _landCache->Clear();
}

void Landscape::ResetCaches()
{
  RecreateAiCaches();
  if (_landCache)
    _landCache->Clear();
}

void Landscape::RecreateAiCaches()
{
  // A factory may hand back the cache it was given the landscape of: the old one is
  // deleted only when the new one differs.
  IOperCache *operCache = CreateOperCache(this);
  if (operCache != _operCache)
  {
    delete _operCache;
    _operCache = operCache;
  }
  LockCache *lockCache = CreateLockCache(this);
  if (lockCache != _lockCache)
  {
    delete _lockCache;
    _lockCache = lockCache;
  }
  ISuppressCache *suppressCache = CreateSuppressCache(this);
  if (suppressCache != _suppressCache)
  {
    delete _suppressCache;
    _suppressCache = suppressCache;
  }
}

void Landscape::DeleteRoadNet()
{
  delete _roadNet;
  _roadNet = nullptr;
}

void Landscape::LinkObjectIdHolder(ObjectIdAutoDestroy *holder)
{
  if (holder && holder->GetId() != 0 && !holder->IsLinked())
    holder->InsertBefore(&_objectIdHolders);
}

int32_t Landscape::CountObjectIdHolders() const
{
  int32_t count = 0;
  for (const TLinkBidir<0> *link = _objectIdHolders.Next(); link && link != &_objectIdHolders; link = link->Next())
    count++;
  return count;
}

void Landscape::ClearFeatureObjects() { _featureObjects.Clear(); }

void Landscape::BuildFeatureObjects()
{
  ClearFeatureObjects();
  for (const PlacedEntity &placed : _placedEntities)
  {
    if (!placed._type || !(placed._type->GetFeatureSize() > 0))
      continue;
    FeatureObject &feature = _featureObjects.Append();
    feature._holder = new ObjectIdAutoDestroy(placed._id, this);
    feature._position = placed._position;
    feature._type = placed._type;
  }
  for (int32_t x = 0; x < _landRange; x++)
    for (int32_t z = 0; z < _landRange; z++)
    {
      const ObjectListFull *list = _objectLists.Get(x, z);
      if (!list)
        continue;
      for (const Ref<Object> &object : *list)
      {
        if (!object || object->GetKind() != 1)
          continue;
        LODShape *shape = object->GetShape();
        EntityType *type = object->GetEntityType();
        if (!shape || shape->GetClassName().IsEmpty() || !type || !(type->GetFeatureSize() > 0))
          continue;
        FeatureObject &feature = _featureObjects.Append();
        feature._holder = new ObjectIdAutoDestroy(object->GetObjectId(), this);
        feature._position = object->WorldPosition();
        feature._type = type;
      }
    }
}

int32_t Landscape::LandCellClamped(float coordinate) const
{
  float cell = std::floor(coordinate * _invLandGrid);
  if (!(cell >= 0)) // negative or not a number
    return 0;
  if (cell >= float(_landRange))
    return _landRange - 1;
  return int32_t(cell);
}

float Landscape::GetHeight(int32_t x, int32_t z) const
{
  x = x < 0 ? 0 : (x > _terrainRangeMask ? _terrainRangeMask : x);
  z = z < 0 ? 0 : (z > _terrainRangeMask ? _terrainRangeMask : z);
  return _heights[x + z * _terrainRange];
}

const ObjectList &Landscape::GetObjects(int32_t x, int32_t z) const
{
  const ObjectListFull *list = IsInsideLand(x, z) ? _objectLists.Get(x, z) : nullptr;
  return list ? *list : EmptyObjectList();
}

void Landscape::FreeObjectList(int32_t x, int32_t z, ObjectListFull *list)
{
  if (list && IsInsideLand(x, z) && _objectLists.Get(x, z) == list)
    _objectLists.Set(x, z, nullptr);
}

ObjectListFull &Landscape::CellList(int32_t x, int32_t z)
{
  ObjectListFull *list = _objectLists.Get(x, z);
  if (!list)
  {
    list = new ObjectListFull();
    list->SetCell(x, z, this);
    _objectLists.Set(x, z, list);
  }
  return *list;
}

ObjectListFull &Landscape::CellUnder(const Vector3P &position)
{
  return CellList(LandCellClamped(position.x), LandCellClamped(position.z));
}

void Landscape::AddObject(Object *object)
{
  if (object)
    CellUnder(object->WorldPosition()).Add(Ref<Object>(object));
}

int32_t Landscape::CountObjects() const
{
  int32_t count = 0;
  for (int32_t z = 0; z < _landRange; z++)
    for (int32_t x = 0; x < _landRange; x++)
      count += GetObjects(x, z).Size();
  return count;
}

void Landscape::ReleaseObjects()
{
  _staticAIObjects.Clear();
  ResetListCaches();
  _objectLists.Fill(nullptr);
}

void Landscape::CleanUp()
{
  DeleteRoadNet();
  _placedEntities.Clear();
  ClearFeatureObjects();
  // Every holder still linked outlives the world it refers to.
  while (!_objectIdHolders.IsEmptyList())
  {
    ObjectIdAutoDestroy *holder = static_cast<ObjectIdAutoDestroy *>(_objectIdHolders.Next());
    char text[64];
    ObjectIdText(holder->GetId(), text, int32_t(sizeof(text)));
    ReportLine("Link to %x (%s) not released", unsigned(holder->GetId()), text);
    holder->Forget();
  }
}

void Landscape::RebuildObjectRegistration()
{
  ObjectList all;
  for (int32_t z = 0; z < _landRange; z++)
    for (int32_t x = 0; x < _landRange; x++)
    {
      ObjectListFull *list = _objectLists.Get(x, z);
      if (!list)
        continue;
      for (int32_t j = 0; j < list->Size(); j++)
        all.Add((*list)[j]);
      _objectLists.Set(x, z, nullptr);
    }
  for (int32_t i = 0; i < all.Size(); i++)
    CellUnder(all[i]->WorldPosition()).Add(all[i]);
}
