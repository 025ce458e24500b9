// Terrain segment geometry built through the land cache: vertex grids, skirts, the shore
// faces, coarse levels, segments beyond the map and the water-level shapes; and the road
// meshes and texture needs of segments.
#include "landscape/terrain/LandCache.h"

#include "ai/path/RoadNet.h"
#include "app/engine/EngineDummy.h"
#include "landscape/Landscape.h"
#include "objects/Object.h"
#include "shapes/LODShape.h"
#include "shapes/Shape.h"
#include "tests/landscape/TerrainLandFixture.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/TempFolder.h"
#include "textures/AbstractTextBank.h"
#include "textures/MaterialNames.h"
#include "textures/TexMaterial.h"
#include "textures/TexMaterialType.h"
#include "world/OutsideTerrain.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace terrain_segment_geometry_test
{

// Faces of the sections [first, end) of a mesh, and how many of them use a vertex at or
// beyond firstSkirt.
void CountFaces(const Shape &mesh, int32_t first, int32_t end, int32_t firstSkirt, int32_t &faces,
                int32_t &skirts)
{
  faces = skirts = 0;
  const FaceData *data = mesh.Faces().GetData();
  for (int32_t s = first; s < end; s++)
    for (int32_t o = mesh.GetSection(s)._beg; o < mesh.GetSection(s)._end; o = data->NextFace(o))
    {
      faces++;
      bool skirt = false;
      for (int32_t k = 0; k < data->FaceSize(o); k++)
        skirt = skirt || data->FaceVertex(o, k) >= firstSkirt;
      skirts += skirt ? 1 : 0;
    }
}

class TerrainSegmentGeometryTest : public TerrainLandFixture
{
protected:
  void SetUp() override
  {
    TerrainLandFixture::SetUp();
    WriteLayeredTerrainMaterials();
  }

  // A flat map of 32 x 32 cells of cellSize metres at height, seen from viewDistance.
  void FlatMap(float cellSize, float viewDistance, float height)
  {
    _world.SetViewDistance(viewDistance);
    _land.SetDimensions(32, 32, 32, 32, cellSize);
    for (int32_t z = 0; z < 32; z++)
      for (int32_t x = 0; x < 32; x++)
        _land.SetVertexHeight(x, z, height);
    _land.ConfigureLandCache(true);
  }

};

TEST_F(TerrainSegmentGeometryTest, LevelZeroOfAnEightCellSegmentHasItsGridSkirtsAndFlatFrame)
{
  FlatMap(100.0f, 1500.0f, 10.0f);
  LandCache &cache = *_land.GetLandCache();
  ASSERT_EQ(cache.SegmentSize(), 8);
  Ref<LandSegment> segment = cache.GetSegment(_land, GridRectangle{0, 0, 8, 8}, 0);
  ASSERT_TRUE(segment);
  EXPECT_EQ(cache.FindSegment(0, 0), segment.GetRef());
  EXPECT_TRUE(segment->_valid);
  EXPECT_FLOAT_EQ(segment->_origin.x, 400.0f);
  EXPECT_FLOAT_EQ(segment->_origin.z, 400.0f);
  const LandSegmentLevel &level = segment->_levels[0];
  ASSERT_TRUE(level.IsBuilt());
  const Shape &mesh = *level._mesh;
  // 9 x 9 grid vertices and two skirt vertices per border quad.
  EXPECT_EQ(mesh.NVertex(), 81 + 64);
  int32_t faces = 0, skirts = 0;
  CountFaces(mesh, level._sectionRanges[0][0], level._sectionRanges[0][1], 81, faces, skirts);
  EXPECT_EQ(faces - skirts, 128);
  EXPECT_EQ(skirts, 64);
  EXPECT_EQ(mesh.NFaces(), 192); // nothing near the sea
  EXPECT_EQ(level._sectionRanges[2][0], level._sectionRanges[2][1]);
  EXPECT_EQ(level._sectionRanges[5][0], -1); // never written here
  // Flat ground: normal down, tangents +x and +z, clip flags one shared 63.
  EXPECT_TRUE(mesh.GetData()->_clip.IsCondensed());
  EXPECT_EQ(mesh.Clip(40), 63);
  Vector3P normal = UnpackNormal10(mesh.Norm(40));
  EXPECT_NEAR(normal.y, -1.0f, 0.01f);
  EXPECT_NEAR(UnpackNormal10(mesh.GetData()->_st[40].s).x, 1.0f, 0.01f);
  EXPECT_NEAR(UnpackNormal10(mesh.GetData()->_st[40].t).z, 1.0f, 0.01f);
  // The middle vertex sits on the origin at the height; skirts hang 2 m lower.
  EXPECT_NEAR(mesh.Pos(40).x, 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(mesh.Pos(40).y, 10.0f);
  EXPECT_FLOAT_EQ(mesh.Pos(81).y, 8.0f);
  // Texture coordinates in land cells from the centre line; the extra vector holds the
  // coarser heights and the missing offset.
  EXPECT_NEAR(mesh.UV().GetU(0), -4.0f, 1e-3f);
  EXPECT_NEAR(mesh.UV().GetU(8), 4.0f, 1e-3f);
  EXPECT_FLOAT_EQ(mesh.GetData()->_aux[40].x, 10.0f);
  EXPECT_FLOAT_EQ(mesh.GetData()->_aux[40].z, -0.1f);
  EXPECT_FLOAT_EQ(mesh.GetData()->_aux[81].z, -2.1f);
  // Asking again finds the built level; another level fills the same segment.
  EXPECT_EQ(cache.GetSegment(_land, GridRectangle{0, 0, 8, 8}, 0).GetRef(), segment.GetRef());
  EXPECT_EQ(cache.GetSegment(_land, GridRectangle{0, 0, 8, 8}, 1).GetRef(), segment.GetRef());
  ASSERT_TRUE(segment->_levels[1].IsBuilt());
  EXPECT_EQ(segment->_levels[1]._mesh->NVertex(), 81 + 64);
  // A grid past 16-bit vertex indices, a level that does not exist, an empty rectangle:
  // nothing is built.
  EXPECT_FALSE(_land.BuildSegmentGeometry(GridRectangle{0, 0, 200, 200}, nullptr, 0));
  EXPECT_FALSE(_land.BuildSegmentGeometry(GridRectangle{0, 0, 8, 8}, nullptr, 3));
  EXPECT_FALSE(_land.BuildSegmentGeometry(GridRectangle{0, 0, 0, 8}, nullptr, 0));
}

TEST_F(TerrainSegmentGeometryTest, TerrainTextureNeedsFollowEachStagesCoordinateSource)
{
  std::ofstream("data/c.qzmat") << "PixelShaderID=\"TerrainX\"; VertexShaderID=\"Terrain\";\n"
                                   "class Stage0 { texture = \"c_none.paa\"; uvSource = \"None\"; };\n"
                                   "class Stage1 { texture = \"c_flat.paa\"; uvSource = \"Tex\";\n"
                                   "  class uvTransform { aside[] = {1, 0, 0}; up[] = {0, 0, 0}; dir[] = {0, "
                                   "0, 1}; pos[] = {0, 0, 0}; }; };\n"
                                   "class Stage3 { texture = \"c_tex.paa\"; uvSource = \"Tex\";\n"
                                   "  class uvTransform { aside[] = {2, 0, 0}; up[] = {0, 5, 0}; dir[] = {0, "
                                   "0, 1}; pos[] = {0, 0, 0}; }; };\n";
  FlatMap(50.0f, 900.0f, 10.0f);
  _land.SetTerrainMaterial(1, "data\\c.qzmat");
  _land.GetTextureIndexGrid().Fill(1);
  TexMaterial *c = _land.GetTerrainMaterial(1);
  ASSERT_NE(c, nullptr);
  TexMaterial::LoadIfNeeded(c);
  ASSERT_EQ(c->_texGen[0]._uvSource, UVNone);
  ASSERT_EQ(c->_texGen[3]._uvSource, UVTex);
  Ref<LandSegment> segment = _land.BuildSegmentGeometry(GridRectangle{0, 0, 1, 1}, nullptr, 0);
  ASSERT_TRUE(segment);
  const TextureNeeds &needs = segment->_terrainNeeds;
  ASSERT_EQ(needs._textures.Size(), 3);
  ASSERT_EQ(needs._cells.Size(), 1);
  EXPECT_EQ(needs._cells[0].Size(), 3);
  EXPECT_FLOAT_EQ(needs._textures[0]._area, 3.4028235e38f); // no coordinates: any detail
  EXPECT_TRUE(std::isinf(needs._textures[1]._area));        // a singular transform
  EXPECT_FLOAT_EQ(needs._textures[2]._area, 250.0f);        // 50 m squared over 2 x 5
}

TEST_F(TerrainSegmentGeometryTest, FinerTerrainGridsMakeSeveralQuadsPerCell)
{
  struct Case
  {
    int32_t _terrainRange; // over 32 land cells
    int32_t _lod;
    int32_t _perSide; // vertices per side of an 8-cell segment
  };
  // Two terrain cells per land cell: two quads per cell at level 0, one at level 1; level 2
  // is not coarse without aligned tiles and falls back to level 1.
  const Case cases[] = {{32, 0, 9}, {64, 0, 17}, {64, 1, 9}, {64, 2, 9}};
  for (const Case &c : cases)
  {
    _world.SetViewDistance(1500.0f);
    _land.SetDimensions(32, 32, c._terrainRange, c._terrainRange, 100.0f);
    _land.ConfigureLandCache(true);
    ASSERT_EQ(_land.GetLandCache()->SegmentSize(), 8);
    Ref<LandSegment> segment = _land.BuildSegmentGeometry(GridRectangle{0, 0, 8, 8}, nullptr, c._lod);
    ASSERT_TRUE(segment);
    const LandSegmentLevel &level = segment->_levels[c._lod];
    const int32_t grid = c._perSide * c._perSide, quads = c._perSide - 1;
    EXPECT_EQ(level._mesh->NVertex(), grid + 8 * quads) << c._terrainRange << " " << c._lod;
    int32_t faces = 0, skirts = 0;
    CountFaces(*level._mesh, level._sectionRanges[0][0], level._sectionRanges[0][1], grid, faces, skirts);
    EXPECT_EQ(faces - skirts, 2 * quads * quads);
    EXPECT_EQ(skirts, 8 * quads);
    // Texture coordinates still run over land cells from the centre line.
    EXPECT_NEAR(level._mesh->UV().GetU(c._perSide - 1), 4.0f, 1e-3f);
    EXPECT_NEAR(level._mesh->Pos(c._perSide - 1).x, 400.0001f, 1e-4f);
  }
}

TEST_F(TerrainSegmentGeometryTest, NeighbourEdgesOverlapByTwoTenThousandthsOfAMetre)
{
  FlatMap(100.0f, 1500.0f, 10.0f);
  LandCache &cache = *_land.GetLandCache();
  Ref<LandSegment> left = cache.GetSegment(_land, GridRectangle{0, 0, 8, 8}, 0);
  Ref<LandSegment> right = cache.GetSegment(_land, GridRectangle{8, 0, 16, 8}, 0);
  ASSERT_TRUE(left && right);
  for (int32_t row : {0, 4, 8})
  {
    // In double: world coordinates near 800 m have no float digits to spare.
    const double leftEdge = double(left->_levels[0]._mesh->Pos(row * 9 + 8).x) + double(left->_origin.x);
    const double rightEdge = double(right->_levels[0]._mesh->Pos(row * 9).x) + double(right->_origin.x);
    EXPECT_NEAR(leftEdge - rightEdge, 0.0002, 5e-5) << row;
    EXPECT_NEAR(leftEdge, 800.0001, 5e-5);
  }
}

TEST_F(TerrainSegmentGeometryTest, QuadsNearSeaLevelAreCopiedIntoTheShoreSections)
{
  struct Case
  {
    float _heights[4]; // (0, 0), (1, 0), (0, 1), (1, 1)
    int32_t _shoreFaces;
  };
  const Case cases[] = {
      {{4, 5, 6, 3.7f}, 2},      // 3.7 < 3.75 and 6 > -3.25
      {{3.75f, 5, 6, 10}, 0},    // the lowest corner is not below 3.75
      {{-3.25f, -4, -5, -6}, 0}, // the highest corner is not above -3.25
      {{-3.2f, -4, -5, -6}, 2},
  };
  for (const Case &c : cases)
  {
    FlatMap(100.0f, 1500.0f, 20.0f);
    _land.SetVertexHeight(0, 0, c._heights[0]);
    _land.SetVertexHeight(1, 0, c._heights[1]);
    _land.SetVertexHeight(0, 1, c._heights[2]);
    _land.SetVertexHeight(1, 1, c._heights[3]);
    Ref<LandSegment> segment = _land.BuildSegmentGeometry(GridRectangle{0, 0, 1, 1}, nullptr, 0);
    ASSERT_TRUE(segment);
    const LandSegmentLevel &level = segment->_levels[0];
    int32_t faces = 0, skirts = 0;
    CountFaces(*level._mesh, level._sectionRanges[2][0], level._sectionRanges[2][1], 4, faces, skirts);
    EXPECT_EQ(faces, c._shoreFaces) << c._heights[0] << " " << c._heights[3];
    EXPECT_EQ(skirts, 0);
    // Foam and wet copies of the shore sections follow.
    const int32_t shoreSections = level._sectionRanges[2][1] - level._sectionRanges[2][0];
    EXPECT_EQ(level._sectionRanges[3][1] - level._sectionRanges[3][0], shoreSections);
    EXPECT_EQ(level._sectionRanges[4][1] - level._sectionRanges[4][0], shoreSections);
    if (shoreSections > 0)
    {
      EXPECT_EQ(level._mesh->GetSection(level._sectionRanges[2][0])._special, 0x2190);
    }
  }
}

TEST_F(TerrainSegmentGeometryTest, TileAlignedSegmentsMakeACoarseLevelWithTheSimpleMaterial)
{
  _world.SetViewDistance(900.0f);
  TiledMap();
  _land.ConfigureLandCache(true);
  LandCache &cache = *_land.GetLandCache();
  ASSERT_EQ(cache.SegmentSize(), 8);
  ASSERT_TRUE(cache.IsTileAligned());
  TexMaterial *simple = cache.SegmentMaterial(0, 4);
  ASSERT_NE(simple, nullptr);

  Ref<LandSegment> segment = cache.GetSegment(_land, GridRectangle{0, 4, 8, 12}, 2);
  ASSERT_TRUE(segment);
  const LandSegmentLevel &coarse = segment->_levels[2];
  const Shape &mesh = *coarse._mesh;
  // One quad per 4 x 4 cells: 3 x 3 vertices, 8 faces, and skirts on all four borders.
  EXPECT_EQ(mesh.NVertex(), 9 + 16);
  int32_t faces = 0, skirts = 0;
  CountFaces(mesh, coarse._sectionRanges[0][0], coarse._sectionRanges[0][1], 9, faces, skirts);
  EXPECT_EQ(faces - skirts, 8);
  EXPECT_EQ(skirts, 16);
  // Every face takes the simple material as it is: no model-space copy, no simple sections.
  for (int32_t s = coarse._sectionRanges[0][0]; s < coarse._sectionRanges[0][1]; s++)
    EXPECT_EQ(mesh.GetSection(s).GetMaterial(), simple);
  EXPECT_EQ(coarse._sectionRanges[1][0], -1);

  // Level 0 of the same segment: cell materials turned relative to the origin, and simple
  // sections for the layered ones with the segment's simple material.
  ASSERT_TRUE(cache.GetSegment(_land, GridRectangle{0, 4, 8, 12}, 0));
  const LandSegmentLevel &fine = segment->_levels[0];
  ASSERT_GT(fine._sectionRanges[0][1], fine._sectionRanges[0][0]);
  TexMaterial *cell = fine._mesh->GetSection(fine._sectionRanges[0][0]).GetMaterial();
  ASSERT_NE(cell, nullptr);
  EXPECT_NE(dynamic_cast<TexMaterialTypeModelSpace *>(cell->_type.GetRef()), nullptr);
  ASSERT_EQ(fine._sectionRanges[1][1] - fine._sectionRanges[1][0], 1);
  EXPECT_EQ(fine._mesh->GetSection(fine._sectionRanges[1][0]).GetMaterial(), simple);
  // The cells' texture needs: every textured stage of b, in every cell.
  TexMaterial *b = _land.GetTerrainMaterial(2);
  int32_t textured = 0;
  for (int32_t stage = 0; stage < b->NStages(); stage++)
    textured += b->GetStageTexture(stage) ? 1 : 0;
  ASSERT_GE(textured, 2);
  EXPECT_EQ(segment->_terrainNeeds._cells.Size(), 64);
  EXPECT_EQ(segment->_terrainNeeds._textures.Size(), textured);
  EXPECT_EQ(segment->_terrainNeeds._cells[10].Size(), textured);
  EXPECT_EQ(segment->_terrainNeeds._textures[0]._texture.GetRef(), b->GetStageTexture(0));

  // Clearing the cache lets every segment go, with the derived materials they held.
  Ref<TexMaterial> held(cell);
  const int32_t counted = held->RefCounter();
  segment = nullptr;
  cache.Clear();
  EXPECT_EQ(cache.LandSegmentCount(), 0);
  EXPECT_LT(held->RefCounter(), counted);
}

TEST_F(TerrainSegmentGeometryTest, ASegmentBeyondTheMapUsesTheOutsideMaterialAndGeneratedHeights)
{
  FlatMap(100.0f, 1500.0f, 10.0f);
  _land.SetTerrainMaterial(1, "data\\a.qzmat");
  _land.GetTextureIndexGrid().Fill(1);
  _land.SetOutsideTerrainEnabled(true);
  _land.InitOutsideTerrain();
  _land.ConfigureLandCache(true);
  TexMaterial *outside = _land.GetOutsideMaterial();
  ASSERT_NE(outside, nullptr);
  const OutsideTerrainGenerator *generator = _land.GetOutsideTerrain();
  ASSERT_NE(generator, nullptr);

  // Reaching over the edge: every cell takes the outside material.
  Ref<LandSegment> segment = _land.BuildSegmentGeometry(GridRectangle{-4, -4, 4, 4}, nullptr, 0);
  ASSERT_TRUE(segment);
  const LandSegmentLevel &level = segment->_levels[0];
  for (int32_t s = level._sectionRanges[0][0]; s < level._sectionRanges[0][1]; s++)
  {
    TexMaterial *material = level._mesh->GetSection(s).GetMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetName(), outside->GetName());
  }
  // Heights are the generator's: vertex (0, 0) of the grid is terrain vertex (-4, -4).
  const Shape &mesh = *level._mesh;
  bool anyDiffers = false;
  for (int32_t v : {0, 3, 30})
  {
    const int32_t x = -4 + v % 9, z = -4 + v / 9;
    const float expected = x >= 0 && z >= 0 ? 10.0f : generator->GeneratedHeight(x, z);
    EXPECT_FLOAT_EQ(mesh.Pos(v).y, expected) << v;
    anyDiffers = anyDiffers || std::fabs(expected - 10.0f) > 1e-3f;
  }
  EXPECT_TRUE(anyDiffers);
}

TEST_F(TerrainSegmentGeometryTest, WaterLevelShapesSpanTheWaterSegment)
{
  FlatMap(50.0f, 900.0f, 10.0f);
  LandCache &cache = *_land.GetLandCache();
  ASSERT_EQ(cache.WaterSegmentSize(), 4);
  // Without a sea material the shape is still made.
  ASSERT_EQ(_land.GetSeaMaterial(), nullptr);
  _land.BuildWaterLevelShape(0);
  _land.BuildWaterLevelShape(1);
  _land.BuildWaterLevelShape(9); // no such level: nothing
  const Shape *shape = cache.GetWaterMesh(0);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->NVertex(), 33 * 33);
  EXPECT_EQ(shape->NFaces(), 2 * 32 * 32);
  EXPECT_FLOAT_EQ(shape->Pos(2).x - shape->Pos(1).x, 6.25f);
  EXPECT_NEAR(shape->Pos(32).x, 100.01f, 1e-4f);
  EXPECT_NEAR(shape->Pos(0).z, -100.01f, 1e-4f);
  ASSERT_EQ(shape->NSections(), 1);
  EXPECT_EQ(shape->GetSection(0)._special, 0x9100);
  EXPECT_FLOAT_EQ(shape->GetSection(0)._areaOverTex[0], 2500.0f);
  // The diagonals alternate: quad (0, 0) starts at its far corner, quad (1, 0) at b.
  const FaceData *faces = shape->Faces().GetData();
  EXPECT_EQ(faces->FaceVertex(0, 0), 34);
  EXPECT_EQ(faces->FaceVertex(16, 0), 2);
  ASSERT_NE(cache.GetWaterMesh(1), nullptr);
  EXPECT_EQ(cache.GetWaterMesh(1)->NVertex(), 17 * 17);
  EXPECT_EQ(cache.GetWaterMesh(2), nullptr);
}

