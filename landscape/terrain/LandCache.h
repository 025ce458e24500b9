// LandCache, the cache of built land segments (terrain meshes of square blocks of the
// height grid at up to three levels of detail) and water segments. The view distance and
// the terrain detail size the segments and bound how many are kept; the least recently
// used go first, and the memory manager may ask for more on demand.
#pragma once

#include "core/AutoArray.h"
#include "core/Lists.h"
#include "core/MemoryFreeOnDemand.h"
#include "core/RefCount.h"
#include "core/Vector3P.h"
#include "textures/Texture.h"

#include <cstdint>

class Landscape;
class LODShape;
class Object;
class Shape;
class TexMaterial;

// A rectangle of grid cells: x0 <= x < x1, z0 <= z < z1.
struct GridRectangle
{
  int32_t x0 = 0;
  int32_t z0 = 0;
  int32_t x1 = 0;
  int32_t z1 = 0;
};

// The common base of land and water segments: counted, with its place in one of the
// cache's recency lists. Destroying a segment takes it out of its list.
class LandSegmentBase : public RefCount, public TLinkBidir<1>
{
public:
  LandSegmentBase() = default;
  ~LandSegmentBase() override { TLinkBidir<1>::Unlink(); }

  GridRectangle _rect{2147483647, 2147483647, -2147483647 - 1, -2147483647 - 1}; // empty
};

// A texture a segment needs and the largest area (square metres per texture) asked of it.
struct TextureNeed
{
  using RelocatableTag = void; // a handle and a number
  Ref<Texture> _texture;
  float _area = 0;
};

// The textures the cells of a segment need: one entry per distinct texture, and per land
// cell (row by row, z then x) the indices of the entries the cell uses.
class TextureNeeds
{
public:
  AutoArray<TextureNeed> _textures;
  AutoArray<AutoArray<int32_t>> _cells;

  // The index of texture's entry, appended with area when absent, else raised to the larger
  // of the two areas.
  int32_t Add(Texture *texture, float area);
  // No textures and no cells.
  void Clear();
  // Whether the per-cell grid is empty (the needs were never computed).
  bool IsEmpty() const { return _cells.Size() == 0; }
};

// One level of detail of a land segment.
struct LandSegmentLevel
{
  // Pairs of section ranges (first, end) of the terrain mesh, -1 while unset.
  static constexpr int32_t SectionRangeCount = 6;
  // The pairs the geometry builder fills.
  static constexpr int32_t TerrainSections = 0;       // the cells' own materials
  static constexpr int32_t SimpleTerrainSections = 1; // the same faces with simple materials
  static constexpr int32_t ShoreSections = 2;         // faces near sea level, shore material
  static constexpr int32_t ShoreFoamSections = 3;     // the shore faces with the foam material
  static constexpr int32_t ShoreWetSections = 4;      // the shore faces with the wet material

  Ref<Shape> _mesh;  // terrain mesh, null until built
  int32_t _sectionRanges[SectionRangeCount][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
  Ref<Shape> _roads;  // road mesh (vertices relative to the segment origin), null until the roads are built
  bool _flag = false; // the roads of this level were built

  // Whether the terrain mesh has vertices and faces.
  bool IsBuilt() const;
  void Clear();
};

// A square of land cells turned into meshes; the vertices are relative to _origin.
class LandSegment : public LandSegmentBase
{
public:
  static constexpr int32_t LevelCount = 3;

  bool _valid = false;
  Vector3P _origin{0, 0, 0};
  LandSegmentLevel _levels[LevelCount];
  TextureNeeds _terrainNeeds; // textures of the cells' materials
  TextureNeeds _roadNeeds;    // textures of the roads merged into the road meshes

  // Empty rectangle, not valid, origin zero, every level cleared, no texture needs.
  void Reset();
  // Valid, and the segment's rectangle contains rect.
  bool Covers(const GridRectangle &rect) const;

