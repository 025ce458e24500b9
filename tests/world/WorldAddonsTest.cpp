// The world's active addons: the preloaded addons, a mission's list, the world's addon and
// the closure over requiredAddons; which config classes are active under them.
#include "world/World.h"

#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The game config: a core part (no owner) and the addons, each merged under its own name.
class WorldAddonsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Merge("", "class CfgAddons { class PreloadAddons { class Core { list[] = {\"Base\"}; }; }; };"
              "class CfgWorlds { class CoreWorld {}; };");
    Merge("base", "class CfgPatches { class Base { requiredAddons[] = {}; }; };");
    Merge("foo", "class CfgPatches { class Foo { requiredAddons[] = {\"Bar\", \"Base\"}; }; };"
                 "class CfgVehicles { class Car { class Turret {}; }; };");
    Merge("bar", "class CfgPatches { class Bar { requiredAddons[] = {\"baz\", \"Missing\"}; }; };");
    Merge("baz", "class CfgPatches { class Baz { requiredAddons[] = {\"BAR\"}; }; };");
    Merge("island", "class CfgPatches { class Island {}; }; class CfgWorlds { class Isle {}; };");
    Merge("mod", "class CfgPatches { class Mod {}; }; class CfgVehicles { class Car { class ModPart {}; }; };");
  }
  void TearDown() override { ClearGlobalConfigs(); }

  static void Merge(const char *owner, const std::string &text)
  {
    ParamFile part;
    ASSERT_EQ(ParseConfigText(part, text, owner), 0) << owner;
    GetGameConfig().Update(part, true);
  }

  std::vector<std::string> Active() const
  {
    std::vector<std::string> names;
    for (int32_t i = 0; i < _world.GetActiveAddons().Size(); i++)
      names.emplace_back(_world.GetActiveAddons()[i].Text());
    return names;
  }

  ParamClassHandle Class(const char *path) const
  {
    ParamEntryHandle entry = GetGameConfig().FindClassByPath(path);
    return entry && entry->IsClass() ? ParamClassHandle(entry->GetClassInterface()) : ParamClassHandle();
  }

  CaptureAppFrame _frame;
  World _world{nullptr};
};

TEST_F(WorldAddonsTest, ActiveAddonsArePreloadedMissionAndWorldAddonsClosedOverRequirements)
{
  struct
  {
    std::vector<const char *> _addons;
    const char *_world;
    std::vector<std::string> _active;
  } cases[] = {
      {{}, "", {"base"}},
      {{"FOO"}, "", {"base", "foo", "bar", "baz", "missing"}},
      {{"Baz", "baz", "BASE"}, "", {"base", "baz", "bar", "missing"}},
      {{}, "Isle", {"base", "island"}},
      {{}, "CoreWorld", {"base"}},
      {{}, "NoSuchWorld", {"base"}},
  };
  for (const auto &c : cases)
  {
    AutoArray<RefString> addons;
    for (const char *name : c._addons)
      addons.Add(RefString(name));
    _world.ActivateAddons(addons, c._world);
    EXPECT_EQ(Active(), c._active) << c._world << " " << c._addons.size();
  }
}

TEST_F(WorldAddonsTest, ClassesOfInactiveAddonsAreNotActiveEvenInsideActiveOnes)
{
  ParamClassHandle car = Class("CfgVehicles/Car");
  ParamClassHandle turret = Class("CfgVehicles/Car/Turret");
  ParamClassHandle part = Class("CfgVehicles/Car/ModPart");
  ASSERT_TRUE(car && turret && part);
  ASSERT_EQ(std::string(part->GetOwnerName().Text()), "mod");

  AutoArray<RefString> addons;
  _world.ActivateAddons(addons, "");
  EXPECT_FALSE(_world.IsClassActive(*car));
  EXPECT_FALSE(_world.IsClassActive(*turret));

  addons.Add(RefString("Foo"));
  _world.ActivateAddons(addons, "");
  EXPECT_TRUE(_world.IsClassActive(*car));
  EXPECT_TRUE(_world.IsClassActive(*turret)); // same owner as its enclosing class
  EXPECT_FALSE(_world.IsClassActive(*part));  // nested in an active addon's class

  addons.Add(RefString("MOD"));
  _world.ActivateAddons(addons, "");
  EXPECT_TRUE(_world.IsClassActive(*part));
  EXPECT_TRUE(_world.IsClassActive(*Class("CfgWorlds/CoreWorld"))); // no owner
}

} // namespace
