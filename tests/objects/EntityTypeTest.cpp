// Entity types read from config: what Load takes from a class, which instances the type
// classes create by simulation name, and how the type bank keeps, revives and frees types.
#include "objects/EntityType.h"

#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "objects/EntityAI.h"
#include "objects/VehicleTypeBank.h"
#include "objects/effects/EffectEntities.h"
#include "sound/DynSoundSource.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

namespace EntityTypeTestFile
{

class EntityTypeTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ParamFile part;
    ASSERT_EQ(ParseConfigText(part, R"(
      class CfgVehicles
      {
        class All { model = ""; simulation = ""; };
        class Land : All { model = "\sample\land"; armorStructural = 4; placement = "slope"; };
        class Tank : Land { armorStructural = 0; placement = "VERTICAL"; featureSize = 12; reversed = 1;
                            shadow = 0; autocenter = 0; animated = 0; useRoadwayForVehicles = 1; };
        class Hidden : Land { scope = 0; armorStructural = -1; placement = "Nowhere"; };
        class Visible : Land { scope = 2; };
        class Bare { };
      };
      class CfgNonAIVehicles
      {
        class Effect { model = "fx.p3d"; simulation = "smoke"; scope = 0;
                       class DestructionEffects { class Flames {}; class Debris {}; }; };
        class Burning : Effect { class DestructionEffects : DestructionEffects { class Sparks {}; notAClass = 1; }; };
        class Quiet : Effect { class DestructionEffects {}; };
        class Flag { model = ""; simulation = "flag"; scope = 1; };
        class Road { model = ""; simulation = "road"; };
        class Odd { model = ""; simulation = "wobble"; };
        class Maverick { model = ""; simulation = "maverickweapon"; };
      };
      class CfgFSMs { class Patrol {}; };
    )"),
              0);
    GetGameConfig().Update(part, true);
  }
  void TearDown() override
  {
    VehicleTypes.Clear();
    ClearGlobalConfigs();
  }
  static bool Has(const std::vector<std::string> &lines, const std::string &line)
  {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  CaptureAppFrame _frame;
};

TEST_F(EntityTypeTest, LoadReadsTheClassKeys)
{
  struct Case
  {
    const char *name;
    float armorCoef;
    uint8_t placement;
    const char *shapeName;
    int32_t creationState;
    bool typed; // model flags of Tank
  } cases[] = {
      {"Land", 0.25f, PlacementSlope, "sample\\land.p3d", 1, false},
      {"Tank", 1e10f, PlacementVertical, "sample\\land.p3d", 1, true},
      {"Hidden", 1e10f, PlacementDefault, "sample\\land.p3d", 0, false}, // scope 0: stays abstract
      {"Visible", 0.25f, PlacementSlope, "sample\\land.p3d", 1, false},
      {"All", 1.0f, PlacementDefault, "", 1, false},
  };
  for (const Case &c : cases)
  {
    Ref<EntityType> type = VehicleTypes.New(c.name);
    ASSERT_TRUE(type) << c.name;
    EXPECT_EQ(type->GetName(), c.name);
    EXPECT_FLOAT_EQ(type->GetStructuralArmorCoef(), c.armorCoef) << c.name;
    EXPECT_EQ(type->GetPlacement(), c.placement) << c.name;
    EXPECT_EQ(type->GetShapeName(), c.shapeName) << c.name;
    EXPECT_EQ(type->GetCreationState(), c.creationState) << c.name;
    EXPECT_EQ(type->IsReversed(), c.typed) << c.name;
    EXPECT_EQ(type->HasShadow(), !c.typed) << c.name;
    EXPECT_EQ(type->IsAutoCenter(), !c.typed) << c.name;
    EXPECT_EQ(type->GetAnimated(), c.typed ? 0 : 1) << c.name;
    EXPECT_EQ(type->UsesRoadwayForVehicles(), c.typed) << c.name;
    EXPECT_FLOAT_EQ(type->GetFeatureSize(), c.typed ? 12.0f : 0.0f) << c.name;
    EXPECT_FLOAT_EQ(type->GetAccuracy(), 1.0f);
    EXPECT_EQ(type->GetBoundingSelection(), -1);
  }
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>());

  // A missing "model" (and "simulation") is reported by the config; the type has no model.
  Ref<EntityType> bare = VehicleTypes.New("Bare");
  ASSERT_TRUE(bare);
  EXPECT_TRUE(Has(_frame.Reports(), "Warning Message: No entry '/CfgVehicles/Bare.model'."));
  EXPECT_TRUE(Has(_frame.Reports(), "Warning Message: No entry '/CfgVehicles/Bare.simulation'."));
  EXPECT_TRUE(bare->GetShapeName().IsEmpty());

  // An override wins over "model" and is taken as given; "model" is then never read.
  _frame.Clear();
  Ref<EntityType> overridden(new EntityAIType(*(GetGameConfig() >> "CfgVehicles" >> "Bare")));
  overridden->Load(*(GetGameConfig() >> "CfgVehicles" >> "Bare"), "other\\thing.p3d");
  EXPECT_EQ(overridden->GetShapeName(), "other\\thing.p3d");
  EXPECT_FALSE(Has(_frame.Reports(), "Warning Message: No entry '/CfgVehicles/Bare.model'."));
}

