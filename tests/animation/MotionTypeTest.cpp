#include "animation/MotionType.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "config/ParamVector.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <tuple>
#include <vector>

namespace MotionTypeTestFile
{

const char *const GlobalSkeleton = R"(
class CfgSkeletons { class TestSkeleton { skeletonInherit = ""; isDiscrete = 0; skeletonBones[] = {"pelvis", "", "spine", "pelvis", "head", "spine"}; }; };
)";

const char *const MovesConfig = R"(
class CfgMovesTest
{
  skeletonName = "TestSkeleton";
  collisionVertexPattern[] = {"head"};
  collisionGeomCompPattern[] = {1};
  class ManActions { stop = ""; walk = ""; gesture = ""; };
  class Actions
  {
    class NoActions { turnSpeed = 1; upDegree = 0; limitFast = 1; useFastMove = 0; stop = ""; walk = ""; gesture = ""; };
    class StandActions { turnSpeed = 2; upDegree = 1; limitFast = 3; useFastMove = 1; leanRRot = 0.5;
      stop = "B"; walk = ""; gesture[] = {"e", "Gesture"}; };
    class SecondStand { turnSpeed = 2; upDegree = 1; limitFast = 3; useFastMove = 1; stop = "c"; walk = "d"; gesture = ""; };
    class PrimaryArray { turnSpeed = 2; upDegree = 2; limitFast = 3; useFastMove = 1; stop[] = {"c", "PRIMARY"}; walk[] = {"d", "upper"}; gesture = ""; };
  };
  class BlendAnims { upper[] = {"spine", 0.5, "Ghost", 1, "head"}; };
  class Interpolations { group[] = {0.5, "A", "b", "c", "ghost"}; };
  transitionsInterpolated[] = {"a", "d", 1, "a", "ghost", 2, "b"};
  transitionsSimple[] = {"d", "a", 3};
  transitionsDisabled[] = {"c", "b", "zz", "a"};
  class States
  {
    class Default { connectFrom[] = {}; connectTo[] = {}; interpolateWith[] = {}; interpolateTo[] = {}; interpolateFrom[] = {}; connectAs = ""; };
    class A : Default { connectTo[] = {"d", 0.25, "nope", 1}; interpolateTo[] = {"b", 7, "x"}; };
    class B : Default {};
    class C : Default {};
    class D : Default { interpolateFrom[] = {"a", 0.0004}; };
    class E : Default { connectAs = "a"; connectTo[] = {"b", 9}; };
  };
};
)";

// The edges leaving a move as (target, kind, cost).
using Edge = std::tuple<std::string, int, int>;

std::vector<Edge> Edges(const MotionType &type, const char *from)
{
  std::vector<Edge> edges;
  for (const MoveTransition &t : type.GetTransitions(type.GetMoveId(from)))
    edges.emplace_back(type.GetMoveName(t._to).Text(), int(t._kind), int(t._cost));
  return edges;
}

// A motion type whose array entries resolve primary-layer moves in itself, and whose
// action names can grow after maps were built.
class TestMotionType : public MotionType
{
public:
  MoveId ResolveActionMove(bool secondaryLayer, const char *name) const override
  {
    return secondaryLayer ? -1 : GetMoveId(name);
  }
  void AddAction(const char *name) { _actionNames.AddValueLowerCase(name); }
};

class MotionTypeTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(ParseConfigText(GetGameConfig(), GlobalSkeleton), 0);
    ASSERT_EQ(ParseConfigText(_config, MovesConfig), 0);
    _moves = _config >> "CfgMovesTest";
  }
  void TearDown() override
  {
    GSkeletonBank().Clear();
    GSkeletonSourceBank().Clear();
    ClearGlobalConfigs();
  }
  std::string Context(const char *path, const char *member)
  {
    return std::string(_config.FindClassByPath(path)->GetContext(member).Text());
  }
  ParamFile _config;
  ParamEntryHandle _moves;
};

