// The sample mod's core config: its skeleton and small moves class load through the real
// bank and config code.
#include "animation/MotionType.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "config/preproc/CPreprocessorFunctions.h"
#include "files/QFBank.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace SampleMovesTestFile
{

TEST(SampleMoves, SkeletonAndGraphFromTheSampleMod)
{
  TempFolder folder;
  InstallPreprocessorFunctions();
  std::filesystem::copy(std::string(VEXA_BINARY_DIR) + "/content", ".",
                        std::filesystem::copy_options::recursive);
  Ref<QFBank> bank = new QFBank;
  ASSERT_TRUE(bank->Open("sample\\dta\\bin"));
  ASSERT_EQ(GetGameConfig().ParseBank(*bank, "config.cpp"), 0);
  CaptureAppFrame frame;

  Skeleton *skeleton = GSkeletonBank().New(InternedString("SampleMan"));
  std::vector<std::string> bones;
  std::vector<int32_t> parents;
  for (int32_t i = 0; i < skeleton->NBones(); i++)
  {
    bones.emplace_back(skeleton->GetBoneName(i).Text());
    parents.push_back(skeleton->GetParent(i));
  }
  EXPECT_EQ(bones, (std::vector<std::string>{"pelvis", "spine", "head", "leftleg", "rightleg"}));
  EXPECT_EQ(parents, (std::vector<int32_t>{-1, 0, 1, 0, 0}));
  const AutoArray<uint8_t> &hierarchy = skeleton->GetSource()->GetHierarchy();
  EXPECT_EQ(std::vector<uint8_t>(hierarchy.begin(), hierarchy.end()),
            (std::vector<uint8_t>{1, 3, 1, 0, 0, 0}));

  {
    MotionType type;
    type.LoadGraph(GetGameConfig() >> "CfgMovesSample");
    type.LoadActionNames(*(GetGameConfig() >> "CfgMovesSample"));
    EXPECT_EQ(type.GetSkeleton(), skeleton);
    EXPECT_EQ(skeleton->GetCollisionVertexPattern().Size(), 2);
    ASSERT_EQ(type.NMoves(), 3);
    MoveId stand = type.GetMoveId("stand"), walk = type.GetMoveId("walk"), crouch = type.GetMoveId("crouch");
    struct EdgeCase
    {
      MoveId _from, _to;
      TransitionKind _kind;
      int32_t _cost;
    };
    for (const EdgeCase &c :
         {EdgeCase{stand, walk, TransitionInterpolated, 100},
          EdgeCase{walk, stand, TransitionInterpolated, 100}, EdgeCase{stand, crouch, TransitionSimple, 1000},
          EdgeCase{walk, crouch, TransitionInterpolated, 500},
          EdgeCase{crouch, stand, TransitionSimple, 1500}, EdgeCase{crouch, walk, TransitionNone, -1}})
    {
      EXPECT_EQ(type.FindTransition(c._from, c._to)._kind, c._kind) << c._from << " " << c._to;
      EXPECT_EQ(type.FindTransition(c._from, c._to)._cost, c._cost) << c._from << " " << c._to;
    }
    ActionMap *standing =
        type.GetActionMap(GetGameConfig() >> "CfgMovesSample" >> "Actions" >> "StandActions");
    EXPECT_EQ(type.GetAction(standing, "stop")._move, stand);
    EXPECT_EQ(type.GetAction(standing, "walk")._move, walk);
    Ref<BlendAnimType> upper =
        type.GetBlendAnim(GetGameConfig() >> "CfgMovesSample" >> "BlendAnims" >> "upperBody");
    ASSERT_EQ(upper->Size(), 2);
    EXPECT_EQ((*upper)[0]._bone, 1);
    EXPECT_EQ((*upper)[1]._weight, 0.5f);
    // A moves type's skeleton comes from the global config: the fallback is named once.
    EXPECT_EQ(frame.Reports(),
              (std::vector<std::string>{"Obsolete CfgSkeletons for SampleMan, move to model.cfg"}));
  } // the motion type and blend animation let their config classes go before the config is emptied

  GSkeletonBank().Clear();
  GSkeletonSourceBank().Clear();
  ClearGlobalConfigs();
}

} // namespace SampleMovesTestFile
