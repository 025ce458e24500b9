// Sub-skeletons: the heaviest four weights per vertex, discrete skeletons, sections split to
// the bone limit, shared windows, vertices duplicated between windows, bones a byte cannot
// name.
#include "animation/Skeleton.h"
#include "config/ParamFile.h"
#include "shapes/LODShape.h"
#include "shapes/Shape.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "tests/support/ShapeBuilder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace ShapeSubSkeletonsTestFile
{

// A skeleton source of n bones named b0 .. b(n-1): roots, or with chain each the child of
// the one before.
Ref<SkeletonSource> Bones(int32_t n, bool discrete = false, bool chain = false)
{
  std::string text = "class CfgSkeletons { class test { skeletonInherit = \"\"; isDiscrete = ";
  text += discrete ? "1" : "0";
  text += "; skeletonBones[] = {";
  for (int32_t i = 0; i < n; i++)
    text += std::string(i ? "," : "") + "\"b" + std::to_string(i) + "\",\"" +
            (chain && i ? "b" + std::to_string(i - 1) : std::string()) + "\"";
  text += "}; }; };";
  ParamFile config;
  EXPECT_EQ(ParseConfigText(config, text), 0);
  return new SkeletonSource((config >> "CfgSkeletons").GetEntry(), InternedString("test"));
}

// Adds a bone selection bN of the vertices with their weights.
void BoneSelection(Shape &level, int32_t bone, std::vector<NamedSelection::PointEntry> points)
{
  std::string name = "b" + std::to_string(bone);
  level.AddNamedSel(NamedSelection(name.c_str(), points.data(), int32_t(points.size()), nullptr, 0));
}

std::vector<std::pair<int32_t, int32_t>> Pairs(const VertexBoneRefs &r)
{
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (int32_t i = 0; i < r._count; i++)
    pairs.push_back({r._refs[i]._bone, r._refs[i]._weight});
  return pairs;
}

TEST(ShapeSubSkeletons, HeaviestFourWeightsAndDiscreteSkeletons)
{
  Shape level;
  ShapeBuilderTriangles(level, 1);
  int32_t weights[5] = {50, 10, 80, 60, 70};
  for (int32_t b = 0; b < 5; b++)
    BoneSelection(level, b, {{0, uint8_t(weights[b])}, {1, 255}});
  BoneSelection(level, 6, {{1, 255}});
  Ref<SkeletonSource> source = Bones(7);
  AutoArray<VertexBoneRefs> refs;
  level.BuildVertexBoneRefs(*source, refs);
  ASSERT_EQ(refs.Size(), level.NVertex());
  // Walked from the last bone: 4, 3, 2, 1; bone 0 (50) replaces the lightest (bone 1, 10).
  EXPECT_EQ(Pairs(refs[0]), (std::vector<std::pair<int32_t, int32_t>>{{4, 69}, {3, 59}, {2, 78}, {0, 49}}));
  EXPECT_EQ(refs[2]._count, 0);
  EXPECT_EQ(level.GetLevelByte(), 0);

  Ref<SkeletonSource> discrete = Bones(7, true);
  level.BuildVertexBoneRefs(*discrete, refs);
  EXPECT_EQ(Pairs(refs[0]), (std::vector<std::pair<int32_t, int32_t>>{{4, 255}}));
  EXPECT_EQ(Pairs(refs[1]), (std::vector<std::pair<int32_t, int32_t>>{{6, 255}}));
  EXPECT_EQ(level.GetLevelByte(), 1);
}

TEST(ShapeSubSkeletons, BoneABytesCannotNameIsLeftOut)
{
  CaptureAppFrame frame;
  Shape level;
  ShapeBuilderTriangles(level, 1);
  BoneSelection(level, 0, {{0, 100}});
  BoneSelection(level, 256, {{0, 100}});
  Ref<SkeletonSource> source = Bones(257, false, true);
  frame.Clear();
  AutoArray<VertexBoneRefs> refs;
  level.BuildVertexBoneRefs(*source, refs);
  EXPECT_EQ(Pairs(refs[0]), (std::vector<std::pair<int32_t, int32_t>>{{0, 255}}));
  EXPECT_EQ(frame.Reports(), std::vector<std::string>{"SubSkeletonIndex: 256"});
  EXPECT_EQ(frame.Logs(), std::vector<std::string>{"Error: SubSkeletonIndex out of bounds"});
}

TEST(ShapeSubSkeletons, SixtyBonesSplitToTheLimit)
{
  Shape level;
  ShapeBuilderTriangles(level, 60);
  // Triangle i moves with bone i alone: its third vertex (i + 2) is only in bone i.
  for (int32_t b = 0; b < 60; b++)
    BoneSelection(level, b, {{int16_t(b + 2), 255}});
  Ref<SkeletonSource> source = Bones(60);
  level.BuildSubSkeletons(*source, false, 55, "m", 1);
  ASSERT_GE(level.NSections(), 2);
  const FaceData *data = level.Faces().GetData();
  for (int32_t s = 0; s < level.NSections(); s++)
  {
    const ShapeSection &section = level.GetSection(s);
    EXPECT_LE(section._bonesCount, 55) << s;
    EXPECT_LE(section._minBoneIndex + section._bonesCount, level._subSkeletonToSkeleton.Size()) << s;
    // Every vertex of the section names a bone inside the section's window, standing for
    // the skeleton bone of its selection.
    for (int32_t offset = section._beg; offset < section._end; offset = data->NextFace(offset))
    {
      int32_t v = data->FaceVertex(offset, 2);
      int32_t original = int32_t(level.Pos(v).x * 2 + 0.5f); // the strip's vertex i lies at x = i / 2
      const VertexBoneRefs &r = level.GetData()->_boneRefs[v];
      ASSERT_EQ(r._count, 1);
      int32_t sub = r._refs[0]._bone;
      EXPECT_GE(sub, section._minBoneIndex);
      EXPECT_LT(sub, section._minBoneIndex + section._bonesCount);
      EXPECT_EQ(level._subSkeletonToSkeleton[sub], original - 2);
    }
  }
  EXPECT_EQ(level.GetSection(level.NSections() - 1)._end, data->Length());
}

TEST(ShapeSubSkeletons, SharedWindowsAndVerticesDuplicatedOnce)
{
  // Limit 2. Section A: vertices 0 (b0), 1 (b1), 2 (b0). Section C uses only b0 and
  // shares A's window, taking A's count. Section B: two faces over vertices 2, 3 (b2) and
  // 4 (b0); it fits no window with A's bones, so vertex 2 is seen through two windows and
  // gets one duplicate. Vertex 5 lies in no face.
  Shape level;
  ShapeFixtureBuild(level,
                    {Vector3P(0, 0, 0), Vector3P(1, 0, 0), Vector3P(0, 1, 0), Vector3P(1, 1, 0),
                     Vector3P(2, 1, 0), Vector3P(5, 5, 5)},
                    {{0, 1, 2}, {0, 2, 0}, {2, 3, 4}, {4, 3, 2}});
  // Three sections: A = face 0, C = face 1, B = faces 2 and 3.
  ShapeSection sections[3] = {level.GetSection(0), level.GetSection(1), level.GetSection(2)};
  sections[2]._end = level.GetSection(3)._end;
  level.SetSections(sections, 3);
  BoneSelection(level, 0, {{0, 255}, {2, 255}, {4, 255}});
  BoneSelection(level, 1, {{1, 255}, {5, 255}});
  BoneSelection(level, 2, {{3, 255}});
  Ref<SkeletonSource> source = Bones(3);
  level.BuildSubSkeletons(*source, false, 2, "m", 1);

  ASSERT_EQ(level.NSections(), 3);
  EXPECT_EQ(level.GetSection(0)._minBoneIndex, 0);
  EXPECT_EQ(level.GetSection(0)._bonesCount, 2);
  EXPECT_EQ(level.GetSection(1)._minBoneIndex, 0);
  EXPECT_EQ(level.GetSection(1)._bonesCount, 2); // the window's larger count
  EXPECT_NE(level.GetSection(2)._minBoneIndex, 0);
  EXPECT_EQ(level.NVertex(), 7); // one duplicate
  const FaceData *data = level.Faces().GetData();
  int32_t b = level.GetSection(2)._beg;
  EXPECT_EQ(data->FaceVertex(b, 0), 6);
  EXPECT_EQ(data->FaceVertex(data->NextFace(b), 2), 6);
  EXPECT_TRUE((level.Pos(6) - level.Pos(2)).SquareSize() == 0);
  const AutoArray<VertexBoneRefs> &refs = level.GetData()->_boneRefs;
  ASSERT_EQ(refs.Size(), 7);
  EXPECT_EQ(level._subSkeletonToSkeleton[refs[2]._refs[0]._bone], 0);
  EXPECT_EQ(level._subSkeletonToSkeleton[refs[6]._refs[0]._bone], 0);
  EXPECT_NE(refs[2]._refs[0]._bone, refs[6]._refs[0]._bone);
  EXPECT_EQ(refs[5]._refs[0]._bone, level._skeletonToSubSkeleton[1][0]); // in no face
  EXPECT_TRUE(level.CheckCounts());
}

TEST(ShapeSubSkeletons, SkeletonNameAndBonesOfTheShape)
{
  Ref<LODShape> shape(new LODShape());
  EXPECT_STREQ(shape->GetSkeletonName().Text(), "");
  EXPECT_EQ(shape->LoadSkeleton(), nullptr);
  EXPECT_EQ(shape->FindBone(InternedString("b1")), -1);
  shape->UnloadSkeleton();
  shape->_skeletonSource = Bones(3);
  EXPECT_STREQ(shape->GetSkeletonName().Text(), "test");
}

} // namespace ShapeSubSkeletonsTestFile
