// The landscape: the terrain grid of the loaded world, its per-cell grids (cell
// information, environment types, terrain material indexes, object lists, map-object
// lists), the static objects placed on it and the queries on them; one global object that
// start-up creates and the world switches from one world file to the next.
// Stand-in: the world file's texture names, model names, object offsets, mounts and clutter
// grids are kept as read; no sky or water waves yet.
#pragma once

#include "config/archive/SerializeClass.h"
#include "core/AutoArray.h"
#include "core/Color.h"
#include "core/Links.h"
#include "core/Random.h"
#include "core/RefString.h"
#include "core/Vector3P.h"
#include "files/QIFStreamB.h"
#include "landscape/ObjectId.h"
#include "landscape/PreloadData.h"
#include "landscape/StaticAIObjectTable.h"
#include "landscape/objects/MapObjectListFull.h"
#include "landscape/objects/ObjectListCache.h"
#include "landscape/objects/ObjectListFull.h"
#include "landscape/objects/ObjectRectIndex.h"
#include "landscape/worldfile/QuadTree.h"
#include "objects/Object.h"
#include "textures/SurfaceInfo.h"
#include "textures/TexMaterial.h"
#include "textures/Texture.h"
#include "world/Location.h"
#include "world/OutsideTerrain.h"
#include "world/Weather.h"

#include <cmath>
#include <cstdint>

class CollisionBuffer;
class Engine;
class IOperCache;
class ISuppressCache;
class LandCache;
class LandSegment;
struct GridRectangle;
class LockCache;
class ParamEntry;
class QIStream;
class QOStream;
class RoadNet;
class SerializeBinStream;
class TerrainCache;
class TexMaterial;
class GameValue;
class World;

// The objects of one land cell.
using ObjectList = RefArray<Object>;

// The bits of the 16-bit cell-information word of a land cell.
enum CellInfoBits : uint16_t
{
  CellInfoDeepWater = 0x0003,     // depth class of the cell's highest terrain sample
  CellInfoFullyCovered = 0x0004,  // big objects cover at least 90 % of the cell
  CellInfoForest = 0x0008,        // the cell counts as forest
  CellInfoRoad = 0x0010,          // the cell holds a road object
  CellInfoWater = 0x0060,         // depth class of the cell's lowest terrain sample
  CellInfoCoverage = 0x0180,      // object coverage class 0 to 3
  CellInfoHardCoverage = 0x0600,  // coverage class of hard objects 0 to 3
  CellInfoSlope = 0x3800,         // slope class 0 to 7
  CellInfoHasRoadway = 0x4000,    // an object of the cell has a roadway level
  CellInfoHasObjects = 0x8000,    // the cell's object list is not empty
};

// The slope estimate of a terrain triangle from the absolute gradients along the two grid
// directions: the larger of a, b and their mean times the square root of 2.
float EstimateSlope(float a, float b);
// The sort order of locations, most important first; equally important ones by a hash of
// their rounded position, highest first. 1, -1 or 0.
int32_t CompareLocationsByImportance(const Location *a, const Location *b);

// An entity that the world file places (created when the world loads).
struct PlacedEntity
{
  using RelocatableTag = void; // handles and numbers
  Ref<EntityType> _type;       // the entity type, or null
  Vector3P _position;          // position in metres
  int32_t _id = 0;             // the entity's identifier from the file
  LLink<Object> _entity;       // the entity made from the record, once made
};

// A feature object of the landscape: an object whose type has a "featureSize" above 0.
class FeatureObject
{
public:
  using RelocatableTag = void; // an owned holder (on the heap) and handles

  FeatureObject() = default;
  FeatureObject(const FeatureObject &) = delete;
  FeatureObject &operator=(const FeatureObject &) = delete;
  ~FeatureObject() { delete _holder; }

  ObjectIdAutoDestroy *_holder = nullptr; // the holder of the object's identifier (owned)
  Vector3P _position;                     // position in metres
  Ref<EntityType> _type;                  // the object's entity type
};

class Landscape : public SerializeClass
{
public:
  // The environment types of a land cell, one 2-bit level each in its environment byte.
  enum EnvType : int32_t
  {
    EnvSea = 0,    // water nearby
    EnvTrees = 1,  // trees, bushes and forest
    EnvMeadow = 2, // open land
    EnvHouses = 3, // houses and churches
    EnvTypeCount = 4,
  };

  // Land and terrain cells per side of a landscape that has loaded no world.
  static constexpr int32_t DefaultRange = 32;
  // Size of a land cell of a landscape that has loaded no world, in metres.
  static constexpr float DefaultLandGrid = 50.0f;
  // Terrain height of a landscape that has loaded no world, in metres.
  static constexpr float DefaultHeight = -5.0f;
  // Largest land or terrain range a world file may give (an object identifier addresses
  // 1024 cells per side; the terrain may be four times finer).
  static constexpr int32_t MaxLandRange = 1024;
  static constexpr int32_t MaxTerrainRange = 4096;
  // The terrain may be at most this many times finer than the land grid per side (the
  // faces of a terrain segment are indexed by 16 bits).
  static constexpr int32_t MaxTerrainPerLand = 64;
  // The world file versions the reader accepts.
  static constexpr int32_t ResidentVersion = 3;
  static constexpr int32_t FirstStreamingVersion = 15;
  static constexpr int32_t LastStreamingVersion = 24;

  // Seed of the landscape's random generator (value noise of the terrain).
  static constexpr int32_t RandomSeed = 148756;
  // Sea-level oscillation frequency of a landscape without waves, in hertz.
  static constexpr float SeaLevelFrequency = 0.08f;

  // An empty landscape for the engine and the world: a 32 x 32 grid of 50 m cells at -5 m,
  // material 0, no objects, configured from CfgWorlds >> "DefaultWorld" when the config has
  // it. flag is the construction flag (0 at start-up).
  Landscape(Engine *engine, World *world, int32_t flag = 0);
  ~Landscape() override;
  Landscape(const Landscape &) = delete;
  Landscape &operator=(const Landscape &) = delete;

  // The archive of the landscape: "lastObjectID" (default -1), the world's objects whose
  // state changed ("Objects": "items" and "Item%d" with the "oid" and the object's state)
  // and the rain state. A saved game without "Objects" loads without error.
  int32_t Serialize(ParamArchive &archive) override;

  // Keeps the engine and the world, empties the terrain material list, creates the AI
  // caches and a new land cache; water and sea level back to 0.
  void Init(Engine *engine, World *world);
  // Sets the grid sizes: both must be square powers of two (a fatal error otherwise, and
  // false). Deletes the road network, clears the caches, resizes every land-cell grid to
  // its default (dropping the objects), empties the placed entities and feature objects
  // and sets every height to DefaultHeight.
  bool SetDimensions(int32_t landRangeX, int32_t landRangeZ, int32_t terrainRangeX, int32_t terrainRangeZ,
                     float landGrid);
  // Sets the size of a land cell in metres, the terrain grid derived from it and the
  // terrain detail bias.
  void SetLandGrid(float landGrid);
  // Recomputes the terrain detail bias, log2 of 0.8 x the preferred terrain grid (no more
  // than a sixtieth of the view distance) over the terrain grid; true when it changed (the
  // land cache is then cleared). False without a world.
  bool UpdateTerrainLodBias();
  // The terrain detail bias (log2 of a distance ratio).
  float GetTerrainLodBias() const { return _terrainLodBias; }

  // The cell-information word of land cell (x, z); outside the grid only the two
  // water-depth classes of the nearest edge cell.
  uint16_t GetCellInfoClamped(int32_t x, int32_t z) const;
  // The land-cell grids: cell information, environment types and terrain material indexes
  // (default 0 in every cell).
  QuadTree<uint16_t> &GetCellInfoGrid() { return _cellInfo; }
  QuadTree<uint8_t> &GetEnvTypeGrid() { return _envTypes; }
  QuadTree<uint16_t> &GetTextureIndexGrid() { return _textureIndex; }
  const QuadTree<uint16_t> &GetTextureIndexGrid() const { return _textureIndex; }
  // The map-object list of land cell (x, z), or null.
  MapObjectListFull *GetMapObjects(int32_t x, int32_t z) const { return _mapObjectLists.Get(x, z); }

