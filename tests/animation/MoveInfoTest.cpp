#include "animation/MoveInfo.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "tests/support/RtmWriter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MoveInfoTestFile
{

const char *const Skeletons = R"(
class CfgSkeletons {
  class InfoSkeleton { skeletonInherit = ""; isDiscrete = 0; skeletonBones[] = {"pelvis", "", "spine", "pelvis"}; };
  class OtherSkeleton { skeletonInherit = ""; isDiscrete = 0; skeletonBones[] = {"spine", "", "pelvis", "spine"}; };
};
)";

// Two moves classes on different skeletons; both name the same files.
const char *const Moves = R"(
class CfgInfoBase
{
  class ManActions { stop = ""; };
  class Actions
  {
    class NoActions { turnSpeed = 1; upDegree = 0; limitFast = 1; useFastMove = 0; stop = ""; };
    class Standing : NoActions { upDegree = 1; stop = "Walk"; };
  };
  class Interpolations {};
  transitionsInterpolated[] = {};
  transitionsSimple[] = {};
  transitionsDisabled[] = {};
  class States
  {
    class Default { connectFrom[] = {}; connectTo[] = {}; interpolateWith[] = {}; interpolateTo[] = {};
      interpolateFrom[] = {}; connectAs = ""; file = ""; actions = "NoActions"; speed = 0; relSpeedMin = 0.5;
      relSpeedMax = 2; soundEnabled = 0; soundOverride = ""; soundEdge[] = {}; equivalentTo = "";
      interpolationSpeed = 6; interpolationRestart = 0; walkcycles = 1; terminal = 0; };
    class Walk : Default { file = "\anims\walk"; preload = 0; actions = "Standing"; speed = -2;
      soundEnabled = 1; soundOverride = "step"; soundEdge[] = {0.25, 0.75}; equivalentTo = "STAND";
      interpolationRestart = 2; walkcycles = 2; };
    class Stand : Default { file = "ANIMS\WALK.RTM"; preload = 0; reversed = 0; soundEdge = 0.5; equivalentTo = "nothere"; terminal = 1; };
    class Run : Default { file = "anims\run.rtm"; preload = 1; };
    class Hidden : Default { file = "..\secret.rtm"; preload = 0; };
  };
};
class CfgInfoMoves : CfgInfoBase { skeletonName = "InfoSkeleton"; };
class CfgInfoOther : CfgInfoBase { skeletonName = "OtherSkeleton"; };
)";

RtmRawFile TwoBoneFile(int phases)
{
  RtmRawFile file;
  file._boneNames = {"pelvis", "spine"};
  for (int i = 0; i < phases; i++)
  {
    RtmRawPhase phase;
    phase._time = phases > 1 ? float(i) / float(phases - 1) : 0;
    phase._bones = {RtmIdentity(0, float(i), 0), RtmIdentity(0, float(i) + 1, 0)};
    file._phases.push_back(phase);
  }
  return file;
}

class MoveInfoTest : public testing::Test
{
protected:
  void SetUp() override
  {
    std::filesystem::create_directory("anims");
    ASSERT_TRUE(WriteRtmRawFile("anims/walk.rtm", TwoBoneFile(3)));
    ASSERT_TRUE(WriteRtmRawFile("anims/run.rtm", TwoBoneFile(6)));
    ASSERT_EQ(ParseConfigText(GetGameConfig(), Skeletons), 0);
    ASSERT_EQ(ParseConfigText(_config, Moves), 0);
  }
  void TearDown() override
  {
    GAnimationRTBank().Clear();
    GSkeletonBank().Clear();
    GSkeletonSourceBank().Clear();
    ClearGlobalConfigs();
  }
  Ref<MoveInfoBase> Info(MotionType &type, const char *movesClass, const char *move)
  {
    return new MoveInfoBase(type, _config >> movesClass >> "States" >> move);
  }
  TempFolder _folder;
  ParamFile _config;
};