TEST_F(EntityTypeTest, ScopeCountsOnlyForConcreteTypes)
{
  // Plain types are creatable whatever their scope; the base EntityType is abstract and
  // ignores a positive scope.
  Ref<EntityType> effect = VehicleTypes.New("Effect");
  Ref<EntityType> flag = VehicleTypes.New("Flag");
  ASSERT_TRUE(effect && flag);
  EXPECT_NE(dynamic_cast<EntityPlainType *>(effect.GetRef()), nullptr);
  EXPECT_EQ(effect->GetCreationState(), 1);
  EXPECT_TRUE(flag->IsAbstract());
  EXPECT_EQ(flag->GetCreationState(), 0);
}

TEST_F(EntityTypeTest, ParentChainFollowsTheConfigBases)
{
  Ref<EntityType> tank = VehicleTypes.New("Tank");
  Ref<EntityType> land = VehicleTypes.New("Land");
  Ref<EntityType> all = VehicleTypes.New("all"); // any case finds the same type
  ASSERT_TRUE(tank && land && all);
  EXPECT_EQ(tank->GetParent(), land.GetRef());
  EXPECT_EQ(land->GetParent(), all.GetRef());
  EXPECT_EQ(all->GetParent(), nullptr);
  EXPECT_TRUE(tank->IsKindOf(tank.GetRef()));
  EXPECT_TRUE(tank->IsKindOf(all.GetRef()));
  EXPECT_FALSE(all->IsKindOf(tank.GetRef()));
  EXPECT_FALSE(tank->IsKindOf(nullptr));
}

TEST_F(EntityTypeTest, DestructionEffectsIncludeTheBaseClasses)
{
  struct Case
  {
    const char *name;
    std::vector<std::string> effects;
  } cases[] = {
      {"Effect", {"Flames", "Debris"}},
      {"Burning", {"Sparks", "Flames", "Debris"}},
      {"Quiet", {}},
  };
  for (const Case &c : cases)
  {
    Ref<EntityType> type = VehicleTypes.New(c.name);
    ASSERT_TRUE(type) << c.name;
    EXPECT_TRUE(type->HasDestructionEffects()) << c.name;
    std::vector<std::string> names;
    for (const ParamClassHandle &effect : type->GetDestructionEffects())
      names.emplace_back(effect->GetName());
    EXPECT_EQ(names, c.effects) << c.name;
  }
  EXPECT_FALSE(VehicleTypes.New("Land")->HasDestructionEffects());
}