TEST_F(MotionTypeTest, GraphEdgeByEdge)
{
  CaptureAppFrame frame;
  TestMotionType type;
  type.LoadGraph(_moves);
  const int I = TransitionInterpolated, S = TransitionSimple;
  EXPECT_EQ(type.NMoves(), 6);
  EXPECT_EQ(type.GetMoveId("A"), 1);
  EXPECT_EQ(type.GetMoveName(-1), RefString("<none>"));
  EXPECT_TRUE(Edges(type, "default").empty());
  // Interpolation group, then the per-state arrays over the top-level lists.
  EXPECT_EQ(Edges(type, "a"), (std::vector<Edge>{{"b", I, 7000}, {"c", I, 500}, {"d", I, 0}}));
  // "connectAs" of e filled b -> e and c -> e; c -> b was disabled.
  EXPECT_EQ(Edges(type, "b"), (std::vector<Edge>{{"a", I, 500}, {"c", I, 500}, {"e", I, 500}}));
  EXPECT_EQ(Edges(type, "c"), (std::vector<Edge>{{"a", I, 500}, {"e", I, 500}}));
  EXPECT_EQ(Edges(type, "d"), (std::vector<Edge>{{"a", S, 3000}, {"e", S, 3000}}));
  // e keeps its own e -> b and takes the rest of a's edges.
  EXPECT_EQ(Edges(type, "e"), (std::vector<Edge>{{"b", S, 9000}, {"c", I, 500}, {"d", I, 0}}));
  EXPECT_EQ(frame.Reports(),
            (std::vector<std::string>{
                "Obsolete CfgSkeletons for TestSkeleton, move to model.cfg",
                Context("CfgMovesTest", "transitionsInterpolated") + ": item count not multiple of 3 (is 7)",
                "Bad ipol transition from a to ghost",
                "  " + Context("CfgMovesTest/States/A", "connectTo") + ": Bad move nope",
                Context("CfgMovesTest/States/A", "interpolateTo") + ": item count not multiple of 2 (is 3)",
                "Bad disabled transition from zz to a"}));

  // The skeleton named by "skeletonName", with the moves class's collision patterns.
  ASSERT_NE(type.GetSkeleton(), nullptr);
  EXPECT_STREQ(type.GetSkeleton()->GetName().Text(), "TestSkeleton");
  EXPECT_EQ(type.GetSkeleton()->NBones(), 3);
  EXPECT_EQ(type.GetSkeleton()->GetCollisionVertexPattern().Size(), 1);

  // Costs: rounded to thousandths and saturated; a negative cost is no cheap path.
  type.SetTransition(0, 1, TransitionSimple, 40);
  EXPECT_EQ(type.GetTransitionCost(0, 1), 32767);
  type.SetTransition(0, 2, TransitionSimple, -1);
  EXPECT_EQ(type.FindTransition(0, 2)._cost, -1000);
  EXPECT_EQ(type.GetTransitionCost(0, 2), INT_MAX);
  EXPECT_EQ(type.GetTransitionCost(0, 3), INT_MAX);
  type.RemoveTransition(0, 1);
  EXPECT_EQ(Edges(type, "default"), (std::vector<Edge>{{"b", S, -1000}}));
}

TEST_F(MotionTypeTest, ClassNameIsTheDefaultSkeleton)
{
  ParamFile config;
  ASSERT_EQ(ParseConfigText(config, R"(class TestSkeleton { class States {}; class Interpolations {};
      transitionsInterpolated[] = {}; transitionsSimple[] = {}; transitionsDisabled[] = {}; };)"),
            0);
  MotionType type;
  type.LoadGraph(config >> "TestSkeleton");
  EXPECT_EQ(type.GetSkeleton()->NBones(), 3);
  EXPECT_EQ(type.NMoves(), 0);
}

TEST_F(MotionTypeTest, ActionMapsResolveEntries)
{
  CaptureAppFrame frame;
  TestMotionType type;
  type.LoadGraph(_moves);
  type.LoadActionNames(*_moves);
  ASSERT_EQ(type.NActions(), 3);
  ParamEntryHandle actions = _moves >> "Actions";
  ActionMap *stand = type.GetActionMap(actions >> "StandActions");
  EXPECT_EQ(type.GetActionMap(actions >> "StandActions"), stand);
  ActionMap *second = type.GetActionMap(actions >> "SecondStand");
  ActionMap *primary = type.GetActionMap(actions >> "PrimaryArray");
  type.SetNoActionsMap(actions >> "NoActions");
  EXPECT_NE(type.GetNoActionsMap(), nullptr);
  frame.Clear();

  EXPECT_EQ(stand->GetUpDegree(), 1);
  EXPECT_EQ(stand->GetLeanRRot(), 0.5f);
  EXPECT_EQ(stand->GetLeanLRot(), 0.0f);
  EXPECT_TRUE(stand->GetUseFastMove());
  struct ActionCase
  {
    ActionMap *_map;
    const char *_action;
    MoveId _move;
    int32_t _secondary;
  };
  for (const ActionCase &c : {ActionCase{stand, "STOP", 2, 0}, ActionCase{stand, "walk", -1, 0},
                              ActionCase{stand, "gesture", -1, 1}, ActionCase{second, "walk", 4, 0},
                              ActionCase{primary, "stop", 3, 0}, ActionCase{primary, "walk", -1, 1}})
  {
    ActionMapEntry entry = type.GetAction(c._map, c._action);
    EXPECT_EQ(entry._move, c._move) << c._action;
    EXPECT_EQ(entry._secondaryLayer, c._secondary) << c._action;
  }
  EXPECT_TRUE(frame.Reports().empty());
  EXPECT_EQ(type.GetAction(stand, "")._move, -1);
  EXPECT_TRUE(frame.Reports().empty());
  EXPECT_EQ(type.GetAction(stand, "fly")._move, -1);
  EXPECT_EQ(frame.Reports(), (std::vector<std::string>{"Bad action name fly - not found in StandActions"}));

  // The first map of an up degree answers; an action added after the maps has no entry.
  EXPECT_EQ(type.FindActionByUpDegree(1, 0)._move, 2);
  EXPECT_EQ(type.FindActionByUpDegree(1, -1)._move, -1);
  EXPECT_EQ(type.FindActionByUpDegree(7, 0)._move, -1);
  type.AddAction("jump");
  EXPECT_EQ(type.GetAction(stand, "jump")._move, -1);
  EXPECT_EQ(type.FindActionByUpDegree(1, 3)._move, -1);
}

