// Terrain segment geometry: the mesh of one level of detail of a land segment (a vertex grid
// from the height grid or from the generated terrain beyond the map, two triangles per quad,
// skirts hiding the cracks between levels, the faces near sea level again for the shore) and
// the flat water-level shapes of the land cache.
#include "landscape/Landscape.h"

#include "core/AppFrameFunctions.h"
#include "core/DataStack.h"
#include "landscape/terrain/LandCache.h"
#include "landscape/terrain/TerrainMaterials.h"
#include "shapes/Scene.h"
#include "shapes/Shape.h"
#include "textures/MaterialNames.h"
#include "textures/TexMaterial.h"
#include "textures/TexMaterialBank.h"
#include "textures/TexMaterialType.h"
#include "world/OutsideTerrain.h"

#include <cmath>

namespace segment_geometry
{

// Clip flags of every terrain and water vertex (inside all six planes' tests).
constexpr int32_t ClipAll = 63;
// Metres each vertex of a segment's border is pushed outwards, so that neighbouring
// segments overlap slightly instead of leaving a hairline gap.
constexpr float EdgeNudge = 0.0001f;
// The same for the water-level shapes.
constexpr float WaterEdgeNudge = 0.01f;
// How far the skirts hang below the border, in metres.
constexpr float SkirtDepth = 2.0f;
// A quad is near the sea when its lowest corner is below NearSeaHigh and its highest above
// NearSeaLow (metres).
constexpr float NearSeaHigh = 3.75f;
constexpr float NearSeaLow = -3.25f;
// Special flags of the shore sections and of the water surface.
constexpr int32_t ShoreFlags = 0x2190;
constexpr int32_t WaterFlags = 0x9100;
// The texture area and the second value of a section template after a reset.
constexpr float UnsetArea = -1000.0f;
// Face corners are signed 16-bit vertex indices.
constexpr int32_t MaxVertexCount = 32768;
// Rectangles are refused beyond this many land cells from the origin (no overflow in
// terrain coordinates).
constexpr int32_t MaxCellCoordinate = 1 << 20;
// Generated height blocks start and end on multiples of this many terrain cells.
constexpr int32_t BlockAlign = 16;
// The offset value of a vertex without a positive offset.
constexpr float NoOffset = -0.1f;
// cos 45 degrees: the tangents are the two diagonals of the terrain's own frame.
constexpr float InvSqrt2 = 0.70710677f;
// The water detail value of a scene that was never set up.
constexpr float DefaultWaterDetail = 300000.0f;
// Water cells are 50 m whatever the land grid.
constexpr float WaterCell = 50.0f;
// The area of one water cell, the texture area of the water surface.
constexpr float WaterCellArea = 2500.0f;

// A section template after a reset: no texture, no flags, both values unset.
ShapeSection ResetTemplate()
{
  ShapeSection templ;
  templ._areaOverTex[0] = UnsetArea;
  templ._areaOverTex[1] = UnsetArea;
  return templ;
}

// The tangent pair of a vertex with normal n: the diagonals of the frame built from
// (1, 0, 1) projected off the normal; +x and +z on flat ground.
STPair Tangents(const Vector3P &n)
{
  const Vector3P r(1, 0, 1);
  const Vector3P t = (r - n * r.DotProduct(n)).Normalized();
  const Vector3P k = t.CrossProduct(n);
  STPair st;
  st.s = PackNormal10((t + k) * InvSqrt2);
  st.t = PackNormal10((t - k) * InvSqrt2);
  return st;
}

// Heights filled by the outside-terrain generator for the vertices x0 <= x < x0 + width,
// z0 <= z < z0 + height.
struct HeightBlock
{
  const float *_heights = nullptr;
  int32_t _x0 = 0, _z0 = 0, _width = 0, _height = 0;

