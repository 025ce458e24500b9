// The terrain cache of generated blocks beyond the height grid: nothing for rectangles
// inside, the same cache for the same blocks, shared blocks after a move.
#include "landscape/terrain/TerrainCache.h"

#include "landscape/Landscape.h"
#include "landscape/terrain/LandCache.h"
#include "tests/support/CaptureAppFrame.h"
#include "world/OutsideTerrain.h"

#include <gtest/gtest.h>

namespace terrain_cache_test
{

class TerrainCacheTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    _land.SetDimensions(32, 32, 32, 32, 50.0f);
    for (int32_t z = 0; z < 32; z++)
      for (int32_t x = 0; x < 32; x++)
        _land.SetVertexHeight(x, z, float(x + z));
    _land.SetOutsideTerrainEnabled(true);
    _land.InitOutsideTerrain();
    ASSERT_NE(_land.GetOutsideTerrain(), nullptr);
  }

  CaptureAppFrame _frame;
  Landscape _land{nullptr, nullptr};
};

TEST_F(TerrainCacheTest, BlocksBeyondTheMapAreMadeOnceAndSharedWhenTheRectangleMoves)
{
  TerrainCache *first = _land.GetTerrainCache(GridRectangle{-4, -4, 8, 8});
  ASSERT_NE(first, nullptr);
  Ref<TerrainCache> keep(first);
  // Widened to (-16, -16) .. (16, 16): the block at (0, 0) lies inside and stays empty.
  ASSERT_EQ(first->GetWidth(), 2);
  ASSERT_EQ(first->GetHeight(), 2);
  EXPECT_EQ(first->GetBlock(1, 1), nullptr);
  EXPECT_EQ(first->GetGeneratedCount(), 3);
  float height = 0;
  ASSERT_TRUE(first->Height(-1, -3, height));
  EXPECT_FLOAT_EQ(height, _land.GetOutsideTerrain()->GeneratedHeight(-1, -3));
  EXPECT_FALSE(first->Height(3, 3, height));
  // The same blocks again: the same cache.
  EXPECT_EQ(_land.GetTerrainCache(GridRectangle{-10, -12, 2, 1}), first);
  // Moved by 16 cells: the block both cover is the same object, only new ones are made; a
  // block ending on the far edge of the grid counts as reaching beyond it.
  TerrainCache *moved = _land.GetTerrainCache(GridRectangle{12, -4, 24, 8});
  ASSERT_NE(moved, nullptr);
  ASSERT_NE(moved, first);
  EXPECT_EQ(moved->GetBlock(0, 0), first->GetBlock(1, 0));
  EXPECT_EQ(moved->GetBlock(0, 1), nullptr);
  EXPECT_NE(moved->GetBlock(1, 1), nullptr);
  EXPECT_EQ(moved->GetGeneratedCount(), 2);
  ASSERT_TRUE(moved->Height(20, 3, height));
  EXPECT_FLOAT_EQ(height, 23.0f); // inside the map: the real height
  // Inside the grid: null, and the current cache is dropped.
  Ref<TerrainCache> keptMoved(moved);
  EXPECT_EQ(_land.GetTerrainCache(GridRectangle{0, 0, 32, 32}), nullptr);
  EXPECT_EQ(keptMoved->RefCounter(), 1);
  // Without a generator there is no cache at all.
  _land.SetOutsideTerrainEnabled(false);
  _land.InitOutsideTerrain();
  EXPECT_EQ(_land.GetTerrainCache(GridRectangle{-4, -4, 8, 8}), nullptr);
}

} // namespace terrain_cache_test
