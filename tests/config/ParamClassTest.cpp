// Classes: lookups through bases and enclosing classes, paths, linking bases by name (order
// rule, unknown names), editing under access modes, deleting classes still in use, the
// inheritance iterator, visibility, inherited access modes and the main-thread rule.
#include "config/ParamArray.h"
#include "config/ParamClass.h"
#include "config/ParamClassOwner.h"
#include "config/ParamEntryError.h"
#include "config/ParamFile.h"
#include "config/ParamValue.h"
#include "config/ParamVisibleTest.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

// CfgVehicles { All { maxSpeed = 10; armor = 5; }; Car : All { maxSpeed = 60; class Wheel {}; };
//               Tank : Car { class Turret {}; }; }, with "shared" in the root.
class VehicleTree : public testing::Test
{
protected:
  void SetUp() override
  {
    _file.SetName("config.bin");
    _file.AddInt("shared", 1);
    _vehicles = AddNestedClass(_file, "CfgVehicles");
    _all = AddNestedClass(*_vehicles, "All");
    _all->AddInt("maxSpeed", 10);
    _all->AddInt("armor", 5);
    _car = AddDerivedClass(*_vehicles, "Car", "All");
    _car->AddInt("maxSpeed", 60);
    AddNestedClass(*_car, "Wheel");
    _tank = AddDerivedClass(*_vehicles, "Tank", "Car");
    AddNestedClass(*_tank, "Turret");
  }

  CaptureAppFrame _frame;
  ParamFile _file;
  ParamClass *_vehicles = nullptr;
  ParamClass *_all = nullptr;
  ParamClass *_car = nullptr;
  ParamClass *_tank = nullptr;
};

TEST_F(VehicleTree, LookupsFollowBasesThenEnclosingClasses)
{
  ParamEntryHandle speed = *_tank >> "MAXSPEED";
  EXPECT_EQ(speed->GetInt(), 60);
  EXPECT_EQ(speed.GetClass(), _tank); // held through the class asked
  EXPECT_EQ((*_tank >> "armor")->GetInt(), 5);
  ParamEntryHandle wheel = *_tank >> "Wheel";
  EXPECT_EQ(wheel.GetClass(), wheel.GetEntry()); // a class holds itself
  EXPECT_TRUE(_tank->FindEntryNoInheritance("armor").IsNull());
  EXPECT_EQ(_tank->FindEntry("armor").GetClass(), _all); // held where it was found
  EXPECT_TRUE(_tank->FindEntry("shared").IsNull());      // FindEntry stays out of enclosing classes
  EXPECT_EQ(_tank->FindEntryInBases("shared", true, true, GParamEntryAllVisible)->GetInt(), 1);
  EXPECT_TRUE(_frame.Reports().empty());

  // Two names differing only in case both exist; the first wins.
  _car->AddEntry(new ParamValueInt("MaxSpeed"));
  EXPECT_EQ((*_car >> "maxspeed")->GetInt(), 60);

  // GetClass, GetEntry and the scoped lookup.
  EXPECT_EQ(_vehicles->GetClass("Tank").GetClass(), _tank);
  EXPECT_TRUE(_vehicles->GetClass("Boat")->IsError());
  EXPECT_TRUE(_tank->GetClass("armor")->IsError());
  EXPECT_EQ(_tank->GetEntry(0).GetClass(), _tank);
  EXPECT_TRUE(_tank->GetEntry(5)->IsError());
  const std::vector<std::string> reports = {"Warning Message: No section 'Boat' in 'CfgVehicles'",
                                            "Warning Message: No section 'armor' in 'Tank'"};
  EXPECT_EQ(_frame.Reports(), reports);

  struct OnlyClasses : IParamScopedCallback
  {
    bool Accept(const ParamClass &, const ParamEntry &entry) const override { return entry.IsClass(); }
  } onlyClasses;
  EXPECT_TRUE(_tank->FindEntryScoped("Wheel", onlyClasses));
  EXPECT_TRUE(_tank->FindEntryScoped("CfgVehicles", onlyClasses)); // base chain, then enclosing classes
  EXPECT_FALSE(_tank->FindEntryScoped("armor", onlyClasses));
}