std::vector<std::pair<int32_t, float>> Items(const BlendAnimSelections &list)
{
  std::vector<std::pair<int32_t, float>> items;
  for (int32_t i = 0; i < list.Size(); i++)
    items.emplace_back(list[i]._bone, list[i]._weight);
  return items;
}

TEST_F(MotionTypeTest, BlendAnimationsAreSharedAndSorted)
{
  CaptureAppFrame frame;
  MotionType type;
  type.LoadGraph(_moves);
  frame.Clear();
  ParamEntryHandle upper = _moves >> "BlendAnims" >> "upper";
  Ref<BlendAnimType> blend = type.GetBlendAnim(upper);
  EXPECT_EQ(Items(*blend), (std::vector<std::pair<int32_t, float>>{{-1, 0.0f}, {1, 0.5f}}));
  EXPECT_EQ(frame.Reports(), (std::vector<std::string>{"Error: Bad bone name ghost in " +
                                                       std::string(upper->GetContext().Text())}));
  EXPECT_EQ(type.GetBlendAnim(upper), blend);
  BlendAnimType *old = blend.GetRef();
  blend.Free();
  Ref<BlendAnimType> again = type.GetBlendAnim(upper); // the first died: made anew
  EXPECT_EQ(Items(*again).size(), 2u);
  (void)old;

  // Merging keeps the list sorted, so a later merge adds into the same entries.
  BlendAnimSelections five, three, empty;
  five.Add(5, 1);
  three.Add(3, 1);
  five.AddScaled(three, 0.5f);
  EXPECT_EQ(Items(five), (std::vector<std::pair<int32_t, float>>{{3, 0.5f}, {5, 1.0f}}));
  five.AddScaled(three, 1.0f);
  EXPECT_EQ(Items(five), (std::vector<std::pair<int32_t, float>>{{3, 1.5f}, {5, 1.0f}}));
  BlendAnimSelections source;
  source.Add(5, 1);
  empty.AddScaled(source, 0.5f);
  EXPECT_EQ(Items(empty), (std::vector<std::pair<int32_t, float>>{{5, 0.5f}}));
}

} // namespace MotionTypeTestFile

namespace MotionTypeTestFile
{

TEST(GetVector, ExactlyThreeNumbers)
{
  ParamFile config;
  ASSERT_EQ(
      ParseConfigText(config, R"(v[] = {1, 2.5, -3}; two[] = {1, 2}; four[] = {1, 2, 3, 4}; plain = 5;)"), 0);
  struct Case
  {
    const char *_name;
    bool _ok;
    Vector3P _vector;
  };
  for (const Case &c : {Case{"v", true, Vector3P(1, 2.5f, -3)}, Case{"two", false, Vector3P()},
                        Case{"four", false, Vector3P()}, Case{"plain", false, Vector3P()}})
  {
    Vector3P vector(9, 9, 9);
    EXPECT_EQ(GetVector(*(config >> c._name), vector), c._ok) << c._name;
    EXPECT_TRUE(vector.x == c._vector.x && vector.y == c._vector.y && vector.z == c._vector.z) << c._name;
  }
}

} // namespace MotionTypeTestFile

namespace MotionTypeTestFile
{

std::string Context2(const ParamFile &config, const char *path)
{
  return std::string(config.FindClassByPath(path)->GetContext().Text());
}

TEST_F(MotionTypeTest, AtMost32767MovesAreLoaded)
{
  std::string text =
      "class Many { skeletonName = \"TestSkeleton\"; class Interpolations {}; transitionsInterpolated[] = {};"
      " transitionsSimple[] = {\"s0\", \"s32767\", 1}; transitionsDisabled[] = {}; class States {"
      " class s0 { connectFrom[] = {}; connectTo[] = {}; interpolateWith[] = {}; interpolateTo[] = {};"
      " interpolateFrom[] = {}; connectAs = \"\"; };";
  for (int32_t i = 1; i <= MaxMotionMoves; i++)
    text += " class s" + std::to_string(i) + ": s0 {};";
  text += " }; };";
  ParamFile config;
  ASSERT_EQ(ParseConfigText(config, text), 0);
  CaptureAppFrame frame;
  MotionType type;
  type.LoadGraph(config >> "Many");
  EXPECT_EQ(type.NMoves(), MaxMotionMoves);
  EXPECT_EQ(type.GetMoveId("s32767"), -1);
  EXPECT_EQ(type.GetMoveName(MaxMotionMoves - 1), RefString("s32766"));
  EXPECT_EQ(frame.Reports(),
            (std::vector<std::string>{"Obsolete CfgSkeletons for TestSkeleton, move to model.cfg",
                                      Context2(config, "Many/States") +
                                          ": 32768 moves, only the first 32767 are loaded",
                                      "Bad simple transition from s0 to s32767"}));
}

} // namespace MotionTypeTestFile