  // Land grid: cells per side, cell size in metres and its inverse (cells per metre).
  int32_t GetLandRange() const { return _landRange; }
  float GetLandGrid() const { return _landGrid; }
  float GetInvLandGrid() const { return _invLandGrid; }
  // Terrain grid: vertices per side and their spacing in metres.
  int32_t GetTerrainRange() const { return _terrainRange; }
  float GetTerrainGrid() const { return _terrainGrid; }
  // Whether land cell (x, z) lies inside the grid (one mask test: negatives are outside).
  bool IsInsideLand(int32_t x, int32_t z) const { return ((x | z) & ~_landRangeMask) == 0; }
  bool IsInsideTerrain(int32_t x, int32_t z) const { return ((x | z) & ~_terrainRangeMask) == 0; }
  // The land cell column or row under a world coordinate, clamped into the grid.
  int32_t LandCellClamped(float coordinate) const;

  // Height of terrain vertex (x, z) in metres; outside the grid the nearest edge vertex.
  float GetHeight(int32_t x, int32_t z) const;
  // SetVertexHeight under its older name.
  void SetHeight(int32_t x, int32_t z, float height) { SetVertexHeight(x, z, height); }
  // The sea level in metres (set every step by the weather) and the base water level.
  float GetSeaLevel() const { return _seaLevel; }
  void SetSeaLevel(float level) { _seaLevel = std::isfinite(level) ? level : _seaLevel; }
  float GetBaseWaterLevel() const { return _baseWaterLevel; }
  // The highest terrain height in metres (0 until a world is analysed).
  float GetHighestTerrainHeight() const { return _highestTerrainHeight; }

  // --- Terrain and water heights (metres; out-pointers may be null) ---
  // Every query answers any point: outside the map from the heights beyond it, far away or
  // not a number as a point near the nearest edge.
  // Terrain height at (x, z), interpolated inside the triangle of the height grid (each
  // square split by the diagonal from (x1, z0) to (x0, z1)).
  float SurfaceY(float x, float z) const;
  // SurfaceY with the slopes dy/dx and dy/dz of the triangle and the surface texture at
  // the square's lower corner vertex (null for none).
  float SurfaceYWithGradient(float x, float z, float *dX, float *dZ, Texture **texture) const;
  // SurfaceYWithGradient plus a roughness offset: the value noise at bumpScale times the
  // texture's roughness (bump is left alone without a texture).
  float SurfaceYWithBump(float x, float z, float *dX, float *dZ, Texture **texture, float bumpScale,
                         float *bump) const;
  // Smooth noise over whole metres in [-0.5, 0.5] x scale, repeating every 64 m.
  float ValueNoise(float x, float z, float scale) const;
  // Terrain height on the grid thinned to every 2^level-th vertex (level 0..16).
  float SurfaceYAtLevel(float x, float z, int32_t level) const;
  // Terrain height on the placement level (equal to the terrain level: SurfaceY).
  float SurfaceYAtPlacementLevel(float x, float z) const;
  // Unit normal of the terrain at (x, z), pointing up.
  Vector3P SurfaceNormal(float x, float z) const;
  // point.y above the terrain under it.
  float HeightAboveSurface(const Vector3P &point) const;
  // The water surface at (x, z): the sea level, moved by the waves when the engine
  // simulates them.
  float WaveHeight(float x, float z) const;
  // Polar wave coordinates around the map centre of the point (x, z) already scaled by
  // 0.02: the distance and the angle times 500 / 2 pi.
  void WavePolarCoords(float &u, float &v, float x, float z) const;
  // The highest the water surface can be: the sea level, plus the wave amplitude with waves.
  float MaxWaveLevel() const;
  // Whether the engine simulates waves (the server's engine does not).
  void SetWavesSimulated(bool waves) { _wavesSimulated = waves; }
  // The texture reported where the water wins over the terrain.
  void SetSeaTexture(Texture *texture) { _seaTexture = texture; }
  // The terrain lifted to the water surface where terrain below 1.75 m lies under the
  // water: then gradient 0 and the sea texture.
  float SurfaceYAboveWater(float x, float z, float *dX = nullptr, float *dZ = nullptr,
                           Texture **texture = nullptr) const;
  // point.y above the terrain or the water under it.
  float HeightAboveSurfaceOrWater(const Vector3P &point) const;
  // The point (x, SurfaceYAboveWater(x, z) + yOffset, z).
  Vector3P PointOnSurface(float x, float yOffset, float z) const;
  // Terrain height, never below MaxWaveLevel where the terrain is below 1.75 m.
  float SurfaceYAboveSea(float x, float z) const;

  // --- Roadway heights: the walkable faces of nearby objects' roadway levels ---
  // The cells these queries visit lock their lists with lockFlag (which may load them);
  // skip never supplies its own roadway. Slopes are reported in the world frame.
  // The highest upward-facing roadway face over the vertical line at (x, z) when it is not
  // below the terrain, else the terrain; slopes and texture of what won.
  float RoadSurfaceY(float x, float z, float *dX = nullptr, float *dZ = nullptr, Texture **texture = nullptr,
                     int32_t lockFlag = 0, const Object *skip = nullptr);
  // RoadSurfaceY lifted to the water as SurfaceYAboveWater does.
  float RoadSurfaceYAboveWaterXZ(float x, float z, float *dX = nullptr, float *dZ = nullptr,
                                 Texture **texture = nullptr, int32_t lockFlag = 0, const Object *skip = nullptr);
  // The highest roadway face at or below the point when it is not below the terrain, else
  // the terrain; hit receives the object whose face won (null for the terrain).
  float RoadSurfaceYAtPoint(const Vector3P &point, float *dX = nullptr, float *dZ = nullptr,
                            Texture **texture = nullptr, int32_t lockFlag = 0, Object **hit = nullptr,
                            const Object *skip = nullptr);
  // RoadSurfaceYAtPoint lifted to the water as SurfaceYAboveWater does.
  float RoadSurfaceYAboveWaterAtPoint(const Vector3P &point, float *dX = nullptr, float *dZ = nullptr,
                                      Texture **texture = nullptr, int32_t lockFlag = 0,
                                      const Object *skip = nullptr);
  // The highest of the wave surface and the water faces (sections whose texture's surface
  // is water) of nearby objects' roadway levels.
  float RoadSurfaceYAboveWater(const Vector3P &point);
  // The texture of the first roadway face among objects under the point (at most 1.5 m
  // above it, or any face of a terrain-relative level); null when none.
  Texture *RoadwayTextureAt(const ObjectList &objects, const Vector3P &point) const;
  // The land cells within radius + 25 m of the segment from begin to end, clamped into
  // the grid (inclusive bounds).
  void GridRangeForSegment(const Vector3P &begin, const Vector3P &end, float radius, int32_t &x0, int32_t &z0,
                           int32_t &x1, int32_t &z1) const;
  // Takes list out of the slot of cell (x, z) and destroys it; nothing when the slot holds
  // another list (a handle may still point at a list the cell no longer holds).
  void FreeObjectList(int32_t x, int32_t z, ObjectListFull *list);

  // --- Nearest-object search ---
  // Decides whether a candidate object at squared distance distance2 is accepted;
  // filterData is the caller's.
  using NearestFilter = bool (*)(Object *object, float distance2, const void *filterData);
  // The nearest object to point within radius metres (0: the whole map) that filter
  // accepts (none: any object), walking rings of cells outward from the point's cell and
  // stopping once no nearer object can lie further out; flat measures x and z only. With
  // onlyLoaded, cells whose list is not ready are skipped and complete becomes false. A
  // radius of 0 or a point far out visits every cell: never a per-frame query.
  Ref<Object> FindNearestObject(bool &complete, bool onlyLoaded, const Vector3P &point, float radius,
                                NearestFilter filter, const void *filterData, bool flat);
  Ref<Object> NearestObject(const Vector3P &point, float radius, NearestFilter filter, const void *filterData,
                            bool flat = false);
  // The nearest object whose type bits share one with typeMask, other than skip; a radius
  // below 0 searches 200 m for an object whose bounding sphere holds the point, 0 the map.
  Ref<Object> NearestObjectOfType(const Vector3P &point, float radius, uint32_t typeMask, const Object *skip);
  Ref<Object> NearestLoadedObjectOfType(bool &complete, bool onlyLoaded, const Vector3P &point, float radius,
                                        uint32_t typeMask, bool flat);

