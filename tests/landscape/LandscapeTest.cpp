// The landscape: grid set-up, terrain heights, the object grid and loading a world file.
#include "landscape/Landscape.h"

#include "landscape/ObjectId.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WorldFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

namespace
{

class LandscapeTest : public ::testing::Test
{
protected:
  CaptureAppFrame _frame;
  Landscape _land{nullptr, nullptr};
};

TEST_F(LandscapeTest, AnEmptyLandscapeIsThirtyTwoCellsOfFiftyMetresAtMinusFive)
{
  EXPECT_EQ(_land.GetLandRange(), 32);
  EXPECT_FLOAT_EQ(_land.GetLandGrid(), 50.0f);
  for (float x : {0.0f, 10.0f, 799.0f, 1599.0f})
    EXPECT_FLOAT_EQ(_land.SurfaceY(x, x * 0.5f), -5.0f) << x;
  EXPECT_TRUE(_land.GetWorldName().IsEmpty());
  EXPECT_EQ(_land.CountObjects(), 0);
}

TEST_F(LandscapeTest, DimensionsMustBeSquarePowersOfTwo)
{
  struct
  {
    int32_t _land[2], _terrain[2];
    const char *_fatal; // empty: accepted
  } cases[] = {
      {{512, 512}, {2048, 2048}, ""},
      {{512, 256}, {2048, 2048}, "Landscape dimensions 512x256 not rectangular"},
      {{500, 500}, {2048, 2048}, "Landscape dimensions 500x500 not power of 2"},
      {{64, 64}, {128, 64}, "Terrain dimensions 128x64 not rectangular"},
      {{64, 64}, {96, 96}, "Terrain dimensions 96x96 not power of 2"},
  };
  for (const auto &c : cases)
  {
    CaptureAppFrame frame;
    bool accepted = _land.SetDimensions(c._land[0], c._land[1], c._terrain[0], c._terrain[1], 10.0f);
    EXPECT_EQ(accepted, c._fatal[0] == 0) << c._land[0];
    if (c._fatal[0])
    {
      EXPECT_EQ(frame.Fatals(), std::vector<std::string>{c._fatal});
    }
  }
  _land.SetDimensions(512, 512, 2048, 2048, 10.0f);
  EXPECT_FLOAT_EQ(_land.GetTerrainGrid(), 2.5f);
  EXPECT_FLOAT_EQ(_land.GetInvLandGrid(), 0.1f);
}

TEST_F(LandscapeTest, SurfaceYInterpolatesInsideTheTriangleOfTheGrid)
{
  // Vertex spacing 50 m; raise one corner of the square (0,0)-(1,1) at a time.
  _land.SetHeight(0, 0, 0);
  _land.SetHeight(1, 0, 10);
  _land.SetHeight(0, 1, 0);
  _land.SetHeight(1, 1, 20);
  struct
  {
    float _x, _z, _y;
  } cases[] = {
      {0, 0, 0},        {50, 0, 10},     {25, 0, 5},  {0, 25, 0},
      {10, 10, 2},      // lower triangle: h00 + fx (h10 - h00) + fz (h01 - h00)
      {40, 40, 14},     // upper triangle: h10 + h01 - h11 + fx (h11 - h01) + fz (h11 - h10)
      {50, 50, 20},
  };
  for (const auto &c : cases)
    EXPECT_NEAR(_land.SurfaceY(c._x, c._z), c._y, 1e-4) << c._x << "," << c._z;
  // Outside the grid the edge vertices answer; nothing is read outside it.
  EXPECT_FLOAT_EQ(_land.SurfaceY(-1000.0f, 0), 0.0f);
  EXPECT_FLOAT_EQ(_land.SurfaceY(1e30f, 1e30f), -5.0f);
  EXPECT_FLOAT_EQ(_land.SurfaceY(std::nanf(""), 0), 0.0f);
  // Below the sea the surface above the sea is the sea level.
  EXPECT_FLOAT_EQ(_land.SurfaceYAboveSea(800, 800), 0.0f);
}

TEST_F(LandscapeTest, ObjectsGoIntoTheCellUnderThemClampedIntoTheGrid)
{
  struct
  {
    float _x, _z;
    int32_t _cellX, _cellZ;
  } cases[] = {{0, 0, 0, 0}, {75, 120, 1, 2}, {-10, 5000, 0, 31}, {1e9f, -1e9f, 31, 0}};
  for (const auto &c : cases)
  {
    Ref<Object> object(new Object());
    object->SetPosition(Vector3P(c._x, 0, c._z));
    _land.AddObject(object.GetRef());
    const ObjectList &list = _land.GetObjects(c._cellX, c._cellZ);
    ASSERT_FALSE(list.Size() == 0) << c._x;
    EXPECT_EQ(list[list.Size() - 1].GetRef(), object.GetRef());
  }
  EXPECT_EQ(_land.GetObjects(-1, 0).Size(), 0);
  EXPECT_EQ(_land.GetObjects(32, 0).Size(), 0);
  _land.ReleaseObjects();
  EXPECT_EQ(_land.CountObjects(), 0);
}

TEST_F(LandscapeTest, LoadsHeightsAndObjectsOfAWorldFile)
{
  TempFolder folder;
  WorldFileWriter writer;
  writer._landRange = 16;
  writer._terrainRange = 32; // heights of 4096 bytes: stored compressed
  for (int32_t i = 0; i < 32 * 32; i++)
    writer._heights.push_back(float(i % 32));
  writer._models = {"data3d\\house.p3d", "data3d\\tree.p3d"};
  writer._objects = {{1, 0, 10, 0, 10}, {2, 1, 60, 0, 10}, {3, 1, 70, 0, 15}, {4, 7, 10, 0, 10}};
  writer.Write("island.wrp");

  EXPECT_EQ(_land.LoadWorld("island.wrp", nullptr), 0);
  EXPECT_STREQ(_land.GetWorldName().Text(), "island.wrp");
  EXPECT_EQ(_land.GetLandRange(), 16);
  EXPECT_EQ(_land.GetTerrainRange(), 32);
  EXPECT_FLOAT_EQ(_land.GetTerrainGrid(), 25.0f);
  EXPECT_FLOAT_EQ(_land.GetHeight(5, 3), 5.0f);
  EXPECT_FLOAT_EQ(_land.SurfaceY(5 * 25.0f, 3 * 25.0f), 5.0f);
  // The record with model 7 is outside the model table: reported and skipped.
  EXPECT_EQ(_land.CountObjects(), 3);
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>{"Bad object 4 in landscape island.wrp"});
  const ObjectList &cell = _land.GetObjects(1, 0);
  ASSERT_EQ(cell.Size(), 2);
  int32_t id = cell[1]->GetObjectId();
  EXPECT_TRUE(IsStaticObjectId(id));
  EXPECT_EQ(StaticObjectIdX(id), 1);
  EXPECT_EQ(StaticObjectIdZ(id), 0);
  EXPECT_EQ(StaticObjectIdIndex(id), 3); // the low bits of its plain ID
  EXPECT_FLOAT_EQ(cell[1]->WorldPosition().z, 15.0f);
}

