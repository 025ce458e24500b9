// Merging a class of a later config into an earlier one: values, arrays and nested classes,
// base changes, access modes, deletions of classes still in use, unknown bases (fatal),
// bases that would form a cycle, and classes mixed from two streamed configs.
#include "config/ParamArray.h"
#include "config/ParamClass.h"
#include "config/ParamClassOwner.h"
#include "config/ParamFile.h"
#include "config/ParamValue.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The destination "main": CfgX { class A { a = 1; list[] = {1}; gone = 1; }; class B : A { b = 2; }; }
// and the later config "mod" whose CfgX each test fills.
class UpdateTest : public testing::Test
{
protected:
  void SetUp() override
  {
    _main.SetName("main");
    _mod.SetName("mod");
    _cfg = AddNestedClass(_main, "CfgX");
    _a = AddNestedClass(*_cfg, "A");
    _a->AddInt("a", 1);
    _a->AddArray("list")->AddValueInt(1);
    _a->AddInt("gone", 1);
    _b = AddDerivedClass(*_cfg, "B", "A");
    _b->AddInt("b", 2);
    _modCfg = AddNestedClass(_mod, "CfgX");
  }

  // The class name of mod's CfgX (created when absent).
  ParamClass *Mod(const char *name) { return _modCfg->AddClass(name).GetClass(); }
  bool Merge(bool checkAccess = true)
  {
    _removed = false;
    return _main.Update(_mod, checkAccess, false, &_removed);
  }

  CaptureAppFrame _frame;
  ParamFile _main;
  ParamFile _mod;
  ParamClass *_cfg = nullptr;
  ParamClass *_a = nullptr;
  ParamClass *_b = nullptr;
  ParamClass *_modCfg = nullptr;
  bool _removed = false;
};

TEST_F(UpdateTest, ValuesArraysAndClassesMerge)
{
  ParamClass *a = Mod("A");
  a->AddInt("a", 5);
  a->AddString("c", "three");
  a->AddArray("list")->AddValueInt(7);
  Mod("A")->AddClass("Nested")->AddInt("x", 1);
  Mod("New");

  EXPECT_FALSE(Merge()); // CfgX keeps B, which mod does not define
  EXPECT_EQ((*_a >> "a")->GetInt(), 5);
  EXPECT_STREQ((*_a >> "c")->GetValue().Text(), "three");
  EXPECT_EQ((*_a >> "gone")->GetInt(), 1);
  EXPECT_EQ((*_a >> "Nested" >> "x")->GetInt(), 1);
  EXPECT_EQ((_main >> "CfgX" >> "New")->GetParent().GetEntry(), _cfg);
  // Items are shared, not copied.
  EXPECT_EQ(&(*_a >> "list")->operator[](0), &(*a >> "list")->operator[](0));
  EXPECT_EQ((*_b >> "a")->GetInt(), 5);
  EXPECT_FALSE(_removed);
  EXPECT_TRUE(_frame.Reports().empty());

  // A class that now holds exactly what the later one defines is taken over whole.
  ParamClass empty("E");
  ParamClass full("E");
  full.AddInt("v", 1);
  EXPECT_TRUE(empty.Update(full, true));
  EXPECT_EQ((empty >> "v")->GetInt(), 1);
}

TEST_F(UpdateTest, BaseChangesAreReported)
{
  Mod("C");
  ParamClass *b = Mod("B");
  b->SetBase("C");
  Merge();
  EXPECT_STREQ(_b->GetBaseClass()->GetName(), "C");
  EXPECT_EQ(_b->GetBaseClass()->GetParentClass(), _cfg);
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>{"Updating base class A->C, by mod/CfgX/B/"});

  // A later class without a base clears it.
  _frame.Clear();
  b->SetBase("");
  Merge();
  EXPECT_EQ(_b->GetBaseClass(), nullptr);
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>{"Updating base class C->, by mod/CfgX/B/"});
}

TEST_F(UpdateTest, UnknownBaseIsFatal)
{
  ParamClass *ghost = AddNestedClass(_mod, "Ghost"); // outside CfgX, merged after it
  ParamClass *b = Mod("B");
  b->SetBase("Ghost");
  ASSERT_EQ(b->GetBaseClass(), ghost);
  EXPECT_FALSE(Merge());
  const std::vector<std::string> reports = {"Error updating 'main/CfgX/B/' by 'mod/CfgX/B/', base 'Ghost'"};
  EXPECT_EQ(_frame.Reports(), reports);
  EXPECT_EQ(_frame.Fatals(), std::vector<std::string>{"main/CfgX/B/: Cannot find base class 'Ghost'"});
  EXPECT_EQ(_b->GetBaseClass(), _a);
}

