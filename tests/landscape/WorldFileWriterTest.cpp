// The landscape written as a world file and read back: a landscape made in code saved at
// version 24 reads back field by field and streams its cells in with the same identifiers,
// saving again gives the same bytes, and the writer's reports and refusals.
#include "landscape/worldfile/WorldFile.h"

#include "config/GameConfig.h"
#include "files/QOStream.h"
#include "landscape/Landscape.h"
#include "objects/Road.h"
#include "objects/VehicleTypeBank.h"
#include "shapes/ShapeBank.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace WorldFileWriterTestDetail
{
std::string FileBytes(const char *name)
{
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class WorldFileWriterTest : public ::testing::Test
{
protected:
  WorldFileWriterTest()
  {
    std::filesystem::create_directory("data");
    std::ofstream("data/grass.qzmat") << "PixelShaderID=\"Normal\";\n";
    ParamFile config;
    EXPECT_EQ(ParseConfigText(config, "class CfgVehicles { class house {}; class tree {}; class tank {}; };"), 0);
    GetGameConfig().Update(config, true);
    _previous = GLandscape;
    GLandscape = &_land;
  }
  ~WorldFileWriterTest() override
  {
    GLandscape = _previous;
    for (const Ref<LODShapeWithShadow> &shape : _shapes)
      GShapeBank().Remove(shape->GetName(), shape->_remarks);
    VehicleTypes.Clear();
    ClearGlobalConfigs();
  }

  // A model of the shape bank with a class property, loaded with the world file's flags.
  void Model(const char *name, const char *shapeClass)
  {
    Ref<LODShapeWithShadow> shape(new LODShapeWithShadow(name, false));
    shape->SetClassName(shapeClass);
    shape->_remarks = 2;
    GShapeBank().AddShape(shape.GetRef());
    _shapes.push_back(shape);
  }
  // A static object of the world file with model at (x, y, z) metres.
  Ref<Object> Place(Landscape &land, int32_t plainId, const char *model, float x, float y, float z)
  {
    const float transform[12] = {0, 0, 1, 0, 1, 0, -1, 0, 0, x, y, z}; // turned by 90 degrees
    return land.CreateStaticObject(plainId, RefString(model), 2, transform, land.LandCellClamped(x),
                                   land.LandCellClamped(z), false);
  }
  // The made landscape: 8 x 8 cells of 40 m over 16 x 16 vertices.
  void Build(Landscape &land)
  {
    land.SetDimensions(8, 8, 16, 16, 40.0f);
    for (int32_t z = 0; z < 16; z++)
      for (int32_t x = 0; x < 16; x++)
        land.SetVertexHeight(x, z, float(x) * 0.5f - float(z) * 0.25f);
    for (int32_t i = 0; i < 64; i++)
    {
      land.GetCellInfoGrid().Set(i % 8, i / 8, uint16_t(i * 1031));
      land.SetCellByte(i % 8, i / 8, uint8_t(i * 7));
    }
    land.SetTerrainMaterial(1, "data\\grass.qzmat");
    land.SetCellTexture(3, 4, 1);
    land.AddMount(Vector3P(100, 12.5f, 200));
    land.AddMount(Vector3P(50, 30, 60));
    Model("data3d\\house.p3d", "house");
    Model("data3d\\tree.p3d", "treehard");
    Model("data3d\\crate.p3d", "");
    Place(land, 5, "data3d\\house.p3d", 60, 0, 90);
    Place(land, 6, "data3d\\house.p3d", 70, 0, 95);
    Place(land, 7, "data3d\\tree.p3d", 130, 0, 130);
    // Objects of other kinds are not the world file's: not stored, nor their models.
    Ref<Object> placed(new Object(12));
    placed->SetShape(GShapeBank().New("data3d\\crate.p3d", 2).GetRef());
    placed->SetPosition(Vector3P(200, 0, 200));
    land.AddObject(placed.GetRef());
  }

  TempFolder _folder;
  CaptureAppFrame _frame;
  Landscape _land{nullptr, nullptr};
  Landscape *_previous = nullptr;
  std::vector<Ref<LODShapeWithShadow>> _shapes;
};

// The objects of every cell of land as (ObjectId, position) text, cells locked in turn.
std::vector<std::string> CellObjects(Landscape &land)
{
  std::vector<std::string> out;
  for (int32_t z = 0; z < land.GetLandRange(); z++)
    for (int32_t x = 0; x < land.GetLandRange(); x++)
    {
      ObjectListLock lock = land.LockObjectList(x, z, Landscape::LockLoad);
      const ObjectListFull *list = lock.GetList();
      for (int32_t i = 0; list && i < list->Size(); i++)
      {
        const Object *o = (*list)[i].GetRef();
        if (o->GetKind() != 1 && o->GetKind() != 2)
          continue;
        out.push_back(std::to_string(o->GetObjectId()) + " " + std::to_string(o->GetPlainId()) + " " +
                      std::to_string(o->WorldPosition().x) + "," + std::to_string(o->WorldPosition().z) + " " +
                      std::to_string(o->GetFrame().Orientation().Aside().z));
      }
    }
  std::sort(out.begin(), out.end());
  return out;
}
} // namespace WorldFileWriterTestDetail

using WorldFileWriterTestDetail::WorldFileWriterTest;

TEST_F(WorldFileWriterTest, AMadeLandscapeReadsBackFieldByFieldAndResavesToTheSameBytes)
{
  using namespace WorldFileWriterTestDetail;
  Build(_land);
  std::vector<std::string> madeObjects = CellObjects(_land);
  ASSERT_EQ(madeObjects.size(), 3u);
  ASSERT_TRUE(_land.SaveWorld("first.wrp"));
  EXPECT_TRUE(_frame.Reports().empty()) << _frame.Reports()[0];

  Landscape read(nullptr, nullptr);
  GLandscape = &read;
  ASSERT_EQ(read.LoadWorld("first.wrp", nullptr), 0);
  EXPECT_EQ(read.GetWorldVersion(), 24);
  EXPECT_TRUE(read.GetWorldUseLZO());
  EXPECT_EQ(read.GetLandRange(), 8);
  EXPECT_EQ(read.GetTerrainRange(), 16);
  EXPECT_FLOAT_EQ(read.GetLandGrid(), 40.0f);
  bool same = true;
  for (int32_t z = 0; z < 16; z++)
    for (int32_t x = 0; x < 16; x++)
      same &= read.GetHeight(x, z) == _land.GetHeight(x, z);
  for (int32_t z = 0; z < 8; z++)
    for (int32_t x = 0; x < 8; x++)
    {
      same &= read.GetCellInfoGrid().Get(x, z) == _land.GetCellInfoGrid().Get(x, z);
      same &= read.GetEnvTypeGrid().Get(x, z) == _land.GetEnvTypeGrid().Get(x, z);
      same &= read.GetTextureIndexGrid().Get(x, z) == _land.GetTextureIndexGrid().Get(x, z);
    }
  EXPECT_TRUE(same);
  // Mounts highest first; the texture table by material names.
  ASSERT_EQ(read.GetMounts().Size(), 2);
  EXPECT_FLOAT_EQ(read.GetMounts()[0].y, 30.0f);
  EXPECT_FLOAT_EQ(read.GetMounts()[1].x, 100.0f);
  ASSERT_EQ(read.GetTextureNames().Size(), 2);
  EXPECT_STREQ(read.GetTextureNames()[1].Text(), "data\\grass.qzmat");
  EXPECT_EQ(read.CellMaterial(4, 3), _land.GetTerrainMaterial(1));
  // One model entry per model of a stored object, in order of first appearance.
  ASSERT_EQ(read.GetModelNames().Size(), 2);
  EXPECT_STREQ(read.GetModelNames()[0].Text(), "data3d\\house.p3d");
  EXPECT_STREQ(read.GetModelNames()[1].Text(), "data3d\\tree.p3d");
  EXPECT_EQ(read.GetLastObjectId(), 7);
  // The houses are entities of their class; the tree's class stores none.
  ASSERT_EQ(read.GetPlacedEntities().Size(), 2);
  EXPECT_STREQ(read.GetPlacedEntities()[0]._type->GetName().Text(), "house");
  EXPECT_FLOAT_EQ(read.GetPlacedEntities()[1]._position.z, 95.0f);
  std::vector<std::string> madeIds;
  for (const std::string &line : madeObjects)
    madeIds.push_back(line);
  EXPECT_EQ(read.GetPlacedEntities()[0]._id, _land.GetObjects(1, 2)[0]->GetObjectId());
  // The cells stream in with the same identifiers, positions and orientations.
  EXPECT_EQ(CellObjects(read), madeObjects);

  ASSERT_TRUE(read.SaveWorld("second.wrp"));
  Landscape again(nullptr, nullptr);
  GLandscape = &again;
  ASSERT_EQ(again.LoadWorld("second.wrp", nullptr), 0);
  EXPECT_EQ(CellObjects(again), madeObjects);
  ASSERT_TRUE(again.SaveWorld("third.wrp"));
  EXPECT_EQ(FileBytes("second.wrp"), FileBytes("third.wrp"));
  GLandscape = &_land;
}

TEST_F(WorldFileWriterTest, TheWriterReportsWhatItCannotStoreWell)
{
  _land.SetDimensions(8, 8, 8, 8, 50.0f);
  Model("data3d\\house.p3d", "house");
  Model("data3d\\big house.p3d", "house");
  Model("data3d\\tank.p3d", "");
  Place(_land, 1, "data3d\\house.p3d", 60, 600, 60);  // 600 m above the surface at -5 m
  Place(_land, 2, "data3d\\big house.p3d", 160, 0, 60);
  Place(_land, 3, "data3d\\tank.p3d", 260, 0, 60);
  QOStrStream out;
  _land.SaveWorldStream(out);
  EXPECT_EQ(_frame.Reports(),
            (std::vector<std::string>{"data3d\\big house.p3d: house, config class 'big_house' missing",
                                      "Class tank exists, but there is no property class in data3d\\tank.p3d",
                                      "1:data3d\\house.p3d - Bad position 60,600,60 (surface -5.0)"}));
  // Reported or not, every object is written.
  Landscape read(nullptr, nullptr);
  GLandscape = &read;
  QIStrStream in(out.GetData(), out.GetLength());
  ASSERT_TRUE(read.LoadWorldStream(in, nullptr));
  EXPECT_EQ(read.GetModelNames().Size(), 3);
  EXPECT_EQ(read.GetLastObjectId(), 3);
  GLandscape = &_land;
}

TEST_F(WorldFileWriterTest, EachObjectAddsItsBitsToTheCellFlags)
{
  Model("data3d\\house.p3d", "house");
  Model("data3d\\forest.p3d", "forest");
  Model("data3d\\fence.p3d", "fence");
  Model("data3d\\pine.p3d", "treesoft");
  Model("data3d\\road.p3d", "road");
  struct Case
  {
    const char *_model;
    bool _road; // an object of the road class
    uint8_t _flags;
  };
  const Case cases[] = {
      {"data3d\\house.p3d", false, 16}, {"data3d\\forest.p3d", false, 8}, {"data3d\\fence.p3d", false, 3},
      {"data3d\\pine.p3d", false, 0},   {"data3d\\road.p3d", false, 0},   {"data3d\\forest.p3d", true, 4},
      {"", false, 0},
  };
  for (const Case &c : cases)
  {
    Ref<Object> object(c._road ? new Road(1) : new Object(1));
    if (*c._model)
      object->SetShape(GShapeBank().New(c._model, 2).GetRef());
    EXPECT_EQ(WorldFileCellFlags(object.GetRef()), c._flags) << c._model << " " << c._road;
  }
  EXPECT_EQ(_frame.Logs(), std::vector<std::string>{"Late road detection"});
  // A cell with a road object and a forest: 12.
  Ref<Object> road(new Road(1)), forest(new Object(2));
  road->SetShape(GShapeBank().New("data3d\\forest.p3d", 2).GetRef());
  forest->SetShape(GShapeBank().New("data3d\\forest.p3d", 2).GetRef());
  EXPECT_EQ(WorldFileCellFlags(road.GetRef()) | WorldFileCellFlags(forest.GetRef()), 12);
}

TEST_F(WorldFileWriterTest, AnUnwritableTargetFailsAndKeepsWhatWasThere)
{
  std::filesystem::create_directories("taken.wrp");
  std::ofstream("taken.wrp/keep") << "kept";
  std::ofstream("old.wrp") << "old";
  for (const char *target : {"taken.wrp", "no_folder/world.wrp"})
  {
    CaptureAppFrame frame;
    EXPECT_FALSE(_land.SaveWorld(target)) << target;
    EXPECT_EQ(frame.Reports(), std::vector<std::string>{std::string("Cannot save world '") + target + "'"});
  }
  EXPECT_EQ(WorldFileWriterTestDetail::FileBytes("taken.wrp/keep"), "kept");
  // Nothing of a failed save stays beside the target.
  int32_t entries = 0;
  for (const auto &entry : std::filesystem::directory_iterator("."))
    entries += entry.path().filename() != "data";
  EXPECT_EQ(entries, 2); // taken.wrp and old.wrp
  // A good save replaces the old file whole.
  ASSERT_TRUE(_land.SaveWorld("old.wrp"));
  EXPECT_EQ(WorldFileWriterTestDetail::FileBytes("old.wrp").substr(0, 4), "OPRW");
}

TEST_F(WorldFileWriterTest, VersionThreeIsWrittenWithAWordThatItIsRetired)
{
  Build(_land);
  QOStrStream out;
  _land.SaveWorldVersion3Stream(out);
  EXPECT_EQ(_frame.Logs(), std::vector<std::string>{"No longer supported"});
  Landscape read(nullptr, nullptr);
  GLandscape = &read;
  QIStrStream in(out.GetData(), out.GetLength());
  ASSERT_TRUE(read.LoadWorldStream(in, nullptr));
  EXPECT_FALSE(read.IsWorldLoadFailed());
  EXPECT_EQ(read.GetWorldVersion(), 3);
  EXPECT_EQ(read.GetCellInfoGrid().Get(5, 6), _land.GetCellInfoGrid().Get(5, 6));
  EXPECT_EQ(read.GetHeight(7, 9), _land.GetHeight(7, 9));
  EXPECT_EQ(read.CountObjects(), 3);
  GLandscape = &_land;
}
