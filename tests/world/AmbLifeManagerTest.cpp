// Ambient life: areas from a world's "Ambient" class, the choice of species, the budget and
// its abundant mode, the leave factor and the accounting of creatures that go.
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "landscape/Landscape.h"
#include "objects/VehicleTypeBank.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "ui/Input.h"
#include "world/AmbLifeManager.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

bool NotDedicated() { return false; }

struct AmbLifeManagerTest : public ::testing::Test
{
  void SetUp() override
  {
    GWorld = &_world;
    _world.SetLandscape(&_landscape);
    GAbundantLife = false;
    GEnvironmentDisabled = false;
    AmbLifeManager::SetDedicatedServerQuery(NotDedicated);
    ParamFile vehicles;
    ASSERT_EQ(ParseConfigText(vehicles, "class CfgVehicles { class Gull {}; class Crow {}; class Cow {}; };"), 0);
    GetGameConfig().Update(vehicles, true);
  }
  void TearDown() override
  {
    _world.Clear();
    _world.SetLandscape(nullptr);
    GWorld = nullptr;
    GAbundantLife = false;
    GEnvironmentDisabled = false;
    AmbLifeManager::SetDedicatedServerQuery(nullptr);
    VehicleTypes.Clear();
    ClearGlobalConfigs();
  }

  // Rebuilds the world's areas from an "Ambient" class of text.
  AmbLifeManager &Init(const std::string &text)
  {
    EXPECT_EQ(ParseConfigText(_config, "class Ambient {" + text + "};"), 0);
    _world.GetAmbLife().Init(*_config.FindEntry("Ambient"));
    return _world.GetAmbLife();
  }
  // One area with a budget and two species.
  AmbLifeArea *Birds(const char *cost, const char *gullChance, float gullCost = 1, float crowCost = 1)
  {
    char text[512];
    std::snprintf(text, sizeof(text),
                  "class Birds { radius = 50; cost = \"%s\"; class Species {"
                  " class Gull { cost = %g; probability = \"%s\"; };"
                  " class Crow { cost = %g; probability = \"0.5\"; }; }; };",
                  cost, gullCost, gullChance, crowCost);
    AmbLifeManager &manager = Init(text);
    EXPECT_EQ(manager.GetAreas().Size(), 1);
    return manager.GetAreas().Size() == 1 ? manager.GetAreas()[0].GetRef() : nullptr;
  }
  // Number of created creatures of the type name.
  int32_t Count(const char *type)
  {
    int32_t count = 0;
    EntityList &list = _world.GetAnimals()[0];
    for (int32_t i = 0; i < list.Size(); i++)
      count += list[i]->GetEntityType() && list[i]->GetEntityType()->GetName() == type ? 1 : 0;
    return count;
  }
  int32_t Created() { return _world.GetAnimals()[0].Size(); }
  // The world lets go of every creature (the areas stay).
  void DropCreatures() { _world.GetAnimals().Clear(); }

  CaptureAppFrame _frame;
  World _world{nullptr};
  Landscape _landscape{nullptr, nullptr};
  ParamFile _config;
  Vector3P _camera{100, 0, 200};
};

TEST_F(AmbLifeManagerTest, AreasComeOnlyFromClassesWithoutPositionAndNotOnTheDedicatedServer)
{
  const char *text = "class Birds { radius = 50; cost = \"1\"; class Species {}; };"
                     "class Marker { position[] = {0, 0, 0}; radius = 10; cost = \"1\"; class Species {}; };"
                     "value = 1;";
  AmbLifeManager::SetDedicatedServerQuery(nullptr);
  EXPECT_EQ(Init(text).GetAreas().Size(), 0);
  AmbLifeManager::SetDedicatedServerQuery(NotDedicated);
  AmbLifeManager &manager = Init(text);
  ASSERT_EQ(manager.GetAreas().Size(), 1);
  EXPECT_EQ(manager.FindArea("bIRDS"), manager.GetAreas()[0].GetRef());
  EXPECT_EQ(manager.FindArea("Marker"), nullptr);
  EXPECT_FLOAT_EQ(manager.GetAreas()[0]->GetRadius(), 50);
}

