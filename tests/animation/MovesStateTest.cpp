#include "animation/MovesState.h"
#include "config/GameConfig.h"
#include "config/archive/ParamArchiveSave.h"
#include "config/ParamFile.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "tests/support/RtmWriter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace MovesStateTestFile
{

const char *const Config = R"(
class CfgSkeletons {
  class StateSkeleton { skeletonInherit = ""; isDiscrete = 0; skeletonBones[] = {"pelvis", ""}; };
};
class CfgStateMoves
{
  skeletonName = "StateSkeleton";
  class ManActions { stop = ""; };
  class Actions
  {
    class NoActions { turnSpeed = 1; upDegree = 0; limitFast = 1; useFastMove = 0; stop = ""; };
    class Up : NoActions { upDegree = 2; };
  };
  class Interpolations {};
  transitionsSimple[] = {"a", "b", 0.001, "a", "c", 0.005, "b", "d", 0.01, "c", "d", 0.001, "d", "lone", 1,
    "instant", "a", 1};
  transitionsInterpolated[] = {"walk", "r2", 1, "r2", "walk", 1, "walk", "r0", 1, "a", "walk", 1};
  transitionsDisabled[] = {};
  class States
  {
    class Default { connectFrom[] = {}; connectTo[] = {}; interpolateWith[] = {}; interpolateTo[] = {};
      interpolateFrom[] = {}; connectAs = ""; file = ""; actions = "NoActions"; speed = 1; relSpeedMin = 1;
      relSpeedMax = 1; soundEnabled = 0; soundOverride = ""; soundEdge[] = {}; equivalentTo = "";
      interpolationSpeed = 6; interpolationRestart = 1; walkcycles = 1; terminal = 0; looped = 0; };
    class A : Default { actions = "Up"; };
    class B : Default {};
    class C : Default {};
    class D : Default { equivalentTo = "b"; };
    class Lone : Default {};
    class Walk : Default { file = "walk"; preload = 0; looped = 1; speed = 0.5; soundEnabled = 1;
      soundOverride = "gravel"; soundEdge[] = {0.1, 0.6}; walkcycles = 2; };
    class R2 : Default { interpolationRestart = 2; };
    class R0 : Default { interpolationRestart = 0; walkcycles = 0; };
    class Instant : Default { speed = 200000; };
    class Term : Default { terminal = 1; };
  };
};
)";

// Counts what the moves state tells it.
class CountingContext : public ActionContextBase
{
public:
  int _started = 0;
  int _cancelled = 0;
  using ActionContextBase::ActionContextBase;
  void OnMoveStarted() override { _started++; }
  void OnCancel() override { _cancelled++; }
};

class MovesStateTest : public testing::Test
{
protected:
  void SetUp() override
  {
    RtmRawFile walk;
    walk._boneNames = {"pelvis"};
    walk._step[2] = 2;
    for (int i = 0; i < 3; i++)
      walk._phases.push_back(RtmRawPhase{float(i) / 2, {RtmIdentity()}});
    ASSERT_TRUE(WriteRtmRawFile("walk.rtm", walk));
    ASSERT_EQ(ParseConfigText(GetGameConfig(), Config), 0);
    _type = new MovesTypeBase;
    _type->Load(RefString("CfgStateMoves"));
    ASSERT_EQ(_type->NMoves(), 11);
  }
  void TearDown() override
  {
    _type = nullptr;
    GAnimationRTBank().Clear();
    GSkeletonBank().Clear();
    GSkeletonSourceBank().Clear();
    ClearGlobalConfigs();
  }
  MoveId Id(const char *name) const { return _type->GetMoveId(name); }
  std::vector<std::string> Queue(const MovesState &state) const
  {
    std::vector<std::string> names;
    for (const MoveRequest &r : state._queue)
      names.emplace_back(_type->GetMoveName(r._id).Text());
    return names;
  }
  TempFolder _folder;
  Ref<MovesTypeBase> _type;
};

