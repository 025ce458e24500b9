// Convex components: building them from "component" selections, the roles of the geometry
// levels, the ground and occluder preparation, and the shape-wide queries that use them
// (inside tests, components of a selection, memory points, properties, shadows).
#include "shapes/LODShape.h"
#include "shapes/TimeBudget.h"
#include "tests/support/ShapeBuilder.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ConvexComponentTestFile
{

// Whether two vectors are equal, with both printed when not.
testing::AssertionResult SameVector(const Vector3P &a, const Vector3P &b)
{
  if (a.x == b.x && a.y == b.y && a.z == b.z)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") != (" << b.x << ", " << b.y
                                     << ", " << b.z << ")";
}

constexpr float Geometry = 1e13f, Memory = 1e15f, ViewGeometry = 6e15f, FireGeometry = 7e15f;

// A named shape with empty levels of the resolutions given.
Ref<LODShape> MakeShape(std::initializer_list<float> resolutions)
{
  Ref<LODShape> shape(new LODShape());
  shape->SetName(RefString("test.p3d"));
  for (float r : resolutions)
    shape->AddLevel(new Shape(), r);
  shape->UpdateSpecialLevels();
  return shape;
}

// Adds a selection of one vertex (a memory point) to level.
void AddPoint(Shape &level, const char *name, const Vector3P &position)
{
  int32_t index = level.AddVertex(position, Vector3P(0, 1, 0), 0, UVPair{1, 1}, 0, 0);
  NamedSelection::PointEntry point{int16_t(index), 255};
  level.AddNamedSel(NamedSelection(name, &point, 1, nullptr, 0));
}

TEST(ConvexComponent, BuiltFromComponentSelections)
{
  CaptureAppFrame frame;
  for (bool managed : {false, true})
  {
    frame.Clear();
    Ref<LODShape> shape = MakeShape({Geometry});
    shape->_levelsManaged = managed;
    Shape &level = *shape->Level(0);
    ShapeFixtureBox(level, {-1, -1, -1}, {1, 1, 1}, "Component7");
    ShapeFixtureBox(level, {3, 0, 0}, {4, 1, 1}, "component12", 4);
    ShapeFixtureBox(level, {6, 0, 0}, {7, 1, 1}, "component3", 2);
    ShapeFixtureBox(level, {9, 0, 0}, {10, 1, 1}, "component05a");
    ShapeFixtureBox(level, {12, 0, 0}, {13, 1, 1}, "component");
    ShapeFixtureBox(level, {15, 0, 0}, {16, 1, 1}, "wheel");
    level.CalculateMinMax();
    shape->InitConvexComponents();

    const ConvexComponents &list = *shape->GetConvexComponents(0);
    ASSERT_EQ(list.Size(), 4);
    EXPECT_TRUE(list._boundsValid);
    const int32_t numbers[] = {7, 12, 5, 0};
    for (int32_t i = 0; i < 4; i++)
      EXPECT_EQ(list[i].GetNumber(), numbers[i]);
    EXPECT_EQ(list.FindByNumber(12), 1);
    EXPECT_EQ(list.FindByNumber(3), -1);
    EXPECT_STREQ(list[0].GetName().Text(), "component7");
    EXPECT_TRUE(SameVector(list[0].Min(), Vector3P(-1, -1, -1)));
    EXPECT_TRUE(SameVector(list[0].Max(), Vector3P(1, 1, 1)));
    EXPECT_TRUE(SameVector(list[0].Center(), Vector3P(0, 0, 0)));
    EXPECT_NEAR(list[0].Radius(), 1.7320508f, 1e-5f);
    EXPECT_EQ(list[1].Faces().Size(), 4);
    EXPECT_EQ(list[0].MemoryUsed(), 2 * 8 + 4 * 6);
    EXPECT_EQ(frame.Reports(), (std::vector<std::string>{"Strange convex component component3 in test.p3d:geometry"}));

    // Bank-managed levels lose the selections that became components; a second build
    // from the level then finds none.
    EXPECT_EQ(level._namedSelections.Size(), managed ? 2 : 6);
    Ref<ConvexComponents> again(new ConvexComponents());
    shape->BuildConvexComponents(*again, level);
    EXPECT_EQ(again->Size(), managed ? 0 : 4);
  }
}

TEST(ConvexComponent, GeometryRolesShareLists)
{
  struct Case
  {
    const char *_name;
    std::vector<float> _resolutions;
    const char *_viewProperty; // "viewgeometry" of the geometry level, or null
    bool _viewIsGeometry, _fireIsGeometry, _fireIsView;
  } cases[] = {
      {"geometry only", {1, Geometry}, nullptr, true, true, true},
      {"view geometry by property", {1, Geometry, ViewGeometry}, "1", true, false, false},
      {"property 0 keeps the view level", {1, Geometry, ViewGeometry}, "0", false, false, true},
      {"fire falls back to view", {1, Geometry, ViewGeometry}, nullptr, false, false, true},
      {"all three", {1, Geometry, FireGeometry, ViewGeometry}, nullptr, false, false, false},
  };
  for (const Case &c : cases)
  {
    Ref<LODShape> shape(new LODShape());
    for (float r : c._resolutions)
    {
      Ref<Shape> level(new Shape());
      ShapeFixtureBox(*level, {-1, -1, -1}, {1, 1, 1}, "component1");
      level->CalculateMinMax();
      if (c._viewProperty && r == Geometry)
        level->AddProperty(InternedString("viewgeometry"), InternedString(c._viewProperty));
      shape->AddLevel(level.GetRef(), r);
    }
    shape->UpdateSpecialLevels();
    shape->InitConvexComponents();
    const ConvexComponents *geometry = shape->_geomComponents.GetRef();
    EXPECT_EQ(shape->_viewComponents.GetRef() == geometry, c._viewIsGeometry) << c._name;
    EXPECT_EQ(shape->_fireComponents.GetRef() == geometry, c._fireIsGeometry) << c._name;
    EXPECT_EQ(shape->_fireComponents == shape->_viewComponents, c._fireIsView) << c._name;
    EXPECT_EQ(shape->_viewComponents->Size(), 1) << c._name;
    EXPECT_EQ(shape->GetConvexComponents(0), nullptr) << c._name; // a visual level
    EXPECT_EQ(shape->GetConvexComponents(1), geometry) << c._name;
    EXPECT_EQ(shape->Level(1)->Special() & 0x280100, 0x280100) << c._name;
    EXPECT_EQ(shape->Level(0)->Special(), 0) << c._name;
    EXPECT_TRUE(SameVector(shape->_geometryCenter, Vector3P())) << c._name;
    EXPECT_NEAR(shape->_geometrySphere, 1.7320508f, 1e-5f) << c._name;
  }
}

TEST(ConvexComponent, CentreWithoutGeometryAndAimingPoint)
{
  CaptureAppFrame frame;
  for (bool zamerny : {false, true})
  {
    Ref<LODShape> shape = MakeShape({1, Memory});
    shape->_boundingSphere = 7;
    shape->_boundingCenter = Vector3P(1, 2, 3);
    AddPoint(*shape->Level(1), zamerny ? "zamerny" : "other", Vector3P(0, 4, 0));
    shape->InitConvexComponents();
    EXPECT_EQ(shape->_geometrySphere, 7.0f);
    EXPECT_TRUE(SameVector(shape->_geometryCenter, Vector3P(1, 2, 3)));
    EXPECT_TRUE(SameVector(shape->_aimingCenter, zamerny ? Vector3P(0, 4, 0) : Vector3P(1, 2, 3)));
    EXPECT_EQ(shape->_viewPilotComponents.GetRef(), nullptr);
  }
  EXPECT_TRUE(frame.Logs().empty());
}

// Base A reaches from below the ground line (y 0) to above it; B rests on it with its
// bottom inside A; C floats. B comes first in the list, so it settles only in a second pass.
Ref<LODShape> StackedBoxes(float resolution)
{
  Ref<LODShape> shape = MakeShape({resolution});
  Shape &level = *shape->Level(0);
  ShapeFixtureBox(level, {-1, 0.5f, -1}, {1, 2, 1}, "component1");  // B
  ShapeFixtureBox(level, {-2, -1, -2}, {2, 1, 2}, "component2");     // A
  ShapeFixtureBox(level, {5, 5, 5}, {6, 6, 6}, "component3");        // C
  ShapeFixtureBox(level, {10, -1, 10}, {10.2f, 0.2f, 10.2f}, "component4"); // small, settles
  level.CalculateMinMax();
  return shape;
}

TEST(ConvexComponent, GroundPreparationLowersRestingComponents)
{
  Ref<LODShape> shape = StackedBoxes(Geometry);
  shape->InitConvexComponents();
  const ConvexComponents &list = *shape->_geomComponents;
  // B's bottom moved to half a metre below the ground line, and B was recalculated.
  EXPECT_TRUE(SameVector(list[0].Min(), Vector3P(-1, -0.5f, -1)));
  EXPECT_TRUE(SameVector(list[0].Max(), Vector3P(1, 2, 1)));
  EXPECT_TRUE(SameVector(list[1].Min(), Vector3P(-2, -1, -2)));
  EXPECT_TRUE(SameVector(list[2].Min(), Vector3P(5, 5, 5))); // never settled: unchanged
  EXPECT_TRUE(shape->_occluderEdges.IsEmpty());
}

TEST(ConvexComponent, OccluderEdgesHeaviestFirst)
{
  Ref<LODShape> shape = StackedBoxes(ViewGeometry);
  shape->_canOcclude = true;
  shape->InitConvexComponents();
  // A's four top edges weigh 16 x 1, B's 4 x 2; C never settles and D's are too light.
  const AutoArray<int32_t> &edges = shape->_occluderEdges;
  ASSERT_EQ(edges.Size(), 16);
  for (int32_t i = 0; i < 8; i += 2)
  {
    EXPECT_LT(edges[i], edges[i + 1]);
    EXPECT_GE(edges[i], 8) << "A's vertices first";
    EXPECT_LT(edges[i], 16);
  }
  for (int32_t i = 8; i < 16; i++)
    EXPECT_LT(edges[i], 8); // then B's
  EXPECT_TRUE(shape->_canOcclude);
  EXPECT_EQ(shape->Level(0)->Pos(0).y, 0.5f); // nothing moved

  // Light edges only: none kept, and the shape cannot occlude.
  Ref<LODShape> small = MakeShape({ViewGeometry});
  ShapeFixtureBox(*small->Level(0), {0, -1, 0}, {0.5f, 0.5f, 0.5f}, "component1");
  small->_canOcclude = true;
  small->InitConvexComponents();
  EXPECT_TRUE(small->_occluderEdges.IsEmpty());
  EXPECT_FALSE(small->_canOcclude);
}

TEST(ConvexComponent, InsideGeometryAndComponentsOfSelection)
{
  Ref<LODShape> shape = MakeShape({Geometry});
  Shape &level = *shape->Level(0);
  ShapeFixtureBox(level, {-1, -1, -1}, {1, 1, 1}, "component1");
  ShapeFixtureBox(level, {3, -1, -1}, {5, 1, 1}, "component2");
  // "hull" holds every vertex of both boxes, "hatch" four vertices of the second.
  NamedSelection::PointEntry all[16], hatch[4];
  for (int16_t i = 0; i < 16; i++)
    all[i] = {i, 255};
  for (int16_t i = 0; i < 4; i++)
    hatch[i] = {int16_t(8 + i), 255};
  level.AddNamedSel(NamedSelection("hull", all, 16, nullptr, 0));
  level.AddNamedSel(NamedSelection("hatch", hatch, 4, nullptr, 0));
  level.CalculateMinMax();
  shape->InitConvexComponents();

  struct
  {
    Vector3P _point;
    bool _inside;
  } points[] = {{{0, 0, 0}, true},   {{1, 0, 0}, true},  {{1.01f, 0, 0}, false}, {{4, 0.5f, -0.5f}, true},
                {{2, 0, 0}, false},  {{4, 2, 0}, false}, {{-1, -1, -1}, true}};
  for (const auto &p : points)
    EXPECT_EQ(shape->IsInsideGeometry(p._point), p._inside) << p._point.x << " " << p._point.y;
  // Segment tests use the same faces as bounding planes facing out.
  float t = -1;
  const ConvexComponent &first = (*shape->_geomComponents)[0];
  EXPECT_TRUE(first.IntersectSegment(Vector3P(-5, 0, 0), Vector3P(5, 0, 0), t));
  EXPECT_NEAR(t, 0.4f, 1e-6f);
  EXPECT_TRUE(first.IntersectSegment(Vector3P(0, 0, 0), Vector3P(0, 9, 0), t));
  EXPECT_EQ(t, 0.0f);
  EXPECT_FALSE(first.IntersectSegment(Vector3P(-5, 2, 0), Vector3P(5, 2, 0), t));
  // Moved vertices: the components' bounds are brought up to date first.
  for (int32_t v : {0, 2, 4, 6}) // the x = -1 face of the first box
    level.SetPos(v).x = -3;
  shape->_geomComponents->_boundsValid = false;
  level._facePlanesValid = false;
  EXPECT_TRUE(shape->IsInsideGeometry(Vector3P(-2, 0, 0)));
  EXPECT_EQ((*shape->_geomComponents)[0].Min().x, -3.0f);

  AutoArray<int32_t> out;
  out.Add(99);
  shape->ComponentsOfSelection(out, "hull");
  EXPECT_EQ(out.Size(), 2);
  shape->ComponentsOfSelection(out, "HATCH");
  ASSERT_EQ(out.Size(), 1);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out.MaxSize(), 1);
  shape->ComponentsOfSelection(out, "missing");
  EXPECT_EQ(out.Size(), 0);

  // Without a fire-geometry level (nor a geometry level to stand for it) nothing is found.
  Ref<LODShape> visual = MakeShape({1});
  visual->ComponentsOfSelection(out, "hull");
  EXPECT_EQ(out.Size(), 0);
  EXPECT_FALSE(visual->IsInsideGeometry(Vector3P()));
}