TEST_F(VehicleTree, PathLookupStopsAtTheDeepestClass)
{
  const std::pair<const char *, ParamClass *> cases[] = {
      {"", &_file},
      {"CfgVehicles", _vehicles},
      {"CfgVehicles/Car", _car},
      {"CfgVehicles/Tank/Wheel", nullptr}, // inherited: found through the base
      {"CfgVehicles/Car/maxSpeed", _car},
      {"CfgVehicles/Car/maxSpeed/x", _car},
      {"CfgVehicles/Boat/Wheel", _vehicles},
      {"CfgVehicles/", _vehicles},
      {"/CfgVehicles", &_file},
  };
  for (auto [path, expected] : cases)
  {
    SCOPED_TRACE(path);
    ParamEntryHandle found = _file.FindClassByPath(path);
    if (expected)
      EXPECT_EQ(found.GetEntry(), expected);
    else
      EXPECT_STREQ(found->GetName(), "Wheel");
  }
  EXPECT_TRUE(_frame.Reports().empty());
}

TEST_F(VehicleTree, BaseLinksOnlyToEarlierSiblingsOrOuterClasses)
{
  // A sibling defined after the class is not taken: the outer class of that name is.
  ParamClass *outer = AddNestedClass(_file, "Later");
  ParamClass *early = AddNestedClass(*_vehicles, "Early");
  ParamClass *sibling = AddNestedClass(*_vehicles, "Later");
  early->SetBase("Later");
  EXPECT_EQ(early->GetBaseClass(), outer);
  ParamClass *after = AddDerivedClass(*_vehicles, "After", "Later");
  EXPECT_EQ(after->GetBaseClass(), sibling);

  // A later sibling with nothing further out: reported, no base.
  ParamClass *orphan = AddNestedClass(*_vehicles, "Orphan");
  AddNestedClass(*_vehicles, "Afterwards");
  orphan->SetBase("Afterwards");
  EXPECT_EQ(orphan->GetBaseClass(), nullptr);
  EXPECT_EQ(_frame.Reports(),
            std::vector<std::string>{"Cannot find base Afterwards for config.bin/CfgVehicles/Orphan/"});

  // Through the enclosing class's base: a class of the base's tree.
  ParamClass *inner = AddNestedClass(*_all, "Inner");
  ParamClass *viaBase = AddDerivedClass(*_car, "ViaBase", "Inner");
  EXPECT_EQ(viaBase->GetBaseClass(), inner);

  // A value is no base; an empty name clears the base.
  ParamClass *valueBase = AddDerivedClass(*_vehicles, "ValueBase", "All");
  valueBase->SetBase("shared");
  EXPECT_EQ(valueBase->GetBaseClass(), nullptr);
  _car->SetBase("");
  EXPECT_EQ(_car->GetBaseClass(), nullptr);
  EXPECT_EQ(_frame.Reports().size(), 1u);
}

TEST_F(VehicleTree, IteratorHidesOverriddenEntries)
{
  std::vector<std::string> seen;
  for (ParamClass::Iterator<> it(*_tank); it; ++it)
    seen.push_back(std::string((*it).GetClass()->GetName()) + "." + it->GetName());
  const std::vector<std::string> expected = {"Tank.Turret", "Car.maxSpeed", "Car.Wheel", "All.armor"};
  EXPECT_EQ(seen, expected);

  std::vector<std::string> own;
  for (ParamClass::Iterator<false> it(*_tank); it; ++it)
    own.push_back(it->GetName());
  EXPECT_EQ(own, std::vector<std::string>{"Turret"});
  EXPECT_TRUE(_tank->IsDerivedFrom(_all));
  EXPECT_FALSE(_all->IsDerivedFrom(_tank));
}

