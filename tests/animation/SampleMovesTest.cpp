// The sample mod's core config: its skeleton and small moves class load through the real
// bank and config code, the moves type plays the keyframe files of the units addon, and a
// move poses the addon's skinned character model.
#include "animation/AnimationContext.h"
#include "animation/MotionType.h"
#include "animation/MovesState.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "config/preproc/CPreprocessorFunctions.h"
#include "files/BankList.h"
#include "files/QFBank.h"
#include "shapes/LODShape.h"
#include "shapes/LODShapeSkinModel.h"
#include "shapes/PackNormal.h"
#include "shapes/Shape.h"
#include "shapes/ShapeBank.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/SampleUnitsContent.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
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

TEST(SampleMoves, MovesTypeFromTheBanksWalksAPath)
{
  SampleUnitsContent content;
  ASSERT_TRUE(content.Ready());
  CaptureAppFrame frame;
  {
    Ref<MovesTypeBase> type = GMovesTypeBank().New("CfgMovesSample");
    EXPECT_EQ(GMovesTypeBank().New("cfgmovessample").GetRef(), type.GetRef());
    ASSERT_EQ(type->NMoves(), 3);
    MoveId stand = type->GetMoveId("stand"), walk = type->GetMoveId("walk"), crouch = type->GetMoveId("crouch");

    // Every move found its file in the bank and every bone of it in the skeleton.
    struct FileCase
    {
      MoveId _move;
      int32_t _phases;    // of the file
      int32_t _times;     // held after the loop cut
      uint8_t _binVersion;
      int32_t _loadCount; // the reader's, or the preload's and the cache's
    };
    for (const FileCase &c : {FileCase{stand, 2, 1, 0, 1}, FileCase{walk, 5, 4, 0, 2}, FileCase{crouch, 3, 3, 3, 1}})
    {
      SCOPED_TRACE(type->GetMoveName(c._move).Text());
      AnimationRT *animation = type->GetMoveInfo(c._move)->_animation.GetRef();
      ASSERT_NE(animation, nullptr);
      EXPECT_EQ(animation->_nPhases, c._phases);
      EXPECT_EQ(animation->_phaseTimes.Size(), c._times);
      EXPECT_EQ(animation->_binVersion, c._binVersion);
      EXPECT_EQ(animation->_loadCount, c._loadCount);
      EXPECT_EQ(animation->BoneCount(), 5);
      for (int32_t bone : animation->_boneMap)
        EXPECT_GE(bone, 0);
      EXPECT_EQ(GAnimationRTBank().Find(AnimationRTName{animation->_name, type->GetSkeleton()}), animation);
    }
    EXPECT_FLOAT_EQ(type->GetMoveInfo(walk)->_animation->_step.z, 1.2f);
    EXPECT_FLOAT_EQ(type->GetMoveInfo(crouch)->_speed, 0.5f);

    // From crouching to walking there is no edge: the state stands up first, then blends
    // into the walk, which carries the body forwards and sounds its steps.
    MovesState state;
    state.InitMove(MoveRequest(crouch));
    bool changed = false;
    ASSERT_TRUE(state.SetWantedMove(*type, MoveRequest(walk), changed));
    EXPECT_TRUE(changed);
    ASSERT_EQ(state._queue.Size(), 2);
    EXPECT_EQ(state._queue[0]._id, stand);
    EXPECT_EQ(state._queue[1]._id, walk);
    std::vector<MoveId> played{crouch};
    float forwards = 0;
    int steps = 0;
    for (int i = 0; i < 100; i++)
    {
      MoveAdvanceInfo info;
      bool ended = false;
      state.Advance(*type, 0.1f, 1, info, ended);
      if (state._primaryMove._id != played.back())
        played.push_back(state._primaryMove._id);
      forwards += info._moveZ;
      steps += info._stepSound ? 1 : 0;
      // Whatever plays samples into blend items of its animation.
      AnimationRTWeights weights;
      const MoveInfoBase *info0 = type->GetMoveInfo(state._primaryMove._id);
      info0->_animation->AddToWeights(weights, state._primaryMove._time, 1, 1, nullptr,
                                      &state._primaryMove._phaseWindow, info0);
      EXPECT_GT(weights._main.Size(), 0);
    }
    EXPECT_EQ(played, (std::vector<MoveId>{crouch, stand, walk}));
    EXPECT_EQ(state._queue.Size(), 0);
    EXPECT_EQ(state._primaryFactor, 1.0f);
    EXPECT_NE(forwards, 0.0f);
    EXPECT_GT(steps, 0);
  }
  // Nothing missing or broken: only the skeleton's fallback to the global config is named.
  EXPECT_EQ(frame.Reports(),
            (std::vector<std::string>{"Obsolete CfgSkeletons for SampleMan, move to model.cfg"}));
  EXPECT_EQ(frame.Fatals(), std::vector<std::string>{});

  GMovesTypeBank().Clear();
  GAnimationRTBank().Clear();
}

// A turn about the aside axis by angle radians, placed at position.
Matrix4P TurnAboutX(float angle, const Vector3P &position)
{
  float c = std::cos(angle), s = std::sin(angle);
  return Matrix4P(Matrix3P(Vector3P(1, 0, 0), Vector3P(0, c, s), Vector3P(0, -s, c)), position);
}

