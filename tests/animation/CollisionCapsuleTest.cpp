#include "animation/CollisionCapsule.h"
#include "animation/AnimationContext.h"
#include "animation/Skeleton.h"
#include "config/ParamFile.h"
#include "shapes/LODShape.h"
#include "shapes/ShapeBank.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "tests/support/ShapeBuilder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace CollisionCapsuleTestFile
{

std::vector<std::string> VertexPattern(const Skeleton &skeleton)
{
  std::vector<std::string> names;
  for (const RefString &name : skeleton.GetCollisionVertexPattern())
    names.emplace_back(name.Text());
  return names;
}

std::vector<int32_t> ComponentPattern(const Skeleton &skeleton)
{
  const AutoArray<int32_t> &pattern = skeleton.GetCollisionComponentPattern();
  return std::vector<int32_t>(pattern.begin(), pattern.end());
}

TEST(CollisionPatterns, SetOnceBothAreRead)
{
  ParamFile config;
  ASSERT_EQ(ParseConfigText(config, R"(
    class NoVertices { collisionGeomCompPattern[] = {1, 2}; };
    class OnlyVertices { collisionVertexPattern[] = {"head"}; collisionGeomCompPattern[] = {}; };
    class First { collisionVertexPattern[] = {"head", "foot"}; collisionGeomCompPattern[] = {1, 3}; };
    class Second { collisionVertexPattern[] = {"hand"}; collisionGeomCompPattern[] = {7}; };
  )"),
            0);
  Skeleton skeleton;
  skeleton.LoadCollisionPatterns(*(config >> "NoVertices"));
  EXPECT_TRUE(VertexPattern(skeleton).empty());
  EXPECT_TRUE(ComponentPattern(skeleton).empty());
  // Only a vertex pattern: the next moves class is read again.
  skeleton.LoadCollisionPatterns(*(config >> "OnlyVertices"));
  EXPECT_EQ(VertexPattern(skeleton), (std::vector<std::string>{"head"}));
  skeleton.LoadCollisionPatterns(*(config >> "First"));
  EXPECT_EQ(VertexPattern(skeleton), (std::vector<std::string>{"head", "foot"}));
  EXPECT_EQ(ComponentPattern(skeleton), (std::vector<int32_t>{1, 3}));
  skeleton.LoadCollisionPatterns(*(config >> "Second"));
  EXPECT_EQ(VertexPattern(skeleton), (std::vector<std::string>{"head", "foot"}));
  EXPECT_EQ(ComponentPattern(skeleton), (std::vector<int32_t>{1, 3}));
}

// A capsule model: a geometry level holding a box (component01) and one-vertex selections.
void WriteCapsuleModel(const char *file)
{
  Ref<LODShape> shape(new LODShape());
  Ref<Shape> visual(new Shape()), geometry(new Shape());
  ShapeBuilderTriangles(*visual, 2);
  ShapeFixtureBox(*geometry, Vector3P(-1, 0, -1), Vector3P(1, 2, 1), "component01");
  NamedSelection::PointEntry first[] = {{0, 255}}, second[] = {{1, 255}}, third[] = {{2, 255}},
                             pair[] = {{3, 255}, {4, 255}};
  geometry->AddNamedSel(NamedSelection("head", first, 1, nullptr, 0));
  geometry->AddNamedSel(NamedSelection("foot", second, 1, nullptr, 0));
  geometry->AddNamedSel(NamedSelection("head", third, 1, nullptr, 0)); // the later one wins
  geometry->AddNamedSel(NamedSelection("tail", first, 1, nullptr, 0)); // not in the pattern
  geometry->AddNamedSel(NamedSelection("knee", pair, 2, nullptr, 0));  // two vertices: passed over
  shape->SetName(file);
  shape->AddLevel(visual.GetRef(), 1);
  shape->AddLevel(geometry.GetRef(), 1e13f);
  shape->FindSpecialLevels();
  shape->_boundingCenter = Vector3P(0.5f, 1, -2); // as if the model had been centred
  ASSERT_TRUE(shape->SaveBinarized(file));
}

bool Same(const Vector3P &a, const Vector3P &b)
{
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

TEST(CollisionCapsule, InitReadsPointsAndComponentFlags)
{
  TempFolder folder;
  CaptureAppFrame frame;
  GShapeBank(); // installs the model loader
  WriteCapsuleModel("capsule.p3d");
  // The expected points: the loaded level's vertices plus the centring offset.
  Ref<LODShapeWithShadow> loaded(new LODShapeWithShadow("capsule.p3d", false));
  ASSERT_TRUE(loaded->LoadFromFile("capsule.p3d", false));
  Shape *geometry = loaded->Level(loaded->_geometryLevel);
  ASSERT_NE(geometry, nullptr);
  Vector3P head = geometry->Pos(2) + loaded->_boundingCenter,
           foot = geometry->Pos(1) + loaded->_boundingCenter;
  EXPECT_TRUE(Same(loaded->_boundingCenter, Vector3P(0.5f, 1, -2)));
  frame.Clear();

  AutoArray<RefString> vertexPattern;
  for (const char *name : {"head", "foot", "knee", "head"})
    vertexPattern.Add(RefString(name));
  AutoArray<int32_t> componentPattern;
  componentPattern.Add(1);
  componentPattern.Add(2);
  Ref<CollisionCapsule> capsule(new CollisionCapsule(RefString("capsule.p3d")));
  ASSERT_TRUE(capsule->Init(vertexPattern, componentPattern));
  ASSERT_EQ(capsule->NPoints(), 4);
  EXPECT_TRUE(Same(capsule->GetPoint(0), head));
  EXPECT_TRUE(Same(capsule->GetPoint(1), foot));
  EXPECT_TRUE(Same(capsule->GetPoint(2), Vector3P()));
  EXPECT_TRUE(Same(capsule->GetPoint(3), Vector3P())); // a repeated name: only its first place
  ASSERT_EQ(capsule->NComponentFlags(), 2);
  EXPECT_TRUE(capsule->GetComponentFlag(0));
  EXPECT_FALSE(capsule->GetComponentFlag(1));
  EXPECT_EQ(frame.Reports(), (std::vector<std::string>{
                                 "Warning Message: Unknown selection tail in collision geometry pattern."}));

  // Initialised: answered without reading the model again.
  std::filesystem::remove("capsule.p3d");
  EXPECT_TRUE(capsule->Init(vertexPattern, componentPattern));

  // A model without geometry (here: missing) warns once and is not read again.
  frame.Clear();
  Ref<CollisionCapsule> missing(new CollisionCapsule(RefString("missing.p3d")));
  EXPECT_FALSE(missing->Init(vertexPattern, componentPattern));
  EXPECT_FALSE(missing->Init(vertexPattern, componentPattern));
  std::vector<std::string> reports = frame.Reports();
  EXPECT_EQ(std::count(reports.begin(), reports.end(),
                       "Warning Message: No geometry level found in collision shape missing.p3d"),
            1);
}

TEST(CollisionCapsule, ApplyWritesOnlyMappedEntries)
{
  TempFolder folder;
  CaptureAppFrame frame;
  GShapeBank();
  WriteCapsuleModel("capsule.p3d");
  AutoArray<RefString> vertexPattern;
  vertexPattern.Add(RefString("head"));
  vertexPattern.Add(RefString("foot"));
  AutoArray<int32_t> componentPattern;
  componentPattern.Add(1);
  componentPattern.Add(2);

  Ref<Shape> level(new Shape());
  ShapeFixtureBuild(*level, {Vector3P(0, 0, 0), Vector3P(1, 0, 0), Vector3P(2, 0, 0), Vector3P(3, 0, 0)}, {});
  AnimationContext context(3);
  Ref<CollisionCapsule> capsule(new CollisionCapsule(RefString("capsule.p3d")));
  AutoArray<int32_t> vertexMap, componentMap;
  vertexMap.Add(2);
  componentMap.Add(-1);
  componentMap.Add(1);

  // Not initialised: said once, nothing written.
  capsule->Apply(context, *level, vertexMap, componentMap);
  capsule->Apply(context, *level, vertexMap, componentMap);
  EXPECT_EQ(frame.Reports(), (std::vector<std::string>{"Collision capsule capsule.p3d not initialized."}));
  EXPECT_FALSE(context.VerticesCopied());

  ASSERT_TRUE(capsule->Init(vertexPattern, componentPattern));
  capsule->Apply(context, *level, vertexMap, componentMap);
  ASSERT_EQ(context.NVertices(), 4);
  EXPECT_TRUE(Same(context.GetPos(2), capsule->GetPoint(0)));
  EXPECT_TRUE(Same(context.GetPos(1), Vector3P(1, 0, 0)));
  EXPECT_TRUE(context.IsComponentEnabled(0));
  EXPECT_FALSE(context.IsComponentEnabled(1)); // flag of component pattern entry 1 (number 2) is off
  EXPECT_TRUE(context.IsComponentEnabled(2));

  // Maps longer than the capsule or naming what the level lacks are ignored.
  AutoArray<int32_t> longMap, badComponents;
  for (int32_t v : {-1, 400, 3, 0})
    longMap.Add(v);
  for (int32_t c : {7, -5, 2})
    badComponents.Add(c);
  capsule->Apply(context, *level, longMap, badComponents);
  EXPECT_TRUE(Same(context.GetPos(0), Vector3P(0, 0, 0)));
  EXPECT_TRUE(Same(context.GetPos(3), Vector3P(3, 0, 0)));
  EXPECT_TRUE(context.IsComponentEnabled(2));
}

} // namespace CollisionCapsuleTestFile