TEST_F(MoveInfoTest, KeysOfAMove)
{
  CaptureAppFrame frame;
  MotionType type;
  type.LoadGraph(_config >> "CfgInfoMoves");
  frame.Clear();
  Ref<MoveInfoBase> walk = Info(type, "CfgInfoMoves", "Walk");
  Ref<MoveInfoBase> stand = Info(type, "CfgInfoMoves", "Stand");
  Ref<MoveInfoBase> idle = Info(type, "CfgInfoMoves", "Default");

  // A negative speed is a duration: -2 seconds is half a phase unit per second.
  EXPECT_EQ(walk->_speed, 0.5f);
  EXPECT_EQ(idle->_speed, 0.0f);
  EXPECT_EQ(walk->_relSpeedMin, 0.5f);
  EXPECT_EQ(walk->_relSpeedMax, 2.0f);
  EXPECT_TRUE(walk->_soundEnabled);
  EXPECT_STREQ(walk->_soundOverride.Text(), "step");
  ASSERT_EQ(walk->_soundEdge.Size(), 2);
  EXPECT_EQ(walk->_soundEdge[1], 0.75f);
  EXPECT_EQ(stand->_soundEdge.Size(), 0); // a single number is no list of edges
  EXPECT_EQ(walk->_interpolationRestart, 2);
  EXPECT_EQ(walk->_walkcycles, 2.0f);
  EXPECT_EQ(walk->GetInterpolationSpeed(), 6.0f);
  EXPECT_TRUE(stand->_terminal);
  EXPECT_FALSE(walk->_terminal);

  // Equivalents: other letter case resolves, unknown and empty names give -1.
  EXPECT_EQ(walk->_equivalentTo, type.GetMoveId("stand"));
  EXPECT_EQ(stand->_equivalentTo, -1);
  EXPECT_EQ(idle->_equivalentTo, -1);

  // Action maps come from the shared list; every move set the map of no actions.
  EXPECT_EQ(walk->_actions.GetRef(), type.GetActionMap(_config >> "CfgInfoMoves" >> "Actions" >> "Standing"));
  EXPECT_EQ(idle->_actions.GetRef(), type.GetNoActionsMap());
  ASSERT_NE(type.GetNoActionsMap(), nullptr);

  // An empty file: no animation, and "preload" and "reversed" were never asked for.
  EXPECT_EQ(idle->_animation.GetRef(), nullptr);
  EXPECT_EQ(frame.Reports(), std::vector<std::string>{});
}

TEST_F(MoveInfoTest, AnimationsSharedByFileAndSkeleton)
{
  CaptureAppFrame frame;
  MotionType type, other;
  type.LoadGraph(_config >> "CfgInfoMoves");
  other.LoadGraph(_config >> "CfgInfoOther");
  frame.Clear();

  // A hand animation made first for the file, not reversed, keeps its flags for the moves.
  AnimationRTName key{InternedString("anims\\walk.rtm"), type.GetSkeleton(), false, false};
  Ref<AnimationRT> hand = GAnimationRTBank().New(key);
  Ref<MoveInfoBase> walk = Info(type, "CfgInfoMoves", "Walk");
  Ref<MoveInfoBase> stand = Info(type, "CfgInfoMoves", "Stand");
  EXPECT_EQ(walk->_animation.GetRef(), hand.GetRef());
  EXPECT_EQ(stand->_animation.GetRef(), hand.GetRef());
  EXPECT_FALSE(hand->_keyReversed);
  EXPECT_FALSE(hand->_streaming);

  // The same file on another skeleton is an animation of its own, reversed by default.
  Ref<MoveInfoBase> otherWalk = Info(other, "CfgInfoOther", "Walk");
  ASSERT_NE(otherWalk->_animation.GetRef(), nullptr);
  EXPECT_NE(otherWalk->_animation.GetRef(), hand.GetRef());
  EXPECT_TRUE(otherWalk->_animation->_keyReversed);
  EXPECT_TRUE(otherWalk->_animation->_streaming);
  EXPECT_STREQ(otherWalk->_animation->_name.Text(), "anims\\walk.rtm");

  // "preload" loads every phase and keeps them.
  Ref<MoveInfoBase> run = Info(type, "CfgInfoMoves", "Run");
  EXPECT_EQ(run->_animation->_preloadCount, 1);
  EXPECT_EQ(run->_animation->_nPhases, 6);
  EXPECT_EQ(frame.Reports(), std::vector<std::string>{});

  // A name leaving the content folders is a missing file.
  Ref<MoveInfoBase> hidden = Info(type, "CfgInfoMoves", "Hidden");
  ASSERT_NE(hidden->_animation.GetRef(), nullptr);
  EXPECT_EQ(hidden->_animation->_nPhases, 1);
  EXPECT_EQ(frame.Reports(), std::vector<std::string>{"Animation ..\\secret.rtm not found or empty"});
}

TEST_F(MoveInfoTest, BankReusesFreedSlots)
{
  MotionType type;
  type.LoadGraph(_config >> "CfgInfoMoves");
  AnimationRTName walkKey{InternedString("anims\\walk.rtm"), type.GetSkeleton(), true, true};
  AnimationRTName runKey{InternedString("anims\\run.rtm"), type.GetSkeleton(), true, true};
  Ref<AnimationRT> walk = GAnimationRTBank().New(walkKey);
  Ref<AnimationRT> run = GAnimationRTBank().New(runKey);
  EXPECT_EQ(GAnimationRTBank().Size(), 2);
  walk = nullptr;
  EXPECT_EQ(GAnimationRTBank().Find(walkKey), nullptr);
  Ref<AnimationRT> again = GAnimationRTBank().New(walkKey);
  EXPECT_EQ(GAnimationRTBank().Size(), 2);
  EXPECT_EQ(GAnimationRTBank().Find(walkKey), again.GetRef());
  EXPECT_EQ(GAnimationRTBank().Find(runKey), run.GetRef());
}

} // namespace MoveInfoTestFile