TEST_F(AmbLifeManagerTest, SpeciesAreChosenByTheirChances)
{
  struct
  {
    const char *_gullChance;
    int32_t _minGulls, _maxGulls; // of 1000
  } cases[] = {{"1", 1000, 1000}, {"0", 0, 0}, {"0.3", 240, 360}, {"Rain * 0.3", 240, 360}};
  for (const auto &c : cases)
  {
    DropCreatures();
    _landscape.SetRainDensity(1);
    AmbLifeArea *area = Birds("1000", c._gullChance);
    ASSERT_NE(area, nullptr);
    area->Reset(_camera);
    EXPECT_EQ(Created(), 1000) << c._gullChance;
    EXPECT_GE(Count("Gull"), c._minGulls) << c._gullChance;
    EXPECT_LE(Count("Gull"), c._maxGulls) << c._gullChance;
    EXPECT_EQ(Count("Gull") + Count("Crow"), 1000);
    EXPECT_FLOAT_EQ(area->GetCost(), 1000);
  }
}

TEST_F(AmbLifeManagerTest, ASpeciesThatDoesNotFitBlocksTheAreaUntilTheBudgetGrows)
{
  _landscape.SetRainDensity(1);
  AmbLifeArea *area = Birds("Rain * 10", "1", 20);
  ASSERT_NE(area, nullptr);
  area->Reset(_camera);
  EXPECT_EQ(Created(), 0);
  EXPECT_EQ(area->GetNextSpecies(), 0); // the choice stays
  _landscape.SetRainDensity(3);
  area->Reset(_camera);
  EXPECT_EQ(Count("Gull"), 1);
  EXPECT_FLOAT_EQ(area->GetCost(), 20);
}

TEST_F(AmbLifeManagerTest, AbundantLifeMultipliesTheBudgetByTen)
{
  AmbLifeArea *area = Birds("3", "1");
  ASSERT_NE(area, nullptr);
  area->Reset(_camera);
  EXPECT_EQ(Created(), 3);
  GAbundantLife = true;
  EXPECT_FLOAT_EQ(area->GetBudget(_camera), 30);
  area->Reset(_camera);
  EXPECT_EQ(Created(), 30);
  // Edge creations come at most 3 every 0.1 s, on the circle.
  GAbundantLife = false;
  DropCreatures();
  EXPECT_FLOAT_EQ(area->GetCost(), 0);
  area->Simulate(_camera, 0.05f);
  EXPECT_EQ(Created(), 0);
  area->Simulate(_camera, 0.06f);
  ASSERT_EQ(Created(), 3);
  Entity *first = _world.GetAnimals()[0][0];
  EXPECT_NEAR(std::hypot(first->WorldPosition().x - _camera.x, first->WorldPosition().z - _camera.z), 50, 1e-3);
}

TEST_F(AmbLifeManagerTest, LeaveFactorFollowsTheExcessOverTheBudget)
{
  _landscape.SetRainDensity(1);
  AmbLifeArea *area = Birds("Rain * 10", "1");
  ASSERT_NE(area, nullptr);
  area->Reset(_camera);
  ASSERT_FLOAT_EQ(area->GetCost(), 10);
  Entity near, mid, outside;
  near.SetPosition(_camera);
  mid.SetPosition(_camera + Vector3P(15, 0, 20)); // 25 m: half the radius
  outside.SetPosition(_camera + Vector3P(0, 30, 100));
  struct
  {
    float _rain;
    float _near, _mid, _outside;
  } cases[] = {{1, 0, 0, 0}, {0, 1, 1, 1}, {0.5f, 0, 0.25f, 1}, {0.99995f, 0, 0, 0}};
  for (const auto &c : cases)
  {
    _landscape.SetRainDensity(c._rain);
    area->Fill(_camera, false, 0); // measures the excess only
    EXPECT_NEAR(area->GetLeaveFactor(_camera, &near), c._near, 1e-5f) << c._rain;
    EXPECT_NEAR(area->GetLeaveFactor(_camera, &mid), c._mid, 1e-5f) << c._rain;
    EXPECT_NEAR(area->GetLeaveFactor(_camera, &outside), c._outside, 1e-5f) << c._rain;
  }
  EXPECT_EQ(Created(), 10);
}