void ExpectNear(const Vector3P &actual, const Vector3P &expected, float tolerance)
{
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(SampleMoves, TheWalkPosesTheSkinnedSampleCharacter)
{
  SampleUnitsContent content;
  ASSERT_TRUE(content.Ready());
  CaptureAppFrame frame;
  {
    Ref<MovesTypeBase> type = GMovesTypeBank().New("CfgMovesSample");
    Ref<LODShapeWithShadow> man = GShapeBank().New("sample\\units\\man.p3d", 0);
    ASSERT_TRUE(man);
    // The model names the moves type's skeleton; both levels are skinned, the visual one
    // blended (the spine's lowest vertices) and the geometry one rigid.
    ASSERT_EQ(man->LoadSkeleton(), type->GetSkeleton());
    ASSERT_EQ(man->NLevels(), 2);
    ASSERT_EQ(man->_geometryLevel, 1);
    const Shape &visual = *man->Level(0), &geometry = *man->Level(1);
    EXPECT_FALSE(visual.SkinRigid());
    EXPECT_TRUE(geometry.SkinRigid());
    EXPECT_EQ(visual._subSkeletonToSkeleton.Size(), 5);

    // Walking at a quarter of its cycle: its second phase, the legs swung by 0.35 radians.
    // A move plays its file turned half round about the vertical axis (its "reversed" key
    // defaults to true): x and z of the file's transforms change sign, so the left leg lies
    // at -x and swings the other way.
    MoveId walk = type->GetMoveId("walk");
    AnimationRT *animation = type->GetMoveInfo(walk)->_animation.GetRef();
    ASSERT_NE(animation, nullptr);
    LODShapeSkinModel model(*man);
    AnimationContext posed, posedGeometry;
    animation->ApplyToLevel(posed, model, 0, 0.25f);
    animation->ApplyToLevel(posedGeometry, model, 1, 0.25f);
    ASSERT_EQ(posed.NVertices(), visual.NVertex());
    ASSERT_EQ(posedGeometry.NVertices(), geometry.NVertex());

    struct BoneCase
    {
      const char *_bone;
      Matrix4P _pose; // model-space transform of the bone in that phase
    };
    const BoneCase bones[] = {
        {"pelvis", Matrix4P(M3Identity, Vector3P(0, 1, 0))},
        {"spine", Matrix4P(M3Identity, Vector3P(0, 1.3f, 0))},
        {"head", Matrix4P(M3Identity, Vector3P(0, 1.6f, 0))},
        {"leftleg", TurnAboutX(-0.35f, Vector3P(-0.15f, 0.9f, 0))},
        {"rightleg", TurnAboutX(0.35f, Vector3P(0.15f, 0.9f, 0))},
    };
    auto pose = [&](const char *bone) {
      for (const BoneCase &c : bones)
        if (std::string(c._bone) == bone)
          return c._pose;
      return M4Identity;
    };
    std::vector<int32_t> seen(visual.NVertex(), 0);
    for (const BoneCase &c : bones)
    {
      SCOPED_TRACE(c._bone);
      int32_t selection = visual.FindNamedSel(c._bone);
      ASSERT_GE(selection, 0);
      const IndexSelection &points = visual._namedSelections[selection].Points();
      for (int32_t i = 0; i < points.Size(); i++)
        seen[points[i]]++;
    }
    int32_t blended = 0;
    for (const BoneCase &c : bones)
    {
      SCOPED_TRACE(c._bone);
      const IndexSelection &points = visual._namedSelections[visual.FindNamedSel(c._bone)].Points();
      for (int32_t i = 0; i < points.Size(); i++)
      {
        int32_t v = points[i];
        Vector3P rest = visual.Pos(v);
        if (seen[v] == 1)
        {
          ExpectNear(posed.GetPos(v), c._pose * rest, 3e-3f);
          // The box's normals point up at rest and turn with their bone.
          ExpectNear(UnpackNormal10(posed.GetNormal(v)), c._pose.Rotate(Vector3P(0, 1, 0)), 5e-3f);
        }
        else if (std::string(c._bone) == "spine")
        {
          // Half on the pelvis, half on the spine (127 and 128 of 255).
          ExpectNear(posed.GetPos(v), (pose("pelvis") * rest + pose("spine") * rest) * 0.5f, 3e-3f);
          blended++;
        }
      }
    }
    EXPECT_EQ(blended, 4);

    // The geometry level follows the pelvis; its normals are not posed.
    for (int32_t v = 0; v < geometry.NVertex(); v++)
    {
      ExpectNear(posedGeometry.GetPos(v), pose("pelvis") * geometry.Pos(v), 3e-3f);
      EXPECT_EQ(posedGeometry.GetNormal(v), geometry.Norm(v)) << v;
    }
    EXPECT_TRUE(model.SkinNormalsFollow(0));
    EXPECT_FALSE(model.SkinNormalsFollow(1));
    // A level the model lacks is not posed.
    EXPECT_EQ(model.SkinLevelAt(2), nullptr);
    EXPECT_FALSE(model.SkinNormalsFollow(2));
  }
  EXPECT_EQ(frame.Logs(), std::vector<std::string>{});
  EXPECT_EQ(frame.Fatals(), std::vector<std::string>{});

  GMovesTypeBank().Clear();
  GAnimationRTBank().Clear();
}

} // namespace SampleMovesTestFile