TEST_F(TerrainSegmentGeometryTest, RoadMeshesReserveRoomAndStayEmptyWithoutRoads)
{
  FlatMap(50.0f, 900.0f, 10.0f);
  Ref<LandSegment> segment = _land.BuildSegmentGeometry(GridRectangle{0, 0, 1, 1}, nullptr, 0);
  ASSERT_TRUE(segment);
  // Without a road network the level only counts its roads as done.
  ASSERT_EQ(_land.GetRoadNet(), nullptr);
  _land.BuildSegmentRoads(GridRectangle{0, 0, 1, 1}, *segment, 0);
  EXPECT_TRUE(segment->_levels[0]._flag);
  EXPECT_FALSE(segment->_levels[0]._roads);
  // The analysis makes the (empty) network of the map's roads.
  _land.AnalyseTerrain();
  ASSERT_NE(_land.GetRoadNet(), nullptr);
  struct Case
  {
    GridRectangle _rect;
    int32_t _faces;
  };
  // 2500 square metres a cell, 10 faces per cell: a small segment still reserves 350.
  const Case cases[] = {{{0, 0, 1, 1}, 350}, {{0, 0, 12, 12}, 1440}};
  for (const Case &c : cases)
  {
    _land.BuildSegmentRoads(c._rect, *segment, 1);
    const LandSegmentLevel &level = segment->_levels[1];
    EXPECT_TRUE(level._flag);
    ASSERT_TRUE(level._roads);
    EXPECT_EQ(level._roads->NVertex(), 0);
    EXPECT_EQ(level._roads->NFaces(), 0);
    ASSERT_NE(level._roads->Faces().GetData(), nullptr);
    EXPECT_GE(level._roads->Faces().GetData()->_stream.MaxSize(), 10 * c._faces);
    EXPECT_LT(level._roads->Faces().GetData()->_stream.MaxSize(), 10 * c._faces + 64);
    EXPECT_TRUE(segment->_roadNeeds.IsEmpty());
  }
}

