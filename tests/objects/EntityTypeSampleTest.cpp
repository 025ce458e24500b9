// The sample content's entity classes loaded through the real config and type bank: each
// creatable class makes its entity, and the types carry what their classes say.
#include "objects/EntityType.h"

#include "animation/Skeleton.h"
#include "objects/Entity.h"
#include "objects/ObjectDestroyAnim.h"
#include "objects/VehicleTypeBank.h"
#include "shapes/ShapeBank.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/SampleUnitsContent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace EntityTypeSampleTestFile
{

TEST(EntityTypeSample, EveryCreatableSampleClassMakesItsEntity)
{
  CaptureAppFrame frame;
  {
    SampleUnitsContent content;
    ASSERT_TRUE(content.Ready());
    struct Case
    {
      const char *name;
      bool creatable;
    } cases[] = {{"SampleThingBase", false}, {"SampleCrate", true}, {"SampleStatue", true},
                 {"SampleSmoke", true},      {"SampleLight", true},  {"#smoke", true}};
    for (const Case &c : cases)
    {
      Ref<EntityType> type = VehicleTypes.New(c.name);
      ASSERT_TRUE(type) << c.name;
      EXPECT_EQ(type->GetCreationState() > 0, c.creatable) << c.name;
      if (!c.creatable)
        continue;
      type->ShapeAddRef();
      Ref<Object> object(type->CreateObject());
      type->ShapeRelease();
      ASSERT_TRUE(object) << c.name;
      EXPECT_NE(dynamic_cast<Entity *>(object.GetRef()), nullptr) << c.name;
    }

    // The crate inherits its destruction effects and runs its state machine.
    Ref<EntityType> crate = VehicleTypes.New("SampleCrate");
    EXPECT_TRUE(crate->IsKindOf(VehicleTypes.New("Static").GetRef()));
    EXPECT_EQ(crate->GetParent(), VehicleTypes.New("SampleThingBase").GetRef());
    ASSERT_EQ(crate->GetDestructionEffects().Size(), 1);
    EXPECT_STREQ(crate->GetDestructionEffects()[0]->GetName(), "Dust");
    ASSERT_EQ(crate->GetFSMTypes().Size(), 1);
    ASSERT_TRUE(crate->GetFSMTypes()[0]);
    EXPECT_EQ(crate->GetFSMTypes()[0]->GetName(), "SampleIdle");
    EXPECT_FLOAT_EQ(crate->GetStructuralArmorCoef(), 0.5f);
    EXPECT_EQ(crate->GetPlacement(), PlacementVertical);

    // The statue's model is the skinned sample character, whose destruction plays one of
    // two keyframe files.
    Ref<EntityType> statue = VehicleTypes.New("SampleStatue");
    EXPECT_EQ(statue->GetShapeName(), "sample\\units\\man.p3d");
    statue->ShapeAddRef();
    ASSERT_TRUE(statue->GetShape());
    ASSERT_TRUE(statue->GetShape()->_skeleton);
    EXPECT_EQ(statue->GetShape()->_skeleton->NBones(), 5);
    ObjectDestroyAnim *destruction = statue->GetDestroyAnimation();
    ASSERT_TRUE(destruction);
    EXPECT_EQ(destruction->Size(), 2);
    EXPECT_FLOAT_EQ(destruction->GetDuration(0.7f), 3.0f);
    EXPECT_EQ(destruction->GetEntry(0)._animation->_nPhases, 2);
    statue->ShapeRelease();

    statue.Free();
    crate.Free();
    VehicleTypes.Clear();
    GShapeBank().ShutDown();
  }
  EXPECT_EQ(frame.Reports(), std::vector<std::string>());
  EXPECT_EQ(frame.Logs(), std::vector<std::string>());
}

} // namespace EntityTypeSampleTestFile
