#include "animation/ActionMap.h"
#include "animation/AnimationContext.h"
#include "animation/AnimationRT.h"
#include "animation/VertexBoneRefs.h"
#include "config/ParamFile.h"
#include "files/QIStream.h"
#include "shapes/Shape.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "tests/support/CountingMemFunctions.h"
#include "tests/support/RtmWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace AnimationRTPoseTestFile
{

void ExpectMatrixNear(const Matrix4P &actual, const Matrix4P &expected, float tolerance = 2e-3f)
{
  for (int i = 0; i < 12; i++)
    EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

Matrix4P Translation(float x, float y, float z)
{
  Matrix4P m;
  m.SetTranslation(Vector3P(x, y, z));
  return m;
}

Matrix4P TurnX(float degrees)
{
  Matrix4P m;
  m.SetRotationX(degrees * 3.14159265f / 180);
  return m;
}

Matrix4P Scaled(const Matrix4P &m, float s)
{
  Matrix4P r;
  r.SetMultiplyScalar(m, s);
  return r;
}

// Skeleton root -> arm -> hand, root -> leg; a level whose palette holds the arm twice
// (entries 1 and 4) and whose tree walks root, arm, hand, leg.
class AnimationRTPoseTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(ParseConfigText(_config, "class CfgSkeletons { class Pose { skeletonInherit = \"\"; isDiscrete = 0; "
                                       "skeletonBones[] = {\"root\", \"\", \"arm\", \"root\", \"hand\", \"arm\", "
                                       "\"leg\", \"root\"}; }; };"),
              0);
    _skeleton = new Skeleton();
    _skeleton->SetSource(new SkeletonSource((_config >> "CfgSkeletons").GetEntry(), InternedString("Pose")));
    ASSERT_EQ(_skeleton->NBones(), 4);
    for (int32_t e : {0, 1, 2, 3, 1})
      _palette.Add(e);
    _bonePalette.Resize(4);
    for (int32_t e = 0; e < _palette.Size(); e++)
      _bonePalette[_palette[e]].Add(e);
    for (uint8_t c : {1, 2, 1, 0, 0})
      _treeCounts.Add(c);
    for (int32_t b : {0, 1, 2, 3})
      _treeBones.Add(b);
  }

  // An animation over the skeleton from local transforms per phase (one per animation
  // bone); boneMap gives each skeleton bone's animation bone.
  Ref<AnimationRT> Make(const std::vector<std::vector<Matrix4P>> &phases, const std::vector<int32_t> &boneMap)
  {
    Ref<AnimationRT> a = new AnimationRT();
    a->_skeleton = _skeleton;
    for (int32_t b : boneMap)
      a->_boneMap.Add(b);
    int32_t n = int32_t(phases.size());
    a->_nPhases = n;
    a->_loadCount = 1;
    a->_looped = 0;
    a->_phases._hasPhase0 = true;
    a->_phases._count = n;
    a->_phases._window._slots.Resize(n - 1);
    for (int32_t p = 0; p < n; p++)
    {
      a->_phaseTimes.Add(n > 1 ? float(p) / float(n - 1) : 0);
      AnimationRTPhase &phase = p == 0 ? a->_phases._phase0 : a->_phases._window._slots[p - 1];
      for (const Matrix4P &m : phases[p])
        phase._bones.Append().FromMatrix(m);
    }
    return a;
  }

  SkinnedLevelBones Level() const { return SkinnedLevelBones{_palette, _bonePalette, _treeCounts, _treeBones}; }

  ParamFile _config;
  Ref<Skeleton> _skeleton;
  AutoArray<int32_t> _palette;
  AutoArray<AutoArray<int32_t>> _bonePalette;
  AutoArray<uint8_t> _treeCounts;
  AutoArray<int32_t> _treeBones;
};