TEST_F(AmbLifeManagerTest, CreaturesAreNotPersistentAndLeaveTheirAreaOnce)
{
  AmbLifeArea *area = Birds("5", "1", 1.5f);
  ASSERT_NE(area, nullptr);
  area->Reset(_camera);
  ASSERT_EQ(Created(), 3); // a fourth would bring the cost to 6, over the budget of 5
  Entity *creature = _world.GetAnimals()[0][0];
  EXPECT_FALSE(creature->IsPersistent());
  EXPECT_EQ(creature->GetAmbientArea(), area);
  creature->LeaveAmbientArea();
  creature->LeaveAmbientArea();
  EXPECT_TRUE(creature->IsPersistent());
  EXPECT_FLOAT_EQ(area->GetCost(), 3.0f);
  DropCreatures();
  EXPECT_FLOAT_EQ(area->GetCost(), 0);
  // A creature of a type no species has counts 1.
  Entity stranger;
  area->OnEntityRemoved(&stranger);
  EXPECT_FLOAT_EQ(area->GetCost(), -1);
}

TEST_F(AmbLifeManagerTest, EnvironmentSwitchStopsCreationAndEmptiesTheArea)
{
  AmbLifeArea *area = Birds("5", "1");
  ASSERT_NE(area, nullptr);
  Entity inside, outside;
  inside.SetPosition(_camera + Vector3P(54, 0, 0));
  outside.SetPosition(_camera + Vector3P(0, 0, 56));
  EXPECT_TRUE(area->IsInside(_camera, &inside));
  EXPECT_FALSE(area->IsInside(_camera, &outside));
  GEnvironmentDisabled = true;
  EXPECT_FALSE(area->IsInside(_camera, &inside));
  area->Reset(_camera);
  EXPECT_EQ(Created(), 0);
}

TEST_F(AmbLifeManagerTest, MissingTypesAndBadExpressionsAreReported)
{
  AmbLifeManager &manager = Init("class Birds { radius = 50; cost = \"(\"; class Species {"
                                 " class Dragon { cost = 1; probability = \"1\"; }; }; };");
  ASSERT_EQ(manager.GetAreas().Size(), 1);
  AmbLifeArea *area = manager.GetAreas()[0].GetRef();
  EXPECT_EQ(area->GetSpecies()[0].type, nullptr);
  int bad = 0, missing = 0;
  for (const std::string &line : _frame.Reports())
  {
    bad += line.find("Bad expression in") == 0 ? 1 : 0;
    missing += line.find("Cannot create ambient entity type Dragon") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(bad, 1);
  EXPECT_EQ(missing, 1);
  // The budget that did not compile reads 0: nothing is created.
  area->Reset(_camera);
  EXPECT_EQ(Created(), 0);
}

} // namespace

TEST_F(AmbLifeManagerTest, TheDebugSwitchFlipsAbundantLifeAndSaysSo)
{
  AmbLifeManager &manager = Init("");
  manager.Simulate(_camera, 0.01f);
  EXPECT_FALSE(GAbundantLife);
  for (const char *expected : {"A lot of life On", "A lot of life Off"})
  {
    GInput.SetDebugSwitch(AbundantLifeDebugSwitch);
    manager.Simulate(_camera, 0.01f);
    EXPECT_FALSE(GInput.GetDebugSwitch(AbundantLifeDebugSwitch, false)) << "the switch is used up";
    ASSERT_FALSE(_frame.Screen().empty());
    EXPECT_NE(_frame.Screen().back().find(expected), std::string::npos) << _frame.Screen().back();
  }
  EXPECT_FALSE(GAbundantLife);
  EXPECT_EQ(_frame.Screen().size(), 2u);
}