TEST_F(EntityTypeTest, StateMachinesComeFromCfgFSMs)
{
  ParamFile part;
  ASSERT_EQ(ParseConfigText(part, R"(
      class CfgNonAIVehicles { class Watcher { model = ""; simulation = "smoke"; fsm[] = {"Patrol", "Missing"}; }; };
    )"),
            0);
  GetGameConfig().Update(part, true);
  Ref<EntityType> watcher = VehicleTypes.New("Watcher");
  ASSERT_TRUE(watcher);
  ASSERT_EQ(watcher->GetFSMTypes().Size(), 2);
  ASSERT_TRUE(watcher->GetFSMTypes()[0]);
  EXPECT_EQ(watcher->GetFSMTypes()[0]->GetName(), "Patrol");
  EXPECT_EQ(watcher->GetFSMTypes()[0]->GetConditionFactory(), watcher->GetFSMConditionFactory());
  EXPECT_FALSE(watcher->GetFSMTypes()[1]); // reported by the config, the slot stays empty
  EXPECT_TRUE(Has(_frame.Reports(), "Warning Message: No entry '/CfgFSMs.Missing'."));

  // The function resolvers know their names in any case and report others.
  _frame.Clear();
  EXPECT_EQ(watcher->GetFSMConditionFactory()("TRUE")(nullptr, nullptr, 0), 1.0f);
  EXPECT_EQ(watcher->GetFSMConditionFactory()("sometimes")(nullptr, nullptr, 0), 0.0f);
  EXPECT_EQ(watcher->GetFSMEnterActionFactory()("dance"), watcher->GetFSMEnterActionFactory()("nothing"));
  EXPECT_EQ(_frame.Reports(), (std::vector<std::string>{
                                  "ReportStack not available: Unknown FSMEntity condition function: sometimes",
                                  "ReportStack not available: Unknown FSMEntity action function: dance"}));
}

// Which class CreateObject makes for a simulation name; "" when it makes none.
std::string Created(EntityType &type)
{
  Ref<Object> object(type.CreateObject());
  if (!object)
    return "";
  const std::type_info &kind = typeid(*object);
  struct Name
  {
    const std::type_info &type;
    const char *name;
  } names[] = {{typeid(Smoke), "Smoke"},
               {typeid(SmokeSourceVehicle), "SmokeSourceVehicle"},
               {typeid(Explosion), "Explosion"},
               {typeid(Crater), "Crater"},
               {typeid(CraterOnVehicle), "CraterOnVehicle"},
               {typeid(Slop), "Slop"},
               {typeid(LightPointEntity), "LightPointEntity"},
               {typeid(DynSoundSource), "DynSoundSource"},
               {typeid(ObjectDestructed), "ObjectDestructed"},
               {typeid(DestructionEffects), "DestructionEffects"},
               {typeid(CParticleSource), "CParticleSource"},
               {typeid(ObjectTyped), "ObjectTyped"},
               {typeid(EntityAI), "EntityAI"}};
  for (const Name &name : names)
    if (name.type == kind)
      return name.name;
  return "other";
}