  float At(int32_t x, int32_t z) const
  {
    // The block covers every vertex the builder reads; clamping only keeps a read inside.
    x -= _x0, z -= _z0;
    x = x < 0 ? 0 : (x >= _width ? _width - 1 : x);
    z = z < 0 ? 0 : (z >= _height ? _height - 1 : z);
    return _heights[x + z * _width];
  }
  // The heights levels 0 to 2 show at vertex (x, z), as Landscape::LodVertexHeights does
  // on the height grid.
  void LodHeights(float out[3], int32_t x, int32_t z, int32_t level) const
  {
    if (level == 0)
      out[0] = At(x, z);
    for (int32_t k = level > 1 ? level : 1; k <= 2; k++)
    {
      const int32_t size = 1 << k;
      const int32_t cx = x & ~(size - 1), cz = z & ~(size - 1);
      const float u = float(x - cx) / float(size), v = float(z - cz) / float(size);
      const float h00 = At(cx, cz), h10 = At(cx + size, cz), h01 = At(cx, cz + size);
      if (u + v <= 1)
        out[k] = h00 + v * (h01 - h00) + u * (h10 - h00);
      else
      {
        const float h11 = At(cx + size, cz + size);
        out[k] = h10 + h01 - h11 + u * (h11 - h01) + v * (h11 - h10);
      }
    }
    for (int32_t i = 0; i < level; i++)
      out[i] = out[level];
  }
};

// Appends copies of the sections [first, end) with another material; answers the range of
// the copies.
void CopySections(Shape &mesh, int32_t first, int32_t end, TexMaterial *material, int32_t range[2])
{
  range[0] = mesh.NSections();
  for (int32_t i = first; i < end; i++)
  {
    ShapeSection copy = mesh.GetSection(i);
    copy._material = material;
    mesh.Faces().AppendSection(copy);
  }
  range[1] = mesh.NSections();
}

} // namespace segment_geometry

Ref<LandSegment> BuildLandSegmentLevel(Landscape &land, const GridRectangle &rect, LandSegment *segment,
                                       int32_t lod)
{
  return land.BuildSegmentGeometry(rect, segment, lod);
}

