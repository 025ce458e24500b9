// The landscape cells an entity keeps loaded: the request keeps and lets go of cells as its
// rectangle moves, the world's quick and full answers, and the readiness of an entity over
// a streamed world.
#include "landscape/Landscape.h"
#include "landscape/objects/ObjectListCache.h"
#include "objects/Entity.h"
#include "objects/LandscapeCellRequest.h"
#include "shapes/TimeBudget.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/StreamedWorldBuilder.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace
{

// A streamed world of 8 x 8 cells of 50 m with objects in cells (1, 1), (2, 1) and (5, 5).
class LandscapeCellRequestTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    GLandscape = &_land;
    GTimeBudget.Reset(1.0f);
    StreamedWorldBuilder b(8, 50);
    b.Add(1, 1, 10, 0);
    b.Add(2, 1, 11, 0);
    b.Add(5, 5, 12, 0);
    WorldFileWriter w;
    w._models = {"data3d\\house.p3d"};
    b.Fill(w);
    ASSERT_TRUE(LoadStreamedWorld(_land, w.Bytes()));
    ASSERT_TRUE(_land.IsStreamingObjects());
  }
  void TearDown() override
  {
    GTimeBudget.Reset(0);
    GLandscape = nullptr;
  }
  // The lock count of the list of cell (x, z); -1 without a list.
  int32_t Locks(int32_t x, int32_t z) const
  {
    const ObjectListFull *list = _land.PeekCellList(x, z);
    return list ? list->_lockCount : -1;
  }
  // Whether the list of cell (x, z) waits in the cache (loaded, held by nobody).
  bool Cached(int32_t x, int32_t z) const
  {
    ObjectListFull *list = _land.PeekCellList(x, z);
    return list && ObjectListCache::IsCached(list);
  }

  CaptureAppFrame _frame;
  Landscape _land{nullptr, nullptr};
};

TEST_F(LandscapeCellRequestTest, ARequestKeepsTheCellsItCoversAndLetsGoOfTheRest)
{
  EXPECT_TRUE(IsLandCellLoaded(_land, 0, 0)); // no records: nothing to wait for
  EXPECT_FALSE(IsLandCellLoaded(_land, 1, 1));
  EXPECT_FALSE(IsLandCellLoaded(_land, 8, 0)); // outside the grid
  {
    LandscapeCellRequest request;
    EXPECT_TRUE(request.IsEmpty());
    EXPECT_TRUE(request.IsComplete());
    request.Set(1, 3, 1, 2);
    EXPECT_EQ(Locks(1, 1), 1);
    EXPECT_EQ(Locks(2, 1), 1);
    EXPECT_FALSE(Cached(1, 1));
    EXPECT_TRUE(request.IsComplete());
    // Moving right: (1, 1) goes back to the cache, (2, 1) is not kept twice.
    request.Set(2, 3, 1, 2);
    EXPECT_TRUE(Cached(1, 1));
    EXPECT_EQ(Locks(2, 1), 1);
    request.Set(2, 3, 1, 2);
    EXPECT_EQ(Locks(2, 1), 1);
    // Bounds outside the grid are clamped into it.
    request.Set(-5, 100, -5, 100);
    EXPECT_EQ(request.XMin(), 0);
    EXPECT_EQ(request.XMax(), 8);
    EXPECT_EQ(request.ZMax(), 8);
    EXPECT_EQ(Locks(5, 5), 1);
    EXPECT_EQ(Locks(2, 1), 1);
    EXPECT_TRUE(request.IsComplete());
    request.Set(5, 6, 5, 6);
    EXPECT_TRUE(Cached(2, 1));
  }
  // The request let go of its cells when it went.
  EXPECT_TRUE(Cached(5, 5));
  EXPECT_TRUE(_frame.Logs().empty());
}

TEST_F(LandscapeCellRequestTest, AnEntityIsReadyOnceTheCellsAroundItAreInAndMovesItsRequest)
{
  World world(nullptr);
  world.SetLandscape(&_land);
  // The world knows no region loaded: the quick form says no, the full form asks the cells.
  EXPECT_FALSE(world.AreCellsLoaded(0, 2, 0, 2, true));
  EXPECT_FALSE(world.AreCellsLoaded(0, 2, 0, 2, false));
  EXPECT_TRUE(world.AreCellsLoaded(-3, 0, -3, 0, false)); // clamped to the empty cell (0, 0)

  Ref<Entity> entity = new Entity;
  entity->SetPosition(Vector3P(75, 0, 75)); // cell (1, 1); 5 m + 25 m around it: cells 0..2
  int32_t level = 0;
  EXPECT_TRUE(entity->SimulationReady(level));
  const LandscapeCellRequest &request = entity->_landscapeRequest;
  EXPECT_EQ(request.XMin(), 0);
  EXPECT_EQ(request.XMax(), 3);
  EXPECT_EQ(request.ZMin(), 0);
  EXPECT_EQ(request.ZMax(), 3);
  EXPECT_EQ(Locks(1, 1), 1);
  EXPECT_TRUE(world.AreCellsLoaded(0, 2, 0, 2, false));

  entity->SetPosition(Vector3P(275, 0, 275)); // cell (5, 5)
  EXPECT_TRUE(entity->SimulationReady(level));
  EXPECT_EQ(request.XMin(), 4);
  EXPECT_EQ(request.XMax(), 7);
  EXPECT_EQ(Locks(5, 5), 1);
  EXPECT_TRUE(Cached(1, 1));
  EXPECT_TRUE(Cached(2, 1));

  entity.Free();
  EXPECT_TRUE(Cached(5, 5));
  world.SetLandscape(nullptr);
}

} // namespace