TEST_F(AnimationRTPoseTest, LevelMatricesFollowTheBoneTree)
{
  BoneMatrices matrices;
  // An empty blend list: identities, and the identity for a single bone.
  AnimationRTWeights none;
  FillBoneMatrices(matrices, none, Level());
  ASSERT_EQ(matrices.Size(), 5);
  for (const Matrix4P &m : matrices)
    ExpectMatrixNear(m, M4Identity, 0);
  Matrix4P x = Translation(5, 5, 5);
  none.BoneModelMatrix(x, *_skeleton, 2);
  ExpectMatrixNear(x, M4Identity, 0);

  // The hand is missing from the animation: it moves with the arm.
  Ref<AnimationRT> a = Make({{Translation(0, 1, 0), TurnX(30) * Translation(1, 0, 0), Translation(0, -1, 0)}},
                            {0, 1, -1, 2});
  Matrix4P root = Translation(0, 1, 0), arm = root * TurnX(30) * Translation(1, 0, 0);
  const Matrix4P expected[] = {root, arm, arm, root * Translation(0, -1, 0), arm};
  struct WeightCase
  {
    float _weight;
    bool _general; // a second item of weight 0 keeps the general path
  };
  for (const WeightCase &c : {WeightCase{1, false}, WeightCase{0.5f, false}, WeightCase{1, true}})
  {
    SCOPED_TRACE(std::to_string(c._weight) + (c._general ? " general" : " single"));
    AnimationRTWeights w;
    a->AddToWeights(w, 0, c._weight, 1, nullptr, nullptr, nullptr);
    if (c._general)
      w._main.Add(AnimationRTWeight{a.GetRef(), &a->PhaseData(0), 0, nullptr, 1, 0, nullptr});
    FillBoneMatrices(matrices, w, Level());
    ASSERT_EQ(matrices.Size(), 5);
    for (int32_t e = 0; e < 5; e++)
    {
      // The single item's weight scales the whole pose once, at the roots.
      ExpectMatrixNear(matrices[e], Scaled(M4Identity, c._weight) * expected[e]);
      // Each matrix is the bone's chain: the same as the single-bone walk.
      if (c._weight == 1)
      {
        Matrix4P chain = M4Identity;
        w.BoneModelMatrix(chain, *_skeleton, _palette[e]);
        ExpectMatrixNear(matrices[e], chain);
      }
    }
  }
  ExpectMatrixNear(a->GetBoneMatrix(0, 2), arm);
  // A pose of an ordinary level allocates nothing.
  int allocations = -1;
  {
    AnimationRTWeights w;
    CountingAllocations counting;
    a->AddToWeights(w, 0, 1, 1, nullptr, nullptr, nullptr);
    a->AddToWeights(w, 0, 1, 1, nullptr, nullptr, nullptr);
    FillBoneMatrices(matrices, w, Level());
    allocations = counting._allocations;
  }
  EXPECT_EQ(allocations, 0);

  // A level's own bone tables, its tree built by the shape code from a palette that leaves
  // the leg out: the arm's and the hand's matrices are those of their chains.
  {
    Ref<Shape> shape = new Shape();
    for (int32_t b : {2, 0, 1})
      shape->_subSkeletonToSkeleton.Add(b);
    shape->_skeletonToSubSkeleton.Resize(4);
    for (int32_t e = 0; e < 3; e++)
      shape->_skeletonToSubSkeleton[shape->_subSkeletonToSkeleton[e]].Add(e);
    shape->BuildBoneTree(*_skeleton);
    SkinnedLevelBones level{shape->_subSkeletonToSkeleton, shape->_skeletonToSubSkeleton,
                            shape->_boneTreeChildCounts, shape->_boneTreeOrder};
    AnimationRTWeights w;
    a->AddToWeights(w, 0, 1, 1, nullptr, nullptr, nullptr);
    FillBoneMatrices(matrices, w, level);
    ASSERT_EQ(matrices.Size(), 3);
    ExpectMatrixNear(matrices[0], arm);
    ExpectMatrixNear(matrices[1], root);
    ExpectMatrixNear(matrices[2], arm);
  }
  // A tree that promises more than it holds, and bones outside the skeleton, stop the walk
  // where the data ends.
  {
    AutoArray<uint8_t> counts;
    for (uint8_t c : {3, 200})
      counts.Add(c);
    AutoArray<int32_t> bones;
    for (int32_t b : {9, 1})
      bones.Add(b);
    AnimationRTWeights w;
    a->AddToWeights(w, 0, 1, 1, nullptr, nullptr, nullptr);
    FillBoneMatrices(matrices, w, SkinnedLevelBones{_palette, _bonePalette, counts, bones});
    ASSERT_EQ(matrices.Size(), 5);
    ExpectMatrixNear(matrices[1], M4Zero, 0);
  }

  // PrepareMatrices: below weight 0.01 empty matrices become zero transforms and filled
  // ones stay; otherwise the animation alone fills them.
  BoneMatrices prepared;
  a->PrepareMatrices(prepared, 0, 0.005f, Level());
  ASSERT_EQ(prepared.Size(), 5);
  for (const Matrix4P &m : prepared)
    ExpectMatrixNear(m, M4Zero, 0);
  a->PrepareMatrices(prepared, 0, 1, Level());
  ExpectMatrixNear(prepared[3], expected[3]);
  a->PrepareMatrices(prepared, 0, 0.005f, Level());
  ExpectMatrixNear(prepared[3], expected[3]);
}