  // --- Cell queries and helpers over the cell grids ---
  // The terrain material of land cell (z, x) (note the order): outside the grid the
  // material of the terrain beyond the map (none until that material is built), inside it
  // the material whose index the texture grid holds (null for an empty entry).
  TexMaterial *CellMaterial(int32_t z, int32_t x) const;
  // Stores index in the texture grid of cell (x, z) when 0 <= index < the material count and
  // that entry holds a material; otherwise logs "Bad Texture on (%d,%d) ID %d" and changes
  // nothing.
  void SetCellTexture(int32_t x, int32_t z, int32_t index);
  // Cells from zStart down the column x (towards z = 0) whose material's texture of stage
  // is the first cell's; 0 outside the grid.
  int32_t TextureRunLength(int32_t x, int32_t zStart, int32_t stage) const;
  // Writes the environment byte of cell (x, z); nothing outside the grid.
  void SetCellByte(int32_t x, int32_t z, uint8_t value);
  // Publishes the static objects of the identifiers as the read-only script array
  // "jnq_zelkomat_selection" of the world's mission namespace (missing objects skipped).
  void PublishEditorSelection(const AutoArray<int32_t> &selection);
  // Appends to out every object of the 3 x 3 cells around (x, z) (clamped into the grid)
  // whose shape's radius times the object's scale exceeds 0.2 m; a cell is locked when its
  // list has roadway objects, or, without a list, when its cell word has CellInfoHasRoadway.
  void CollectLargeObjectsAround(int32_t x, int32_t z, ObjectList &out);
  // Nothing on the engine that draws nothing; the world's frame and the application's shut
  // down call them.
  void EngineShutdownHook() {}
  void DrawHook() {}
  // A value in [0, 1] fixed by the three integers (the same arguments always give it).
  static float RandomAt(int32_t a, int32_t b, int32_t c);
  // The index of value in array, or -1.
  static int32_t FindInt(const AutoArray<int32_t> &array, int32_t value);

  // --- Terrain material slots ---
  // Characters of a material name kept (longer names are cut before they are examined).
  static constexpr int32_t MaxMaterialNameLength = 511;
  // Fills entry index of the terrain material table from a material file name: index 0
  // only makes sure the table has an entry; others grow the table to index + 1 (new entries
  // empty). A name without an extension leaves the entry empty silently; a ".qzmat" name
  // (any case, any folder) takes the bank's material, prepared for terrain use; anything
  // else (or an unsafe path) leaves it empty with "bimpas no longer expected on terrain -
  // reexport %s" naming the world file.
  void SetTerrainMaterial(int32_t index, const char *name);
  // SetTerrainMaterial, then the material of a non-zero entry loads its textures.
  void SetTerrainMaterialAndPrepare(int32_t index, const char *name);
  // The terrain material table: entries and one entry (null for an empty one or past the
  // end).
  int32_t GetTerrainMaterialCount() const { return _terrainMaterials.Size(); }
  TexMaterial *GetTerrainMaterial(int32_t index) const;
  // Whether the water's textures are ready to draw at the distance for the size: the sea
  // texture, then the sea, shore, shore-foam and shore-wet materials that exist; the first
  // that is not ready ends the test. Stand-in: the swap of the alternating wave textures
  // around the test waits for the water pass.
  bool AreSeaTexturesReady(float distance, float size);

  // --- Moving and removing objects in the cell grid ---
  // Takes the object out of the list that holds it (a static one first in the cell its
  // identifier encodes, "ObjId object was moved" when it is not there); an emptied, unlocked
  // list is freed. An object in no list changes nothing.
  void RemoveObject(Object *object);
  // Sets the position and moves a non-static object into the list of the cell under it; a
  // static object stays in the cell its identifier encodes.
  void MoveObjectTo(Object *object, const Vector3P &position);
  // As MoveObjectTo with a whole transform; the object enters the new cell's list even when
  // no list held it, and one found away from its old cell is reported "  found in (%d,%d).".
  void MoveObject(Object *object, const Matrix4P &transform);
  // As MoveObject, but a static object that reaches another cell is re-created there with a
  // new identifier (the old one deleted as the editor deletes it).
  void MoveObjectRecreating(Object *object, const Matrix4P &transform);
  // MoveObjectRecreating with the object's present orientation at position.
  void MoveObjectKeepOrientation(Object *object, const Vector3P &position);
  // Clears the editor's selection variable and removes the object.
  void DeleteEditedObject(Object *object);
  // The object of the plain ID near position deleted (DeleteEditedObject) or moved
  // (MoveObjectRecreating); nothing when none is found.
  void DeleteObjectById(int32_t plainId, const Vector3P &position);
  void MoveObjectById(int32_t plainId, const Vector3P &position, const Matrix4P &transform);
  // Replaces the object of the plain ID near position by an object of model in its place,
  // plain ID kept, identifier plain ID + 1.
  void ReplaceObjectShape(int32_t plainId, const Vector3P &position, const char *model);
  // Recomputes the bounds of every cell's list (rows z outer, columns x inner).
  void RecalculateAllListBounds();

  // --- Object lists per cell: locks, streaming loads and the cache ---
  // Lock modes of LockObjectList.
  static constexpr int32_t LockLoad = 0;      // lock, loading the list when needed
  static constexpr int32_t LockIfReady = 1;   // lock, loading only when the data is ready now
  static constexpr int32_t LockPeek = 2;      // no load, no lock
  // The frame time budget's category charged for object-list loads.
  static constexpr int32_t ObjectListBudgetCategory = 3;
  // A handle on the object list of land cell (x, z) (null outside the grid or for a cell
  // without a list). Streaming worlds load the cell's records on the first lock (mode 0;
  // mode 1 only when they are ready at once) and count the lock; resident worlds count
  // nothing. A peek handle (mode 2) never loads or counts.
  ObjectListLock LockObjectList(int32_t x, int32_t z, int32_t mode);
  // Reads the records of cell (x, z) from the open world file into its list; false when
  // nothing was read (resident world, no records, or not ready when checkReady). The list
  // keeps the loader's lock, which the caller gives back.
  bool LoadObjectList(int32_t x, int32_t z, bool checkReady);
  // Whether the bytes [start, end) of the world file and the models they name are ready
  // (asked of the file with priority); charged to the object-list budget category.
  bool PreloadObjectListData(int32_t priority, int32_t x, int32_t z, int64_t start, int64_t end);
  // 1: nothing to do (resident, no records, already locked); 0: not ready or no time left
  // in the budget category; 2: loaded now and parked in the cache.
  int32_t PreloadObjectList(int32_t priority, int32_t x, int32_t z);
  // Whether a record of cell (x, z) names a model whose entity type keeps its cell loaded;
  // waits for the cell's bytes. False for resident worlds and cells without records.
  bool CellHasTypedObjects(int32_t x, int32_t z);
  // One more lock on list; a cached list leaves the cache, the lock taking its reference.
  void AddListLock(ObjectListFull *list);
  // The last lock of the list of cell (x, z) went: a cell with records parks it in the
  // cache; otherwise its static objects are released and an emptied list freed.
  void ReleaseLastListLock(int32_t x, int32_t z, ObjectListFull *list);
  // A lock on the loaded list of cell (x, z) without loading (streaming only), and its
  // matching unlock.
  void LockCellList(int32_t x, int32_t z);
  void UnlockCellList(int32_t x, int32_t z);
  // Keeps the list of cell (x, z) loaded apart from any handle (streaming only), and lets
  // it go again.
  void KeepCellListLoaded(int32_t x, int32_t z);
  void ReleaseKeptCellList(int32_t x, int32_t z);
  // Resident: true; streaming: the list exists and is locked.
  bool IsCellListLoaded(int32_t x, int32_t z) const;
  // The record range [start, end) of cell (x, z) in the open world file (empty when the
  // cell has none or the world is resident).
  void GetCellRecordRange(int32_t x, int32_t z, int64_t &start, int64_t &end) const;
  // The list cell (x, z) holds now (null outside the grid or for none); never loads.
  ObjectListFull *PeekCellList(int32_t x, int32_t z) const;
  // A new, empty object index of landRange x landRange cells (the old one is released).
  void CreateObjectRectIndex();
  // The object index (model names and record offsets).
  ObjectRectIndex &GetObjectIndex() const { return *_objectIndex; }
  // The cache of unlocked streamed lists.
  ObjectListCache &GetObjectListCache() const { return *_objectListCache; }
  // A new, empty object-list cache (the old one gives its lists back).
  void ResetListCaches();
  // Makes the object of a world-file record (model name may be empty) with its identifier
  // in cell (x, z) and enters it into the cell's list. transform: orientation rows, then
  // position. A model the shape bank cannot give makes a shapeless object (reported once).
  Ref<Object> CreateStaticObject(int32_t plainId, const RefString &model, int32_t shapeFlags,
                                 const float transform[12], int32_t x, int32_t z, bool noBounds);
  // Distance along the ray from eye in the unit direction at which it first meets the
  // terrain or the sea surface, searched from minDistance to maxDistance metres; maxDistance
  // when it meets neither within them.
  float IntersectWithGroundOrSea(const Vector3P &eye, const Vector3P &direction, float minDistance,
                                 float maxDistance) const;