TEST_F(LandscapeTest, DamagedWorldFilesFailWithoutReadingOutsideTheData)
{
  TempFolder folder;
  struct
  {
    const char *_name;
    WorldFileWriter _writer;
    std::string _report;  // expected report line, if any
    std::string _warning; // expected warning, if any
    std::string _fatal;   // expected fatal error, if any
  } cases[] = {
      {"v14.wrp", [] { WorldFileWriter w; w._version = 14; return w; }(), "", "Bad version 14 in landscape v14.wrp", ""},
      {"v25.wrp", [] { WorldFileWriter w; w._version = 25; return w; }(), "", "Bad version 25 in landscape v25.wrp", ""},
      {"old.wrp", [] { WorldFileWriter w; w._magic = 0x52565738; return w; }(), "", "", "Cannot load world 'old.wrp'"},
      {"big.wrp", [] { WorldFileWriter w; w._landRange = 1 << 20; return w; }(),
       "Bad landRangeX 1048576 in landscape big.wrp", "", "Cannot load world 'big.wrp'"},
      {"odd.wrp", [] { WorldFileWriter w; w._landRange = 12; w._terrainRange = 12; return w; }(),
       "Bad landRangeX 12 in landscape odd.wrp", "", "Cannot load world 'odd.wrp'"},
      {"short.wrp", [] { WorldFileWriter w; w._landRange = 1024; w._terrainRange = 4096; w._headerOnly = true; return w; }(),
       "Landscape short.wrp is too short for 1024x4096 cells", "", "Cannot load world 'short.wrp'"},
      {"open.wrp", [] { WorldFileWriter w; w._objects = {{1, 0, 1, 0, 1}}; w._models = {"a.p3d"}; w._terminate = false; return w; }(),
       "", "", ""},
  };
  for (auto &c : cases)
  {
    CaptureAppFrame frame;
    c._writer.Write(c._name);
    _land.LoadWorld(c._name, nullptr);
    std::vector<std::string> reports;
    if (!c._report.empty())
      reports.push_back(c._report);
    if (!c._warning.empty())
      reports.push_back("Warning Message: " + c._warning);
    EXPECT_EQ(frame.Reports(), reports) << c._name;
    EXPECT_EQ(frame.Fatals(), c._fatal.empty() ? std::vector<std::string>{} : std::vector<std::string>{c._fatal})
        << c._name;
  }
  // A file whose records end with the data keeps the objects read.
  EXPECT_EQ(_land.CountObjects(), 1);
  // A huge texture count is refused before anything is allocated.
  std::string bytes = WorldFileWriter().Bytes();
  const size_t countAt = 24 + 256 + 64 + 4 + 128 + 256 + 256; // after the heights of 8 x 8
  bytes[countAt] = bytes[countAt + 1] = bytes[countAt + 2] = char(0xff);
  bytes[countAt + 3] = 0x7f;
  std::ofstream("tex.wrp", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  {
    CaptureAppFrame frame;
    EXPECT_NE(_land.LoadWorld("tex.wrp", nullptr), 0);
    EXPECT_EQ(frame.Reports(), std::vector<std::string>{"Bad texture count 2147483647 in landscape tex.wrp"});
    EXPECT_EQ(frame.Fatals(), std::vector<std::string>{"Cannot load world 'tex.wrp'"});
  }
  CaptureAppFrame frame;
  _land.LoadWorld("missing.wrp", nullptr);
  EXPECT_EQ(frame.Fatals(), std::vector<std::string>{"Cannot load world 'missing.wrp'"});
  EXPECT_EQ(_land.GetLandRange(), 32);
}

} // namespace
