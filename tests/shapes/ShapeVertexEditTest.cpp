// Vertex editing: vertices between two others, duplicates with their memberships, unshared
// corners, the reordering by hints, neighbour records; keyframe phases.
#include "animation/AnimationContext.h"
#include "shapes/Shape.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ShapeBuilder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace ShapeVertexEditTestFile
{

// Every face corner of the level, in stream order.
std::vector<int32_t> Corners(const Shape &level)
{
  std::vector<int32_t> corners;
  const FaceData *data = level.Faces().GetData();
  for (int32_t f = 0, offset = 0; f < level.NFaces(); f++, offset = data->NextFace(offset))
    for (int32_t k = 0; k < data->FaceSize(offset); k++)
      corners.push_back(data->FaceVertex(offset, k));
  return corners;
}

bool SameVector(const Vector3P &a, const Vector3P &b)
{
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

std::vector<int32_t> SelectionPoints(const NamedSelection &selection)
{
  std::vector<int32_t> points;
  for (int32_t i = 0; i < selection.Points().Size(); i++)
    points.push_back(selection.Points()[i]);
  return points;
}

TEST(ShapeVertexEdit, VertexBetweenReusesOrInterpolates)
{
  Shape level;
  level.EnsureData();
  UVPair inv = level.GetData()->SetUVRange({0, 0}, {1, 1});
  level.AddVertex(Vector3P(0, 0, 0), Vector3P(0, 1, 0), 0x10003f, inv, 0, 0);
  level.AddVertex(Vector3P(2, 4, 0), Vector3P(1, 0, 0), 0x30001f, inv, 1, 0.5f);
  VertexTableData &d = *level.GetData();
  d._st.Add(STPair{PackNormal10(Vector3P(1, 0, 0)), PackNormal10(Vector3P(0, 0, 1))});
  d._st.Add(STPair{PackNormal10(Vector3P(0, 1, 0)), PackNormal10(Vector3P(0, 0, 1))});
  d._vertexBytes.Add(10);
  d._vertexBytes.Add(21);

  // t = 0: vertex a itself, unless a new vertex is asked for.
  EXPECT_EQ(level.AddVertexBetween(0, 1, 0, false), 0);
  EXPECT_EQ(level.NVertex(), 2);
  EXPECT_EQ(level.AddVertexBetween(0, 1, 0, true), 2);
  EXPECT_EQ(level.NVertex(), 3);

  int32_t mid = level.AddVertexBetween(0, 1, 0.5f, false);
  ASSERT_EQ(mid, 3);
  EXPECT_TRUE(SameVector(level.Pos(mid), Vector3P(1, 2, 0)));
  Vector3P normal = UnpackNormal10(level.Norm(mid));
  EXPECT_NEAR(normal.x, 0.7071f, 0.01f);
  EXPECT_NEAR(normal.y, 0.7071f, 0.01f);
  EXPECT_NEAR(level.UV(0).GetU(mid), 0.5f, 1e-4f);
  EXPECT_NEAR(level.UV(0).GetV(mid), 0.25f, 1e-4f);
  EXPECT_EQ(level.Clip(mid), 0x10003f); // the hints both share, every plane bit
  ASSERT_EQ(d._st.Size(), 4);
  Vector3P s = UnpackNormal10(d._st[mid].s);
  EXPECT_NEAR(s.x, 0.5f, 0.01f); // interpolated, not normalised
  EXPECT_NEAR(s.y, 0.5f, 0.01f);
  ASSERT_EQ(d._vertexBytes.Size(), 4);
  EXPECT_EQ(d._vertexBytes[mid], 16); // 15.5 rounded to even
  EXPECT_TRUE(level.CheckCounts());
  EXPECT_EQ(level.AddVertexBetween(0, 9, 0.5f, false), -1);
}

TEST(ShapeVertexEdit, UnsharedCubeHasAVertexPerCorner)
{
  Shape level;
  ShapeFixtureBox(level, Vector3P(0, 0, 0), Vector3P(1, 1, 1), "box");
  level._vertexToPoint.Resize(8);
  for (int32_t i = 0; i < 8; i++)
    level._vertexToPoint[i] = uint16_t(i);
  KeyframePhase phase;
  for (int32_t i = 0; i < 8; i++)
    phase._points.Add(Vector3P(float(i), 0, 0));
  level._keyframes.Add(phase);
  level.GetData()->_boneRefs.Resize(8);

  level.UnshareVertices();
  EXPECT_EQ(level.NVertex(), 24);
  std::vector<int32_t> corners = Corners(level);
  EXPECT_EQ(corners.size(), 24u);
  EXPECT_EQ(std::set<int32_t>(corners.begin(), corners.end()).size(), 24u);
  // Every duplicate keeps its original's position, point, keyframe position and selection.
  for (int32_t v = 8; v < 24; v++)
  {
    int32_t point = level._vertexToPoint[v];
    ASSERT_LT(point, 8);
    EXPECT_TRUE(SameVector(level.Pos(v), level.Pos(point))) << v;
    EXPECT_TRUE(SameVector(level._keyframes[0]._points[v], Vector3P(float(point), 0, 0))) << v;
  }
  EXPECT_EQ(level._namedSelections[0].Points().Size(), 24);
  EXPECT_TRUE(level.CheckCounts());
}

TEST(ShapeVertexEdit, DuplicateCopiesBothUVSetsAndWeights)
{
  Shape level;
  level.EnsureData();
  UVPair inv = level.GetData()->SetUVRange({0, 0}, {1, 1});
  UVPair inv1 = level.GetData()->SetUVRange({0, 0}, {4, 4}, 1);
  level.AddVertex(Vector3P(0, 0, 0), Vector3P(0, 1, 0), 0x3f, inv, 0.25f, 0.75f);
  level.AddVertex(Vector3P(1, 0, 0), Vector3P(0, 1, 0), 0x3f, inv, 0.5f, 0.5f);
  level.GetData()->_uv[1].Add(inv1, 3, 1);
  level.GetData()->_uv[1].Add(inv1, 2, 2);
  NamedSelection::PointEntry points[2] = {{0, 40}, {1, 90}};
  level.AddNamedSel(NamedSelection("arm", points, 2, nullptr, 0));
  int32_t w = level.DuplicateVertex(1);
  ASSERT_EQ(w, 2);
  EXPECT_EQ(level.UV(0).Pairs()[2], level.UV(0).Pairs()[1]);
  EXPECT_EQ(level.UV(1).Pairs()[2], level.UV(1).Pairs()[1]);
  EXPECT_EQ(level.Norm(2), level.Norm(1));
  const IndexSelection &arm = level._namedSelections[0].Points();
  ASSERT_EQ(arm.Size(), 3);
  EXPECT_EQ(arm.Weight(arm.Find(2)), 90);
  EXPECT_EQ(level.DuplicateVertex(7), -1);
}

TEST(ShapeVertexEdit, SortByHintsRenumbersEverything)
{
  // Four vertices: hint classes and points out of order; faces, selection, maps and a
  // keyframe phase must follow the vertices.
  Shape level;
  level.EnsureData();
  UVPair inv = level.GetData()->SetUVRange({0, 0}, {1, 1});
  struct Vertex
  {
    int32_t clip;
    uint16_t point;
  } vertices[] = {{0x20000, 1}, {0x10000, 2}, {0x20000, 0}, {0x10000, 1}};
  for (int32_t i = 0; i < 4; i++)
  {
    level.AddVertex(Vector3P(float(i), 0, 0), Vector3P(0, 1, 0), vertices[i].clip | 0x3f, inv, 0, 0);
    level._vertexToPoint.Add(vertices[i].point);
  }
  level._pointToVertex.Add(2);
  level._pointToVertex.Add(0);
  level._pointToVertex.Add(1);
  uint16_t face[3] = {0, 1, 2};
  level.Faces().AddFace(face, 3);
  level.Faces().AddSectionNoMerge(ShapeSection());
  NamedSelection::PointEntry points[2] = {{0, 255}, {1, 255}};
  level.AddNamedSel(NamedSelection("sel", points, 2, nullptr, 0));
  KeyframePhase phase;
  for (int32_t i = 0; i < 4; i++)
    phase._points.Add(Vector3P(0, float(i), 0));
  level._keyframes.Add(phase);

  level.SortVerticesByHints();
  // New order: (0x10000, 1) = old 3, (0x10000, 2) = old 1, (0x20000, 0) = old 2,
  // (0x20000, 1) = old 0.
  int32_t oldOf[4] = {3, 1, 2, 0};
  int32_t newOf[4] = {3, 1, 2, 0};
  for (int32_t i = 0; i < 4; i++)
  {
    EXPECT_EQ(level.Pos(i).x, float(oldOf[i])) << i;
    EXPECT_EQ(level._vertexToPoint[i], vertices[oldOf[i]].point) << i;
    EXPECT_EQ(level._keyframes[0]._points[i].y, float(oldOf[i])) << i;
  }
  EXPECT_EQ(Corners(level), (std::vector<int32_t>{newOf[0], newOf[1], newOf[2]}));
  EXPECT_EQ(SelectionPoints(level._namedSelections[0]), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(level._pointToVertex[0], newOf[2]);
  EXPECT_EQ(level._pointToVertex[1], newOf[0]);

  // Without a vertex-to-point map nothing moves.
  Shape plain;
  ShapeBuilderTriangles(plain, 2);
  std::vector<int32_t> before = Corners(plain);
  plain.SortVerticesByHints();
  EXPECT_EQ(Corners(plain), before);
}

TEST(ShapeVertexEdit, NeighboursAndDegeneratedFacesReportedOnce)
{
  CaptureAppFrame frame;
  Shape level;
  // A triangle 0 1 2; a face 3 4 5 whose 4 sits on 3; vertex 6 in no face.
  ShapeFixtureBuild(level,
                    {Vector3P(0, 0, 0), Vector3P(1, 0, 0), Vector3P(0, 1, 0), Vector3P(5, 0, 0),
                     Vector3P(5, 0, 0), Vector3P(6, 1, 0), Vector3P(9, 9, 9)},
                    {{0, 1, 2}, {3, 4, 5}});
  AutoArray<VertexBoneRefs> refs;
  refs.Resize(7);
  for (int32_t i = 0; i < 7; i++)
  {
    refs[i]._count = 1;
    refs[i]._refs[0]._bone = uint8_t(i);
  }
  AutoArray<VertexNeighbourInfo> out;
  level.BuildVertexNeighbours(refs, out, "barn", 1.0f);
  ASSERT_EQ(out.Size(), 7);
  EXPECT_EQ(out[0]._posA, 1);
  EXPECT_EQ(out[0]._posB, 2);
  EXPECT_EQ(out[0]._rtwA._refs[0]._bone, 1);
  EXPECT_EQ(out[2]._posA, 0);
  EXPECT_EQ(out[2]._posB, 1);
  for (int32_t v : {3, 4, 5, 6})
    EXPECT_TRUE(out[v]._posA == 0 && out[v]._posB == 0) << v;
  ASSERT_EQ(frame.Reports().size(), 1u);
  EXPECT_EQ(frame.Reports()[0].rfind("Warning: Degenerated faces found in model barn:", 0), 0u);

  // A proxy level records nothing.
  frame.Clear();
  level.SetSpecial(SpecialProxyFace);
  level.BuildVertexNeighbours(refs, out, "barn", 1.0f);
  EXPECT_EQ(out[0]._posA, 0);
  EXPECT_EQ(frame.Reports().size(), 1u);
}

TEST(ShapeVertexEdit, KeyframeWindows)
{
  struct Case
  {
    std::vector<float> times;
    float x, w;
    int32_t before, after;
    float factor;
  } cases[] = {
      {{0, 1}, 0.25f, -1, 0, 1, 0.25f},     {{0, 1}, 1.5f, -1, 1, 1, 1},
      {{0, 0.5f, 1}, 0.75f, 0, 1, 0, 0.5f}, // the phase at 1 lies outside the window
      {{0, 0.5f, 1}, 0.25f, 0, 0, 1, 0.5f}, {{2, 3}, 0.5f, 5, 0, 0, 1}, // no phase in the window
      {{0.5f}, 0.7f, -1, 0, 0, 1},                                      // one phase
      {{0, 1, 1}, 1.5f, -1, 1, 2, 0},                                   // two phases of one time
  };
  for (const Case &c : cases)
  {
    Shape level;
    for (float t : c.times)
    {
      KeyframePhase phase;
      phase._time = t;
      level._keyframes.Add(phase);
    }
    Shape::KeyframePair pair = level.FindKeyframes(c.x, c.w);
    EXPECT_EQ(pair._before, c.before) << c.x << " " << c.w;
    EXPECT_EQ(pair._after, c.after) << c.x << " " << c.w;
    EXPECT_FLOAT_EQ(pair._factor, c.factor) << c.x << " " << c.w;
  }
}

TEST(ShapeVertexEdit, InsertAndAnimateKeyframes)
{
  Shape level;
  ShapeBuilderTriangles(level, 1);
  for (float t : {0.5f, 0.0f, 1.0f, 0.5f})
  {
    KeyframePhase phase;
    phase._time = t;
    for (int32_t i = 0; i < level.NVertex(); i++)
      phase._points.Add(Vector3P(float(i), t * 10, float(level._keyframes.Size())));
    level.InsertKeyframe(phase);
  }
  ASSERT_EQ(level._keyframes.Size(), 4);
  float times[4] = {0, 0.5f, 0.5f, 1};
  float order[4] = {1, 0, 3, 2}; // the second phase of time 0.5 goes after the first
  for (int32_t i = 0; i < 4; i++)
  {
    EXPECT_EQ(level._keyframes[i]._time, times[i]);
    EXPECT_EQ(level._keyframes[i]._points[0].z, order[i]);
  }

  AnimationContext context;
  level.AnimateKeyframes(context, 0.25f, -1);
  ASSERT_EQ(context.NVertices(), level.NVertex());
  for (int32_t i = 0; i < level.NVertex(); i++)
    EXPECT_TRUE(SameVector(context.GetPos(i), Vector3P(float(i), 2.5f, 0.5f))) << i;
}

} // namespace ShapeVertexEditTestFile