  // The objects of land cell (x, z); an empty list outside the grid.
  const ObjectList &GetObjects(int32_t x, int32_t z) const;
  // Places a static object into the cell under its position (clamped into the grid).
  void AddObject(Object *object);
  // The static object of the identifier: found in the cell it encodes, else in the rings
  // of up to 4 cells around it (logged); null for a non-static identifier, a cell outside
  // the grid or no such object.
  Object *GetObject(int32_t id);
  // The object of plain ID found in cell (x, z) or, ring by ring, in the cells around it
  // (searches beyond ten rings are reported); the null link when none has it.
  LockedSoftLink<Object> FindObjectByPlainId(int32_t plainId, int32_t x, int32_t z);
  // The identifier of that object (0 for none); cell (x, z) stays locked during the search.
  int32_t FindObjectIdByPlainId(int32_t plainId, int32_t x, int32_t z);
  // The two searches from the cell under position (clamped into the grid).
  LockedSoftLink<Object> FindObjectNear(int32_t plainId, const Vector3P &position);
  int32_t FindObjectIdNear(int32_t plainId, const Vector3P &position);
  // The identifier of a new static object of plain ID in cell (x, z): index plainId & 2047,
  // stepped on by 211 while another static object of the cell holds it. A cell beyond
  // what an identifier addresses, or a full cell, is a fatal error (0 when the program
  // goes on).
  int32_t NewObjectId(int32_t plainId, int32_t x, int32_t z);
  // The static objects the AI may take as targets; emptied when a world is unloaded.
  StaticAIObjectTable &GetStaticAIObjects() { return _staticAIObjects; }
  // The entry of the object id in that table, or null.
  StaticAIObject *FindStaticAIObject(int32_t id) { return _staticAIObjects.Find(id); }
  // Number of static objects in all cells.
  int32_t CountObjects() const;
  // Releases every static object of every cell.
  void ReleaseObjects();

  // --- Collision queries and preloading around the camera ---
  // One object that a segment meets, at fraction t (0..1) of the segment.
  struct ObjectHit
  {
    using RelocatableTag = void;
    Object *_object = nullptr;
    float _t = 0;
  };
  // The objects that the segment from begin to end meets through their view geometry (or
  // their geometry when they do not block the view), each once at its nearest contact;
  // exclude and what is attached to it are left out (may be null). hits is emptied first.
  void ObjectCollisionLine(AutoArray<ObjectHit> &hits, const Vector3P &begin, const Vector3P &end,
                           const Object *exclude) const;
  // Appends to buffer the contacts of with, put at the transform newFrame, with the objects of
  // the grid around its path. With skipStatic, static objects, held vehicles and persons no
  // player controls are not tested. contactMethod is handed to the objects' Intersect. No
  // contacts when with has no collision level or a position is not finite.
  void ObjectCollision(CollisionBuffer &buffer, Object *with, const Matrix4P &newFrame, bool skipStatic,
                       uint8_t contactMethod = 0) const;
  // Appends to buffer the contacts of the segment from begin to end, radius metres thick,
  // with the objects of the grid. ignore1 and ignore2 (either may be null) are never
  // reported, nor what is attached to ignore1 or what ignore1 is attached to. An object is
  // tested at line kind kind1 when that kind admits it, else at the fallback kind2 (its
  // contacts then name no texture, surface, component or level). A segment or radius that
  // is not finite gives no contacts.
  void ObjectCollisionLine(CollisionBuffer &buffer, const Object *ignore1, const Object *ignore2,
                           const Vector3P &begin, const Vector3P &end, float radius, int32_t kind1,
                           int32_t kind2) const;
  // The land cells of the square of side 2 x radius around p, clamped into the grid.
  void GridRangeForPoint(const Vector3P &p, float radius, int32_t &x0, int32_t &z0, int32_t &x1,
                         int32_t &z1) const;
  // The land cells from low - radius to high + radius on both axes (low and high are not
  // sorted), clamped into the grid.
  void GridRangeForCorners(const Vector3P &low, const Vector3P &high, float radius, int32_t &x0, int32_t &z0,
                           int32_t &x1, int32_t &z1) const;
  // RoadSurfaceYAboveWater at the point (x, 0, z).
  float RoadSurfaceYAboveWater(float x, float z) { return RoadSurfaceYAboveWater(Vector3P(x, 0, z)); }
  // Requests everything needed around position within radius metres: ground clutter, the
  // models of the world's vehicles and animals, terrain segments, the terrain materials and
  // object lists of the cells, the models and textures of the static objects at the level
  // of detail their distance asks for. True once all of it is ready; at most timeLimit
  // seconds (and the frame budget's object-list category) and 10 missing things per call.
  // uncertainty (metres) widens the distances; skip is left out of the entity step;
  // finishNow makes incompletely gathered buckets expire at once; timeOut (seconds) makes
  // the request for this position answer true once it has passed (PreloadNoTimeOut: never);
  // clutter goes to the ground-clutter preload; direction (may be null) and a positive
  // viewFactor give a view cone; layers asks for the terrain layer textures too. A position
  // or radius that is not finite answers true with one log line.
  bool PreloadData(const Vector3P &position, float radius, float timeLimit, float uncertainty, Object *skip,
                   bool finishNow = false, float timeOut = 3.4028235e38f, bool clutter = false,
                   const Vector3P *direction = nullptr, float viewFactor = -1.0f, bool layers = false);
  // The world's entry to PreloadData: no view cone, no layer textures.
  bool PreloadAroundWrapper(const Vector3P &position, float radius, float timeLimit, float uncertainty, Object *skip,
                            bool finishNow = false, float timeOut = 3.4028235e38f, bool clutter = false);
  // The state of one PreloadData call.
  struct PreloadContext;
  // Requests the terrain material, the sea textures and the object list of cell (x, z);
  // false when the call must stop (failure budget used up or time limit passed).
  bool PreloadCell(int32_t x, int32_t z, PreloadContext &context, bool layers);
  // Requests the level of detail of one entity (its shape, textures, own data, shadow).
  void PreloadEntity(PreloadContext &context, Object *entity);
  // Whether the cloud objects have the textures of their first level (stand-in: the sky,
  // horizon, sun and moon objects join once the landscape makes them).
  bool IsSkyReady();
  // The preload memory (gathered buckets and timed requests).
  PreloadDataState &GetPreloadState() { return *_preloadState; }
  // The ring count of the last preload's cell walk, after clamping, and the missing things
  // its call counted against the failure budget (diagnostics and tests read them).
  int32_t GetLastPreloadRings() const { return _lastPreloadRings; }
  int32_t GetLastPreloadMissing() const { return _lastPreloadMissing; }
  // Whether the landscape's streaming has nothing pending (stand-in: always idle).
  bool IsStreamingIdle() const { return true; }
  // Loads the grid cells around position (stand-in: counted; the data is resident).
  void LoadCellsAround(const Vector3P &position) { (void)position, _cellLoads++; }
  int32_t GetCellLoads() const { return _cellLoads; }
  // Deletes the operational-map and suppression caches, clears the land cache and forgets
  // what the data preload gathered and its requests.
  void ClearCaches();
  // Clears the land cache.
  void FlushSegments();
  // Recreates the AI caches and clears the land cache; the world file readers call it after
  // the grid set-up.
  void ResetCaches();
  // Creates the operational-map cache, the lock cache and the suppression cache again, in
  // that order, deleting each old one that a new one replaces.
  void RecreateAiCaches();
  // Releases what refers to the old world before a switch: deletes the road network,
  // empties the placed entities and the feature objects, and reports every holder of an
  // object identifier still alive ("Link to %x (%s) not released"), which then holds 0.
  void CleanUp();
  // Rebuilds the list of feature objects: the placed entities and the primary static
  // objects with a shape class whose entity type has a "featureSize" above 0.
  void BuildFeatureObjects();
  const AutoArray<FeatureObject> &GetFeatureObjects() const { return _featureObjects; }
  // The entities that the world file places.
  AutoArray<PlacedEntity> &GetPlacedEntities() { return _placedEntities; }
  // Links a holder of a non-zero object identifier into the list of live holders.
  void LinkObjectIdHolder(ObjectIdAutoDestroy *holder);
  // Number of holders in the list of live holders.
  int32_t CountObjectIdHolders() const;
  // The last plain ID handed out, and its value when the world finished loading (-1 when no
  // world is loaded).
  int32_t GetLastObjectId() const { return _lastObjectID; }
  int32_t GetLastObjectIdAtLoad() const { return _lastObjectIDAtLoad; }
  // Hands out the next plain ID (the last one plus 1): a new dynamic object takes it as its
  // sequence number and the value plus 1 as its ObjectId.
  int32_t NewPlainId() { return ++_lastObjectID; }
  // Tests set the last plain ID handed out.
  void SetLastObjectIdForTest(int32_t id) { _lastObjectID = id; }
  // The road network (owned), the AI caches (owned) and the land cache (owned); null when
  // not made.
  RoadNet *GetRoadNet() const { return _roadNet; }
  IOperCache *GetOperCache() const { return _operCache; }
  ISuppressCache *GetSuppressCache() const { return _suppressCache; }
  LockCache *GetLockCache() const { return _lockCache; }
  LandCache *GetLandCache() const { return _landCache; }
  // The world and the engine given to Init.
  World *GetWorld() const { return _world; }
  // Returns every cell to the loaded world: the data preload's memory cleared, objects
  // from the world file back to their intact state, every other object out of its cell
  // (emptied unlocked lists are freed), then ClearNonPrimaryIds.
  void ResetObjects();
  // Plain ID -1 for every object of every cell that is not from the world file, and the
  // last plain ID back to its value at load.
  void ClearNonPrimaryIds();
  // After a resident load: every object whose plain ID an earlier object already holds
  // gets a new one (a forest gives its ID up instead), one report line per shared ID.
  void CheckDoubleIds();
  void ResetDynamicObjects() {}
  // Rebuilds the registration of the objects in the grid after a load: every object is put
  // into the cell under its position again.
  void RebuildObjectRegistration();