TEST(ConvexComponent, MemoryPointsAndProperties)
{
  CaptureAppFrame frame;
  // A memory level at index 0 counts as none for its points, not for HasMemoryPoint.
  Ref<LODShape> only = MakeShape({Memory});
  AddPoint(*only->Level(0), "gun", Vector3P(1, 2, 3));
  EXPECT_TRUE(SameVector(only->MemoryPoint("gun"), Vector3P()));
  EXPECT_TRUE(only->HasMemoryPoint("gun"));

  Ref<LODShape> shape = MakeShape({1, Memory, Geometry});
  Shape &memory = *shape->Level(1);
  AddPoint(memory, "gun", Vector3P(1, 2, 3));
  memory.AddNamedSel(NamedSelection("empty", nullptr, 0, nullptr, 0));
  EXPECT_TRUE(SameVector(shape->MemoryPoint("gun"), Vector3P(1, 2, 3)));
  EXPECT_TRUE(SameVector(shape->MemoryPoint("missing", "gun"), Vector3P(1, 2, 3)));
  EXPECT_TRUE(frame.Logs().empty());
  EXPECT_TRUE(SameVector(shape->MemoryPoint("empty", "gun"), Vector3P(1, 2, 3)));
  EXPECT_EQ(frame.Logs(), (std::vector<std::string>{"No point in selection empty."}));
  EXPECT_TRUE(SameVector(shape->MemoryPoint("missing"), Vector3P()));
  EXPECT_FALSE(shape->HasMemoryPoint("missing"));

  // The geometry level answers alone, even when it lacks the property.
  InternedString armor("armor");
  shape->Level(0)->AddProperty(armor, InternedString("50"));
  EXPECT_STREQ(shape->PropertyValueInterned(armor), "");
  shape->Level(2)->AddProperty(armor, InternedString("70"));
  EXPECT_STREQ(shape->PropertyValueInterned(armor), "70");
  Ref<LODShape> visual = MakeShape({1});
  visual->Level(0)->AddProperty(armor, InternedString("50"));
  EXPECT_STREQ(visual->PropertyValueInterned(armor), "50");
  Ref<LODShape> empty = MakeShape({});
  EXPECT_STREQ(empty->PropertyValueInterned(armor), "");
  EXPECT_EQ(frame.Reports(), (std::vector<std::string>{"test.p3d: No geometry and no visual shape"}));
}