// One level offered to the keyframe code as a model's level 0.
class PoseTestModel : public ISkinModel
{
public:
  Shape *_level = nullptr;
  bool _skeleton = true;
  int32_t _done = 0;
  ISkinLevel *SkinLevelAt(int32_t index) override { return index == 0 ? _level : nullptr; }
  void SkinLevelDone(int32_t) override { _done++; }
  bool SkinNormalsFollow(int32_t) const override { return false; }
  bool SkinHasSkeleton() const override { return _skeleton; }
  const char *SkinModelName() const override { return "pose.p3d"; }
};

TEST_F(AnimationRTPoseTest, AnAnimationAlonePosesALevel)
{
  CaptureAppFrame frame;
  // A blended level whose vertices hang on the arm (entry 1), the hand (2) and half on the
  // leg (3) and half on the root (0).
  Ref<Shape> shape = new Shape();
  for (const Vector3P &p : {Vector3P(0, 0, 0), Vector3P(0, 0, 1), Vector3P(2, 0, 0)})
    shape->AddVertex(p, Vector3P(0, 1, 0), 0, UVPair{1, 1}, 0, 0);
  for (int32_t e : {0, 1, 2, 3})
  {
    shape->_subSkeletonToSkeleton.Add(e);
    shape->_skeletonToSubSkeleton.Append().Add(e);
  }
  shape->BuildBoneTree(*_skeleton);
  VertexBoneRefs refs[3];
  refs[0]._count = refs[1]._count = 1;
  refs[0]._refs[0] = {1, 255};
  refs[1]._refs[0] = {2, 255};
  refs[2]._count = 2;
  refs[2]._refs[0] = {3, 128};
  refs[2]._refs[1] = {0, 127};
  for (const VertexBoneRefs &r : refs)
    shape->GetData()->_boneRefs.Add(r);

  Ref<AnimationRT> a = Make({{Translation(0, 1, 0), TurnX(90) * Translation(1, 0, 0), Translation(0, -1, 0)}},
                            {0, 1, -1, 2});
  Matrix4P root = Translation(0, 1, 0), arm = root * TurnX(90) * Translation(1, 0, 0),
           leg = root * Translation(0, -1, 0);
  PoseTestModel model;
  model._level = shape.GetRef();
  AnimationContext context;
  a->ApplyToLevel(context, model, 0, 0);
  ASSERT_EQ(context.NVertices(), 3);
  const Vector3P expected[] = {arm * Vector3P(0, 0, 0), arm * Vector3P(0, 0, 1),
                               (leg * Vector3P(2, 0, 0)) * (128 / 255.0f) + (root * Vector3P(2, 0, 0)) * (127 / 255.0f)};
  for (int32_t v = 0; v < 3; v++)
  {
    EXPECT_NEAR(context.GetPos(v).x, expected[v].x, 2e-3f) << v;
    EXPECT_NEAR(context.GetPos(v).y, expected[v].y, 2e-3f) << v;
    EXPECT_NEAR(context.GetPos(v).z, expected[v].z, 2e-3f) << v;
  }
  EXPECT_EQ(model._done, 1);
  EXPECT_TRUE(frame.Reports().empty());

  // Without a skeleton the level is reported and skinned all the same; a level the model
  // lacks and an animation without phases do nothing.
  model._skeleton = false;
  AnimationContext second;
  a->ApplyToLevel(second, model, 0, 0);
  EXPECT_TRUE(second.VerticesCopied());
  EXPECT_EQ(frame.Reports(), std::vector<std::string>{"Error: Skeleton not available in model pose.p3d"});
  AnimationContext untouched;
  a->ApplyToLevel(untouched, model, 1, 0);
  AnimationRT empty;
  empty.ApplyToLevel(untouched, model, 0, 0);
  EXPECT_FALSE(untouched.VerticesCopied());
  EXPECT_EQ(model._done, 2);
}