  // Loads the world file name (banks first, then disk) with the world's config class (may
  // be null) and keeps the file open for the cell loaders. 0 when the world is loaded or
  // the file was rejected with a warning (a version not read). A file that cannot be
  // opened, is no world file or is broken gives "Cannot load world '%s'": a fatal error
  // while start-up runs, a report afterwards; the result is then not 0 and the landscape
  // is the empty default without a world name, so a later switch tries again.
  int32_t LoadWorld(const char *name, const ParamEntry *worldClass);
  // Reads a world file from in with the world class (may be null); false when the data
  // does not begin with the magic "OPRW" (nothing is read then). A broken file is logged
  // with the section it broke in and marks the load failed (IsWorldLoadFailed).
  bool LoadWorldStream(QIStream &in, const ParamEntry *worldClass);
  // The reader of this format: reads when f has an input stream. The error code of f
  // tells the failure (1 no world file, 3 bad structure, 4 damaged data).
  void SerializeWorld(SerializeBinStream &f, const ParamEntry *worldClass);
  // Writes the landscape as a world file "OPRW" of version 24 (streaming, LZO) to name,
  // through a temporary file renamed over the target only when whole; false (the old file
  // kept) with "Cannot save world '%s'" when it cannot be written. Objects of kind 1 or 2
  // are stored; the cells' lists are locked (loaded) while they are written. Reports
  // objects far from the terrain and models whose entity class or class property is
  // missing; the map-object block is written empty.
  bool SaveWorld(const char *name);
  void SaveWorldStream(QOStream &out);
  // Asks the file server to read a material file of the world ahead: true when ready or
  // when the name has no dot (nothing to read); false for a file that cannot be opened or a
  // name that leaves the content folders. The world file readers call it for each name.
  bool PreloadMaterialFile(const char *name);
  // The priority of those reads.
  static constexpr int32_t MaterialPreloadPriority = 100;
  // The retired version 3 (no caller left): logs "No longer supported" and writes it.
  bool SaveWorldVersion3(const char *name);
  void SaveWorldVersion3Stream(QOStream &out);
  void WriteWorldVersion3(SerializeBinStream &f);
  // Adds a mount position (metres) to those the world file stores.
  void AddMount(const Vector3P &position);
  // Reads the world files of the older formats ("2WVR" to "8WVR") from in at position 0;
  // 0 when read, 12 when not. Stand-in: those formats are not read yet; always 12.
  int32_t LoadOldWorld(QIStream &in, const ParamEntry *worldClass);
  // Whether the last world read broke off (a damaged or truncated file).
  bool IsWorldLoadFailed() const { return _worldLoadFailed; }
  // The file name of the loaded world; empty before a world loads.
  const RefString &GetWorldName() const { return _worldName; }
  // The world file's version and whether its compressed arrays are LZO1X (the cell
  // loaders read them); 0 and false before a world loads.
  int32_t GetWorldVersion() const { return _worldVersion; }
  bool GetWorldUseLZO() const { return _worldUseLZO; }
  // The open world file (the cell loaders seek in it).
  QIFStreamB &GetWorldFile() { return _worldFile; }
  // Positions of the world's mounts (heights included), in metres.
  const AutoArray<Vector3P> &GetMounts() const { return _mounts; }
  // The terrain texture table: a name per entry; empty for the names that map to another
  // entry (the land cells use that one).
  const AutoArray<RefString> &GetTextureNames() const { return _textureNames; }
  // The ground-clutter grids per terrain vertex: coverage, its second copy and clutter
  // type (empty when the world has none).
  const AutoArray<uint8_t> &GetClutterCoverage() const { return _clutterCoverage; }
  const AutoArray<uint8_t> &GetClutterCoverage2() const { return _clutterCoverage2; }
  const AutoArray<uint8_t> &GetClutterTypes() const { return _clutterTypes; }
  // The model-name table of the world's objects.
  const AutoArray<RefString> &GetModelNames() const { return _objectIndex->_modelNames; }
  // The object and map-object offset indexes: per land cell the absolute file position of
  // its first record, -1 for none; and the end of each block. Both empty (every cell -1)
  // when the world has no such block.
  const QuadTree<int32_t> &GetObjectOffsets() const { return _objectIndex->_recordOffsets; }
  const QuadTree<int32_t> &GetMapObjectOffsets() const { return _mapObjectOffsets; }
  int64_t GetObjectsEnd() const { return _objectIndex->_endOfBlock; }
  int64_t GetMapObjectsEnd() const { return _mapObjectsEnd; }
  // Whether the object lists stream from the open file (worlds of version 15 and later).
  bool IsStreamingObjects() const { return _streamingObjects; }
  // The material of the terrain outside the map from the world class's "OutsideTerrain"
  // (layered terrain shaders, satellite and layer-0 textures, colours and generators of the
  // template), and its flag "enableTerrainSynth"; none and false without that class.
  Ref<TexMaterial> BuildOutsideMaterial(const ParamEntry *worldClass, TexMaterial *templ, bool &outsideTerrain);
  // Without an outside material, cell (0, 0)'s becomes it (may be none).
  void EnsureOutsideMaterial();
  // Configures the land cache (force: rebuild its material table whatever changed), then
  // EnsureOutsideMaterial.
  void ConfigureLandCache(bool force);
  // Drops the land segment holding land cell (x, z) so that it is built again.
  void InvalidateSegment(int32_t x, int32_t z);
  // The rectangle of land cells within radius metres of point (x and z), widened outwards
  // to the land cache's segment lattice. A point that is no finite number gives an empty
  // rectangle; cell coordinates stay within +-2^20.
  void SegmentRectAround(const Vector3P &point, float radius, GridRectangle &rect) const;
  // The bounding box (box[0] lowest corner, box[1] highest, metres) of a rectangle of land
  // cells, its heights from the segment height-range table, widened by the terrain beyond
  // the map where the rectangle reaches past it; 2 m below the lowest height. Without any
  // height for the rectangle box[0].y stays above box[1].y.
  void SegmentBounds(const GridRectangle &rect, Vector3P box[2]) const;
  // Builds the table of the lowest and highest terrain vertex height of every segment of the
  // land cache's lattice over the terrain grid (far edges included).
  void BuildSegmentHeightRanges();
  // Empties the segment height-range table.
  void ClearSegmentHeightRanges();
  // The size of the segment height-range table (columns along x, rows along z) and one
  // entry; false for an entry outside the table.
  int32_t GetSegmentHeightColumns() const { return _segmentHeightColumns; }
  int32_t GetSegmentHeightRows() const { return _segmentHeightRows; }
  bool GetSegmentHeightRange(int32_t column, int32_t row, float &lowest, float &highest) const;
  // Builds the two levels that the land segment whose first cell is (x, z) needs when seen
  // from camera: the level its distance calls for and the next coarser one.
  void FillCacheSegment(int32_t x, int32_t z, const Vector3P &camera);
  // Turns the materials of the sections first..end of a segment's terrain mesh into copies
  // working in coordinates relative to the segment's origin.
  void ConvertSegmentMaterials(const LandSegment &segment, Shape &mesh, int32_t first, int32_t end);
  // Builds the terrain mesh of level lod (0 to 2) of the segment of rect (land cells): the
  // vertex grid with its normals and coarser-level heights, skirts along the edges, the
  // faces near sea level again as shore sections, and the section ranges of the level. A
  // new segment is made when segment is null. Null for a level outside 0 to 2 or a mesh
  // too large for 16-bit vertex indices.
  Ref<LandSegment> BuildSegmentGeometry(const GridRectangle &rect, LandSegment *segment, int32_t lod);
  // Builds the land cache's flat water-level shape of level 0 to 3.
  void BuildWaterLevelShape(int32_t level);
  // Builds the road mesh of level lod of the segment: the roads of the cells around it
  // merged relative to its origin, with their texture needs and the heights the coarser
  // levels show under them.
  void BuildSegmentRoads(const GridRectangle &rect, LandSegment &segment, int32_t lod);
  // The offset grid's value at (x, z) in metres, interpolated like the terrain height.
  float SurfaceOffsetAt(float x, float z) const;
  // Whether the terrain beyond the map is generated (InitOutsideTerrain then makes the
  // generator).
  bool IsOutsideTerrainEnabled() const { return _outsideTerrainEnabled; }
  void SetOutsideTerrainEnabled(bool enabled) { _outsideTerrainEnabled = enabled; }
  // The generator of the terrain beyond the map, or null.
  const OutsideTerrainGenerator *GetOutsideTerrain() const { return _outsideTerrain; }
  // The cache of generated blocks for a rectangle of land cells reaching beyond the map: the
  // current one when it covers the same blocks, else a new one sharing the blocks both cover;
  // null without a generator, and null (dropping the current one) for a rectangle inside.
  TerrainCache *GetTerrainCache(const GridRectangle &rect);