TEST(ConvexComponent, ShadowAnswersWithoutShadowBuffers)
{
  for (bool volume : {false, true})
    for (bool visualShadow : {false, true})
    {
      Ref<LODShape> shape = volume ? MakeShape({1, 10000}) : MakeShape({1});
      shape->_visualShadow = visualShadow;
      for (int32_t mode : {0, 3})
      {
        EXPECT_EQ(shape->ShadowFromShadowVolume(mode), volume);
        EXPECT_EQ(shape->ShadowFromVisualLevels(mode), visualShadow);
      }
      // A shadow volume is prepared only while the frame's budget has time for category 0.
      GTimeBudget.Reset(0);
      EXPECT_EQ(shape->PrepareShadowVolumeForDrawing(false), !volume);
      GTimeBudget.Reset(0.05f);
      EXPECT_TRUE(shape->PrepareShadowVolumeForDrawing(false));
    }
  GTimeBudget.Reset(0);
  Ref<LODShape> shape = MakeShape({1});
  shape->MarkSpecial20();
  EXPECT_EQ(shape->_special, 0x20);
  EXPECT_EQ(shape->Level(0)->Special(), 0);
  EXPECT_TRUE(shape->SkeletonSourceFlag());
}

TEST(ConvexComponent, SkeletonUsesAndCentringMoves)
{
  Ref<LODShape> shape = MakeShape({1});
  shape->_skeletonSource = new SkeletonSource(InternedString("man"));
  EXPECT_FALSE(shape->SkeletonSourceFlag());
  Skeleton *skeleton = shape->LoadSkeleton();
  ASSERT_NE(skeleton, nullptr);
  EXPECT_EQ(shape->LoadSkeleton(), skeleton);
  shape->UnloadSkeleton();
  EXPECT_EQ(shape->_skeleton.GetRef(), skeleton);
  shape->UnloadSkeleton();
  EXPECT_EQ(shape->_skeleton.GetRef(), nullptr);
  shape->UnloadSkeleton(); // no use left: nothing
  EXPECT_EQ(shape->_skeletonUses, 0);

  // The centring moves subtract the offset from the vertices and keyframes, or from the
  // box and the proxies.
  Shape &level = *shape->Level(0);
  ShapeFixtureBox(level, {0, 0, 0}, {2, 2, 2});
  level.CalculateMinMax();
  KeyframePhase &phase = level._keyframes.Append();
  phase._points.Add(Vector3P(1, 1, 1));
  Ref<ProxyObject> proxy(new ProxyObject());
  proxy->_transform.SetPosition(Vector3P(1, 2, 3));
  level._proxies.Add(proxy);
  shape->MoveLevelVertices(0, Vector3P(1, 0, 0));
  EXPECT_TRUE(SameVector(level.Pos(0), Vector3P(-1, 0, 0)));
  EXPECT_TRUE(SameVector(phase._points[0], Vector3P(0, 1, 1)));
  EXPECT_TRUE(SameVector(level.Min(), Vector3P(0, 0, 0))); // the box stays
  shape->MoveLevelProxies(0, Vector3P(1, 0, 0));
  EXPECT_TRUE(SameVector(level.Min(), Vector3P(-1, 0, 0)));
  EXPECT_TRUE(SameVector(level.BCenter(), Vector3P(0, 1, 1)));
  EXPECT_TRUE(SameVector(proxy->_transform.Position(), Vector3P(0, 2, 3)));
}

} // namespace ConvexComponentTestFile
