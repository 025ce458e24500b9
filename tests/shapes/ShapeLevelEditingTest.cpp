// Level editing: merging levels through a transform, clearing, compacting and sections.
#include "shapes/LODShape.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ShapeBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace ShapeLevelEditingTestFile
{

// A unit cube whose texture coordinates span min..max (corner i gets min or max by bits).
Ref<Shape> UVCube(UVPair min, UVPair max)
{
  Ref<Shape> level(new Shape());
  ShapeFixtureBox(*level, Vector3P(0, 0, 0), Vector3P(1, 1, 1));
  VertexTableData &d = *level->GetData();
  UVPair inv = d.SetUVRange(min, max, 0);
  d._uv[0].Pairs().Expand();
  for (int32_t i = 0; i < level->NVertex(); i++)
    d._uv[0].Set(i, inv, i & 1 ? max.u : min.u, i & 2 ? max.v : min.v);
  level->GetSection(0)._special = 0x40;
  return level;
}

} // namespace ShapeLevelEditingTestFile

using namespace ShapeLevelEditingTestFile;

TEST(ShapeLevelEditing, MergeWithTheIdentityCopiesTheLevel)
{
  Ref<Shape> source = UVCube({0, 0}, {1, 1});
  Shape target;
  ASSERT_TRUE(target.Merge(*source, Matrix4P(M3Identity, Vector3P())));
  ASSERT_EQ(target.NVertex(), source->NVertex());
  for (int32_t i = 0; i < source->NVertex(); i++)
  {
    EXPECT_EQ(target.Pos(i).x, source->Pos(i).x);
    EXPECT_NEAR(target.UV(0).GetU(i), source->UV(0).GetU(i), 1e-4);
  }
  EXPECT_EQ(target.NFaces(), 6);
  ASSERT_EQ(target.Faces().StreamLength(), source->Faces().StreamLength());
  EXPECT_EQ(0, std::memcmp(target.Faces().GetData()->_stream.Data(), source->Faces().GetData()->_stream.Data(),
                           size_t(source->Faces().StreamLength())));
  ASSERT_EQ(target.NSections(), 1);
  EXPECT_EQ(target.GetSection(0)._special, 0x40);
  EXPECT_FALSE(target._vertexFormatValid);
}

TEST(ShapeLevelEditing, MergeTwoCubesTenMetresApart)
{
  Ref<Shape> first = UVCube({0, 0}, {1, 1}), second = UVCube({-1, 2}, {0.5f, 3});
  Shape target;
  ASSERT_TRUE(target.Merge(*first, Matrix4P(M3Identity, Vector3P())));
  // The second cube turned a quarter about y and moved 10 m along x.
  Matrix3P turn = M3Identity;
  turn.Set(0, 0, 0), turn.Set(0, 2, 1), turn.Set(2, 0, -1), turn.Set(2, 2, 0);
  ASSERT_TRUE(target.Merge(*second, Matrix4P(turn, Vector3P(10, 0, 0))));
  EXPECT_EQ(target.NVertex(), 16);
  EXPECT_EQ(target.NFaces(), 12);
  EXPECT_EQ(target.NSections(), 2);
  EXPECT_EQ(target.UV(0).Min().u, -1);
  EXPECT_EQ(target.UV(0).Min().v, 0);
  EXPECT_EQ(target.UV(0).Max().u, 1);
  EXPECT_EQ(target.UV(0).Max().v, 3);
  // The first cube's coordinates survive the wider range; the second's are its own.
  for (int32_t i = 0; i < 8; i++)
  {
    EXPECT_NEAR(target.UV(0).GetU(i), first->UV(0).GetU(i), 1e-4);
    EXPECT_NEAR(target.UV(0).GetU(8 + i), second->UV(0).GetU(i), 1e-4);
    EXPECT_NEAR(target.Pos(8 + i).x, 10 + second->Pos(i).z, 1e-6);
  }
  // The faces of the second cube name its own vertices.
  const FaceData *data = target.Faces().GetData();
  for (int32_t offset = target.GetSection(1)._beg; offset < target.GetSection(1)._end; offset = data->NextFace(offset))
    for (int32_t k = 0; k < data->FaceSize(offset); k++)
      EXPECT_GE(data->FaceVertex(offset, k), 8);
}

TEST(ShapeLevelEditing, MergeIntoSelectionsAndPastTheIndexLimit)
{
  CaptureAppFrame frame;
  Ref<Shape> source = UVCube({0, 0}, {1, 1});
  Shape target;
  ShapeFixtureBox(target, Vector3P(5, 0, 0), Vector3P(6, 1, 1), "box");
  ASSERT_TRUE(target.Merge(*source, Matrix4P(M3Identity, Vector3P())));
  std::vector<std::string> logs = frame.Logs();
  EXPECT_EQ(std::count(logs.begin(), logs.end(), "AddSection no longer supports selections"), 1);
  // The merged faces still lie in a section.
  ASSERT_EQ(target.NSections(), 2);
  EXPECT_EQ(target.GetSection(1)._end, target.Faces().StreamLength());

  Shape big;
  for (int32_t i = 0; i < 0xffff - 4; i++)
    big.AddVertex(Vector3P(float(i), 0, 0), Vector3P(0, 1, 0), 0x3f, UVPair{1, 1}, 0, 0);
  EXPECT_FALSE(big.Merge(*source, Matrix4P(M3Identity, Vector3P())));
  EXPECT_EQ(big.NVertex(), 0xffff - 4);
  EXPECT_EQ(big.NFaces(), 0);
}

TEST(ShapeLevelEditing, ClearKeepsProxiesAndAddSectionRefusesSelections)
{
  CaptureAppFrame frame;
  Ref<Shape> level = UVCube({0, 0}, {1, 1});
  level->_proxies.Add(Ref<ProxyObject>(new ProxyObject()));
  level->AddProperty(InternedString("a"), InternedString("b"));
  level->Compact();
  EXPECT_EQ(level->_properties.MaxSize(), 1);
  level->Clear();
  EXPECT_EQ(level->NFaces(), 0);
  EXPECT_EQ(level->NSections(), 0);
  EXPECT_FALSE(level->HasData());
  EXPECT_EQ(level->_properties.Size(), 0);
  EXPECT_EQ(level->_proxies.Size(), 1);

  Shape plain;
  ShapeSection section;
  section._special = 0x8;
  plain.AddSection(section);
  EXPECT_EQ(plain.NSections(), 1);
  Shape selected;
  ShapeFixtureBox(selected, Vector3P(0, 0, 0), Vector3P(1, 1, 1), "box");
  selected.AddSection(section);
  EXPECT_EQ(selected.NSections(), 1);
  std::vector<std::string> logs = frame.Logs();
  EXPECT_EQ(std::count(logs.begin(), logs.end(), "AddSection no longer supports selections"), 1);
}