  // --- Terrain vertex heights ---
  // Height of terrain vertex (x, z) in metres: inside the grid the height array; outside
  // it the nearest edge vertex without a generator, else the generated terrain that
  // continues the edge. cache may be null (the drawing path passes its own).
  float VertexHeight(int32_t x, int32_t z, const TerrainCache *cache = nullptr) const;
  // VertexHeight with the arguments in the other order.
  float VertexHeightZX(int32_t z, int32_t x) const;
  // For a land cell outside the grid with a generator: y minus the generator's highest
  // height over the cell's vertices; otherwise -3.4028235e38.
  float HeightAboveOutsideTerrain(int32_t x, int32_t z, float y) const;
  // The heights the meshes of levels 0 to 2 show at vertex (x, z): out[k] for k from
  // max(level, 1) to 2, out[0] the vertex's own height at level 0, and every out[i] below
  // level takes out[level].
  void LodVertexHeights(float out[3], int32_t x, int32_t z, int32_t level) const;
  // The normal of vertex (x, z), pointing down on flat ground.
  Vector3P VertexNormal(int32_t x, int32_t z) const;
  // The plane of the terrain triangle under (x, z) in metres: its normal (up) and the
  // distance d with normal . p + d = 0 on the plane.
  void SurfacePlane(float x, float z, Vector3P &normal, float &d) const;
  // Stores the height of vertex (x, z) (nothing outside the grid) and raises the highest
  // terrain height when the new one is higher.
  void SetVertexHeight(int32_t x, int32_t z, float height);
  // Drops the generator and, when the outside terrain is enabled, makes a new one from the
  // current heights; the world file readers call it after the heights are read.
  void InitOutsideTerrain();

  // --- World configuration, environment types, terrain analysis, world sound sources ---
  // Resets the landscape to an empty world (grids of the current size at 0, material 0 only,
  // no objects, caches cleared) and takes its settings from the world class (may be null:
  // nothing is read) and from CfgSurfaces >> "Water": sea and shore textures and materials,
  // clouds, clutter distances, named locations ("Names"), forest and rock thresholds.
  void InitWorldConfig(const ParamEntry *worldClass);
  // Creates one dynamic sound source per item of the class's "sounds" array, standing on the
  // surface (roadways included) at the item class's "position", in the world's lists.
  void CreateWorldSoundSources(const ParamEntry *sounds);
  // Textures and materials the world class names (null when it names none or an unsafe
  // path), and the procedural noise texture.
  Texture *GetSeaTexture() const { return _seaTexture.GetRef(); }
  Texture *GetMidDetailTexture() const { return _midDetailTexture.GetRef(); }
  Texture *GetRainTexture() const { return _rainTexture.GetRef(); }
  Texture *GetNoiseTexture() const { return _noiseTexture.GetRef(); }
  TexMaterial *GetSeaMaterial() const { return _seaMaterial.GetRef(); }
  TexMaterial *GetShoreMaterial() const { return _shoreMaterial.GetRef(); }
  TexMaterial *GetShoreFoamMaterial() const { return _shoreFoamMaterial.GetRef(); }
  TexMaterial *GetShoreWetMaterial() const { return _shoreWetMaterial.GetRef(); }
  TexMaterial *GetOutsideMaterial() const { return _outsideMaterial.GetRef(); }
  // The four cloud objects (index 0 to 3; null before a configuration).
  Object *GetCloud(int32_t index) const { return index >= 0 && index < CloudCount ? _clouds[index].GetRef() : nullptr; }
  static constexpr int32_t CloudCount = 4;
  // Ground clutter spacing and distances in metres.
  float GetClutterGrid() const { return _clutterGrid; }
  float GetClutterDist() const { return _clutterDist; }
  float GetNoDetailDist() const { return _noDetailDist; }
  float GetFullDetailDist() const { return _fullDetailDist; }
  // The surface of the water (CfgSurfaces >> "Water").
  const SurfaceInfo &GetWaterSurface() const { return _waterSurface; }
  // The named locations and mounts of the world.
  LocationIndex &GetLocations() { return _locations; }
  const LocationIndex &GetLocations() const { return _locations; }
  // Trees per land cell from which the cell counts as forest (0: never by count), and
  // rocks per rock area of the map (0: no rock areas).
  int32_t GetForestThreshold() const { return _forestThreshold; }
  int32_t GetRockThreshold() const { return _rockThreshold; }
  void SetForestThreshold(int32_t threshold) { _forestThreshold = threshold; }

