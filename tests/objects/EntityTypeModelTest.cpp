// The model of an entity type: held only while used, its data built and released in the
// model's load callbacks, and what the type derives from it and from its class.
#include "objects/EntityType.h"

#include "animation/NamedSelection.h"
#include "animation/Skeleton.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "objects/VehicleTypeBank.h"
#include "shapes/Shape.h"
#include "shapes/ShapeBank.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace EntityTypeModelTestFile
{

// A plain type that records the model-data steps in the order they run.
class RecordingType : public EntityPlainType
{
public:
  explicit RecordingType(const ParamEntry &entry) : EntityPlainType(entry) { Load(entry); }
  explicit RecordingType(LODShape *shape) : EntityPlainType(shape) {}
  void InitShape() override
  {
    _calls.push_back("init shape");
    EntityPlainType::InitShape();
  }
  void DeinitShape() override
  {
    _calls.push_back("deinit shape");
    EntityPlainType::DeinitShape();
  }
  void InitShapeLevel(int32_t level) override
  {
    _calls.push_back("init level " + std::to_string(level));
    EntityPlainType::InitShapeLevel(level);
  }
  void DeinitShapeLevel(int32_t level) override
  {
    _calls.push_back("deinit level " + std::to_string(level));
    EntityPlainType::DeinitShapeLevel(level);
  }
  void SetAnimated(int8_t animated) { _animated = animated; }
  std::vector<std::string> Take() { return std::exchange(_calls, {}); }

  std::vector<std::string> _calls;
};

class EntityTypeModelTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    GShapeBank().ShutDown();
    ParamFile part;
    ASSERT_EQ(ParseConfigText(part, R"(
      class CfgNonAIVehicles
      {
        class Box
        {
          model = "test\box"; simulation = "alwaysshow"; autocenter = 0; bounding = "Bound";
          animateTextures[] = {"lights", 0.5, "flash", 0, "odd"};
        };
        class Unbound : Box { bounding = "elsewhere"; animateTextures[] = {"lights", -1}; };
        class Centred : Box { autocenter = 1; };
      };
    )"),
              0);
    GetGameConfig().Update(part, true);
  }
  void TearDown() override
  {
    VehicleTypes.Clear();
    GShapeBank().ShutDown();
    ClearGlobalConfigs();
  }
  // A two-level model in the bank under "test\box.p3d" with the shadow flag; level 1 is the
  // memory level with the selection "bound".
  static Ref<LODShapeWithShadow> BankedBox()
  {
    Ref<LODShapeWithShadow> shape(new LODShapeWithShadow("test\\box.p3d", false));
    shape->AddLevel(Ref<Shape>(new Shape()).GetRef(), 1);
    Ref<Shape> memory(new Shape());
    memory->AddNamedSel(NamedSelection("bound", nullptr, 0, nullptr, 0));
    shape->AddLevel(memory.GetRef(), 2);
    shape->_memoryLevel = 1;
    shape->_remarks = ShapeBank::FlagShadow;
    GShapeBank().AddShape(shape.GetRef());
    return shape;
  }
  static Ref<RecordingType> TypeOf(const char *name)
  {
    return Ref<RecordingType>(new RecordingType(*(GetGameConfig() >> "CfgNonAIVehicles" >> name)));
  }

  CaptureAppFrame _frame;
};

TEST_F(EntityTypeModelTest, TheModelIsLoadedOnceAndItsDataOutlivesItsUses)
{
  Ref<LODShapeWithShadow> box = BankedBox();
  LODShapeWithShadow *model = box.GetRef();
  Ref<RecordingType> type = TypeOf("Box");
  EXPECT_EQ(type->GetShapeName(), "test\\box.p3d");
  EXPECT_EQ(type->GetCreationState(), 1);
  box.Free(); // the bank keeps the model as an idle model

  // Two uses: one load, one registration, the data built in callback order.
  type->ShapeAddRef();
  type->ShapeAddRef();
  EXPECT_EQ(type->GetShapeRefs(), 2);
  EXPECT_EQ(type->GetShape(), model);
  EXPECT_EQ(type->GetShapeLinked(), model);
  EXPECT_EQ(model->NLoadHandlers(), 1);
  EXPECT_EQ(type->Take(), (std::vector<std::string>{"init shape", "init level 0", "init level 1"}));
  EXPECT_EQ(type->GetCreationState(), 2);
  EXPECT_FALSE(model->_autoCenter); // "autocenter" 0 switches the model's centring off
  EXPECT_EQ(model->_animationKind, 1);
  EXPECT_EQ(type->GetBoundingSelection(), 0);
  // Five items make two animated textures; a period not above 0 gives speed 0.
  ASSERT_EQ(type->GetAnimatedTextures().Size(), 2);
  EXPECT_STREQ(type->GetAnimatedTextures()[0]->_section._names._selection.Text(), "lights");
  EXPECT_STREQ(type->GetAnimatedTextures()[1]->_section._names._selection.Text(), "flash");
  ASSERT_EQ(type->GetTextureAnimationSpeeds().Size(), 2);
  EXPECT_FLOAT_EQ(type->GetTextureAnimationSpeeds()[0], 2.0f);
  EXPECT_FLOAT_EQ(type->GetTextureAnimationSpeeds()[1], 0.0f);
  ASSERT_TRUE(type->GetLevelProxies(1));
  EXPECT_EQ(type->GetLevelProxies(2), nullptr);

  // The last release drops the model but keeps the data and the registration.
  type->ShapeRelease();
  type->ShapeRelease();
  type->ShapeRelease(); // one too many changes nothing
  EXPECT_EQ(type->GetShapeRefs(), 0);
  EXPECT_EQ(type->GetShape(), nullptr);
  EXPECT_EQ(type->GetShapeLinked(), model);
  EXPECT_EQ(type->GetCreationState(), 2);
  EXPECT_EQ(type->GetAnimatedTextures().Size(), 2);
  EXPECT_EQ(type->Take(), std::vector<std::string>());

  // The next use takes the living model again and loads nothing.
  type->ShapeAddRef();
  EXPECT_EQ(type->GetShape(), model);
  EXPECT_EQ(model->NLoadHandlers(), 1);
  EXPECT_EQ(type->Take(), std::vector<std::string>());
  type->ShapeRelease();

  // The bank frees the model: its levels and then the model itself go.
  GShapeBank().ShutDown();
  EXPECT_EQ(type->Take(), (std::vector<std::string>{"deinit level 0", "deinit level 1", "deinit shape"}));
  EXPECT_EQ(type->GetShapeLinked(), nullptr);
  EXPECT_EQ(type->GetCreationState(), 1);
  EXPECT_EQ(type->GetAnimatedTextures().Size(), 0);
  EXPECT_EQ(type->GetBoundingSelection(), -1);

  // The next use loads a model again and rebuilds the data.
  Ref<LODShapeWithShadow> again = BankedBox();
  type->ShapeAddRef();
  EXPECT_EQ(type->GetShape(), again.GetRef());
  EXPECT_EQ(type->Take(), (std::vector<std::string>{"init shape", "init level 0", "init level 1"}));
  EXPECT_EQ(type->GetCreationState(), 2);
  type->ShapeRelease();
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>());
}

