// Road meshes and texture needs of land segments: the roads around a segment merged into one
// mesh relative to its origin (following the coarser terrain levels), and the textures the
// segment's cells and roads need with the area each needs, so that they can be loaded at the
// detail the camera's distance asks for.
#include "landscape/Landscape.h"

#include "ai/path/RoadNet.h"
#include "core/AppFrameFunctions.h"
#include "landscape/terrain/LandCache.h"
#include "objects/Object.h"
#include "shapes/LODShape.h"
#include "shapes/Shape.h"
#include "shapes/ShapeBank.h"
#include "textures/MaterialNames.h"
#include "textures/TexMaterial.h"
#include "textures/TexMaterialBank.h"
#include "textures/TexMaterialType.h"

#include <cmath>

namespace road_meshes
{

// The area of a stage whose coordinates come from nowhere: any detail will do.
constexpr float UnboundedArea = 3.4028235e38f;
// Road faces reserved per 2500 square metres of the segment, and at least.
constexpr float FacesPerCellArea = 10.0f;
constexpr float CellArea = 2500.0f;
constexpr int32_t MinRoadFaces = 350;
// The offset value of a road vertex without a positive offset.
constexpr float NoOffset = -0.1f;
// Height of the clip box of merged roads: unbounded in practice (metres).
constexpr float ClipHeight = 1e10f;

// The generator of a material stage.
const TexGenInfo &StageGenerator(const TexMaterial &material, int32_t stage)
{
  const int32_t index = material.GetStage(stage)._texGenIndex;
  return material._texGen[index >= 0 && index < TexMaterial::MaxTexGens ? index : 0];
}

// Adds to cell the need of each textured stage of material (loaded first). A stage whose
// coordinates come from nowhere needs any detail; one from the texture or the position
// needs the area areaOf gives for its generator; any other source is logged and needs none.
template <class AreaOf>
void AddStageNeeds(TextureNeeds &needs, AutoArray<int32_t> &cell, TexMaterial *material, AreaOf areaOf)
{
  TexMaterial::LoadIfNeeded(material);
  for (int32_t stage = 0; stage < material->NStages() && stage < TexMaterial::MaxStages; stage++)
  {
    Texture *texture = material->GetStageTexture(stage);
    if (!texture)
      continue;
    const TexGenInfo &generator = StageGenerator(*material, stage);
    float area = 0;
    switch (generator._uvSource)
    {
    case UVNone:
      area = UnboundedArea;
      break;
    case UVTex:
    case UVTex1:
    case UVPos:
    case UVWorldPos:
      area = areaOf(generator);
      break;
    default:
      LogLine("%s", "UVSource not implemented");
      break;
    }
    cell.Add(needs.Add(texture, area));
  }
}

} // namespace road_meshes

int32_t TextureNeeds::Add(Texture *texture, float area)
{
  for (int32_t i = 0; i < _textures.Size(); i++)
    if (_textures[i]._texture.GetRef() == texture)
    {
      if (area > _textures[i]._area)
        _textures[i]._area = area;
      return i;
    }
  TextureNeed need;
  need._texture = texture;
  need._area = area;
  return _textures.Add(need);
}

void TextureNeeds::Clear()
{
  _textures.Clear();
  _cells.Clear();
}

void LandSegment::ComputeTerrainTextureNeeds(TextureNeeds &needs, Landscape &land) const
{
  using namespace road_meshes;
  needs.Clear();
  const int32_t width = _rect.x1 - _rect.x0, height = _rect.z1 - _rect.z0;
  if (width <= 0 || height <= 0)
    return;
  const float g = land.GetLandGrid();
  needs._cells.Resize(width * height);
  for (int32_t z = _rect.z0; z < _rect.z1; z++)
    for (int32_t x = _rect.x0; x < _rect.x1; x++)
    {
      AutoArray<int32_t> &cell = needs._cells[(z - _rect.z0) * width + (x - _rect.x0)];
      TexMaterial *material = land.CellMaterial(z, x);
      if (!material)
      {
        if (land.GetOutsideMaterial())
          LogLine("Strange - no material used on terrain %d,%d?", int(x), int(z));
        continue;
      }
      auto areaOf = [g](const TexGenInfo &generator)
      {
        // A singular transform stretches one texel over everything: an infinite area.
        bool fromTexture = generator._uvSource == UVTex || generator._uvSource == UVTex1;
        return (fromTexture ? g * g : 1.0f) / generator.GetAreaScale();
      };
      AddStageNeeds(needs, cell, material, areaOf);
      cell.Realloc(cell.Size());
    }
}

void LandSegment::AddRoadTextureNeeds(TextureNeeds &needs, int32_t x, int32_t z, LODShape &road) const
{
  using namespace road_meshes;
  const int32_t width = _rect.x1 - _rect.x0, height = _rect.z1 - _rect.z0;
  if (width <= 0 || height <= 0 || needs._cells.Size() < width * height)
    return;
  x = x < 0 ? 0 : (x >= width ? width - 1 : x);
  z = z < 0 ? 0 : (z >= height ? height - 1 : z);
  AutoArray<int32_t> &cell = needs._cells[z * width + x];
  Shape *level = road.NLevels() > 0 ? road.Level(0) : nullptr;
  if (!level)
    return;
  GShapeBank().LockLevel(level);
  for (int32_t s = 0; s < level->NSections(); s++)
  {
    const ShapeSection &section = level->GetSection(s);
    if (section._texture)
      cell.Add(needs.Add(section._texture.GetRef(), section._areaOverTex[0]));
    TexMaterial *material = section.GetMaterial();
    if (!material)
      continue;
    auto areaOf = [&section](const TexGenInfo &generator)
    {
      switch (generator._uvSource)
      {
      case UVTex:
        return generator.GetAreaScale() * section._areaOverTex[0];
      case UVTex1:
        return generator.GetAreaScale() * section._areaOverTex[1];
      default: // the position
        return generator.GetAreaScale();
      }
    };
    AddStageNeeds(needs, cell, material, areaOf);
  }
  GShapeBank().UnlockLevel(level);
}