Ref<LandSegment> Landscape::BuildSegmentGeometry(const GridRectangle &rect, LandSegment *segment, int32_t lod)
{
  using namespace segment_geometry;
  const int32_t x0 = rect.x0, z0 = rect.z0, x1 = rect.x1, z1 = rect.z1;
  if (lod < 0 || lod >= LandSegment::LevelCount || x1 <= x0 || z1 <= z0)
    return Ref<LandSegment>();
  if (x0 < -MaxCellCoordinate || z0 < -MaxCellCoordinate || x1 > MaxCellCoordinate || z1 > MaxCellCoordinate)
  {
    LogLine("Terrain segment (%d, %d) - (%d, %d) is too far out", int(x0), int(z0), int(x1), int(z1));
    return Ref<LandSegment>();
  }
  const int32_t d = _terrainRangeLog > _landRangeLog ? _terrainRangeLog - _landRangeLog : 0;
  const int32_t cellTerrain = 1 << d; // terrain cells per land cell
  const int32_t s = _landCache ? _landCache->SegmentSize() : x1 - x0;
  const bool tileAligned = _landCache && _landCache->IsTileAligned();
  const float g = _landGrid, t = _terrainGrid;

  // Level parameters: a coarse level (above the terrain detail) makes one quad of several
  // land cells and needs segments divisible into such quads.
  int32_t level = lod;
  bool coarse = false;
  if (level > d)
  {
    const int32_t cells = 1 << (level - d);
    if (tileAligned && s % cells == 0 && (x1 - x0) % cells == 0 && (z1 - z0) % cells == 0)
      coarse = true;
    else
      level = d;
  }
  const int32_t step = 1 << level;                     // terrain cells between vertices
  const int32_t quads = coarse ? 1 : 1 << (d - level); // quads per land cell along an edge
  const int32_t cellsPerQuad = coarse ? 1 << (level - d) : 1;
  const float uvStep = coarse ? 1.0f : 1.0f / float(quads);

  // The vertex grid in terrain cells.
  const int32_t gx0 = cellTerrain * x0, gz0 = cellTerrain * z0, gx1 = cellTerrain * x1,
                gz1 = cellTerrain * z1;
  const int32_t nx = (x1 - x0) * cellTerrain / step + 1;
  const int32_t nz = (z1 - z0) * cellTerrain / step + 1;
  const int32_t cx = (gx0 + gx1) >> 1, cz = (gz0 + gz1) >> 1;
  const int64_t gridVertices = int64_t(nx) * int64_t(nz);
  const int64_t skirtVertices = 4 * int64_t(nx - 1) + 4 * int64_t(nz - 1);
  if (gridVertices + skirtVertices > MaxVertexCount)
  {
    LogLine("Terrain segment of %d x %d vertices is beyond 16-bit vertex indices", int(nx), int(nz));
    return Ref<LandSegment>();
  }
  const int32_t vertexCount = int32_t(gridVertices);
  const int32_t faceCount = int32_t(2 * int64_t(nx - 1) * (nz - 1) + skirtVertices);

  Ref<LandSegment> result(segment);
  if (!result)
  {
    result = new LandSegment();
    result->_valid = true;
    result->_rect = rect;
    result->_origin = Vector3P(g * 0.5f * float(x0 + x1), 0, g * 0.5f * float(z0 + z1));
  }
  LandSegmentLevel &entry = result->_levels[lod];
  if (!entry._mesh)
    entry._mesh = new Shape();
  else
    entry._mesh->Clear();
  Shape &mesh = *entry._mesh;

  const bool inside = (((x0 | z0) | ((x1 - 1) | (z1 - 1))) & ~_landRangeMask) == 0;
  TexMaterialBank &bank = GTexMaterialBank();
  Ref<TexMaterial> simpleMaterial;
  if (tileAligned)
  {
    if (inside)
      simpleMaterial = _landCache->SegmentMaterial(x0, z0);
    else if (_outsideMaterial)
    {
      Ref<TexMaterialType> type(new TexMaterialTypeSimpleTerrain(GetNormalMaterialType(), result->_origin));
      simpleMaterial = bank.NewDerived(*_outsideMaterial, type.GetRef());
    }
  }

  // Room for the grid and the skirts; the work arrays come from the data stack.
  mesh.Reserve(vertexCount + int32_t(skirtVertices));
  mesh.ReserveST(vertexCount + int32_t(skirtVertices));
  mesh.ReserveAux(vertexCount + int32_t(skirtVertices));
  const int32_t half = s >> 1;
  const UVPair inv = mesh.GetData()->SetUVRange(UVPair{float(-half), float(-half)},
                                                UVPair{float(x1 - x0 - half), float(z1 - z0 - half)});
  mesh.Faces().Init(faceCount, true);
  FaceData nearSea(&FaceStreamScratch());
  nearSea._stream.Realloc(10 * faceCount);
  DataStackBuffer positionBlock(sizeof(Vector3P) * size_t(vertexCount));
  DataStackBuffer normalBlock(sizeof(Vector3P) * size_t(vertexCount));
  DataStackBuffer extraBlock(sizeof(Vector3P) * size_t(vertexCount));
  Vector3P *positions = static_cast<Vector3P *>(positionBlock.Data());
  Vector3P *normals = static_cast<Vector3P *>(normalBlock.Data());
  Vector3P *extras = static_cast<Vector3P *>(extraBlock.Data());

  // Heights: the height grid, or beyond the map a block from the generator reaching one
  // vertex past the grid on every side (for the normals) and to the coarse corners.
  const bool gridPath = (((gx0 | gz0) | (gx1 | gz1)) & ~_terrainRangeMask) == 0 || !_outsideTerrain;
  HeightBlock block;
  size_t blockBytes = 0;
  if (!gridPath)
  {
    block._x0 = (gx0 - 1) & ~(BlockAlign - 1);
    block._z0 = (gz0 - 1) & ~(BlockAlign - 1);
    block._width = ((gx1 + 17) & ~(BlockAlign - 1)) - block._x0;
    block._height = ((gz1 + 17) & ~(BlockAlign - 1)) - block._z0;
    blockBytes = sizeof(float) * size_t(block._width) * size_t(block._height);
  }
  DataStackBuffer heightBlock(blockBytes);
  if (!gridPath)
  {
    float *heights = static_cast<float *>(heightBlock.Data());
    _outsideTerrain->FillBlock(heights, block._x0, block._z0, block._width, block._height, 1);
    block._heights = heights;
  }

  for (int32_t j = 0; j < nz; j++)
    for (int32_t i = 0; i < nx; i++)
    {
      const int32_t x = gx0 + i * step, z = gz0 + j * step;
      float heights[3] = {0, 0, 0};
      Vector3P normal;
      if (gridPath)
      {
        LodVertexHeights(heights, x, z, level);
        normal = VertexNormal(x, z);
      }
      else
      {
        block.LodHeights(heights, x, z, level);
        normal =
            Vector3P(block.At(x + 1, z) - block.At(x - 1, z), -t, block.At(x, z + 1) - block.At(x, z - 1))
                .Normalized();
      }
      Vector3P position(float(x - cx) * t, heights[level], float(z - cz) * t);
      position.x += i == 0 ? -EdgeNudge : (i == nx - 1 ? EdgeNudge : 0.0f);
      position.z += j == 0 ? -EdgeNudge : (j == nz - 1 ? EdgeNudge : 0.0f);
      const float offset = IsInsideTerrain(x, z) ? SurfaceOffsetAt(float(x) * t, float(z) * t) : 0.0f;
      const int32_t index = j * nx + i;
      positions[index] = position;
      normals[index] = normal;
      extras[index] = Vector3P(heights[1], heights[2], offset > 0 ? offset : NoOffset);
      mesh.AddVertexST(position, normal, ClipAll, inv, float(i * cellsPerQuad) * uvStep - float(half),
                       float(j * cellsPerQuad) * uvStep - float(half), &extras[index], Tangents(normal));
    }

  // A skirt vertex: the corner 2 m lower, with its normal, texture coordinates and tangents.
  auto skirtVertex = [&](int32_t corner) -> uint16_t
  {
    Vector3P position = positions[corner];
    position.y -= SkirtDepth;
    const Vector3P extra = extras[corner] - Vector3P(SkirtDepth, SkirtDepth, SkirtDepth);
    const int32_t i = corner % nx, j = corner / nx;
    const STPair tangents = mesh.GetData()->_st[corner];
    return uint16_t(mesh.AddVertexST(position, normals[corner], ClipAll, inv,
                                     float(i * cellsPerQuad) * uvStep - float(half),
                                     float(j * cellsPerQuad) * uvStep - float(half), &extra, tangents));
  };
  auto addFace = [&](FaceData *list, int32_t p, int32_t q, int32_t r)
  {
    const uint16_t face[3] = {uint16_t(p), uint16_t(q), uint16_t(r)};
    if (list)
      list->AddFace(face, 3);
    else
      mesh.Faces().AddFace(face, 3);
  };

  // Faces, land cell by land cell, each cell's faces closed into a section of its material.
  for (int32_t zz = z0; zz < z1; zz += cellsPerQuad)
    for (int32_t xx = x0; xx < x1; xx += cellsPerQuad)
    {
      TexMaterial *material =
          coarse ? simpleMaterial.GetRef() : (inside ? CellMaterial(zz, xx) : _outsideMaterial.GetRef());
      ShapeSection templ = ResetTemplate();
      templ._areaOverTex[0] = g * g;
      templ._material = material;
      const int32_t rowBase = (zz - z0) * cellTerrain / step, columnBase = (xx - x0) * cellTerrain / step;
      for (int32_t l = 0; l < quads; l++)
        for (int32_t m = 0; m < quads; m++)
        {
          const int32_t a = m + nx * (l + rowBase) + columnBase;
          const int32_t b = a + 1, c = a + nx, e = a + nx + 1;
          addFace(nullptr, b, a, c);
          addFace(nullptr, b, c, e);
          const float ya = positions[a].y, yb = positions[b].y, yc = positions[c].y, ye = positions[e].y;
          const float lowest = std::fmin(std::fmin(ya, yb), std::fmin(yc, ye));
          const float highest = std::fmax(std::fmax(ya, yb), std::fmax(yc, ye));
          if (lowest < NearSeaHigh && highest > NearSeaLow)
          {
            addFace(&nearSea, b, a, c);
            addFace(&nearSea, b, c, e);
          }
          if (m == 0 && xx == x0)
          {
            const int32_t a2 = skirtVertex(a), c2 = skirtVertex(c);
            addFace(nullptr, c, a, a2);
            addFace(nullptr, c, a2, c2);
          }
          if (m == quads - 1 && xx + cellsPerQuad >= x1)
          {
            const int32_t b2 = skirtVertex(b), e2 = skirtVertex(e);
            addFace(nullptr, b, e, e2);
            addFace(nullptr, b, e2, b2);
          }
          if (l == 0 && zz == z0)
          {
            const int32_t a2 = skirtVertex(a), b2 = skirtVertex(b);
            addFace(nullptr, a, b, b2);
            addFace(nullptr, a, b2, a2);
          }
          if (l == quads - 1 && zz + cellsPerQuad >= z1)
          {
            const int32_t c2 = skirtVertex(c), e2 = skirtVertex(e);
            addFace(nullptr, e, c, c2);
            addFace(nullptr, e, c2, e2);
          }
        }
      mesh.CloseSection(templ, false);
    }

  // Terrain sections in drawing order.
  mesh.Faces().SortSections(Shape::CompareSectionsForDrawing);
  int32_t(&ranges)[LandSegmentLevel::SectionRangeCount][2] = entry._sectionRanges;
  ranges[LandSegmentLevel::TerrainSections][0] = 0;
  ranges[LandSegmentLevel::TerrainSections][1] = mesh.NSections();

  // Simple terrain sections: the same faces with the segment's simple materials.
  if (!coarse)
  {
    const int32_t first = mesh.NSections();
    if (tileAligned)
    {
      for (int32_t i = 0; i < first; i++)
      {
        TexMaterial *material = mesh.GetSection(i).GetMaterial();
        if (!material || material->GetPixelShaderID() != PSTerrainX)
          continue;
        ShapeSection copy = mesh.GetSection(i);
        copy._material = simpleMaterial;
        mesh.Faces().AppendSection(copy);
      }
    }
    else
    {
      Ref<TexMaterialType> type(new TexMaterialTypeSimpleTerrain(GetNormalMaterialType(), result->_origin));
      for (int32_t i = 0; i < first; i++)
      {
        TexMaterial *material = mesh.GetSection(i).GetMaterial();
        if (!material || material->GetPixelShaderID() < PSTerrainX)
          continue;
        Ref<TexMaterial> chosen;
        for (int32_t k = first; k < mesh.NSections() && !chosen; k++)
        {
          TexMaterial *other = mesh.GetSection(k).GetMaterial();
          if (other && other->NStages() > 0 && other->GetStageTexture(0) == material->GetStageTexture(0))
          {
            MergeTerrainLayers(*other, *material);
            chosen = other;
          }
        }
        if (!chosen)
          chosen = bank.NewDerived(*material, type.GetRef());
        ShapeSection copy = mesh.GetSection(i);
        copy._material = chosen;
        mesh.Faces().AppendSection(copy);
      }
    }
    mesh.MergeSectionsFrom(first);
    ranges[LandSegmentLevel::SimpleTerrainSections][0] = first;
    ranges[LandSegmentLevel::SimpleTerrainSections][1] = mesh.NSections();
  }

  // Shore: the faces near sea level once more, with the sea texture and the shore material.
  for (int32_t offset = 0; offset < nearSea.Length(); offset = nearSea.NextFace(offset))
    mesh.Faces().GetData()->AddFaceFrom(nearSea._stream.Data(), offset);
  ShapeSection shore = ResetTemplate();
  shore._texture = _seaTexture;
  shore._material = _shoreMaterial;
  shore._special = ShoreFlags;
  shore._areaOverTex[0] = g * g;
  ranges[LandSegmentLevel::ShoreSections][0] = mesh.NSections();
  mesh.CloseSection(shore, true);
  ranges[LandSegmentLevel::ShoreSections][1] = mesh.NSections();
  CopySections(mesh, ranges[LandSegmentLevel::ShoreSections][0], ranges[LandSegmentLevel::ShoreSections][1],
               _shoreFoamMaterial.GetRef(), ranges[LandSegmentLevel::ShoreFoamSections]);
  CopySections(mesh, ranges[LandSegmentLevel::ShoreSections][0], ranges[LandSegmentLevel::ShoreSections][1],
               _shoreWetMaterial.GetRef(), ranges[LandSegmentLevel::ShoreWetSections]);

  mesh.FinishMesh(ClipAll);
  if (!coarse)
    ConvertSegmentMaterials(*result, mesh, ranges[LandSegmentLevel::TerrainSections][0],
                            ranges[LandSegmentLevel::TerrainSections][1]);
  if (result->_terrainNeeds.IsEmpty())
  {
    result->ComputeTerrainTextureNeeds(result->_terrainNeeds, *this);
    mesh.CollectTextureAreas(mesh._textureAreas);
  }
  // Preparing the mesh for drawing belongs to an engine that draws; the server's ignores it.
  return result;
}