TEST_F(AnimationRTPoseTest, BlendingTwoTurnsAndAMask)
{
  // Phase 0 turns root and arm by +30 degrees about x, phase 1 by -30; weights 0.5 each.
  Ref<AnimationRT> a = Make({{TurnX(30), TurnX(30), M4Identity, M4Identity},
                             {TurnX(-30), TurnX(-30), M4Identity, M4Identity}},
                            {0, 1, 2, 3});
  AnimationRTWeights w;
  a->AddToWeights(w, 0.5f, 1, 1, nullptr, nullptr, nullptr);
  ASSERT_EQ(w._main.Size(), 2);
  float c = std::cos(30 * 3.14159265f / 180);
  // The arm: the element-wise mean, no turn, the two turned axes shortened to cos 30.
  Matrix4P shortened;
  shortened.SetDiagonal(1, c, c);
  ExpectMatrixNear(w.BoneLocalMatrix(1), shortened);
  // Bone 0 is rebuilt orthonormal.
  ExpectMatrixNear(w.BoneLocalMatrix(0), M4Identity);

  // A mask giving the arm 0.5 replaces half of the arm's result with the masked item's
  // transform; bones outside the mask keep the main result.
  Ref<AnimationRT> lift = Make({{M4Identity, Translation(0, 2, 0), Translation(0, 3, 0), M4Identity}}, {0, 1, 2, 3});
  BlendAnimSelections mask;
  mask.Add(1, 0.5f);
  lift->AddToWeights(w, 0, 1, 1, &mask, nullptr, nullptr);
  ASSERT_EQ(w._masked.Size(), 1);
  Matrix4P half = Scaled(shortened, 0.5f);
  half += Scaled(Translation(0, 2, 0), 0.5f);
  ExpectMatrixNear(w.BoneLocalMatrix(1), half);
  ExpectMatrixNear(w.BoneLocalMatrix(2), M4Identity);
}

TEST_F(AnimationRTPoseTest, RawModelSpaceComesBackThroughTheChain)
{
  // Model-space transforms in a raw file, turned into local ones when read, give the same
  // model-space transforms back along the parent chain (within the packing's precision).
  Matrix4P model[4] = {Translation(0, 1, 0), Translation(0, 1, 0) * TurnX(40) * Translation(0.5f, 0, 0),
                       Translation(0, 1, 0) * TurnX(40) * Translation(0.5f, 0, 0) * TurnX(-20) *
                           Translation(0.25f, 0, 0),
                       Translation(0, 0.5f, 0)};
  RtmRawFile file;
  file._boneNames = {"root", "arm", "hand", "leg"};
  for (float t : {0.0f, 1.0f})
  {
    RtmRawPhase phase{t, {}};
    for (const Matrix4P &m : model)
    {
      std::array<float, 12> f;
      for (int i = 0; i < 12; i++)
        f[i] = m[i];
      phase._bones.push_back(f);
    }
    file._phases.push_back(phase);
  }
  std::string bytes = RtmRawBytes(file);
  QIStrStream in(bytes.data(), bytes.size());
  Ref<AnimationRT> a = new AnimationRT();
  a->_skeleton = _skeleton;
  CaptureAppFrame frame;
  a->LoadRTM(in, *_skeleton, "pose.rtm", false);
  for (int32_t b = 0; b < 4; b++)
    ExpectMatrixNear(a->GetBoneMatrix(0.5f, b), model[b]);
}

