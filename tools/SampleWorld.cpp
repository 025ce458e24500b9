// The sample world "Flatland" of the content generator: 8 x 8 land cells of 200 m over
// 64 x 64 terrain vertices, a hill in the middle, a channel across the map spanned by a
// bridge where the road crosses it, a village of houses and a wood of trees, the grass
// material of the addon on the western half of the cells and its soil material on the
// eastern half, built through the landscape's own operations and written by its world file
// writer at version 24.
// Reproducible: positions come from a fixed-seed sequence, never from the clock.
#include "tools/SampleWorld.h"

#include "files/QOStream.h"
#include "landscape/Landscape.h"
#include "shapes/LODShape.h"
#include "shapes/ShapeBank.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace SampleWorldTool
{
constexpr int32_t LandRange = 8;
constexpr int32_t TerrainRange = 64;
constexpr float LandGrid = 200.0f;
constexpr float TerrainGrid = LandGrid * LandRange / TerrainRange; // 25 m
constexpr float MapSize = LandGrid * LandRange;                    // 1600 m
// The hill: its top above the plain and its spread, metres.
constexpr float HillHeight = 40.0f;
constexpr float HillSpread = 260.0f;
// The plain's height, metres.
constexpr float PlainHeight = 5.0f;
// The channel runs along x at this z, its bed below sea level; metres.
constexpr float ChannelZ = 300.0f;
constexpr float ChannelBed = -3.0f;
// The road runs along z at this x; metres.
constexpr float RoadX = 1200.0f;
// Shape flags of the world's models (as a world file loads them).
constexpr int32_t ModelFlags = 2;
// The terrain materials of the western cells (x below GrassColumns) and of the eastern ones,
// in the addon's bank; every cell has one.
constexpr const char *GrassMaterial = "sample\\world\\grass.qzmat";
constexpr const char *SoilMaterial = "sample\\world\\soil.qzmat";
constexpr int32_t GrassColumns = LandRange / 2;

// A fixed linear congruential sequence in [0, 1).
struct Sequence
{
  uint32_t _state = 20061985u;
  float Next()
  {
    _state = _state * 1664525u + 1013904223u;
    return float(_state >> 8) / float(1u << 24);
  }
};

float TerrainHeight(float x, float z)
{
  float dx = x - MapSize * 0.5f, dz = z - MapSize * 0.5f;
  float height = PlainHeight + HillHeight * std::exp(-(dx * dx + dz * dz) / (2 * HillSpread * HillSpread));
  // The channel: one row of vertices sunk below the sea.
  if (std::fabs(z - ChannelZ) < TerrainGrid * 0.5f)
    height = ChannelBed;
  return height;
}

// A model of the world in the shape bank: the generator needs its name, class and flags.
void AddModel(std::vector<Ref<LODShapeWithShadow>> &models, const char *name)
{
  Ref<LODShapeWithShadow> shape(new LODShapeWithShadow(name, false));
  shape->SetClassName(RefString("building"));
  shape->_remarks = ModelFlags;
  GShapeBank().AddShape(shape.GetRef());
  models.push_back(shape);
}

// Places a static object of model at (x, z), turned by angle radians about the vertical,
// standing at y.
void Place(Landscape &land, int32_t &plainId, const char *model, float x, float y, float z, float angle)
{
  float c = std::cos(angle), s = std::sin(angle);
  const float transform[12] = {c, 0, -s, 0, 1, 0, s, 0, c, x, y, z};
  land.CreateStaticObject(plainId++, RefString(model), ModelFlags, transform, land.LandCellClamped(x),
                          land.LandCellClamped(z), false);
}

// Whether (x, z) keeps clear of the channel, the road and the hill's top.
bool IsFree(float x, float z, float margin)
{
  return std::fabs(z - ChannelZ) > margin + TerrainGrid && std::fabs(x - RoadX) > margin + 10.0f &&
         x > margin && z > margin && x < MapSize - margin && z < MapSize - margin;
}

bool Build(Landscape &land)
{
  if (!land.SetDimensions(LandRange, LandRange, TerrainRange, TerrainRange, LandGrid))
    return false;
  for (int32_t z = 0; z < TerrainRange; z++)
    for (int32_t x = 0; x < TerrainRange; x++)
      land.SetVertexHeight(x, z, TerrainHeight(float(x) * TerrainGrid, float(z) * TerrainGrid));
  // The road's cells carry the road bit of their cell word.
  int32_t roadColumn = land.LandCellClamped(RoadX);
  for (int32_t z = 0; z < LandRange; z++)
    land.GetCellInfoGrid().Set(roadColumn, z, CellInfoRoad);
  land.SetTerrainMaterial(0, "");
  land.SetTerrainMaterial(1, GrassMaterial);
  land.SetTerrainMaterial(2, SoilMaterial);
  for (int32_t z = 0; z < LandRange; z++)
    for (int32_t x = 0; x < LandRange; x++)
      land.SetCellTexture(x, z, x < GrassColumns ? 1 : 2);
  land.AddMount(Vector3P(MapSize * 0.5f, PlainHeight + HillHeight, MapSize * 0.5f));

  int32_t plainId = 0;
  // The bridge carries the road over the channel's deep middle: 20 m long, its deck (1 m
  // above the model's base) level with the higher bank.
  float bank =
      std::fmax(TerrainHeight(RoadX, ChannelZ - TerrainGrid), TerrainHeight(RoadX, ChannelZ + TerrainGrid));
  Place(land, plainId, "sample\\world\\bridge.p3d", RoadX, bank - 1.0f, ChannelZ, 0.0f);
  // Its cell word says that the cell holds objects, one with a roadway: height queries then
  // load the cell to find the deck.
  {
    int32_t x = land.LandCellClamped(RoadX), z = land.LandCellClamped(ChannelZ);
    uint16_t word = land.GetCellInfoGrid().Get(x, z);
    land.GetCellInfoGrid().Set(x, z, uint16_t(word | CellInfoHasRoadway | CellInfoHasObjects));
  }
  Sequence random;
  // The village east of the hill and the wood to its west.
  for (int32_t placed = 0; placed < 200;)
  {
    float x = 900.0f + random.Next() * 600.0f, z = 500.0f + random.Next() * 900.0f;
    if (!IsFree(x, z, 12.0f))
      continue;
    Place(land, plainId, "sample\\world\\house.p3d", x, land.SurfaceY(x, z), z, random.Next() * 6.2831853f);
    placed++;
  }
  for (int32_t placed = 0; placed < 300;)
  {
    float x = 100.0f + random.Next() * 550.0f, z = 450.0f + random.Next() * 1000.0f;
    if (!IsFree(x, z, 2.0f))
      continue;
    Place(land, plainId, "sample\\world\\tree.p3d", x, land.SurfaceY(x, z), z, random.Next() * 6.2831853f);
    placed++;
  }
  return true;
}
} // namespace SampleWorldTool