  // Fills needs with the textures of every cell's material and the area each stage asks for.
  void ComputeTerrainTextureNeeds(TextureNeeds &needs, Landscape &land) const;
  // Adds the textures of the first level of road (sections and material stages) to cell
  // (x, z) of needs, clamped into its grid.
  void AddRoadTextureNeeds(TextureNeeds &needs, int32_t x, int32_t z, LODShape &road) const;
  // Appends the first level of road's shape to mesh, moved by the road's frame less the
  // segment origin and clipped to the box (metres relative to the origin); false when the
  // road has no shape or no first level.
  bool MergeRoad(Shape &mesh, Object &road, const Vector3P &clipMin, const Vector3P &clipMax) const;
};

// A square of water cells (50 m each); its mesh is shared through the cache's water meshes.
class WaterSegment : public LandSegmentBase
{
};

// Builds (or fills) one level of a land segment: given the segment already cached (null
// when none), answers the segment with that level built, or null when it cannot be made.
// The landscape's terrain geometry builder is the normal one; tests may set their own.
using LandSegmentBuilder = Ref<LandSegment> (*)(Landscape &land, const GridRectangle &rect, LandSegment *segment,
                                               int32_t lod);
// The normal builder: Landscape::BuildSegmentGeometry.
Ref<LandSegment> BuildLandSegmentLevel(Landscape &land, const GridRectangle &rect, LandSegment *segment,
                                       int32_t lod);

// What Configure chooses from the terrain detail, the view distance and the texture tiles.
struct LandCacheLayout
{
  int32_t _segmentSize = 8;  // land cells per segment edge
  int32_t _segmentOffset = 0; // lattice offset along z, in cells
  int32_t _levelCount = 1;    // levels of detail, 1 to 3
  int32_t _waterSegmentSize = 8; // water cells per water segment edge
  bool _tileAligned = false;  // the texture tile period is a multiple of the segment size
};

// Widens a rectangle of land cells outwards to the segment lattice: x to multiples of s, z
// to values offset + k s.
void AlignRectToSegments(GridRectangle &rect, int32_t s, int32_t offset);
// The distance in metres from (x, z) to the rectangle of land cells of gridSize metres (0
// inside), at least minimum.
float RectDistance(float x, float z, float gridSize, float minimum, const GridRectangle &rect);

class LandCache : public MemoryFreeOnDemandHelper
{
public:
  // Water cells (50 m each) per side of a water segment until the cache is configured (the
  // size Configure picks for view distances up to 3000 m).
  static constexpr int32_t DefaultWaterSegmentSize = 4;
  // The memory the cache counts for a land segment of edge s: 32 s^2 + LandSegmentFixedBytes.
  static constexpr uint32_t LandSegmentFixedBytes = 2332;
  static constexpr uint32_t WaterSegmentBytes = 1344;
  // Water meshes, one per water level of detail.
  static constexpr int32_t WaterMeshCount = 4;

  LandCache();
  ~LandCache() override;
  LandCache(const LandCache &) = delete;
  LandCache &operator=(const LandCache &) = delete;

  // The segment layout for a terrain of terrainRatio terrain cells per land cell, land
  // cells of landGrid metres, the view distance and the texture tile period and offset.
  static LandCacheLayout ChooseLayout(int32_t terrainRatio, float landGrid, float viewDistance, int32_t tilePeriod,
                                      int32_t tileOffset);
  // How many segments of the given edge (metres) are kept at the view distance.
  static int32_t SegmentCacheLimit(float edge, float viewDistance);

  // Chooses the layout from the landscape (its world's view distance, its terrain
  // materials) and the limits; with force (or a changed size or offset) the per-tile
  // material table and the segment height ranges are made again.
  void Configure(Landscape &land, bool force);

  // A land segment of rect with level lod built, or null.
  Ref<LandSegment> GetSegment(Landscape &land, const GridRectangle &rect, int32_t lod);
  // The water segment of a rectangle of water cells.
  Ref<WaterSegment> GetWaterSegment(Landscape &land, const GridRectangle &rect);
  // Drops the segment holding land cell (x, z), if cached.
  void InvalidateSegment(int32_t x, int32_t z);
  // Drops every land and water segment and empties the water meshes.
  void Clear();

  // The fractional level of detail of a segment seen from distance metres.
  float LodLevel(const Landscape &land, float distance) const;

