// Building a level face by face: closing faces into sections (also after sections copied
// over earlier faces), merging equal neighbouring sections, finishing the mesh, and merging
// another level clipped to a box.
#include "shapes/Shape.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

namespace ShapeMeshBuildingTestFile
{

// A level of n vertices along x and no faces.
Ref<Shape> Vertices(int32_t n)
{
  Ref<Shape> level(new Shape());
  for (int32_t i = 0; i < n; i++)
    level->AddVertex(Vector3P(float(i), 0, float(i % 2)), Vector3P(0, -1, 0), 0x1003f, UVPair{1, 1}, 0, 0);
  return level;
}

void Triangle(Shape &level, int32_t a)
{
  const uint16_t face[3] = {uint16_t(a), uint16_t(a + 1), uint16_t(a + 2)};
  level.Faces().AddFace(face, 3);
}

ShapeSection Props(int32_t special)
{
  ShapeSection section;
  section._special = special;
  return section;
}

TEST(ShapeMeshBuilding, SectionsCloseAfterTheFurthestEndAndMergeOnlyWhenContiguous)
{
  Ref<Shape> level = Vertices(6);
  Triangle(*level, 0);
  level->CloseSection(Props(1), false);
  Triangle(*level, 1);
  level->CloseSection(Props(1), false); // extends the first
  ASSERT_EQ(level->NSections(), 1);
  EXPECT_EQ(level->GetSection(0)._end, 16);
  level->CloseSection(Props(2), false); // no new faces: nothing
  EXPECT_EQ(level->NSections(), 1);
  Triangle(*level, 2);
  level->CloseSection(Props(1), true); // forced: a section of its own
  ASSERT_EQ(level->NSections(), 2);
  EXPECT_EQ(level->GetSection(1)._beg, 16);

  // Copies over earlier faces (the same faces with other properties) ...
  ShapeSection copy = level->GetSection(0);
  copy._special = 7;
  level->Faces().AppendSection(copy);
  // ... leave the new faces to begin after the furthest end, never inside the copy.
  Triangle(*level, 3);
  level->CloseSection(Props(7), false);
  ASSERT_EQ(level->NSections(), 4);
  EXPECT_EQ(level->GetSection(3)._beg, 24);
  EXPECT_EQ(level->GetSection(3)._end, 32);

  // Equal neighbours merge from the first given on, but only where they touch.
  level->MergeSectionsFrom(2);
  EXPECT_EQ(level->NSections(), 4); // [0, 16) and [24, 32) do not touch
  ShapeSection tail = level->GetSection(1);
  tail._special = 7;
  level->Faces().AppendSection(tail); // [16, 24): now [0, 16) [16, 24) [24, 32) touch
  ShapeSection moved = level->GetSection(3);
  level->GetSection(3) = level->GetSection(4);
  level->GetSection(4) = moved;
  level->MergeSectionsFrom(2);
  ASSERT_EQ(level->NSections(), 3);
  EXPECT_EQ(level->GetSection(2)._beg, 0);
  EXPECT_EQ(level->GetSection(2)._end, 32);
  // Sections before the first given take no part.
  EXPECT_EQ(level->GetSection(0)._end, 16);
}

TEST(ShapeMeshBuilding, FinishingSharesOneClipValueAndComputesTheBounds)
{
  Ref<Shape> level = Vertices(4);
  level->FinishMesh(63);
  EXPECT_TRUE(level->GetData()->_clip.IsCondensed());
  EXPECT_EQ(level->Clip(3), 63);
  EXPECT_FLOAT_EQ(level->Max().x, 3.0f);
  EXPECT_FLOAT_EQ(level->Min().z, 0.0f);
  EXPECT_FLOAT_EQ(level->Max().z, 1.0f);
}

TEST(ShapeMeshBuilding, MergingIntoABoxLeavesOutFacesWhollyOutside)
{
  CaptureAppFrame frame;
  Ref<Shape> source = Vertices(6);
  Triangle(*source, 0); // x 0 .. 2
  Triangle(*source, 3); // x 3 .. 5
  source->Faces().AddSectionNoMerge(Props(0));
  struct Case
  {
    float _minX, _maxX;
    int32_t _faces;
  };
  const Case cases[] = {{-10, 10, 2}, {-10, 2.5f, 1}, {2.1f, 2.9f, 0}, {2, 3, 2}, {5.5f, 9, 0}};
  for (const Case &c : cases)
  {
    Ref<Shape> target(new Shape());
    const Vector3P lo(c._minX, -1, -1), hi(c._maxX, 1, 2);
    ASSERT_TRUE(target->Merge(*source, Matrix4P(M3Identity, Vector3P()), &lo, &hi));
    EXPECT_EQ(target->NFaces(), c._faces) << c._minX << " " << c._maxX;
  }
  // A move puts the faces elsewhere before the test.
  Ref<Shape> target(new Shape());
  const Vector3P lo(100, -1, -1), hi(103, 1, 2);
  ASSERT_TRUE(target->Merge(*source, Matrix4P(M3Identity, Vector3P(100, 0, 0)), &lo, &hi));
  EXPECT_EQ(target->NFaces(), 2);
}

} // namespace ShapeMeshBuildingTestFile