bool MakeSampleWorld(const std::filesystem::path &folder)
{
  using namespace SampleWorldTool;
  namespace fs = std::filesystem;
  std::vector<Ref<LODShapeWithShadow>> models;
  for (const char *name :
       {"sample\\world\\bridge.p3d", "sample\\world\\house.p3d", "sample\\world\\tree.p3d"})
    AddModel(models, name);
  // The terrain materials are read while the world is built (the world file keeps their
  // names): from a scratch folder beside the bank's where the bank's prefix leads to copies.
  std::error_code error;
  fs::path previous = fs::current_path(error);
  const fs::path output = fs::weakly_canonical(fs::absolute(folder), error);
  const fs::path scratch = output.parent_path() / "flatland-scratch";
  fs::create_directories(scratch / "sample" / "world", error);
  for (const char *material : {"grass.qzmat", "soil.qzmat"})
    fs::copy_file(output / material, scratch / "sample" / "world" / material,
                  fs::copy_options::overwrite_existing, error);
  fs::current_path(scratch, error);
  bool ok = false;
  {
    Landscape land(nullptr, nullptr);
    if (Build(land))
    {
      QOStrStream out;
      land.SaveWorldStream(out);
      // Written through the tool's own file writer: the game's file layer lower-cases
      // names, and the output folder of a build may have capitals in its path.
      std::ofstream file(output / "flatland.wrp", std::ios::binary | std::ios::trunc);
      file.write(out.GetData(), std::streamsize(out.GetLength()));
      ok = bool(file);
    }
  }
  fs::current_path(previous, error);
  fs::remove_all(scratch, error);
  for (const Ref<LODShapeWithShadow> &model : models)
    GShapeBank().Remove(model->GetName(), ModelFlags);
  if (!ok)
    std::fprintf(stderr, "vexa_make_content: cannot make %s\n", (folder / "flatland.wrp").c_str());
  return ok;
}
