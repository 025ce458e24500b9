// The world's AI types: basic types, preloaded vehicle types, marked targets, and the
// targets of static map objects.
#include "world/World.h"

#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "landscape/Landscape.h"
#include "landscape/ObjectId.h"
#include "objects/EntityAI.h"
#include "objects/VehicleTypeBank.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class WorldAITypesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ParamFile part;
    ASSERT_EQ(ParseConfigText(part, R"(
      class CfgVehicles
      {
        class All { model = ""; simulation = ""; };
        class AllVehicles : All {};
        class Land : AllVehicles {};
        class Tank : Land {};
        class Car : Land {};
        class Man : Land {};
        class Heavy : Tank {};
        class Building : All {};
      };
      class CfgNonAIVehicles
      {
        class Static { model = ""; simulation = "alwaysshow"; };
        class Road { simulation = "road"; };
      };
      class PreloadVehicles
      {
        class Heavy { loadStyle = 2; };
        class Car { loadStyle = 0; };
        class Missing { loadStyle = 1; };
        notAClass = 1;
      };
      class CfgMarkedTargets
      {
        class Tanks { type = "Tank"; importance = 5; battleRadius = 600; farRadius = 2000; transportSoldiers = 1; };
        class Anything { type = "AllVehicles"; importance = 1; battleRadius = 300; farRadius = 1000; };
        class Nothing { type = "Unknown"; importance = 3; battleRadius = 1; farRadius = 2; };
      };
      ReportTargetsChangeFactors[] = {4, 3};
    )", ""), 0);
    GetGameConfig().Update(part, true);
  }
  void TearDown() override
  {
    // The types go before the config they were read from.
    _world.ReleaseBasicTypes();
    VehicleTypes.Clear();
    ClearGlobalConfigs();
  }

  CaptureAppFrame _frame;
  World _world{nullptr};
};

TEST_F(WorldAITypesTest, BasicTypesResolveOnlyAITypes)
{
  _world.InitAITypes();
  EXPECT_STREQ(_world.GetBasicType(World::TypeTank)->GetName().Text(), "Tank");
  EXPECT_STREQ(_world.GetBasicType(World::TypeAllVehicles)->GetName().Text(), "AllVehicles");
  EXPECT_EQ(_world.GetBasicType(World::TypeStatic), nullptr);   // not an AI type
  EXPECT_EQ(_world.GetBasicType(World::TypeAir), nullptr);      // missing class
  EXPECT_STREQ(_world.GetMarkType()->GetName().Text(), "#mark");
  EXPECT_NE(_world.GetSmokeType(), nullptr);                    // internal types need no class
  EXPECT_EQ(_frame.Logs(), std::vector<std::string>{"Type Static is not EntityAIType"});

  // Kind tests follow the base classes; an empty basic type matches nothing.
  EntityAIType *heavy = GetEntityAIType("Heavy");
  ASSERT_NE(heavy, nullptr);
  EXPECT_TRUE(heavy->IsKindOf(_world.GetBasicType(World::TypeTank)));
  EXPECT_TRUE(heavy->IsKindOf(_world.GetBasicType(World::TypeAllVehicles)));
  EXPECT_FALSE(heavy->IsKindOf(_world.GetBasicType(World::TypeCar)));
  EXPECT_FALSE(heavy->IsKindOf(_world.GetBasicType(World::TypeAir)));
  EXPECT_FALSE(VehicleTypes.New("Road"));
  EXPECT_EQ(GetEntityAIType(""), nullptr);
}