struct EditCase
{
  const char *name;
  std::function<void(ParamClass &)> edit;
  bool changesReadWrite;
  bool changesAddOnly;
};

TEST(ParamClassEdits, AccessModesGuardEveryEdit)
{
  // Each edit on a class { text = "a"; number = 1; class Nested {}; list[] = {}; }.
  const EditCase cases[] = {
      {"AddString existing", [](ParamClass &c) { c.AddString("text", "b"); }, true, false},
      {"AddString new", [](ParamClass &c) { c.AddString("fresh", "b"); }, true, true},
      {"AddInt existing", [](ParamClass &c) { c.AddInt("number", 2); }, true, false},
      {"AddInt new", [](ParamClass &c) { c.AddInt("fresh", 2); }, true, true},
      {"AddFloat existing", [](ParamClass &c) { c.AddFloat("text", 2); }, true, false},
      {"AddFloat new", [](ParamClass &c) { c.AddFloat("fresh", 2); }, true, true},
      {"AddClass new", [](ParamClass &c) { c.AddClass("Fresh"); }, true, true},
      {"AddArray existing", [](ParamClass &c) { c.AddArray("list"); }, true, false},
      {"AddArray new", [](ParamClass &c) { c.AddArray("fresh"); }, true, true},
      {"Delete value", [](ParamClass &c) { c.Delete("number"); }, true, false},
      {"Delete class", [](ParamClass &c) { c.Delete("Nested"); }, true, false},
  };
  // A snapshot of the class: names with values, and the item count of the array.
  auto snapshot = [](ParamClass &c) {
    std::string s;
    for (int32_t i = 0; i < c.GetEntryCount(); i++)
    {
      ParamEntry *e = c.EntryAt(i);
      s += std::string(e->GetName()) + (e->IsTextValue() ? "=s" : e->IsFloatValue() ? "=f" : "") + ":" +
           (e->IsClass() || e->IsArray() ? "" : e->GetValueRaw().Text()) + (e->IsArray() ? std::to_string(e->GetSize()) : "") + ";";
    }
    return s;
  };
  const int32_t modes[] = {PAReadWrite, PAReadAndCreate, PAReadOnly};
  for (int32_t mode : modes)
    for (const EditCase &c : cases)
    {
      SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(mode));
      CaptureAppFrame frame;
      ParamClass cls("C");
      cls.AddString("text", "a");
      cls.AddInt("number", 1);
      AddNestedClass(cls, "Nested");
      cls.AddArray("list")->AddValueInt(1);
      cls.SetAccessMode(mode);
      std::string before = snapshot(cls);
      c.edit(cls);
      bool changed = snapshot(cls) != before;
      EXPECT_EQ(changed, mode == PAReadWrite ? c.changesReadWrite : mode == PAReadAndCreate ? c.changesAddOnly : false);
    }
}

TEST(ParamClassEdits, ExistingNamesAreChangedInPlace)
{
  CaptureAppFrame frame;
  ParamClass cls("C");
  cls.AddString("text", "a");
  cls.AddString("TEXT", "b");
  cls.AddInt("text", 3);
  EXPECT_EQ(cls.GetEntryCount(), 1);
  EXPECT_STREQ((cls >> "text")->GetValue().Text(), "3");
  cls.AddFloat("text", 1.5f); // replaced by a float entry at the end
  EXPECT_TRUE((cls >> "text")->IsFloatValue());
  ParamClassHandle nested = cls.AddClass("Nested");
  EXPECT_EQ(cls.AddClass("nested").GetClass(), nested.GetClass());
  EXPECT_NE(cls.AddClass("Nested", true).GetClass(), nested.GetClass());
  EXPECT_TRUE(cls.AddClass("text").IsNull());
  EXPECT_TRUE(cls.AddClass("Decl", false, true)->GetClass("x")->IsError());
  EXPECT_EQ(nested->GetParentClass(), &cls);
}