TEST_F(MovesStateTest, PathsAreTheFirstFound)
{
  struct PathCase
  {
    const char *_from, *_to;
    bool _found;
    std::vector<std::string> _queue;
  };
  const PathCase cases[] = {
      {"a", "d", true, {"b", "d"}},                 // through b, though c is cheaper
      {"a", "b", true, {"b"}},                      // a direct edge queues only the target
      {"a", "lone", true, {"c", "d", "lone"}},      // d improved through c before lone was reached
      {"lone", "a", false, {}},                     // nothing leaves lone, yet it is a target above
      {"a", "a", true, {}},
  };
  for (const PathCase &c : cases)
  {
    SCOPED_TRACE(std::string(c._from) + " -> " + c._to);
    MovesState state;
    state._queue.Add(MoveRequest(Id("c")));
    Ref<CountingContext> context = new CountingContext(7);
    EXPECT_EQ(_type->FindPath(state._queue, Id(c._from), MoveRequest(Id(c._to), context.GetRef())), c._found);
    EXPECT_EQ(Queue(state), c._queue);
    if (!c._queue.empty())
    {
      EXPECT_EQ(state._queue[state._queue.Size() - 1]._context.GetRef(), context.GetRef());
      EXPECT_EQ(state._queue[0]._context.GetRef() == nullptr, c._queue.size() > 1);
    }
  }
}