TEST_F(EntityTypeTest, TypesCreateTheirInstancesBySimulationName)
{
  struct Case
  {
    const char *simulation;
    std::string plain, internal;
  } cases[] = {
      {"SMOKE", "Smoke", "Smoke"},
      {"smokesource", "SmokeSourceVehicle", "SmokeSourceVehicle"},
      {"Explosion", "Explosion", "Explosion"},
      {"crater", "Crater", "Crater"},
      {"crateronvehicle", "CraterOnVehicle", "CraterOnVehicle"},
      {"slop", "Slop", "Slop"},
      {"lightpoint", "LightPointEntity", "LightPointEntity"},
      {"dynamicsound", "DynSoundSource", "DynSoundSource"},
      {"objectdestructed", "ObjectDestructed", "ObjectDestructed"},
      {"destructioneffects", "DestructionEffects", "DestructionEffects"},
      {"particlesource", "", "CParticleSource"},
      {"alwaysshow", "ObjectTyped", ""},
      {"AlwaysHide", "ObjectTyped", ""},
      {"scud", "ObjectTyped", ""},
      {"track", "", ""},
      {"smokes", "", ""},
      {"", "", ""},
  };
  ParamFile part;
  std::string text = "class CfgCloudlets { class DefaultSmoke {}; }; class CfgNonAIVehicles {";
  for (size_t i = 0; i < std::size(cases); i++)
    text += " class P" + std::to_string(i) + " { model = \"\"; simulation = \"" + cases[i].simulation + "\"; };";
  ASSERT_EQ(ParseConfigText(part, text + " };"), 0);
  GetGameConfig().Update(part, true);
  for (size_t i = 0; i < std::size(cases); i++)
  {
    const Case &c = cases[i];
    Ref<EntityPlainType> plain(new EntityPlainType(*(GetGameConfig() >> "CfgNonAIVehicles" >> ("P" + std::to_string(i)).c_str())));
    plain->Load(*(GetGameConfig() >> "CfgNonAIVehicles" >> ("P" + std::to_string(i)).c_str()));
    EXPECT_EQ(Created(*plain), c.plain) << c.simulation;
    Ref<EntityType> internal = VehicleTypes.New((std::string("#") + c.simulation).c_str());
    ASSERT_TRUE(internal || !*c.simulation) << c.simulation;
    if (internal)
    {
      EXPECT_EQ(internal->GetCreationState(), 1);
      EXPECT_EQ(Created(*internal), c.internal) << c.simulation;
    }
  }

  // The base type knows three names; an AI type makes an AI entity.
  Ref<EntityType> base(new EntityType("Base"));
  EXPECT_EQ(Created(*base), "");
  EXPECT_EQ(Created(*VehicleTypes.New("Land")), "EntityAI");

  // A plain type without proxies makes plain typed objects and answers no proxy.
  Ref<EntityType> maverick = VehicleTypes.New("Maverick");
  ASSERT_TRUE(maverick);
  EXPECT_EQ(Created(*maverick), "ObjectTyped");
  _frame.Clear();
  EXPECT_EQ(maverick->GetProxyCount(0), 0);
  EXPECT_EQ(maverick->GetLevelProxies(0), nullptr);
  EXPECT_EQ(maverick->GetProxyBone(0, 0), -1);
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>{"No proxy, cannot get"});
}

TEST_F(EntityTypeTest, TheBankChoosesTheTypeClassBySimulation)
{
  EXPECT_FALSE(VehicleTypes.New("Road"));
  EXPECT_FALSE(VehicleTypes.New("Nowhere"));
  EXPECT_FALSE(VehicleTypes.New(""));
  _frame.Clear();
  Ref<EntityType> odd = VehicleTypes.New("Odd");
  ASSERT_TRUE(odd);
  EXPECT_EQ(typeid(*odd), typeid(EntityType));
  EXPECT_EQ(_frame.Reports(),
            std::vector<std::string>{"Unrecognized CfgNonAIVehicles simulation wobble in /CfgNonAIVehicles/Odd/"});
  EXPECT_EQ(typeid(*VehicleTypes.New("Maverick")), typeid(EntityPlainTypeNoProxy));
  EXPECT_EQ(typeid(*VehicleTypes.New("Tank")), typeid(EntityAIType));
  Ref<EntityType> internal = VehicleTypes.New("#crater", "fx\\crater.p3d");
  ASSERT_TRUE(internal);
  EXPECT_EQ(typeid(*internal), typeid(EntityInternalType));
  EXPECT_EQ(internal->GetSimulation(), "crater");
  EXPECT_EQ(internal->GetShapeName(), "fx\\crater.p3d");
  EXPECT_EQ(internal->GetAnimated(), 1);
}