TEST(ParamClassEdits, ClassesInUseAreNotDeleted)
{
  CaptureAppFrame frame;
  ParamFile file;
  ParamClass *base = AddNestedClass(file, "Base");
  ParamClass *derived = AddDerivedClass(file, "Derived", "Base");
  AddDerivedClass(*base, "Inner", "Base"); // a link inside Base's own tree does not hold it

  file.Delete("Base");
  EXPECT_EQ(file.FindIndex("Base"), 0);
  EXPECT_EQ(frame.Reports(), std::vector<std::string>{"Cannot delete class Base, it is referenced somewhere (used as a "
                                                      "base class probably)."});
  {
    ParamEntryHandle held = file >> "Derived";
    file.Delete("Derived");
    EXPECT_EQ(file.FindIndex("Derived"), 1);
  }
  file.Delete("Derived");
  EXPECT_EQ(file.FindIndex("Derived"), -1);
  file.Delete("Base");
  EXPECT_EQ(file.GetEntryCount(), 0);
  (void)derived;
}

TEST(ParamClassEdits, OwnerListShowsListedAndUnownedEntries)
{
  CaptureAppFrame frame;
  ParamFile file;
  ParamClass *mine = AddNestedClass(file, "Mine");
  ParamClass *theirs = AddNestedClass(file, "Theirs");
  ParamClass *unowned = AddNestedClass(file, "Unowned");
  Ref<ParamClassOwnerNoUnload> owner = new ParamClassOwnerNoUnload("MyAddon");
  Ref<ParamClassOwnerNoUnload> other = new ParamClassOwnerNoUnload("other");
  mine->SetSource(owner.GetRef(), false);
  theirs->SetSource(other.GetRef(), false);
  EXPECT_STREQ(mine->GetOwnerName().Text(), "myaddon");
  EXPECT_STREQ(mine->GetOwnerDebugName().Text(), "myaddon:(no unload)");

  ParamOwnerList list;
  list.Add(InternedString("myaddon"));
  EXPECT_TRUE(list.IsVisibleInClass(file, *mine));
  EXPECT_FALSE(list.IsVisibleInClass(file, *theirs));
  EXPECT_TRUE(list.IsVisibleInClass(file, *unowned));
  EXPECT_TRUE(mine->IsVisible(list));
  EXPECT_FALSE(theirs->IsVisible(list));
  EXPECT_TRUE(file.FindEntry("Theirs", list).IsNull());
  EXPECT_FALSE(file.FindEntry("Mine", list).IsNull());
}

TEST(ParamClassEdits, AccessModeIsInheritedFromBaseOrOuterClasses)
{
  ParamFile file;
  ParamClass *locked = AddNestedClass(file, "Locked");
  ParamClass *inner = AddNestedClass(*AddNestedClass(*locked, "Middle"), "Inner");
  locked->SetAccessMode(PAReadOnly);
  ParamClass *derived = AddDerivedClass(file, "Derived", "Locked");
  ParamClass *outerBase = AddDerivedClass(file, "OuterBase", "Locked");
  ParamClass *viaOuterBase = AddNestedClass(*outerBase, "Nested");
  ParamClass *free = AddNestedClass(file, "Free");
  ParamClass *own = AddDerivedClass(file, "Own", "Locked");
  own->SetAccessMode(PAReadWrite);
  for (ParamClass *cls : {derived, inner, viaOuterBase, free, own})
    cls->InheritAccessMode();
  EXPECT_EQ(derived->GetAccessMode(), PAReadOnly);
  EXPECT_EQ(inner->GetAccessMode(), PAReadOnly);
  EXPECT_EQ(viaOuterBase->GetAccessMode(), PAReadOnly);
  EXPECT_EQ(free->GetAccessMode(), PAAccessDefault);
  EXPECT_EQ(own->GetAccessMode(), PAReadWrite);
}

TEST(ConfigThreads, TheTreeIsUsedFromTheMainThreadOnly)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ParamClass cls("C");
  EXPECT_DEATH(std::thread([&cls]() { cls.Lock(); }).join(), "main thread");
}

} // namespace