bool LandSegment::MergeRoad(Shape &mesh, Object &road, const Vector3P &clipMin, const Vector3P &clipMax) const
{
  LODShape *shape = road.GetShape();
  if (!shape)
    return false;
  // Stand-in: shapes do not mark a special level with entries of its own yet, so no road is
  // skipped for one.
  Shape *level = shape->NLevels() > 0 ? shape->Level(0) : nullptr;
  if (!level)
  {
    LogLine("Road %s has no LODs", shape->GetName().Text());
    return false;
  }
  GShapeBank().LockLevel(level);
  if (!level->HasData() && level->_loadSource)
    level->LoadFromSource();
  Matrix4P transform = road.GetFrame();
  transform.SetPosition(transform.Position() - _origin);
  const bool merged = level->HasData() && mesh.Merge(*level, transform, &clipMin, &clipMax);
  GShapeBank().UnlockLevel(level);
  return merged;
}

void Landscape::BuildSegmentRoads(const GridRectangle &rect, LandSegment &segment, int32_t lod)
{
  using namespace road_meshes;
  if (lod < 0 || lod >= LandSegment::LevelCount)
    return;
  LandSegmentLevel &entry = segment._levels[lod];
  entry._flag = true;
  if (!_roadNet)
    return;
  if (!entry._roads)
    entry._roads = new Shape();
  else
    entry._roads->Clear();
  Shape &mesh = *entry._roads;
  segment._roadNeeds.Clear();

  // The cells one around the segment, clipped to the grid; the geometry two around it.
  const int32_t vx0 = rect.x0 - 1 > 0 ? rect.x0 - 1 : 0, vz0 = rect.z0 - 1 > 0 ? rect.z0 - 1 : 0;
  const int32_t vx1 = rect.x1 + 1 < _landRange ? rect.x1 + 1 : _landRange;
  const int32_t vz1 = rect.z1 + 1 < _landRange ? rect.z1 + 1 : _landRange;
  const float g = _landGrid;
  const Vector3P &origin = segment._origin;
  const Vector3P clipMin(float(rect.x0 - 2) * g - origin.x, -ClipHeight, float(rect.z0 - 2) * g - origin.z);
  const Vector3P clipMax(float(rect.x1 + 2) * g - origin.x, ClipHeight, float(rect.z1 + 2) * g - origin.z);

  const float cells = float(rect.x1 - rect.x0) * float(rect.z1 - rect.z0);
  const float wanted = std::nearbyint(g * g * cells / CellArea * FacesPerCellArea);
  const int32_t faces =
      wanted > float(MinRoadFaces) ? (wanted < 1e6f ? int32_t(wanted) : 1000000) : MinRoadFaces;
  mesh.Faces().Init(faces, true);

  const int32_t width = rect.x1 - rect.x0, height = rect.z1 - rect.z0;
  bool anyMerged = false;
  for (const RoadNet::Cell &cell : _roadNet->GetCells())
  {
    if (!cell._roadsEnabled || cell._x < vx0 || cell._x >= vx1 || cell._z < vz0 || cell._z >= vz1)
      continue;
    for (const Ref<Object> &road : cell._roads)
    {
      if (!road || !segment.MergeRoad(mesh, *road, clipMin, clipMax))
        continue;
      if (!anyMerged && width > 0 && height > 0)
      {
        segment._roadNeeds.Clear();
        segment._roadNeeds._cells.Resize(width * height);
      }
      anyMerged = true;
      segment.AddRoadTextureNeeds(segment._roadNeeds, cell._x - rect.x0, cell._z - rect.z0,
                                  *road->GetShape());
    }
  }

  // Roads draw with the road variant of their materials and follow the coarser terrain.
  TexMaterialBank &bank = GTexMaterialBank();
  for (int32_t i = 0; i < mesh.NSections(); i++)
  {
    ShapeSection &section = mesh.GetSection(i);
    if (TexMaterial *material = section.GetMaterial())
      section._material = bank.NewDerived(*material, GetRoadMaterialType());
  }
  if (mesh.NVertex() <= 0)
    return;
  AutoArray<Vector3P> *extras = mesh.ReserveAux(mesh.NVertex());
  extras->Resize(mesh.NVertex());
  const int32_t d = _terrainRangeLog > _landRangeLog ? _terrainRangeLog - _landRangeLog : 0;
  const int32_t firstCoarser = (lod < d ? lod : d) + 1;
  for (int32_t v = 0; v < mesh.NVertex(); v++)
  {
    const Vector3P world = mesh.Pos(v) + origin;
    const float offset = SurfaceOffsetAt(world.x, world.z);
    Vector3P extra(0, 0, offset > 0 ? offset : NoOffset);
    for (int32_t level = firstCoarser; level <= 2; level++)
      (level == 1 ? extra.x : extra.y) = SurfaceYAtLevel(world.x, world.z, level) - origin.y;
    (*extras)[v] = extra;
  }
}