  // The environment byte of every land cell from the object lists and the cell words:
  // trees and houses spread over the 3 x 3 cells around them, sea over 5 x 5, meadow where
  // neither is.
  void InitEnvTypes();
  // Raises the level of type in the square of radius cells around (x, z) to value (0..1)
  // where it is lower; a type outside 0..3 logs "Bad EnvType".
  void SpreadEnvType(int32_t x, int32_t z, int32_t radius, int32_t type, float value);
  // The intensity 0..1 of type (EnvType) at the position (x and z), blended bilinearly
  // between cell centres; outside the map the nearest edge cell's sea and meadow.
  float GetEnvTypeIntensity(const Vector3P &position, int32_t type) const;
  // The environment byte of cell (x, z); outside the grid the nearest edge cell's, without
  // trees and houses.
  int32_t GetEnvByteClamped(int32_t x, int32_t z) const;

  // Swaps the static objects of the models the world class's "ReplaceObjects" names for
  // their replacements.
  void ReplaceObjects(const char *worldName);
  // A "Mount" location at every local peak of the height grid above 0, then the spacing.
  void FindMounts();
  // A "Mount" location at every mount the world file stores, then the spacing.
  void AddMountLocations();
  // The spacing of every location: the distance to the nearest more important location of
  // the same draw style (1.8446743e19 for the most important one).
  void UpdateLocationSpacing();

  // The analysis after an older world file loads: road network, cell words, object
  // replacement, environment types and mounts; nothing when a "Mount" location exists.
  void AnalyseTerrain();
  // The cell-information word of land cell (x, z) from its heights and the objects around.
  uint16_t AnalyseCell(int32_t x, int32_t z) const;
  // Rebuilds the water minimum heights and the highest terrain height (clear: all 0).
  void UpdateHeightSummaries(bool clear);
  // Rebuilds the water minimum heights only: per water block the lowest terrain height in
  // units of 0.05 m, limited to -127..127 (clear: all 0).
  void BuildWaterMinHeights(bool clear);
  // The water minimum-height grid: blocks per side and the entries (z rows, x columns).
  int32_t GetWaterMinHeightsSize() const { return _waterMinHeightsSize; }
  const AutoArray<int8_t> &GetWaterMinHeights() const { return _waterMinHeights; }

  // --- Weather (the landscape owns the world's weather) ---
  Weather &GetWeather() { return _weather; }
  const Weather &GetWeather() const { return _weather; }
  // Resets the weather for a new mission: overcast and fog 0, then ResetWeatherState.
  void ResetWeather();
  // Resets rain and wind: no rain (change speed 1, next change now), zero wind, slow wind
  // and wanted wind, not forced, and the last wind change 5 s ago so that the next weather
  // step draws a new wanted wind.
  void ResetWeatherState();
  // Applies an overcast (clamped to 0..1) to the weather, lighting and clouds at once.
  void ApplyOvercast(float overcast, bool immediate);
  // Stores the fog clamped to 0..1, only when it differs by at least 0.001.
  void SetFog(float fog);
  float GetOvercast() const { return _weather._overcast; }
  float GetFog() const { return _weather._fog; }
  // Readers of the weather's values.
  const Vector3P &GetWind() const { return _weather._wind; }
  const Vector3P &GetSlowWind() const { return _weather._slowWind; }
  float GetRainDensity() const { return _weather._rainDensity; }
  float GetCloudAlpha() const { return _weather._cloudAlpha; }
  float GetCloudBrightness() const { return _weather._cloudBrightness; }
  float GetCloudHeight() const { return _weather._cloudHeight; }
  float GetCloudSize() const { return _weather._cloudSize; }
  float GetCloudPhase() const { return _weather._cloudPhase; }
  float GetSkyThrough() const { return _weather._skyThrough; }
  float GetLightingOvercast() const { return _weather._lightingOvercast; }
  // The overcast table's "waves" and "cloudDiffuse" at the lighting overcast.
  float WaveAmplitude() const;
  float GetCloudDiffuse() const;
  // The two lighting colours at a sun height: the override's while in force, else the
  // lighting tables around the lighting overcast's key blended.
  void GetLightColors(Color &colorA, Color &colorB, float sunHeight) const;
  // Stores the wanted wind and whether it is forced (not re-drawn at random).
  void SetWind(const Vector3P &wind, bool forced);
  // Sets the rain density at once (0..1).
  void SetRainDensity(float density) { _weather._rainDensity = density; }
  // Copies a lighting entry into the override (in force while its key is above 0).
  void SetLightingOverride(const LightingEntry &entry) { _weather._lightingOverride = entry; }

  // Recomputes the sky and light values for the current sun and moon (stand-in: nothing
  // is lit yet).
  void UpdateLighting() {}

  // Surroundings at a point, read by the environment sounds and ambient life.
  // The environment value of kind (0 sea, 1 trees, 2 meadow, 3 houses) at x, z, 0..1.
  float GetEnvironmentValue(int32_t kind, float x, float z) const
  {
    return GetEnvTypeIntensity(Vector3P(x, 0, z), kind);
  }
  // The forest bits of the four cells around x, z blended bilinearly between cell centres,
  // 0..1.
  float GetForestValue(float x, float z) const;

private:
  // A world coordinate in grid units (coordinate x scale), clamped into a band of range
  // cells around a grid of range cells; not a number gives 0.
  float GridCoordinate(float coordinate, float scale, int32_t range) const;
  // The texture the terrain texturing gives vertex (x, z), or null.
  Texture *VertexTexture(int32_t x, int32_t z) const;
  // Whether land cell (x, z) (inside the grid) may hold roadways: its list's roadway
  // counter when loaded, else bit 14 of its cell word.
  bool MayHoldRoadways(int32_t x, int32_t z) const;
  // Calls visit(object, level) for each object of the cells around point that may hold
  // roadways (their lists locked with lockFlag), other than skip, whose roadway level (the
  // loaded level passed) reaches over point.
  template <class Visit>
  void ForEachRoadwayObjectNear(const Vector3P &point, int32_t lockFlag, const Object *skip, Visit visit);
  // Whether the model's data (its shape, or its entity type) is ready for a cell load.
  bool ModelDataReady(int32_t priority, const RefString &model, int32_t flags);
  // Writes or reads the rain state of the weather.
  int32_t SerializeRainState(ParamArchive &archive);
  // Height y at (x, z) lifted to the water surface as SurfaceYAboveWater does.
  float LiftToWater(float y, float x, float z, float *dX, float *dZ, Texture **texture) const;
  // The reader's steps of the streaming form and of the resident form.
  bool SerializeStreamingPart(SerializeBinStream &f);
  void SerializeResidentObjects(SerializeBinStream &f);
  // Forgets what the last world file gave: version, mounts, texture and model names,
  // clutter grids, offset indexes, the outside-terrain flag.
  void ClearWorldFileState();
  // Builds the texture table from the names read and remaps the land cells' indexes.
  void BuildTextureTable(const AutoArray<RefString> &names);
  // The list of cell (x, z) (inside the grid), made when the cell has none.
  ObjectListFull &CellList(int32_t x, int32_t z);
  // The list of the cell under position, clamped into the grid, made when it has none.
  ObjectListFull &CellUnder(const Vector3P &position);
  // Takes object out of the list of cell (x, z) when it is there (freeing the list when it
  // is then empty and unlocked); whether it was there.
  bool TakeOutOfCell(int32_t x, int32_t z, const Object *object);
  // Looks for object in the 3 x 3 cells around (x, z), then in every cell, skipping the
  // list skip; the cell where it was found, false when none holds it.
  bool FindObjectCell(const Object *object, int32_t x, int32_t z, const ObjectListFull *skip, int32_t &foundX,
                      int32_t &foundZ) const;
  // Recomputes the bounds of the list of cell (x, z) when it exists.
  void RecalculateCellBounds(int32_t x, int32_t z);
  // Sets the frame of an object being moved: true when a non-static object changes cell
  // (old and new cell given back); otherwise the bounds of its cell are recomputed when it
  // has the static-shape flag.
  bool SetFrameForMove(Object *object, const Matrix3P &orientation, const Vector3P &position, int32_t &oldX,
                       int32_t &oldZ, int32_t &newX, int32_t &newZ);
  // Sets the script variable of the editor's selection to array.
  void SetSelectionVariable(const GameValue &array);
  // The writer's steps: the body of version 24, the mounts highest first, the texture
  // table (each name followed by separator), the model-name table of the stored objects
  // (cells x outer, z inner) and an object's index in it.
  void SaveWorldBody(SerializeBinStream &f);
  // Writes name through a temporary file with write, renamed over the target when whole;
  // false with "Cannot save world '%s'" when it cannot be written.
  bool SaveWorldFile(const char *name, void (Landscape::*write)(QOStream &out));
  void SortedMounts(AutoArray<Vector3P> &mounts) const;
  void SaveTextureTable(SerializeBinStream &f, uint8_t separator) const;
  void CollectModelNames(AutoArray<RefString> &models);
  static int32_t ModelIndex(const AutoArray<RefString> &models, const Object *object);
  // Empties the feature objects (their holders leave the list of live holders).
  void ClearFeatureObjects();
  // Deletes the road network.
  void DeleteRoadNet();
  // Adds one location per subclass of the world class's "Names" (importance (n - j) / n
  // above its type's), then the spacing.
  void ReadNamedLocations(const ParamEntry &names);
  // Trees counted for the forest threshold and the coverage counters of one cell word.
  struct CellCoverage;
  void AddCellCoverage(CellCoverage &coverage, uint16_t &word, int32_t x, int32_t z, int32_t cx, int32_t cz) const;