TEST_F(EntityTypeModelTest, ClassValuesShapeTheModelData)
{
  Ref<LODShapeWithShadow> box = BankedBox();
  {
    Ref<RecordingType> unbound = TypeOf("Unbound");
    unbound->ShapeAddRef();
    EXPECT_EQ(unbound->GetBoundingSelection(), -1); // the memory level lacks the selection
    ASSERT_EQ(unbound->GetTextureAnimationSpeeds().Size(), 1);
    EXPECT_FLOAT_EQ(unbound->GetTextureAnimationSpeeds()[0], 0.0f);
    unbound->ShapeRelease();
  }
  box->_autoCenter = true;
  Ref<RecordingType> centred = TypeOf("Centred");
  centred->ShapeAddRef();
  EXPECT_TRUE(box->_autoCenter); // left as the model has it
  centred->ShapeRelease();

  // Skeletal animation is dropped for a model without bones; without animation the
  // model's own kind stays.
  struct Case
  {
    int8_t animated;
    bool skeleton;
    int32_t kind;
  } cases[] = {{2, false, 0}, {2, true, 0}, {0, false, 5}};
  for (const Case &c : cases)
  {
    Ref<LODShapeWithShadow> model(new LODShapeWithShadow());
    model->_animationKind = 5;
    if (c.skeleton)
      model->_skeleton = new Skeleton();
    Ref<RecordingType> held(new RecordingType(model.GetRef()));
    EXPECT_EQ(model->_animationKind, 5); // the model constructor's animated is 0
    held->SetAnimated(c.animated);
    held->UpdateShapeAnimated();
    EXPECT_EQ(model->_animationKind, c.kind) << int(c.animated) << c.skeleton;
  }
}

TEST_F(EntityTypeModelTest, ATypeWithoutModelStillPreparesItsData)
{
  Ref<EntityType> type(new EntityType("Nothing"));
  EXPECT_EQ(type->GetCreationState(), 0);
  type->ShapeAddRef();
  EXPECT_EQ(type->GetCreationState(), 2);
  EXPECT_EQ(type->GetShape(), nullptr);
  EXPECT_EQ(type->GetProxyCount(0), 0);
  EXPECT_EQ(type->GetDestroyAnimation(), nullptr);
  type->ShapeRelease(); // no model held: the data is released at once
  EXPECT_EQ(type->GetCreationState(), 1);
}

TEST_F(EntityTypeModelTest, ATypeLeavesItsModelOnlyWhileTheModelLives)
{
  // A type made from a model is registered and prepared at once.
  Ref<LODShapeWithShadow> model(new LODShapeWithShadow());
  model->AddLevel(Ref<Shape>(new Shape()).GetRef(), 1);
  Ref<RecordingType> type(new RecordingType(model.GetRef()));
  EXPECT_EQ(type->GetShapeRefs(), 1);
  EXPECT_EQ(type->GetCreationState(), 2);
  EXPECT_EQ(type->GetProxyCount(0), 0);
  EXPECT_EQ(model->NLoadHandlers(), 1);
  // Unnamed: the last release deletes the type, which unregisters from its model first.
  type->ShapeRelease();
  type.Free();
  EXPECT_EQ(model->NLoadHandlers(), 0);

  // A model that went first is not asked again ("Handler not present" would follow).
  Ref<LODShapeWithShadow> gone(new LODShapeWithShadow());
  Ref<EntityPlainType> orphan(new EntityPlainType(gone.GetRef()));
  orphan->ShapeRelease();
  gone.Free();
  EXPECT_EQ(orphan->GetShapeLinked(), nullptr);
  orphan.Free();
  EXPECT_EQ(_frame.Logs(), std::vector<std::string>());
}

} // namespace EntityTypeModelTestFile
