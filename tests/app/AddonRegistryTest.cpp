// The addon registry: version numbers, the registration of each config's CfgPatches, the
// order in which the addon configs are merged and the merge into the game config.
#include "app/AddonRegistry.h"

#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "tests/files/BankFixture.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(AddonRegistryTest, VersionTextsBecomeNumbers)
{
  struct
  {
    const char *_text;
    int32_t _number;
  } cases[] = {{"1.10", 1100}, {"1.5", 1500},  {"2", 2000},       {"1.055", 1055}, {"1.0559", 1055},
               {"1.1x", 1100}, {"", 0},        {".5", 500},       {"abc", 0},      {nullptr, 0},
               {"99999999999", INT32_MAX}, {"2147483.647", INT32_MAX}, {"99999999999999999999999.9", INT32_MAX}};
  for (const auto &c : cases)
    EXPECT_EQ(ParseVersionNumber(c._text), c._number) << (c._text ? c._text : "null");
  EXPECT_EQ(ParseVersionNumber("1.10"), AppVersionNumber);
}

// An empty registry, no pending configs and an empty game config around each test, with
// the configs read from a temporary folder.
class AddonConfigsTest : public BankFixture
{
protected:
  void SetUp() override
  {
    BankFixture::SetUp();
    Reset();
  }
  void TearDown() override
  {
    Reset();
    BankFixture::TearDown();
  }
  static void Reset()
  {
    ClearAddonRegistry();
    GetPendingAddonConfigs().Clear();
    ClearGlobalConfigs();
  }

  static std::string Prefix(const char *name)
  {
    const AddonEntry &entry = GetAddonRegistry().Find(name);
    return AddonRegistryMap::IsNull(entry) ? "<none>" : entry._prefix.Text();
  }

  // A pending config as the loader leaves it: read from the file name, owner named after
  // its first patch entry.
  static void AddPending(const char *fileName, const std::string &text)
  {
    ParamFile *config = new ParamFile();
    RefString owner;
    {
      ParamFile probe;
      ParseConfigText(probe, text);
      owner = GetFirstPatchName(probe);
    }
    ASSERT_EQ(ParseConfigText(*config, text, owner.Text()), 0) << text;
    config->SetName(fileName);
    GetPendingAddonConfigs().Add(config);
  }

  // The names of the classes of CfgOrder in the game config: each config adds one, so
  // they stand in merge order.
  static std::vector<std::string> MergedOrder()
  {
    std::vector<std::string> names;
    ParamEntryHandle order = GetGameConfig().FindEntry("CfgOrder");
    for (int32_t i = 0; order && i < order->GetEntryCount(); i++)
      names.emplace_back(order->GetEntry(i)->GetName());
    return names;
  }

  CaptureAppFrame _frame;
};

TEST_F(AddonConfigsTest, ConfigsRegisterTheirPatchesOrAreDropped)
{
  WriteBytes("a/config.cpp", "class CfgPatches { class X {}; };");
  WriteBytes("b/config.cpp", "class CfgPatches { class X {}; class Y {}; };");
  WriteBytes("g/config.cpp", "class CfgPatches { class x {}; };");
  WriteBytes("c/config.cpp", "class CfgPatches { class Old { requiredVersion = 1.10; };"
                             " class Old2 { requiredVersion = \"1.1\"; };"
                             " class New { requiredVersion = 1.101; }; class After {}; };");
  WriteBytes("d/config.cpp", "class CfgVehicles {};");
  WriteBytes("e/config.cpp", "class CfgPatches { owner = \"Plain\"; class Real {}; };");
  WriteBytes("f/config.cpp", "class CfgPatches {};");
  AutoArray<RefString> prefixes;
  for (const char *prefix : {"a\\", "b\\", "c\\", "d\\", "e\\", "f\\", "missing\\", "g\\"})
    prefixes.Add(RefString(prefix));
  LoadAddonConfigs(prefixes);

  struct
  {
    const char *_name;
    const char *_prefix;
  } registered[] = {{"X", "a\\"},   {"Y", "b\\"}, {"x", "g\\"},         {"Old", "c\\"},     {"Old2", "c\\"},
                    {"New", "<none>"}, {"After", "<none>"}, {"Real", "e\\"}, {"owner", "e\\"}};
  for (const auto &r : registered)
    EXPECT_EQ(Prefix(r._name), r._prefix) << r._name;

  PendingAddonConfigs &pending = GetPendingAddonConfigs();
  ASSERT_EQ(pending.Size(), 4); // a, b, e and g; c, d and f are dropped
  EXPECT_EQ(GetAddonName(*pending[2]), RefString("Real"));
  EXPECT_EQ(std::string(pending[2]->GetOwnerName().Text()), "owner");
  EXPECT_EQ(std::string(pending[0]->GetOwnerName().Text()), "x");

  std::vector<std::string> reports = _frame.Reports();
  EXPECT_NE(std::find(reports.begin(), reports.end(), "Conflicting addon X in 'b\\', previous definition in 'a\\'"),
            reports.end());
  EXPECT_NE(std::find(reports.begin(), reports.end(), "Warning Message: New"), reports.end());
}

