// The roadway face tree: where items stop on insertion, what region queries return and in
// which order, and the tree a model builds over its roadway level.
#include "shapes/LODShape.h"
#include "shapes/RoadwayFaces.h"
#include "tests/support/ShapeBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace RoadwayFacesTestFile
{

RoadwayFace Item(float minX, float maxX, float minZ, float maxZ, int32_t index = 0)
{
  RoadwayFace face;
  face._minX = minX, face._maxX = maxX, face._minZ = minZ, face._maxZ = maxZ;
  face._faceIndex = index;
  return face;
}

// Where each item (by face index) stopped: depth and the node's square.
struct Place
{
  int32_t _depth;
  float _x, _z, _size;
};
std::vector<Place> Places(const RoadwayFaces &tree, int32_t items)
{
  std::vector<Place> places(size_t(items), Place{-1, 0, 0, 0});
  tree.ForEachNode([&](int32_t depth, float x, float z, float size, const AutoArray<RoadwayFace> &stored) {
    for (const RoadwayFace &face : stored)
      places[size_t(face._faceIndex)] = Place{depth, x, z, size};
  });
  return places;
}

std::vector<int32_t> Query(const RoadwayFaces &tree, float minX, float minZ, float maxX, float maxZ)
{
  AutoArray<RoadwayFace> out;
  tree.Query(out, minX, minZ, maxX, maxZ);
  std::vector<int32_t> found;
  for (const RoadwayFace &face : out)
    found.push_back(face._faceIndex);
  return found;
}

TEST(RoadwayFaces, InsertionStopsWhereTheItemFitsNoLooseChild)
{
  // A square of 16: the root's halves are 8 wide with a margin of 0.8.
  Ref<RoadwayFaces> tree(new RoadwayFaces());
  tree->SetSquare(0, 0, 16);
  struct Case
  {
    const char *_name;
    RoadwayFace _item;
    int32_t _depth;
    float _x, _z; // the node's square
  } cases[] = {
      {"symmetric about x = 8 goes high", Item(7.5f, 8.5f, 1, 2), 1, 8, 0},
      {"wider than half plus margins stays", Item(0, 9, 1, 2), 0, 0, 0},
      {"beyond the root's loose square", Item(-1, 0.5f, 1, 2), 0, 0, 0},
      {"down to the last node it fits", Item(1, 1.5f, 13, 13.5f), 5, 1, 13},
      {"a point stops at the smallest nodes", Item(5, 5, 5, 5), RoadwayFaces::MaxDepth, 5, 5},
  };
  int32_t n = 0;
  for (Case &c : cases)
  {
    c._item._faceIndex = n++;
    tree->Add(c._item);
  }
  std::vector<Place> places = Places(*tree, n);
  for (int32_t i = 0; i < n; i++)
  {
    const Case &c = cases[i];
    EXPECT_EQ(places[size_t(i)]._depth, c._depth) << c._name;
    EXPECT_NEAR(places[size_t(i)]._x, c._x, 1e-3f) << c._name;
    EXPECT_NEAR(places[size_t(i)]._z, c._z, 1e-3f) << c._name;
  }
  EXPECT_EQ(places[4]._size, 16.0f / 65536);

  // A tree whose square was never set keeps every item of the level in its root.
  Ref<RoadwayFaces> unset(new RoadwayFaces());
  unset->Add(Item(5, 6, 5, 6));
  EXPECT_EQ(Places(*unset, 1)[0]._depth, 0);
}

TEST(RoadwayFaces, QueriesOverlapStrictlyInsideTheSquare)
{
  Ref<RoadwayFaces> tree(new RoadwayFaces());
  tree->SetSquare(0, 0, 16);
  EXPECT_TRUE(Query(*tree, 0, 0, 16, 16).empty());
  tree->Add(Item(2, 3, 2, 3, 0));
  tree->Add(Item(2, 2, 2, 3, 1));            // no width
  tree->Add(Item(20, 21, 2, 3, 2));          // outside the square, in the root
  tree->Add(Item(5, 5.0001f, 5, 5.0001f, 3)); // nearly a point
  tree->Add(Item(2, 3, 2, 3, 4));            // the same region as item 0
  tree->Add(Item(0, 9, 0, 9, 5));            // stays in the root
  struct Case
  {
    float _minX, _minZ, _maxX, _maxZ;
    std::vector<int32_t> _found;
  } cases[] = {
      {3, 2, 4, 3, {5}},                    // touches items 0 and 4 only
      {2.5f, 2.5f, 3.5f, 3.5f, {5, 0, 4}},  // the root first, equal regions in order
      {1, 1, 4, 4, {5, 0, 4}},              // item 1 has no width
      {19, 1, 22, 4, {}},                   // clamped to the square: empty
      {-5, -5, -1, -1, {}},                 // wholly outside
      {4.9f, 4.9f, 5.1f, 5.1f, {5, 3}},
      {10, 10, 12, 12, {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Query(*tree, c._minX, c._minZ, c._maxX, c._maxZ), c._found) << c._minX << " " << c._minZ;

  // Found items follow what out already held.
  AutoArray<RoadwayFace> out;
  out.Add(Item(0, 0, 0, 0, 99));
  tree->Query(out, 4.9f, 4.9f, 5.1f, 5.1f);
  ASSERT_EQ(out.Size(), 3);
  EXPECT_EQ(out[0]._faceIndex, 99);
  tree->Clear();
  EXPECT_TRUE(Query(*tree, 0, 0, 16, 16).empty());
  EXPECT_EQ(tree->Size(), 16.0f);
}

TEST(RoadwayFaces, ModelTreeNumbersFacesAcrossSections)
{
  Ref<LODShape> shape(new LODShape());
  Ref<Shape> roadway(new Shape());
  // Two sections: two faces, then one.
  for (float x : {0.0f, 2.0f, 4.0f})
    for (float z : {0.0f, 1.0f})
      roadway->AddVertex(Vector3P(x, 0, z), Vector3P(0, 1, 0), 0, UVPair{1, 1}, 0, 0);
  const uint16_t faces[3][4] = {{0, 1, 3, 2}, {2, 3, 5, 4}, {0, 1, 5, 4}};
  for (int32_t i = 0; i < 3; i++)
  {
    roadway->Faces().AddFace(faces[i], 4);
    if (i != 0)
      roadway->Faces().AddSectionNoMerge(ShapeSection());
  }
  roadway->CalculateMinMax();
  shape->AddLevel(new Shape(), 1);
  shape->InitRoadwayFaces(); // no roadway level: nothing is built
  EXPECT_EQ(shape->_roadwayFaces.GetRef(), nullptr);
  shape->AddLevel(roadway.GetRef(), 3e15f);
  shape->FindSpecialLevels();
  shape->InitRoadwayFaces();
  ASSERT_NE(shape->_roadwayFaces.GetRef(), nullptr);
  EXPECT_NEAR(shape->_roadwayFaces->OriginX(), -0.004f, 1e-6f);
  EXPECT_NEAR(shape->_roadwayFaces->Size(), 4.008f, 1e-5f);

  AutoArray<RoadwayFace> out;
  shape->_roadwayFaces->Query(out, 2.9f, 0.4f, 3.0f, 0.5f);
  ASSERT_EQ(out.Size(), 2);
  // Face 2 of the stream lies in section 1, after the two faces of section 0.
  EXPECT_EQ(out[0]._faceIndex + out[1]._faceIndex, 1 + 2);
  for (const RoadwayFace &face : out)
  {
    EXPECT_EQ(face._sectionIndex, face._faceIndex == 1 ? 0 : 1);
    EXPECT_EQ(face._faceOffset, 10 * face._faceIndex);
  }

  // A roadway level without sections inserts nothing.
  Ref<RoadwayFaces> previous = shape->_roadwayFaces;
  roadway->SetSections(nullptr, 0);
  shape->InitRoadwayFaces();
  EXPECT_NE(shape->_roadwayFaces, previous);
  out.Resize(0);
  shape->_roadwayFaces->Query(out, -1, -1, 5, 5);
  EXPECT_EQ(out.Size(), 0);
}

} // namespace RoadwayFacesTestFile