TEST_F(UpdateTest, ReadOnlyClassesStayUnchanged)
{
  _a->SetAccessMode(PAReadOnly);
  Mod("A")->AddInt("fresh", 1);
  Mod("A")->AddClass("Other");
  Merge();
  EXPECT_EQ(_a->GetEntryCount(), 3);
  // Without the check the mode plays no part.
  Merge(false);
  EXPECT_EQ(_a->GetEntryCount(), 5);
}

TEST_F(UpdateTest, AddOnlyClassesTakeNewClassesAndArraysAndStopAtDeletions)
{
  _a->SetAccessMode(PAReadAndCreate);
  ParamClass *a = Mod("A");
  a->AddInt("a", 9);                       // a changed value: refused
  a->AddInt("n", 1);                       // a new value: refused
  a->AddClass("NewClass")->AddInt("v", 1); // added
  a->AddArray("newList")->AddValueInt(1);  // added
  a->AddEntry(new ParamClassDelete("gone")); // refused: the merge of A stops here
  a->AddClass("AfterDelete");
  Merge();
  EXPECT_EQ((*_a >> "a")->GetInt(), 1);
  EXPECT_EQ(_a->FindIndex("n"), -1);
  EXPECT_EQ((*_a >> "NewClass" >> "v")->GetInt(), 1);
  EXPECT_EQ((*_a >> "newList")->GetSize(), 1);
  EXPECT_EQ(_a->FindIndex("gone"), 2);
  EXPECT_EQ(_a->FindIndex("AfterDelete"), -1);
  EXPECT_FALSE(_removed);
}

TEST(ParamClassUpdate, AddOnlyClassesStopAtExistingArrays)
{
  CaptureAppFrame frame;
  ParamClass destination("D");
  destination.AddArray("list")->AddValueInt(1);
  destination.SetAccessMode(PAReadAndCreate);
  ParamClass later("D");
  later.AddArray("list")->AddValueInt(2);
  AddNestedClass(later, "After");
  EXPECT_FALSE(destination.Update(later, true));
  EXPECT_EQ((destination >> "list")->operator[](0).GetInt(), 1);
  EXPECT_EQ(destination.FindIndex("After"), -1);
}

TEST_F(UpdateTest, DeletingAClassStillUsedAsBaseKeepsIt)
{
  Ref<ParamClassOwnerNoUnload> owner = new ParamClassOwnerNoUnload("main");
  _cfg->SetSource(owner.GetRef(), false);
  _modCfg->AddEntry(new ParamClassDelete("A"));
  Merge();
  EXPECT_EQ(_cfg->FindIndex("A"), 0);
  EXPECT_EQ(_b->GetBaseClass(), _a);
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>{"Cannot delete class A, it is referenced somewhere (used as a "
                                                       "base class probably)."});
  EXPECT_EQ(_cfg->GetSource(), nullptr); // detached all the same
  EXPECT_TRUE(_removed);

  // A class nobody derives from goes.
  _modCfg->AddEntry(new ParamClassDelete("B"));
  Merge();
  EXPECT_EQ(_cfg->FindIndex("B"), -1);
}

TEST_F(UpdateTest, BasesThatWouldFormACycleAreRefused)
{
  // mod: CfgX { class B; class A : B {}; }: B only declared, so main's B (deriving from A)
  // keeps its base and A would derive from it.
  _modCfg->AddClass("B", true, true);
  ParamClass *a = Mod("A");
  a->SetBase("B");
  ASSERT_NE(a->GetBaseClass(), nullptr);
  Merge();
  EXPECT_EQ(_a->GetBaseClass(), nullptr);
  EXPECT_EQ(_b->GetBaseClass(), _a);
  EXPECT_EQ(_frame.Reports().back(), "Cannot use base B for main/CfgX/A/: it derives from that class");
  EXPECT_TRUE((*_b >> "missing")->IsError());
}

TEST_F(UpdateTest, ClassesMixedFromTwoStreamedConfigsAreNeverUnloaded)
{
  Ref<FakeClassSource> source = new FakeClassSource(&_main);
  _b->SetSource(source.GetRef(), false);
  EXPECT_TRUE(_b->IsOnUnloadList());
  Mod("B")->AddInt("a", 5);
  Merge();
  IParamClassSource *mixed = _b->GetSource();
  ASSERT_NE(mixed, nullptr);
  EXPECT_FALSE(mixed->CanUnload());
  EXPECT_STREQ(mixed->GetSourceName().Text(), "(fake - no unload)");
  EXPECT_FALSE(_b->IsOnUnloadList());
  EXPECT_EQ(_main.GetUnloadCount(), 0);
}

} // namespace