  int32_t SegmentSize() const { return _segmentSize; }
  int32_t SegmentOffset() const { return _segmentOffset; }
  float InvSegmentSize() const { return _invSegmentSize; }
  int32_t WaterSegmentSize() const { return _waterSegmentSize; }
  int32_t GetWaterSegmentSize() const { return _waterSegmentSize; }
  int32_t LevelCount() const { return _levelCount; }
  float MaxLod() const { return float(_levelCount - 1); }
  void TextureTiling(int32_t &period, int32_t &offset) const
  {
    period = _tilePeriod;
    offset = _tileOffset;
  }
  bool IsTileAligned() const { return _tileAligned; }
  int32_t GetMaxLandSegments() const { return _maxLandSegments; }
  int32_t GetMaxWaterSegments() const { return _maxWaterSegments; }
  int32_t LandSegmentCount() const { return _landCount; }
  int32_t WaterSegmentCount() const { return _waterCount; }
  Shape *GetWaterMesh(int32_t index) const { return _waterMeshes[index].GetRef(); }
  void SetWaterMesh(int32_t index, Shape *mesh);
  // The builder of land segment levels (the terrain geometry builder by default).
  void SetBuilder(LandSegmentBuilder builder) { _builder = builder; }
  // The land segment cached at origin cell (x0, z0), or null (no change of recency).
  LandSegment *FindSegment(int32_t x0, int32_t z0) const;
  // The bytes counted for one land segment.
  uint32_t LandSegmentBytes() const { return 32u * uint32_t(_segmentSize) * uint32_t(_segmentSize) + LandSegmentFixedBytes; }

  // Releasable memory user.
  float Priority() override { return 0.25f; }
  RefString GetDebugName() override;
  uint32_t MemoryControlled() override;
  uint32_t FreeOneItem() override;

  // Fills the segment material grid: per segment the bank's simple-terrain copy of its
  // cells' layered materials merged (of the outside material where it leaves the map).
  void BuildSegmentMaterials(Landscape &land);
  // The grid's material of the segment whose first cell is (x0, z0), or null.
  TexMaterial *SegmentMaterial(int32_t x0, int32_t z0) const;
  int32_t GetSegmentMaterialWidth() const { return _segmentMaterialWidth; }
  int32_t GetSegmentMaterialHeight() const { return _segmentMaterialHeight; }
  int32_t GetSegmentMaterialZ0() const { return _segmentMaterialZ0; }

  // The landscape the debug name reads its terrain grid from (set by the landscape).
  void SetLandscape(const Landscape *land) { _land = land; }

private:
  // A hash set of segments keyed by their origin cell, each entry holding one reference.
  struct SegmentTable
  {
    AutoArray<AutoArray<Ref<LandSegmentBase>>> _buckets;
    int32_t _count = 0;
    bool _unsignedKeys = false;

    void Init(int32_t buckets, bool unsignedKeys);
    int32_t Bucket(int32_t x0, int32_t z0) const;
    LandSegmentBase *Find(int32_t x0, int32_t z0) const;
    void Add(LandSegmentBase *segment);
    void Remove(LandSegmentBase *segment);
    void Clear();
  };

  // Unlinks a segment from its list and drops it from its table (which may free it).
  void DropLand(LandSegmentBase *segment);
  void DropWater(LandSegmentBase *segment);
  void ClearWater();
  void ClearSegmentMaterials();
  // The lattice origin of land cell (x, z).
  void LatticeOrigin(int32_t x, int32_t z, int32_t &x0, int32_t &z0) const;

  TLinkBidir<1> _landList;  // least recently used first
  TLinkBidir<1> _waterList; // least recently used first
  SegmentTable _landTable;
  SegmentTable _waterTable;
  int32_t _landCount = 0;
  int32_t _waterCount = 0;
  int32_t _maxLandSegments = 150;
  int32_t _maxWaterSegments = 150;
  int32_t _tilePeriod = 1;
  int32_t _tileOffset = 0;
  int32_t _segmentSize = 8;
  int32_t _segmentOffset = 0;
  int32_t _waterSegmentSize = DefaultWaterSegmentSize;
  int32_t _levelCount = 1;
  bool _tileAligned = false;
  float _invSegmentSize = 0.125f;
  Ref<Shape> _waterMeshes[WaterMeshCount];
  LandSegmentBuilder _builder = &BuildLandSegmentLevel;
  // The simple material per segment, row by row; row 0 starts at land-cell z _segmentMaterialZ0.
  AutoArray<Ref<TexMaterial>> _segmentMaterials;
  int32_t _segmentMaterialWidth = 0;
  int32_t _segmentMaterialHeight = 0;
  int32_t _segmentMaterialZ0 = 0;
  const Landscape *_land = nullptr;
};
