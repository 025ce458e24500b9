// A cell's object list keeps its box, radius and counters in step with the objects it holds,
// and orders its static objects so that one shape lies together.
#include "landscape/objects/ObjectListFull.h"

#include "landscape/Landscape.h"
#include "landscape/ObjectId.h"

#include <gtest/gtest.h>

namespace ObjectListBoundsTestDetail
{
// A shape with a bounding sphere of radius and a box of half-size radius around the origin.
Ref<LODShape> BoxShape(float radius, int8_t roadwayLevel = -1)
{
  Ref<LODShape> shape(new LODShape());
  shape->_boundingSphere = radius;
  shape->_minMax[0] = Vector3P(-radius, -radius, -radius);
  shape->_minMax[1] = Vector3P(radius, radius, radius);
  shape->_roadwayLevel = roadwayLevel;
  return shape;
}

// A static object (negative identifier, kind 1) with the static-shape flag, or a dynamic one.
Ref<Object> MakeObject(const Ref<LODShape> &shape, const Vector3P &position, bool staticShape, int32_t index = -1,
                       float feature = 0)
{
  struct FeatureObject : Object
  {
    float _feature = 0;
    explicit FeatureObject(int32_t id) : Object(id) {}
    float GetFeatureSize() const override { return _feature; }
  };
  FeatureObject *object = new FeatureObject(index >= 0 ? MakeStaticObjectId(1, 1, index) : 0);
  object->_feature = feature;
  object->SetShape(shape.GetRef());
  object->SetPosition(position);
  object->SetFlags(staticShape ? ObjectListFull::StaticShapeFlag : 0);
  object->SetKind(index >= 0 ? 1 : 0);
  return Ref<Object>(object);
}
} // namespace ObjectListBoundsTestDetail

TEST(ObjectListBoundsTest, BoxRadiusAndCountersFollowAddsRemovesAndTheStaticRelease)
{
  using namespace ObjectListBoundsTestDetail;
  Landscape land(nullptr, nullptr);
  float grid = land.GetLandGrid();
  ObjectListFull list;
  list.SetCell(1, 1, &land);
  Vector3P center = list._center;
  EXPECT_FLOAT_EQ(center.x, grid * 1.5f);
  EXPECT_FLOAT_EQ(center.z, grid * 1.5f);
  EXPECT_FLOAT_EQ(list._radius, grid);
  EXPECT_TRUE(list.IsBoxEmpty());

  Ref<LODShape> small = BoxShape(1), big = BoxShape(5, 0);
  // A static shape far from the centre grows the radius and the box.
  Vector3P far = center + Vector3P(grid, 0, 0);
  list.Add(MakeObject(big, far, true, 0));
  EXPECT_FLOAT_EQ(list._radius, grid + 5);
  EXPECT_FLOAT_EQ(list._bboxMax.x, far.x + 5);
  EXPECT_FLOAT_EQ(list._bboxMin.y, far.y - 5);
  EXPECT_EQ(list._nRoadways, 1);
  // A dynamic object is counted but leaves the bounds alone.
  list.Add(MakeObject(small, center + Vector3P(0, 0, 3 * grid), false));
  EXPECT_EQ(list._nNonStatic, 1);
  EXPECT_FLOAT_EQ(list._radius, grid + 5);
  list.Add(MakeObject(small, center, true, 1));
  EXPECT_FLOAT_EQ(list._bboxMin.x, center.x - 1);
  EXPECT_EQ(list._nNonStatic, list.CountNonStatic());
  EXPECT_EQ(list._nRoadways, list.CountRoadways());

  // Removing the far static shape shrinks the bounds to what is left.
  for (int32_t i = 0; i < list.Size(); i++)
    if (list[i]->GetShape() == big.GetRef())
      list.Remove(i--);
  EXPECT_FLOAT_EQ(list._bboxMax.x, center.x + 1);
  EXPECT_FLOAT_EQ(list._radius, 1);
  EXPECT_EQ(list._nRoadways, 0);

  // Releasing the static objects keeps the dynamic one, its count and an empty box.
  int32_t x = -1, z = -1;
  list.ReleaseStaticObjects(x, z);
  EXPECT_EQ(list.Size(), 1);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(z, 1);
  EXPECT_EQ(list._nNonStatic, 1);
  EXPECT_TRUE(list.IsBoxEmpty());
  list.Clear();
  EXPECT_EQ(list._nNonStatic, 0);
}

TEST(ObjectListBoundsTest, StaticObjectsSortIntoShapeGroupsLargestFeatureFirst)
{
  using namespace ObjectListBoundsTestDetail;
  Landscape land(nullptr, nullptr);
  ObjectListFull list;
  list.SetCell(1, 1, &land);
  Ref<LODShape> tree = BoxShape(2), tower = BoxShape(3), house = BoxShape(4);
  Vector3P at = list._center;
  // Interleaved shapes, a dynamic object first and a static object without a shape.
  list.Add(MakeObject(house, at, false));
  list.Add(MakeObject(tree, at, true, 0));
  list.Add(MakeObject(tower, at, true, 1, 7));
  list.Add(MakeObject(tree, at, true, 2));
  list.Add(MakeObject(tower, at, true, 3, 9));
  list.Add(MakeObject(Ref<LODShape>(), at, true, 4));
  list.Add(MakeObject(tree, at, true, 5));
  list.RecalculateBounds();
  ASSERT_EQ(list.Size(), 7);
  // Static objects lead, the object of the dynamic kind comes last.
  EXPECT_GE(list[6]->GetObjectId(), 0);
  EXPECT_FLOAT_EQ(list._maxFeature, 9);
  // Towers (feature 7 and 9) lead, then the shapeless object ends the groups, or the trees
  // come before it: either way every run holds one shape only.
  ASSERT_GE(list._shapeGroups.Size(), 1);
  EXPECT_EQ(list[0]->GetShape(), tower.GetRef());
  EXPECT_EQ(list._shapeGroups[0]._end, 2);
  EXPECT_FLOAT_EQ(list._shapeGroups[0]._maxFeature, 9);
  int32_t begin = 0;
  for (int32_t g = 0; g < list._shapeGroups.Size(); g++)
  {
    const ObjectShapeGroup &group = list._shapeGroups[g];
    for (int32_t i = begin; i < group._end; i++)
      EXPECT_EQ(list[i]->GetShape(), list[begin]->GetShape());
    begin = group._end;
  }
}