TEST_F(WorldAITypesTest, PreloadedVehiclesKeepTheirModelsByLoadStyle)
{
  _world.LoadBasicTypes();
  const AutoArray<World::TypeCount> &counts = _world.GetTypeCounts();
  ASSERT_EQ(counts.Size(), 2); // Missing and the value are skipped
  EXPECT_STREQ(counts[0]._type->GetName().Text(), "Heavy");
  EXPECT_EQ(counts[0]._loadStyle, 2);
  EXPECT_EQ(counts[0]._type->GetShapeRefs(), 1);
  EXPECT_EQ(counts[1]._loadStyle, 0);
  EXPECT_EQ(counts[1]._type->GetShapeRefs(), 0);
  Ref<EntityAIType> heavy = counts[0]._type;
  _world.LoadBasicTypes(); // loading again releases the old holds first
  EXPECT_EQ(heavy->GetShapeRefs(), 1);
  _world.ReleaseBasicTypes();
  EXPECT_EQ(heavy->GetShapeRefs(), 0);
  EXPECT_EQ(_world.GetTypeCounts().Size(), 0);
}

TEST_F(WorldAITypesTest, MarkedTargetsSortByImportanceSoTheMostSpecificWins)
{
  _world.InitAITypes();
  const AutoArray<MarkedTargetType> &marked = _world.GetMarkedTargets();
  ASSERT_EQ(marked.Size(), 3);
  EXPECT_STREQ(marked[0]._name.Text(), "Anything");
  EXPECT_STREQ(marked[1]._name.Text(), "Nothing");
  EXPECT_STREQ(marked[2]._name.Text(), "Tanks");
  EXPECT_TRUE(marked[2]._transportSoldiers);
  EXPECT_FALSE(marked[0]._transportSoldiers);
  EXPECT_EQ(marked[1]._type, nullptr);

  struct
  {
    const char *_type;
    const char *_marked; // null: none
  } cases[] = {{"Heavy", "Tanks"}, {"Tank", "Tanks"}, {"Car", "Anything"}, {"Building", nullptr}};
  for (const auto &c : cases)
  {
    int32_t index = _world.FindMarkedTarget(GetEntityAIType(c._type));
    if (!c._marked)
      EXPECT_EQ(index, -1) << c._type;
    else
    {
      ASSERT_GE(index, 0) << c._type;
      EXPECT_STREQ(marked[index]._name.Text(), c._marked);
    }
  }
  EXPECT_EQ(_world.FindMarkedTarget(nullptr), -1);
}

TEST_F(WorldAITypesTest, AStaticObjectsTargetIsMadeOnceAndReused)
{
  Landscape land(nullptr, nullptr);
  EntityAIType *tank = GetEntityAIType("Tank");
  int32_t aiId = MakeStaticObjectId(2, 3, 0);
  int32_t plainId = MakeStaticObjectId(2, 3, 1);
  Ref<EntityAI> entity(new EntityAI(tank, aiId));
  entity->SetPosition(Vector3P(2 * 50 + 10, 0, 3 * 50 + 10));
  land.AddObject(entity.GetRef());
  Ref<Object> plain(new Object(plainId));
  plain->SetPosition(entity->WorldPosition());
  land.AddObject(plain.GetRef());
  land.GetStaticAIObjects().Add(&land, aiId, tank, entity->WorldPosition());
  land.GetStaticAIObjects().Add(&land, plainId, tank, plain->WorldPosition());

  StaticAIObject *entry = land.FindStaticAIObject(aiId);
  ASSERT_NE(entry, nullptr);
  TargetMinimal *first = entry->GetTarget();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetEntity(), entity.GetRef());
  EXPECT_EQ(entry->GetTarget(), first);
  EXPECT_EQ(entity->GetPresenceLocks(), 1); // the target's link only

  // An object that is not an AI entity gets no target and is reported on every request.
  StaticAIObject *other = land.FindStaticAIObject(plainId);
  EXPECT_EQ(other->GetTarget(), nullptr);
  EXPECT_EQ(other->GetTarget(), nullptr);
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>(2, "No AI type for object : 2,3, property class=''"));
  EXPECT_EQ(plain->GetPresenceLocks(), 0);

  land.GetStaticAIObjects().Clear();
  EXPECT_EQ(entity->GetPresenceLocks(), 0);
  EXPECT_EQ(land.FindStaticAIObject(aiId), nullptr);
}

} // namespace