  Engine *_engine = nullptr;   // the graphics engine
  World *_world = nullptr;     // the world object
  int32_t _flag = 0;           // the construction flag
  int32_t _landRange = 0;      // land cells per side (a power of two)
  int32_t _landRangeMask = 0;  // _landRange - 1
  int32_t _landRangeLog = 0;   // log2 of _landRange
  float _invLandRange = 0;     // 1 / _landRange
  float _landGrid = 0;         // metres per land cell
  float _invLandGrid = 0;      // land cells per metre
  int32_t _terrainRange = 0;   // terrain vertices per side (a power of two, >= _landRange)
  int32_t _terrainRangeMask = 0;
  int32_t _terrainRangeLog = 0;
  int32_t _terrainPlacementLog = 0; // the placement level, equal to _terrainRangeLog
  float _terrainGrid = 0;      // metres between terrain vertices
  float _invTerrainGrid = 0;   // terrain vertices per metre
  float _terrainLodBias = 0;   // log2 of the terrain detail distance ratio
  AutoArray<float> _heights;   // terrain heights in metres, row by row (x fastest)
  QuadTree<uint16_t> _cellInfo;         // cell-information word per land cell
  QuadTree<uint8_t> _envTypes;          // environment types per land cell
  QuadTree<uint16_t> _textureIndex;     // terrain material index per land cell
  QuadTreeOwned<ObjectListFull> _objectLists;       // object list per land cell (owned)
  QuadTreeOwned<MapObjectListFull> _mapObjectLists; // map-object list per land cell (owned)
  StaticAIObjectTable _staticAIObjects; // static objects the AI may target
  RefString _worldName;        // file name of the loaded world
  int32_t _lastObjectID = -1;       // the last plain ID handed out
  int32_t _lastObjectIDAtLoad = -1; // its value when the world finished loading
  TLinkBidir<0> _objectIdHolders;   // head of the list of live identifier holders
  RoadNet *_roadNet = nullptr;             // the road network (owned)
  IOperCache *_operCache = nullptr;        // operational-map cache (owned)
  ISuppressCache *_suppressCache = nullptr; // suppression cache (owned)
  LockCache *_lockCache = nullptr;         // lock cache (owned)
  LandCache *_landCache = nullptr;         // land segment cache (owned)
  AutoArray<PlacedEntity> _placedEntities; // entities the world file places
  AutoArray<FeatureObject> _featureObjects; // feature objects
  RandomGenerator _random{RandomSeed, RandomSeed}; // value noise of the terrain
  float _baseWaterLevel = 0;   // base water level in metres
  float _seaLevelFrequency = SeaLevelFrequency; // sea-level oscillation frequency in hertz
  float _highestTerrainHeight = 0; // highest terrain height in metres
  float _seaLevel = 0;         // sea level in metres
  bool _wavesSimulated = false; // the engine simulates waves
  Ref<Texture> _seaTexture;    // texture where water wins, or null
  Weather _weather;            // the world's weather
  QIFStreamB _worldFile;       // the open world file
  int32_t _worldVersion = 0;   // its version
  bool _worldUseLZO = false;   // its compressed arrays are LZO1X
  bool _worldLoadFailed = false;        // the last read broke off
  AutoArray<Vector3P> _mounts;          // mount positions
  AutoArray<RefString> _textureNames;   // texture table (empty: mapped to another)
  AutoArray<uint8_t> _clutterCoverage;  // per terrain vertex
  AutoArray<uint8_t> _clutterCoverage2; // its second copy
  AutoArray<uint8_t> _clutterTypes;     // per terrain vertex
  Ref<ObjectRectIndex> _objectIndex;    // model names and record offsets of the objects block
  Ref<ObjectListCache> _objectListCache; // unlocked streamed lists
  AutoArray<RefString> _missingModels;  // models reported as not loadable (once each)
  QuadTree<int32_t> _mapObjectOffsets;  // first map-object record per cell
  int64_t _mapObjectsEnd = -1;          // end of the map-objects block
  bool _streamingObjects = false;       // object lists stream from the open file
  bool _outsideTerrainEnabled = false;  // the terrain beyond the map is generated
  OutsideTerrainGenerator *_outsideTerrain = nullptr; // owned
  // --- Terrain cache ---
  Ref<TerrainCache> _terrainCache; // generated blocks of the rectangle last asked for
  int32_t _cellLoads = 0;      // LoadCellsAround calls
  RefArray<TexMaterial> _terrainMaterials; // terrain material per texture index (entries may be null)
  Ref<PreloadDataState> _preloadState; // what the data preload gathered and its requests
  int32_t _lastPreloadRings = -1;      // ring count of the last preload's cell walk
  int32_t _lastPreloadMissing = 0;     // missing things the last preload counted
  // World configuration and analysis results.
  Ref<Texture> _midDetailTexture;     // "midDetailTexture", or null
  Ref<Texture> _rainTexture;          // "Rain" >> "texture", or null
  Ref<Texture> _noiseTexture;         // procedural Perlin noise, 256 x 256
  Ref<TexMaterial> _seaMaterial;      // "seaMaterial", or null
  Ref<TexMaterial> _shoreMaterial;    // "shoreMaterial", or null
  Ref<TexMaterial> _shoreFoamMaterial; // "shoreFoamMaterial", or null
  Ref<TexMaterial> _shoreWetMaterial; // "shoreWetMaterial", or null
  Ref<TexMaterial> _outsideMaterial;  // the material beyond the map, or null
  Ref<Object> _clouds[CloudCount];    // the cloud objects ("clouds")
  float _clutterGrid = 0;             // metres between clutter items
  float _clutterDist = 0;             // metres
  float _noDetailDist = 0;            // metres
  float _fullDetailDist = 0;          // metres
  SurfaceInfo _waterSurface;          // CfgSurfaces >> "Water"
  LocationIndex _locations;           // named locations and mounts
  int32_t _forestThreshold = 0;       // "minTreesInForestSquare"
  int32_t _rockThreshold = 0;         // "minRocksInRockSquare"
  int32_t _terrainBlockPosition = -1; // world-file position of the terrain block
  uint8_t _compressedStream = 0;      // the world file's compressed-stream flag
  int32_t _waterMinHeightsSize = 0;   // water blocks per side
  // Lowest and highest terrain height per land segment (lowest at even indices), row by
  // row, built for the segment size and lattice offset kept beside it.
  AutoArray<float> _segmentHeights;
  int32_t _segmentHeightColumns = 0;  // segments along x, from land cell 0
  int32_t _segmentHeightRows = 0;     // segments along z, from the lattice row at or below 0
  int32_t _segmentHeightSize = 0;     // the segment size the table was built for (cells)
  int32_t _segmentHeightOffset = 0;   // the lattice offset along z it was built for (cells)
  AutoArray<int8_t> _waterMinHeights; // lowest height per water block, 0.05 m units
};

// The one landscape; null before start-up creates it.
extern Landscape *GLandscape;