TEST_F(AnimationRTPoseTest, ReferenceMatrices)
{
  Ref<AnimationRT> a = Make({{M4Identity, Translation(1, 0, 0), M4Identity, M4Identity},
                             {M4Identity, Translation(3, 0, 0), M4Identity, M4Identity}},
                            {0, 1, 2, 3});
  Matrix4P first = Translation(-1, 0, 0), last = Translation(-3, 0, 0);
  struct ReferenceCase
  {
    int32_t _kind;
    float _factor;
    Matrix4P _expected;
  };
  for (const ReferenceCase &c : {ReferenceCase{2, 0, first}, ReferenceCase{2, 1, last},
                                 ReferenceCase{2, 0.5f, Translation(-2, 0, 0)},
                                 ReferenceCase{3, 0, Translation(-2, 0, 0)}, ReferenceCase{0, 0, M4Identity}})
  {
    SCOPED_TRACE(std::to_string(c._kind) + " " + std::to_string(c._factor));
    ExpectMatrixNear(a->GetReferenceMatrix(c._kind, c._factor, *_skeleton, 1), c._expected);
  }
  // Cached for good: later phases do not change a computed reference.
  a->_phases._window._slots[0]._bones[1].FromMatrix(Translation(9, 0, 0));
  ExpectMatrixNear(a->ReferenceMatrix(1, *_skeleton, 1), last);

  // With only phase 0 held, the last-phase reference is the first one, and stays unset.
  Ref<AnimationRT> held = Make({{M4Identity, Translation(1, 0, 0), M4Identity, M4Identity},
                                {M4Identity, Translation(3, 0, 0), M4Identity, M4Identity}},
                               {0, 1, 2, 3});
  held->_phases.Unload();
  held->_loadCount = 0;
  ExpectMatrixNear(held->GetReferenceMatrix(2, 1, *_skeleton, 1), first);
  EXPECT_FALSE(std::isfinite(held->_refMatrices[1][0]));
}

TEST_F(AnimationRTPoseTest, CorrectionsAndSkinning)
{
  BoneMatrices matrices;
  matrices.Resize(5);
  for (int32_t e = 0; e < 5; e++)
    matrices[e] = Translation(float(e), 0, 0);
  Matrix4P t = Translation(0, 2, 0);
  // The arm fully (both its entries), the leg by half; -1 and bones outside do nothing.
  const BlendAnimInfo entries[] = {{1, 1.0f}, {3, 0.5f}, {-1, 1.0f}, {7, 1.0f}};
  TransformBoneMatrices(Level(), matrices, t, entries, 4);
  ExpectMatrixNear(matrices[0], Translation(0, 0, 0), 0);
  ExpectMatrixNear(matrices[1], Translation(1, 2, 0), 1e-6f);
  ExpectMatrixNear(matrices[4], Translation(1, 2, 0), 1e-6f);
  ExpectMatrixNear(matrices[3], Translation(3, 1, 0), 1e-6f);

  // A vertex bound to the hand (palette entry 2) and the leg (entry 3), half each.
  Ref<AnimationRT> a = Make({{Translation(0, 1, 0), TurnX(90), Translation(0, 0, 1), Translation(2, 0, 0)}},
                            {0, 1, 2, 3});
  AnimationRTWeights w;
  a->AddToWeights(w, 0, 1, 1, nullptr, nullptr, nullptr);
  VertexBoneRefs refs;
  refs._count = 2;
  refs._refs[0] = {2, 128};
  refs._refs[1] = {3, 127};
  Vector3P p(0, 0, 1);
  Vector3P hand = (Translation(0, 1, 0) * TurnX(90) * Translation(0, 0, 1)) * p;
  Vector3P leg = (Translation(0, 1, 0) * Translation(2, 0, 0)) * p;
  Vector3P expected = hand * (128 / 255.0f) + leg * (127 / 255.0f);
  Vector3P skinned = p;
  w.SkinPoint(skinned, *_skeleton, Level(), refs);
  for (int i = 0; i < 3; i++)
    EXPECT_NEAR(skinned[i], expected[i], 2e-3f);
  Matrix4P x = Translation(0, 0, 1);
  w.SkinMatrix(x, *_skeleton, Level(), refs);
  for (int i = 0; i < 3; i++)
    EXPECT_NEAR(x.Position()[i], expected[i], 2e-3f);

  // An empty blend list leaves a point alone and gives the identity scaled by the first
  // weight for a transform.
  AnimationRTWeights none;
  Vector3P still = p;
  none.SkinPoint(still, *_skeleton, Level(), refs);
  EXPECT_EQ(still.z, 1.0f);
  Matrix4P y = Translation(4, 4, 4);
  none.SkinMatrix(y, *_skeleton, Level(), refs);
  ExpectMatrixNear(y, Scaled(M4Identity, 128 / 255.0f), 1e-6f);
}

} // namespace AnimationRTPoseTestFile
