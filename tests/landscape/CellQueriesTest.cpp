// Queries over the cell grids: the large objects around a cell (only cells that may hold
// roadways are opened), the environment byte of a cell and the stateless random values.
#include "landscape/Landscape.h"

#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

namespace CellQueriesTestDetail
{
Ref<Object> PlaceWithShape(Landscape &land, LODShape *shape, float x, float z)
{
  Ref<Object> object(new Object());
  object->SetShape(shape);
  object->SetPosition(Vector3P(x, 0, z));
  land.AddObject(object.GetRef());
  return object;
}
} // namespace CellQueriesTestDetail

TEST(CellQueriesTest, LargeObjectsComeFromTheCellsAroundThatMayHoldRoadways)
{
  using CellQueriesTestDetail::PlaceWithShape;
  CaptureAppFrame frame;
  Landscape land(nullptr, nullptr); // 32 x 32 cells of 50 m
  Ref<LODShape> bridge(new LODShape()), pebble(new LODShape()), hut(new LODShape());
  bridge->_boundingSphere = 10, bridge->_roadwayLevel = 0;
  pebble->_boundingSphere = 0.1f, pebble->_roadwayLevel = 0;
  hut->_boundingSphere = 4; // no roadway
  Ref<Object> deck = PlaceWithShape(land, bridge.GetRef(), 25, 25);    // cell (0, 0)
  Ref<Object> small = PlaceWithShape(land, pebble.GetRef(), 30, 25);   // too small
  Ref<Object> near = PlaceWithShape(land, hut.GetRef(), 20, 30);       // large, same cell
  Ref<Object> alone = PlaceWithShape(land, hut.GetRef(), 75, 25);      // cell (1, 0): no roadway
  Ref<Object> far = PlaceWithShape(land, bridge.GetRef(), 175, 25);    // cell (3, 0): not around
  // The list's own counts: two large objects of three, and no static one yet.
  const ObjectListFull *cell = land.PeekCellList(0, 0);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->CountLargeObjects(), 2);
  int32_t sx = 0, sz = 0;
  cell->FirstStaticCell(sx, sz);
  EXPECT_EQ(sx, -1);
  EXPECT_EQ(sz, -1);
  const float transform[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 0, 10};
  land.CreateStaticObject(3, RefString(), 2, transform, 0, 0, false);
  cell->FirstStaticCell(sx, sz);
  EXPECT_EQ(sx, 0);
  EXPECT_EQ(sz, 0);
  ObjectList found;
  land.CollectLargeObjectsAround(0, 0, found); // clamped to cells 0..1
  ASSERT_EQ(found.Size(), 2);
  EXPECT_TRUE((found[0] == deck && found[1] == near) || (found[0] == near && found[1] == deck));
  // A cell without a list is opened when its cell word has the roadway bit; none here.
  land.GetCellInfoGrid().Set(5, 5, CellInfoHasRoadway);
  ObjectList none;
  land.CollectLargeObjectsAround(5, 5, none);
  EXPECT_EQ(none.Size(), 0);
}

TEST(CellQueriesTest, TheEnvironmentByteIsWrittenInsideTheGridOnlyAndRandomValuesAreFixed)
{
  Landscape land(nullptr, nullptr);
  land.SetCellByte(3, 4, 0x5a);
  land.SetCellByte(-1, 4, 0x11);
  land.SetCellByte(32, 4, 0x11);
  EXPECT_EQ(land.GetEnvTypeGrid().Get(3, 4), 0x5a);
  EXPECT_EQ(land.GetEnvTypeGrid().Get(0, 4), 0);
  EXPECT_EQ(land.GetEnvTypeGrid().Get(31, 4), 0);
  float a = land.RandomAt(1, 2, 3);
  EXPECT_EQ(a, land.RandomAt(1, 2, 3));
  EXPECT_NE(a, land.RandomAt(1, 3, 2));
  EXPECT_GE(a, 0.0f);
  EXPECT_LE(a, 1.0f);
  AutoArray<int32_t> values;
  values.Add(4), values.Add(9);
  EXPECT_EQ(Landscape::FindInt(values, 9), 1);
  EXPECT_EQ(Landscape::FindInt(values, 5), -1);
}
