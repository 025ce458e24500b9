#include "animation/MovesType.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "tests/support/RtmWriter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace MovesTypeTestFile
{

const char *const Config = R"(
class CfgSkeletons {
  class TypeSkeleton { skeletonInherit = ""; isDiscrete = 0; skeletonBones[] = {"pelvis", "", "spine", "pelvis"}; };
};
class CfgTypeBase
{
  skeletonName = "TypeSkeleton";
  class ManActions { stop = ""; };
  class Actions
  {
    class NoActions { turnSpeed = 1; upDegree = 0; limitFast = 1; useFastMove = 0; stop = ""; };
    class Early : NoActions { upDegree = 3; };
  };
  class Interpolations {};
  transitionsInterpolated[] = {};
  transitionsSimple[] = {};
  transitionsDisabled[] = {};
  class States
  {
    class Default { connectFrom[] = {}; connectTo[] = {}; interpolateWith[] = {}; interpolateTo[] = {};
      interpolateFrom[] = {}; connectAs = ""; file = ""; actions = "NoActions"; speed = 0; relSpeedMin = 1;
      relSpeedMax = 1; soundEnabled = 0; soundOverride = ""; soundEdge[] = {}; equivalentTo = "";
      interpolationSpeed = 6; interpolationRestart = 0; walkcycles = 1; terminal = 0; looped = 1; };
    class Walk : Default { file = "anims\walk"; preload = 0; looped = 0; speed = 1; };
    class Idle : Default { file = "anims\idle"; preload = 1; };
  };
};
class CfgTypeMoves : CfgTypeBase
{
  primaryActionMaps[] = {"Early"};
  class StatesExt
  {
    class Idle { file = "anims\idle"; preload = 1; looped = 1; actions = "NoActions"; speed = -4; relSpeedMin = 1;
      relSpeedMax = 1; soundEnabled = 0; soundOverride = ""; soundEdge[] = {}; equivalentTo = "";
      interpolationSpeed = 6; interpolationRestart = 0; walkcycles = 1; terminal = 0; };
  };
};
class CfgTypeEmpty : CfgTypeBase
{
  class States
  {
    class Default { connectFrom[] = {}; connectTo[] = {}; interpolateWith[] = {}; interpolateTo[] = {};
      interpolateFrom[] = {}; connectAs = ""; file = ""; actions = "NoActions"; speed = 2; relSpeedMin = 1;
      relSpeedMax = 1; soundEnabled = 0; soundOverride = ""; soundEdge[] = {}; equivalentTo = "";
      interpolationSpeed = 6; interpolationRestart = 0; walkcycles = 1; terminal = 0; };
    class Other : Default {};
  };
};
)";

RtmRawFile OneBoneFile(int phases)
{
  RtmRawFile file;
  file._boneNames = {"pelvis"};
  for (int i = 0; i < phases; i++)
    file._phases.push_back(RtmRawPhase{float(i) / float(phases - 1), {RtmIdentity(0, float(i), 0)}});
  return file;
}

class MovesTypeTest : public testing::Test
{
protected:
  void SetUp() override
  {
    std::filesystem::create_directory("anims");
    ASSERT_TRUE(WriteRtmRawFile("anims/walk.rtm", OneBoneFile(3)));
    ASSERT_TRUE(WriteRtmRawFile("anims/idle.rtm", OneBoneFile(5)));
    ASSERT_EQ(ParseConfigText(GetGameConfig(), Config), 0);
  }
  void TearDown() override
  {
    GMovesTypeBank().Clear();
    GAnimationRTBank().Clear();
    GSkeletonBank().Clear();
    GSkeletonSourceBank().Clear();
    ClearGlobalConfigs();
  }
  TempFolder _folder;
};

TEST_F(MovesTypeTest, LoadsEveryMoveWithItsAnimation)
{
  CaptureAppFrame frame;
  // The walk animation is already known as looped; the move class says it is not.
  Ref<Skeleton> skeleton = GSkeletonBank().New(InternedString("TypeSkeleton"));
  Ref<AnimationRT> walkAnim =
      GAnimationRTBank().New(AnimationRTName{InternedString("anims\\walk.rtm"), skeleton, true, true});
  walkAnim->SetLooped(true);
  frame.Clear();

  Ref<MovesTypeBase> type = new MovesTypeBase;
  type->Load(RefString("CfgTypeMoves"));
  EXPECT_STREQ(type->GetName().Text(), "CfgTypeMoves");
  ASSERT_EQ(type->NMoves(), 3);
  for (MoveId id = 0; id < type->NMoves(); id++)
    ASSERT_NE(type->GetMoveInfo(id), nullptr) << id;

  MoveInfoBase *walk = type->GetMoveInfo(type->GetMoveId("walk"));
  MoveInfoBase *idle = type->GetMoveInfo(type->GetMoveId("idle"));
  EXPECT_EQ(walk->_animation.GetRef(), walkAnim.GetRef());
  EXPECT_EQ(walkAnim->_looped, 0);
  // "StatesExt" takes the place of the state of the same name; its animation is looped.
  EXPECT_EQ(idle->_speed, 0.25f);
  ASSERT_NE(idle->_animation.GetRef(), nullptr);
  EXPECT_EQ(idle->_animation->_looped, 1);
  EXPECT_EQ(type->GetMoveInfo(type->GetMoveId("default"))->_animation.GetRef(), nullptr);
  EXPECT_EQ(frame.Reports(), (std::vector<std::string>{"Warning: looped for animation: anims\\walk.rtm differs "
                                                        "(looped now 0)! MoveName: walk"}));
}

TEST_F(MovesTypeTest, BankSharesPlainTypesByName)
{
  CaptureAppFrame frame;
  Ref<MovesTypeBase> first = GMovesTypeBank().New("CfgTypeEmpty");
  Ref<MovesTypeBase> second = GMovesTypeBank().New("cfgtypeempty");
  EXPECT_EQ(first.GetRef(), second.GetRef());
  ASSERT_EQ(first->NMoves(), 2);
  EXPECT_EQ(first->GetMoveInfo(1)->_speed, 2.0f);
  EXPECT_EQ(first->GetMoveInfo(1)->_animation.GetRef(), nullptr);
  EXPECT_EQ(GMovesTypeBank().Size(), 1);

  // Once the last holder lets go, the slot empties and is reused.
  first = nullptr;
  second = nullptr;
  EXPECT_EQ(GMovesTypeBank().Find("CfgTypeEmpty"), nullptr);
  Ref<MovesTypeBase> other = GMovesTypeBank().New("CfgTypeMoves");
  EXPECT_EQ(GMovesTypeBank().Size(), 1);
  EXPECT_EQ(GMovesTypeBank().Find("CFGTYPEMOVES"), other.GetRef());
}

} // namespace MovesTypeTestFile
