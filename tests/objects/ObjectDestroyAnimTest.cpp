// Destruction animations: the list read from a "destruction" class, the choice of an entry
// by a random value, and a list without entries that stands for no animation.
#include "objects/ObjectDestroyAnim.h"

#include "animation/Skeleton.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "objects/EntityType.h"
#include "objects/VehicleTypeBank.h"
#include "shapes/LODShape.h"
#include "shapes/Shape.h"
#include "shapes/ShapeBank.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ObjectDestroyAnimTestFile
{

class ObjectDestroyAnimTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(ParseConfigText(_config, R"(
      class Three { animations[] = {{"a", 0.2, 1}, {"b", 0.3, 2}, {"c", 0.9, 3}}; };
      class One { animations[] = {{"only", 0.1, 4}}; };
      class Bad { animations[] = {{"short", 0.5}, "plain", {"good", 0.5, 5}, {"long", 0.5, 1, 2}}; };
      class Missing {};
    )"),
              0);
    _shape->SetName("test\\wreck.p3d");
    _shape->_skeleton = new Skeleton();
  }
  ObjectDestroyAnim Read(const char *name) { return ObjectDestroyAnim(*_shape, *(_config >> name)); }
  static int32_t Count(const std::vector<std::string> &lines, const std::string &line)
  {
    return int32_t(std::count(lines.begin(), lines.end(), line));
  }

  CaptureAppFrame _frame;
  ParamFile _config;
  Ref<LODShapeWithShadow> _shape{new LODShapeWithShadow()};
};

TEST_F(ObjectDestroyAnimTest, EntriesShareTheRandomRange)
{
  ObjectDestroyAnim three = Read("Three");
  ObjectDestroyAnim one = Read("One");
  ASSERT_EQ(three.Size(), 3);
  EXPECT_EQ(_shape->_animationKind, 2);
  struct Case
  {
    float r;
    int32_t three, one;
    float duration;
  } cases[] = {{0.1f, 0, 0, 1}, {0.2f, 0, 0, 1}, {0.45f, 1, 0, 2}, {0.6f, 2, 0, 3}, {1.0f, 2, 0, 3}};
  for (const Case &c : cases)
  {
    EXPECT_EQ(three.SelectAnimation(c.r), c.three) << c.r;
    EXPECT_FLOAT_EQ(three.GetDuration(c.r), c.duration) << c.r;
    EXPECT_EQ(one.SelectAnimation(c.r), c.one) << c.r;
    EXPECT_FLOAT_EQ(one.GetDuration(c.r), 4.0f) << c.r;
  }
  for (int32_t i = 0; i < three.Size(); i++)
  {
    ASSERT_TRUE(three.GetEntry(i)._animation);
    EXPECT_EQ(three.GetEntry(i)._animation->_looped, 0);
  }
}

TEST_F(ObjectDestroyAnimTest, BadElementsAreReportedAndSkipped)
{
  ObjectDestroyAnim bad = Read("Bad");
  ASSERT_EQ(bad.Size(), 1);
  EXPECT_FLOAT_EQ(bad.GetEntry(0)._duration, 5.0f);
  EXPECT_EQ(Count(_frame.Reports(), "Bad animation in /Bad/"), 3);

  // Without skeleton nothing is read; the model is skeletal all the same.
  _frame.Clear();
  _shape->_skeleton.Free();
  _shape->_animationKind = 1;
  ObjectDestroyAnim none = Read("Three");
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_EQ(_shape->_animationKind, 2);
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>{"No skeleton given for test\\wreck.p3d destruction"});
}

TEST_F(ObjectDestroyAnimTest, AnEmptyListIsNoAnimation)
{
  _frame.Clear();
  ObjectDestroyAnim missing = Read("Missing");
  EXPECT_EQ(Count(_frame.Reports(), "Warning Message: No entry '/Missing.animations'."), 1);
  EXPECT_TRUE(missing.IsEmpty());
  EXPECT_EQ(missing.SelectAnimation(0.5f), -1);
  EXPECT_FLOAT_EQ(missing.GetDuration(0.5f), 0.0f);
  BoneMatrices matrices;
  Shape level;
  missing.Apply(matrices, 0.5f, 0.5f, level);
  EXPECT_EQ(matrices.Size(), 0);

  // A type whose destruction list is empty has no destruction animation.
  ParamFile part;
  ASSERT_EQ(ParseConfigText(part, R"(
      class CfgNonAIVehicles
      {
        class Wreck { model = ""; simulation = "alwaysshow"; class destruction { animations[] = {}; }; };
        class Ruin : Wreck { class destruction { animations[] = {{"fall", 1, 2}}; }; };
      };
    )"),
            0);
  GetGameConfig().Update(part, true);
  _shape->_remarks = ShapeBank::FlagShadow;
  GShapeBank().AddShape(_shape.GetRef());
  for (const char *name : {"Wreck", "Ruin"})
  {
    const ParamEntry &entry = *(GetGameConfig() >> "CfgNonAIVehicles" >> name);
    Ref<EntityType> type(new EntityPlainType(entry));
    type->Load(entry, "test\\wreck.p3d");
    type->ShapeAddRef();
    ObjectDestroyAnim *animation = type->GetDestroyAnimation();
    EXPECT_EQ(animation != nullptr, std::string(name) == "Ruin") << name;
    if (animation)
      EXPECT_FLOAT_EQ(animation->GetDuration(0.3f), 2.0f);
    type->ShapeRelease();
  }
  GShapeBank().ShutDown();
  VehicleTypes.Clear();
  ClearGlobalConfigs();
}

} // namespace ObjectDestroyAnimTestFile