void Landscape::BuildWaterLevelShape(int32_t level)
{
  using namespace segment_geometry;
  if (!_landCache || level < 0 || level >= LandCache::WaterMeshCount)
    return;
  const float detail = GScene ? GScene->GetWaterDetail() : DefaultWaterDetail;
  float k = std::isfinite(detail) ? std::nearbyint(detail / 20.0f) : DefaultWaterDetail / 20.0f;
  k = k < 10000.0f ? 10000.0f : (k > 300000.0f ? 300000.0f : k);
  const int32_t w = _landCache->WaterSegmentSize() > 0 ? _landCache->WaterSegmentSize() : 1;
  const float cellsPerTile = std::nearbyint(800.0f / (WaterCell * float(w)) + 0.5f);
  const float g2 = cellsPerTile > 1.0f ? cellsPerTile * cellsPerTile : 1.0f;
  int32_t u = int32_t(std::nearbyint(std::sqrt(k / g2 / float(w * w))));
  u = u < 1 ? 1 : (u > 16 ? 16 : u);
  if (8 / w > 1)
  {
    const int32_t multiple = 8 / w;
    u = u / multiple * multiple;
    u = u < multiple ? multiple : u;
  }
  const int32_t size = (w * u) >> level;
  const int32_t n = size + 1;

  Ref<Shape> mesh(_landCache->GetWaterMesh(level));
  if (mesh && mesh->NVertex() == n * n && mesh->GetVertexBuffer())
    return; // drawing data already made: an engine that draws refreshes it
  if (!mesh)
    mesh = new Shape();
  mesh->Clear();
  mesh->Reserve(n * n);
  mesh->ReserveST(n * n);
  const float scale = float(1 << level) / float(u); // water cells per vertex step
  const float spacing = WaterCell * scale;
  const float uvMax = float(size) * scale;
  const UVPair inv = mesh->GetData()->SetUVRange(UVPair{0, 0}, UVPair{uvMax, uvMax});
  STPair st;
  st.s = PackNormal10(Vector3P(1, 0, 0));
  st.t = PackNormal10(Vector3P(0, 0, 1));
  const Vector3P normal(0, -1, 0); // the flat-ground normal of the terrain's convention
  const float middle = float(size) * 0.5f;
  for (int32_t j = 0; j < n; j++)
    for (int32_t i = 0; i < n; i++)
    {
      Vector3P position((float(i) - middle) * spacing, 0, (float(j) - middle) * spacing);
      position.x += i == 0 ? -WaterEdgeNudge : (i == n - 1 ? WaterEdgeNudge : 0.0f);
      position.z += j == 0 ? -WaterEdgeNudge : (j == n - 1 ? WaterEdgeNudge : 0.0f);
      mesh->AddVertexST(position, normal, ClipAll, inv, float(i) * scale, float(j) * scale, nullptr, st);
    }
  mesh->Faces().Init(2 * size * size, true);
  // The diagonals alternate in a checkerboard.
  for (int32_t j = 0; j < size; j++)
    for (int32_t i = 0; i < size; i++)
    {
      const uint16_t a = uint16_t(j * n + i), b = uint16_t(a + 1), c = uint16_t(a + n),
                     e = uint16_t(a + n + 1);
      const uint16_t odd[6] = {b, a, c, b, c, e};
      const uint16_t even[6] = {e, a, c, e, b, a};
      const uint16_t *faces = (i + j) % 2 ? odd : even;
      mesh->Faces().AddFace(faces, 3);
      mesh->Faces().AddFace(faces + 3, 3);
    }
  mesh->FinishMesh(ClipAll);

  // The sea material animates its coordinates; left alone when the world has none.
  if (_seaMaterial)
  {
    for (int32_t gen = 1; gen <= 3; gen++)
      _seaMaterial->_texGen[gen]._uvSource = UVTexWaterAnim;
    _seaMaterial->_texGen[1]._uvTransform.SetPosition(Vector3P(0, 0, 0));
  }
  ShapeSection water = ResetTemplate();
  water._texture = _seaTexture;
  water._material = _seaMaterial;
  water._special = WaterFlags;
  water._areaOverTex[0] = WaterCellArea;
  mesh->CloseSection(water, true);
  _landCache->SetWaterMesh(level, mesh.GetRef());
}