TEST_F(EntityTypeTest, TheLastReleaseKeepsANamedTypeInTheCache)
{
  EntityType *tank = VehicleTypes.New("Tank").GetRef(); // the only reference is gone again
  const FrameAgedList &cache = VehicleTypes.Cache();
  // Tank went to the cache; its parents are held by it.
  EXPECT_EQ(cache.Count(2), 1);
  EXPECT_EQ(cache.Total(2), EntityType::BookedSize);
  EXPECT_EQ(tank->GetStoredSize(), EntityType::BookedSize);
  EXPECT_TRUE(FrameAgedList::IsListed(tank));

  // The next request revives the same type.
  Ref<EntityType> again = VehicleTypes.New("TANK");
  EXPECT_EQ(again.GetRef(), tank);
  EXPECT_EQ(cache.Count(2), 0);
  EXPECT_FALSE(FrameAgedList::IsListed(tank));

  // Draining frees the idle types: the parents follow their child.
  again.Free();
  EXPECT_EQ(VehicleTypes.Size(), 3);
  VehicleTypes.DrainCache();
  EXPECT_EQ(cache.Count(2), 0);
  EXPECT_EQ(VehicleTypes.Size(), 0);

  // A type without a name is deleted at its last release.
  Ref<EntityType> unnamed(EntityType::FromShapeName("box"));
  LLink<EntityType> link(unnamed.GetRef());
  unnamed.Free();
  EXPECT_EQ(link.GetLink(), nullptr);
  EXPECT_EQ(cache.Count(2), 0);
}

TEST_F(EntityTypeTest, ADeepBaseChainEndsAtTheLimit)
{
  ParamFile part;
  std::string text = "class CfgVehicles { class C0 { model = \"\"; simulation = \"\"; };";
  constexpr int32_t Depth = VehicleTypeBank::MaxBaseDepth + 10;
  for (int32_t i = 1; i <= Depth; i++)
    text += " class C" + std::to_string(i) + " : C" + std::to_string(i - 1) + " {};";
  ASSERT_EQ(ParseConfigText(part, text + " };"), 0);
  GetGameConfig().Update(part, true);
  Ref<EntityType> deepest = VehicleTypes.New(("C" + std::to_string(Depth)).c_str());
  ASSERT_TRUE(deepest);
  int32_t chain = 0;
  for (EntityType *t = deepest.GetRef(); t; t = t->GetParent())
    chain++;
  EXPECT_LE(chain, VehicleTypeBank::MaxBaseDepth + 2);
  EXPECT_GT(chain, VehicleTypeBank::MaxBaseDepth);
}

} // namespace EntityTypeTestFile

namespace EntityTypeTestFile
{

TEST_F(EntityTypeTest, ABaseChainLeadingBackIsCut)
{
  // CfgVehicles' Y derives from the root class X; the bank finds X in CfgNonAIVehicles,
  // whose X derives from Y: the type being loaded is found, not made again, and the chain
  // that would lead back to it is refused so IsKindOf cannot walk in a circle.
  ParamFile part;
  ASSERT_EQ(ParseConfigText(part, R"(
      class X { model = ""; simulation = ""; };
      class CfgVehicles { class Y : X {}; };
      class CfgNonAIVehicles { class Y { model = ""; simulation = "smoke"; }; class X : Y {}; };
    )"),
            0);
  GetGameConfig().Update(part, true);
  _frame.Clear();
  Ref<EntityType> y = VehicleTypes.New("Y");
  ASSERT_TRUE(y);
  EntityType *x = y->GetParent();
  EXPECT_EQ(x, nullptr);
  Ref<EntityType> found = VehicleTypes.New("X");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->GetParent(), y.GetRef());
  EXPECT_TRUE(found->IsKindOf(y.GetRef()));
  EXPECT_FALSE(y->IsKindOf(found.GetRef()));
  EXPECT_EQ(VehicleTypes.Size(), 2);
  ASSERT_EQ(_frame.Reports().size(), 1u);
  EXPECT_EQ(_frame.Reports()[0].rfind("/CfgVehicles/Y", 0), 0u) << _frame.Reports()[0];
}

} // namespace EntityTypeTestFile
