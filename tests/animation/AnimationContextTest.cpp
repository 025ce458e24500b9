// Skinning a level into an object's context: rigid and blended paths with and without
// normals, damaged bone references, the skinned position of one vertex, the partial blend
// of a point by chosen bones, binding proxies to bones, and posing a level with one
// keyframe animation.
#include "animation/AnimationContext.h"
#include "animation/AnimationRT.h"
#include "animation/ActionMap.h"
#include "animation/Skeleton.h"
#include "config/ParamFile.h"
#include "shapes/Shape.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "tests/support/ShapeBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace AnimationContextTestFile
{

void ExpectNear(const Vector3P &actual, const Vector3P &expected, float tolerance = 1e-4f)
{
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

VertexBoneRefs Refs(std::initializer_list<std::pair<int, int>> pairs, int32_t count = -1)
{
  VertexBoneRefs refs;
  for (const auto &[bone, weight] : pairs)
  {
    refs._refs[refs._count]._bone = uint8_t(bone);
    refs._refs[refs._count]._weight = uint8_t(weight);
    refs._count++;
  }
  if (count >= 0)
    refs._count = count;
  return refs;
}

// Palette entry 0 moves by (10, 0, 0); entry 1 turns a quarter about z (x -> y, y -> -x).
BoneMatrices TwoBones()
{
  BoneMatrices m;
  m.Resize(2);
  m[0] = M4Identity;
  m[0].SetPosition(Vector3P(10, 0, 0));
  m[1] = M4Identity;
  m[1].SetRotationZ(3.14159265f / 2);
  return m;
}

// A level of the given points (normals (0, 1, 0)) with one bone record each.
std::unique_ptr<Shape> SkinnedLevel(const std::vector<Vector3P> &points, const std::vector<VertexBoneRefs> &refs,
                                    bool rigid)
{
  auto level = std::make_unique<Shape>();
  for (const Vector3P &p : points)
    level->AddVertex(p, Vector3P(0, 1, 0), 0, UVPair{1, 1}, 0, 0);
  for (const VertexBoneRefs &r : refs)
    level->GetData()->_boneRefs.Add(r);
  level->SetLevelByte(rigid ? 1 : 0);
  return level;
}

TEST(AnimationContextSkinning, RigidVerticesFollowTheirFirstBone)
{
  // The second vertex's weight 100 is not applied; no pairs or a no-bone byte keep the
  // stored position; an entry past the matrices names no bone.
  auto level = SkinnedLevel({{1, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}},
                            {Refs({{0, 255}}), Refs({{1, 100}}), Refs({}), Refs({{255, 255}}), Refs({{7, 255}})},
                            true);
  BoneMatrices matrices = TwoBones();
  for (bool normals : {false, true})
  {
    AnimationContext context;
    context.SkinLevel(*level, matrices, normals);
    ASSERT_EQ(context.NVertices(), 5);
    const Vector3P expected[] = {{11, 0, 0}, {0, 1, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    for (int32_t v = 0; v < 5; v++)
      ExpectNear(context.GetPos(v), expected[v]);
    // The turned bone turns its vertex's normal (0, 1, 0) to (-1, 0, 0) only with normals.
    ExpectNear(UnpackNormal10(context.GetNormal(1)), normals ? Vector3P(-1, 0, 0) : Vector3P(0, 1, 0), 3e-3f);
    ExpectNear(UnpackNormal10(context.GetNormal(0)), Vector3P(0, 1, 0), 3e-3f);
    EXPECT_FALSE(context.PlanesValid());
    EXPECT_FALSE(context.ComponentBoundsValid());
  }

  // No matrices: the context stays untouched.
  AnimationContext untouched;
  untouched.SkinLevel(*level, BoneMatrices(), true);
  EXPECT_FALSE(untouched.VerticesCopied());
  EXPECT_TRUE(untouched.PlanesValid());
}

TEST(AnimationContextSkinning, BlendedVerticesTakeTheWeightedSum)
{
  CaptureAppFrame frame;
  auto level = SkinnedLevel({{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {5, 5, 5}, {1, 0, 0}},
                            {Refs({{0, 51}, {1, 204}}), // 0.2 * (11, 0, 0) + 0.8 * (0, 1, 0)
                             Refs({{1, 0}, {0, 0}}),    // weights adding to 0: the first bone
                             Refs({{0, 255}, {255, 0}, {9, 0}, {0, 0}}, 6), // count clamped
                             Refs({}),                  // no pairs: stored position
                             Refs({{1, 255}})},         // a single pair
                            false);
  BoneMatrices matrices = TwoBones();
  AnimationContext context;
  context.SkinLevel(*level, matrices, true);
  ExpectNear(context.GetPos(0), Vector3P(2.2f, 0.8f, 0));
  ExpectNear(context.GetPos(1), Vector3P(0, 1, 0));
  ExpectNear(context.GetPos(2), Vector3P(11, 0, 0));
  ExpectNear(context.GetPos(3), Vector3P(5, 5, 5));
  ExpectNear(context.GetPos(4), Vector3P(0, 1, 0));
  // Normal of vertex 0: 0.2 * (0, 1, 0) + 0.8 * (-1, 0, 0), not renormalised.
  ExpectNear(UnpackNormal10(context.GetNormal(0)), Vector3P(-0.8f, 0.2f, 0), 3e-3f);
  EXPECT_TRUE(frame.Logs().empty());

  // The single-vertex position agrees with the skinned level; one pair ignores its weight.
  auto single = SkinnedLevel({{1, 0, 0}}, {Refs({{0, 10}})}, false);
  ExpectNear(SkinVertexPosition(*single, matrices, 0), Vector3P(11, 0, 0));
  for (int32_t v = 0; v < 5; v++)
    ExpectNear(SkinVertexPosition(*level, matrices, v), context.GetPos(v));
  ExpectNear(SkinVertexPosition(*level, matrices, 5), Vector3P());
  ExpectNear(SkinVertexPosition(*level, matrices, -1), Vector3P());

  // A level without bone references: one line each, nothing changed.
  auto bare = SkinnedLevel({{1, 2, 3}}, {}, false);
  AnimationContext bareContext;
  bareContext.SkinLevel(*bare, matrices, false);
  EXPECT_FALSE(bareContext.VerticesCopied());
  ExpectNear(SkinVertexPosition(*bare, matrices, 0), Vector3P());
  Vector3P point(1, 2, 3);
  BlendPointByBones(point, *bare, matrices[0], nullptr, 0, 0);
  ExpectNear(point, Vector3P(1, 2, 3));
  EXPECT_EQ(frame.Logs(), std::vector<std::string>(3, "Error: Accessing undefined vertex bone references"));
  // A level that is not loaded gives zero without a line.
  Shape empty;
  frame.Clear();
  ExpectNear(SkinVertexPosition(empty, matrices, 0), Vector3P());
  EXPECT_TRUE(frame.Logs().empty());
}

TEST(AnimationContextSkinning, PointBlendByChosenBones)
{
  // Palette entries 0 and 1 stand for skeleton bones 4 and 6.
  auto level = SkinnedLevel({{0, 0, 0}, {0, 0, 0}}, {Refs({{0, 128}, {1, 127}}), Refs({})}, false);
  level->_subSkeletonToSkeleton.Add(4);
  level->_subSkeletonToSkeleton.Add(6);
  Matrix4P m = M4Identity;
  m.SetPosition(Vector3P(0, 0, 255));
  struct Case
  {
    const char *_what;
    std::vector<BlendAnimInfo> _bones;
    int32_t _vertex;
    float _z;
  } cases[] = {
      {"factor 0 everywhere", {{4, 0}, {6, 0}}, 0, 0},
      {"factor 1, every bone", {{4, 1}, {6, 1}}, 0, 255},
      {"one bone at factor 1", {{4, 1}}, 0, 128},
      {"the first entry of a bone counts", {{6, 0.5f}, {6, 1}}, 0, 63.5f},
      {"a record without pairs", {{4, 1}}, 1, 0},
      {"a negative vertex", {{4, 1}}, -1, 0},
      {"a vertex outside the level", {{4, 1}}, 2, 0},
  };
  for (const Case &c : cases)
  {
    Vector3P point(0, 0, 0);
    BlendPointByBones(point, *level, m, c._bones.data(), int32_t(c._bones.size()), c._vertex);
    EXPECT_NEAR(point.z, c._z, 1e-3f) << c._what;
  }
}

TEST(AnimationContextSkinning, ProxiesBindToTheHighestQualifyingBone)
{
  CaptureAppFrame frame;
  for (bool discrete : {true, false})
  {
    frame.Clear();
    ParamFile config;
    std::string text = std::string("class CfgSkeletons { class S { skeletonInherit = \"\"; isDiscrete = ") +
                       (discrete ? "1" : "0") +
                       "; skeletonBones[] = {\"Pelvis\", \"\", \"spine\", \"pelvis\", \"head\", \"spine\", "
                       "\"hand\", \"spine\"}; }; };";
    ASSERT_EQ(ParseConfigText(config, text.c_str()), 0);
    Ref<Skeleton> skeleton = new Skeleton();
    skeleton->SetSource(new SkeletonSource((config >> "CfgSkeletons").GetEntry(), InternedString("S")));
    ASSERT_EQ(skeleton->NBones(), 4);

    Shape level;
    ShapeFixtureBuild(level, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {});
    auto select = [&](const char *name, std::vector<int16_t> vertices) {
      std::vector<NamedSelection::PointEntry> points;
      for (int16_t v : vertices)
        points.push_back({v, 255});
      return level.AddNamedSel(NamedSelection(name, points.data(), int32_t(points.size()), nullptr, 0));
    };
    select("pelvis", {0});
    select("Spine", {1});
    select("head", {1, 2});
    select("hand", {3});
    Ref<ProxyObject> seat(new ProxyObject());
    seat->_selection = select("proxy:seat", {0, 1, 2});
    Ref<ProxyObject> loose(new ProxyObject());
    loose->_selection = select("proxy:loose", {3});
    Ref<ProxyObject> lost(new ProxyObject());
    level._proxies.Add(seat);
    level._proxies.Add(loose);
    level._proxies.Add(lost);
    lost->_boneIndex = 2;

    skeleton->BindProxies(level);
    // The seat holds pelvis, spine and head: head, the highest, wins.
    EXPECT_EQ(seat->_boneIndex, 2);
    EXPECT_EQ(loose->_boneIndex, 3);
    EXPECT_EQ(lost->_boneIndex, -1);
    EXPECT_EQ(frame.Logs(), discrete ? std::vector<std::string>{}
                                     : std::vector<std::string>(2, "No weigting supported"));
    skeleton->UnbindProxies(level);
    EXPECT_EQ(seat->_boneIndex, -1);
    EXPECT_EQ(loose->_boneIndex, -1);
  }
}

} // namespace AnimationContextTestFile