TEST_F(AddonConfigsTest, ConfigsMergeInFolderOrderPreloadedFirstAndAfterWhatTheyRequire)
{
  struct Config
  {
    const char *_file;
    const char *_patch;
    const char *_requires; // the items of requiredAddons, as config text
  };
  struct
  {
    const char *_what;
    std::vector<Config> _configs;
    std::vector<std::string> _order;
  } cases[] = {
      {"folder order", {{"c\\config.cpp", "C", ""}, {"a\\sub\\config.cpp", "S", ""}, {"B\\config.bin", "B", ""},
                        {"a\\config.cpp", "A", ""}},
       {"A", "S", "B", "C"}},
      {"preloaded first", {{"a\\config.cpp", "A", ""}, {"b\\config.cpp", "B", ""}, {"c\\config.cpp", "Pre", ""}},
       {"Pre", "A", "B"}},
      {"after a later folder", {{"a\\config.cpp", "A", "\"b\""}, {"b\\config.cpp", "B", ""}, {"c\\config.cpp", "C", ""}},
       {"B", "C", "A"}},
      {"required twice", {{"a\\config.cpp", "A", "\"B\", \"b\""}, {"b\\config.cpp", "B", ""}},
       {"B", "A"}},
      {"first definition in folder order", {{"0\\config.cpp", "Z0", "\"fOo\""}, {"a\\config.cpp", "Foo", ""},
                                            {"b\\config.cpp", "FOO", "\"Zed\""}, {"z\\config.cpp", "Zed", ""}},
       {"Foo", "Zed", "Z0", "FOO1"}},
      {"same folder keeps its order", {{"x\\config.cpp", "X2", ""}, {"a\\config.cpp", "A", ""},
                                       {"x\\config.cpp", "X1", ""}},
       {"A", "X2", "X1"}},
  };
  for (const auto &c : cases)
  {
    Reset();
    ParseConfigText(GetGameConfig(),
                    "class CfgAddons { class PreloadAddons { class Some { list[] = {\"pre\"}; }; }; };");
    // Names differing only in letter case are one class in CfgOrder: a digit tells them apart.
    for (const Config &config : c._configs)
      AddPending(config._file, std::string("class CfgPatches { class ") + config._patch + " { requiredAddons[] = {" +
                                   config._requires + "}; }; }; class CfgOrder { class " + config._patch +
                                   (std::string(config._patch) == "FOO" ? "1" : "") + " {}; };");
    EXPECT_TRUE(MergeAddonConfigs()) << c._what;
    EXPECT_EQ(MergedOrder(), c._order) << c._what;
    EXPECT_TRUE(_frame.Fatals().empty()) << c._what;
  }
}

TEST_F(AddonConfigsTest, MissingRequirementsWarnAndCyclesAreFatal)
{
  struct
  {
    const char *_aRequires;
    const char *_bRequires;
    const char *_line; // expected report or fatal line
    bool _fatal;
  } cases[] = {
      {"\"Nope\"", "", "Warning Message: Addon 'A' requires addon 'Nope'", false},
      {"\"B\"", "\"a\"", "Circular addon dependency in 'A'", true},
      {"", "\"B\"", "Circular addon dependency in 'B'", true},
  };
  for (const auto &c : cases)
  {
    Reset();
    _frame.Clear();
    AddPending("a\\config.cpp", std::string("class CfgPatches { class A { requiredAddons[] = {") + c._aRequires +
                                    "}; }; }; class CfgOrder { class A {}; };");
    AddPending("b\\config.cpp", std::string("class CfgPatches { class B { requiredAddons[] = {") + c._bRequires +
                                    "}; }; }; class CfgOrder { class B {}; };");
    EXPECT_EQ(MergeAddonConfigs(), !c._fatal) << c._line;
    std::vector<std::string> lines = c._fatal ? _frame.Fatals() : _frame.Reports();
    EXPECT_NE(std::find(lines.begin(), lines.end(), c._line), lines.end()) << c._line;
    EXPECT_EQ(MergedOrder().size(), c._fatal ? 0u : 2u) << c._line;
  }
}

TEST_F(AddonConfigsTest, MergedValuesOutliveThePendingConfigs)
{
  AddPending("a\\config.cpp", "class CfgPatches { class A {}; }; class CfgThing { text = \"a\"; number = 1; };");
  AddPending("b\\config.cpp", "class CfgPatches { class B {}; }; class CfgThing { text = \"b\"; };");
  ASSERT_TRUE(MergeAddonConfigs());
  GetPendingAddonConfigs().Clear();
  ParamEntryHandle thing = GetGameConfig().FindEntry("CfgThing");
  ASSERT_TRUE(thing);
  EXPECT_EQ(thing->FindEntry("text")->GetValue(), RefString("b"));
  EXPECT_EQ(thing->FindEntry("number")->GetInt(), 1);
}

} // namespace