// A road model: one quad of 4 x 20 m in its first level with a texture, or no level at all.
Ref<LODShape> RoadShape(Texture *texture, bool withLevel)
{
  Ref<LODShape> shape(new LODShape());
  shape->SetClassName("road");
  shape->SetName("data3d\\road.p3d");
  if (!withLevel)
    return shape;
  Ref<Shape> level(new Shape());
  for (Vector3P p : {Vector3P(-2, 0, -10), Vector3P(2, 0, -10), Vector3P(2, 0, 10), Vector3P(-2, 0, 10)})
    level->AddVertex(p, Vector3P(0, 1, 0), 0, UVPair{1, 1}, 0, 0);
  const uint16_t a[3] = {0, 1, 2}, b[3] = {0, 2, 3};
  level->Faces().AddFace(a, 3);
  level->Faces().AddFace(b, 3);
  ShapeSection section;
  section._texture = texture;
  section._areaOverTex[0] = 80.0f;
  level->Faces().AddSectionNoMerge(section);
  shape->AddLevel(level.GetRef(), 1);
  return shape;
}

TEST_F(TerrainSegmentGeometryTest, RoadsAroundASegmentMergeRelativeToItsOrigin)
{
  FlatMap(50.0f, 900.0f, 10.0f);
  Ref<Texture> asphalt = LoadTexture(InternedString("data\\asphalt_co.paa"));
  Ref<LODShape> road = RoadShape(asphalt.GetRef(), true);
  Ref<LODShape> broken = RoadShape(nullptr, false);
  auto place = [&](LODShape *shape, float x, float z)
  {
    Ref<Object> object(new Object());
    object->SetShape(shape);
    object->SetKind(1);
    object->SetPosition(Vector3P(x, 0, z));
    _land.AddObject(object.GetRef());
  };
  place(road.GetRef(), 125, 125);   // cell (2, 2), inside the segment
  place(road.GetRef(), 225, 125);   // cell (4, 2), one beyond: still visited
  place(road.GetRef(), 1025, 1025); // cell (20, 20): far away
  place(broken.GetRef(), 75, 75);   // cell (1, 1), no levels
  _land.AnalyseTerrain();
  ASSERT_NE(_land.GetRoadNet(), nullptr);

  const GridRectangle rect{0, 0, 4, 4};
  Ref<LandSegment> segment = _land.BuildSegmentGeometry(rect, nullptr, 0);
  ASSERT_TRUE(segment);
  _frame.Clear();
  _land.BuildSegmentRoads(rect, *segment, 0);
  const Shape &roads = *segment->_levels[0]._roads;
  EXPECT_EQ(roads.NVertex(), 8);
  EXPECT_EQ(roads.NFaces(), 4);
  // Relative to the origin (100, 0, 100); the road follows the coarser levels' ground.
  EXPECT_FLOAT_EQ(roads.Pos(0).x, 23.0f);
  EXPECT_FLOAT_EQ(roads.Pos(0).z, 15.0f);
  ASSERT_EQ(roads.GetData()->_aux.Size(), 8);
  EXPECT_FLOAT_EQ(roads.GetData()->_aux[0].x, 10.0f);
  EXPECT_FLOAT_EQ(roads.GetData()->_aux[0].y, 10.0f);
  EXPECT_FLOAT_EQ(roads.GetData()->_aux[0].z, -0.1f);
  const std::vector<std::string> logs = _frame.Logs();
  EXPECT_EQ(std::count(logs.begin(), logs.end(), "Road data3d\\road.p3d has no LODs"), 1);
  // The road needs: the asphalt in the cells of the merged roads, clamped into the grid.
  const TextureNeeds &needs = segment->_roadNeeds;
  ASSERT_EQ(needs._cells.Size(), 16);
  ASSERT_EQ(needs._textures.Size(), 1);
  EXPECT_EQ(needs._textures[0]._texture, asphalt);
  EXPECT_FLOAT_EQ(needs._textures[0]._area, 80.0f);
  EXPECT_EQ(needs._cells[2 * 4 + 2].Size(), 1);
  EXPECT_EQ(needs._cells[2 * 4 + 3].Size(), 1);
  EXPECT_EQ(needs._cells[0].Size(), 0);
}

TEST_F(TerrainSegmentGeometryTest, TextureNeedsListEachTextureOnceWithItsLargestArea)
{
  Ref<Texture> a = LoadTexture(InternedString("data\\a_co.paa"));
  Ref<Texture> b = LoadTexture(InternedString("data\\b_co.paa"));
  ASSERT_TRUE(a && b);
  TextureNeeds needs;
  EXPECT_EQ(needs.Add(a.GetRef(), 5.0f), 0);
  EXPECT_EQ(needs.Add(b.GetRef(), 1.0f), 1);
  EXPECT_EQ(needs.Add(a.GetRef(), 2.0f), 0);
  EXPECT_EQ(needs.Add(a.GetRef(), 9.0f), 0);
  ASSERT_EQ(needs._textures.Size(), 2);
  EXPECT_FLOAT_EQ(needs._textures[0]._area, 9.0f);
  needs.Clear();
  EXPECT_EQ(needs._textures.Size(), 0);
  EXPECT_TRUE(needs.IsEmpty());
}

} // namespace terrain_segment_geometry_test