TEST_F(MovesStateTest, Requests)
{
  Ref<CountingContext> context = new CountingContext(3);
  bool changed = true;
  {
    // The playing move with a context: it takes the context; changed only for a queue.
    MovesState state;
    state.InitMove(MoveRequest(Id("a")));
    EXPECT_TRUE(state.SetWantedMove(*_type, MoveRequest(Id("a"), context.GetRef()), changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(context->_started, 1);
    EXPECT_TRUE(state.HasContextFunction(3));
    EXPECT_TRUE(state.SetWantedMove(*_type, MoveRequest(Id("d")), changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(Queue(state), (std::vector<std::string>{"b", "d"}));
    // The same target again changes nothing; an equivalent name is not the same request.
    EXPECT_TRUE(state.SetWantedMove(*_type, MoveRequest(Id("d")), changed));
    EXPECT_FALSE(changed);
    EXPECT_TRUE(state.SetWantedMove(*_type, MoveRequest(Id("a")), changed));
    EXPECT_TRUE(changed);
    EXPECT_TRUE(state._queue.Size() == 0);
    EXPECT_EQ(state.GetUpDegree(*_type), 2);
    state.SetLastQueuedContext(context.GetRef()); // empty queue: nothing
    state.CancelPrimaryContext();
    EXPECT_EQ(context->_cancelled, 1);
    EXPECT_FALSE(state.HasContextFunction(3));
  }
  {
    // Asking for the move fading out reverses the interpolation.
    MovesState state;
    state._primaryMove._id = Id("r2");
    state._primaryMove._time = 0.2f;
    state._secondaryMove._id = Id("walk");
    state._secondaryMove._time = 0.9f;
    state._primaryFactor = 0.3f;
    state._queue.Add(MoveRequest(Id("walk")));
    EXPECT_TRUE(state.SetWantedMove(*_type, MoveRequest(Id("walk")), changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(state._primaryMove._id, Id("walk"));
    EXPECT_EQ(state._primaryMove._time, 0.9f);
    EXPECT_EQ(state._secondaryMove._id, Id("r2"));
    EXPECT_FLOAT_EQ(state._primaryFactor, 0.7f);
    EXPECT_EQ(state._queue.Size(), 0);
  }
  {
    // A terminal move and no move at all refuse every request.
    MovesState terminal, none;
    terminal.InitMove(MoveRequest(Id("term")));
    EXPECT_FALSE(terminal.SetWantedMove(*_type, MoveRequest(Id("a")), changed));
    EXPECT_FALSE(none.SetWantedMove(*_type, MoveRequest(Id("a")), changed));
    EXPECT_EQ(terminal.GetFinalMoveName(*_type), RefString("term"));
    EXPECT_EQ(none.GetFinalMoveName(*_type), RefString(""));
    EXPECT_EQ(none.GetUpDegree(*_type), 0);
  }
}

TEST_F(MovesStateTest, AdvanceSteps)
{
  struct StepCase
  {
    const char *_move;
    float _time, _dt, _expected;
    bool _ended;
  };
  const StepCase cases[] = {
      {"walk", 0.2f, 5, 0.5f, true},      // looped: 2.7 wraps once to 1.7, so the middle
      {"walk", 0.2f, 1, 0.7f, false},     // no end reached
      {"walk", 0.8f, 1, 0.3f, true},      // one wrap
      {"b", 0.5f, 1, 1.0f, true},         // not looped: cut at the end
      {"instant", 0.4f, 0.01f, 0, true},  // over 100000: done at once, time 0
  };
  for (const StepCase &c : cases)
  {
    SCOPED_TRACE(std::string(c._move) + " " + std::to_string(c._dt));
    MovesState state;
    Ref<CountingContext> context = new CountingContext(1);
    state.InitMove(MoveRequest(Id(c._move), context.GetRef()));
    state._primaryMove._time = c._time;
    MoveAdvanceInfo info;
    bool ended = false;
    state.Advance(*_type, c._dt, 1, info, ended);
    EXPECT_NEAR(state._primaryMove._time, c._expected, 1e-5);
    // A finished move hands its context back.
    EXPECT_EQ(info._finishedContext.GetRef() == context.GetRef(), c._ended || c._move == std::string("instant"));
    if (c._move != std::string("instant"))
      EXPECT_EQ(ended, c._ended);
  }

  // Step sounds: 0.55 to 0.65 crosses the second edge, an odd position.
  MovesState state;
  state.InitMove(MoveRequest(Id("walk")));
  state._primaryMove._time = 0.55f;
  MoveAdvanceInfo info;
  bool ended = false;
  EXPECT_TRUE(state.Advance(*_type, 0.2f, 1, info, ended));
  EXPECT_TRUE(info._stepSound);
  EXPECT_FALSE(info._stepFoot);
  EXPECT_STREQ(info._stepSoundName.Text(), "gravel");
  // The animation's step is 2 along z over one cycle: 0.1 of a cycle moves 0.2.
  EXPECT_NEAR(info._moveZ, -0.2f, 1e-5);
}

TEST_F(MovesStateTest, TransitionsFromTheQueue)
{
  struct RestartCase
  {
    const char *_to;
    float _time;
    float _expected;
  };
  // Interpolated switches from walk at 0.3: restart 2 gives 0.7; restart 0 with no walk
  // cycles starts at 0.
  for (const RestartCase &c : {RestartCase{"r2", 0.3f, 0.7f}, RestartCase{"r0", 0.3f, 0.0f}})
  {
    SCOPED_TRACE(c._to);
    MovesState state;
    state.InitMove(MoveRequest(Id("walk")));
    state._primaryMove._time = c._time - 0.05f; // one step of 0.1 s at speed 0.5
    bool changed = false;
    ASSERT_TRUE(state.SetWantedMove(*_type, MoveRequest(Id(c._to)), changed));
    MoveAdvanceInfo info;
    bool ended = false;
    state.Advance(*_type, 0.1f, 1, info, ended);
    EXPECT_EQ(state._primaryMove._id, Id(c._to));
    EXPECT_EQ(state._secondaryMove._id, Id("walk"));
    EXPECT_NEAR(state._primaryMove._time, c._expected, 1e-5);
    EXPECT_EQ(state._primaryFactor, 0.0f);
    // The blend rises by the interpolation speed, 6 per second, and the queue waits.
    state.Advance(*_type, 0.1f, 1, info, ended);
    EXPECT_NEAR(state._primaryFactor, 0.6f, 1e-5);
  }

  // A simple edge waits for the move's end; the pending move clears on its equivalent.
  MovesState state;
  state.InitMove(MoveRequest(Id("a")));
  bool changed = false;
  ASSERT_TRUE(state.SetWantedMove(*_type, MoveRequest(Id("d")), changed));
  state._pendingMove = MoveRequest(Id("b"));
  MoveAdvanceInfo info;
  bool ended = false;
  state.Advance(*_type, 0.5f, 1, info, ended);
  EXPECT_EQ(state._primaryMove._id, Id("a"));
  state.Advance(*_type, 0.5f, 1, info, ended);
  EXPECT_EQ(state._primaryMove._id, Id("b"));
  EXPECT_EQ(state._primaryMove._time, 0.0f);
  state.Advance(*_type, 1, 1, info, ended);
  state.Advance(*_type, 0.1f, 1, info, ended);
  // d counts as b: the pending request is met.
  EXPECT_EQ(state._primaryMove._id, Id("d"));
  state.Advance(*_type, 0.1f, 1, info, ended);
  EXPECT_EQ(state._pendingMove._id, -1);
  EXPECT_EQ(state._queue.Size(), 0);
}

TEST_F(MovesStateTest, SaveAndLoadUnderTwoPrefixes)
{
  CaptureAppFrame frame;
  MovesState body(1), gesture(2);
  body.InitMove(MoveRequest(Id("walk"), new ActionContextAnimation(4)));
  body._primaryMove._time = 0.25f;
  body._secondaryMove._id = Id("a");
  body._secondaryMove._context = new ActionContextDefault(9);
  body._primaryFactor = 0.5f;
  gesture.InitMove(MoveRequest(Id("b"), new ActionContextDefault(5)));
  gesture._externalMoveFinished = true;

  ParamArchiveSave save(1);
  ASSERT_EQ(body.Serialize("move", _type.GetRef(), save), 0);
  ASSERT_EQ(gesture.Serialize("gesture", _type.GetRef(), save), 0);

  MovesState bodyBack, gestureBack;
  for (int32_t pass : {1, 2})
  {
    ParamArchiveLoad load(save);
    load.SetPass(pass);
    ASSERT_EQ(bodyBack.Serialize("move", _type.GetRef(), load), 0);
    ASSERT_EQ(gestureBack.Serialize("gesture", _type.GetRef(), load), 0);
  }
  EXPECT_EQ(bodyBack._defaultUpDegree, 1);
  EXPECT_EQ(bodyBack._primaryMove._id, Id("walk"));
  EXPECT_EQ(bodyBack._primaryMove._time, 0.25f);
  EXPECT_EQ(bodyBack._secondaryMove._id, Id("a"));
  EXPECT_EQ(bodyBack._primaryFactor, 0.5f);
  // Each slot's context comes back, the primary's included.
  ASSERT_NE(bodyBack._primaryMove._context.GetRef(), nullptr);
  EXPECT_STREQ(bodyBack._primaryMove._context->GetTypeName(), "animation");
  EXPECT_EQ(bodyBack._primaryMove._context->_function, 4);
  ASSERT_NE(bodyBack._secondaryMove._context.GetRef(), nullptr);
  EXPECT_EQ(bodyBack._secondaryMove._context->_function, 9);
  EXPECT_EQ(gestureBack._primaryMove._id, Id("b"));
  EXPECT_EQ(gestureBack._primaryMove._context->_function, 5);
  EXPECT_TRUE(gestureBack._externalMoveFinished);
  EXPECT_EQ(gestureBack._secondaryMove._context.GetRef(), nullptr);

  // A move name the type no longer has loads as no move.
  ParamArchiveSave old(1);
  RefString gone("gone");
  ASSERT_EQ(old.SerializeString("movePrimaryid", gone, 1), 0);
  MovesState stale;
  ParamArchiveLoad load(old);
  ASSERT_EQ(stale.Serialize("move", _type.GetRef(), load), 0);
  EXPECT_EQ(stale._primaryMove._id, -1);
  EXPECT_EQ(frame.Reports(), std::vector<std::string>{});
}

} // namespace MovesStateTestFile
