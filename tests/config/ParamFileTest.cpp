// Classes of streamed files: the unload list and the lock counts that move classes on and off
// it, releasing memory class by class, restoring placeholders through their source, classes
// that stay because something holds them, readiness checks, and the file as releasable memory.
#include "config/ParamClassOwner.h"
#include "config/ParamFile.h"
#include "config/ParamValue.h"
#include "core/MemoryFreeOnDemand.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using Names = std::vector<std::string>;

// bin\config.bin { CfgA {value = 1}; CfgB {value = 2}; CfgC {value = 3}; } read from a fake
// streamed source; class bodies sit at offsets 100, 200, 300.
class StreamedFile : public testing::Test
{
protected:
  void SetUp() override
  {
    _file.SetName("bin\\config.bin");
    _source = new FakeClassSource(&_file);
    const char *names[] = {"CfgA", "CfgB", "CfgC"};
    for (int i = 0; i < 3; i++)
    {
      int32_t offset = 100 * (i + 1);
      _source->_bodies[offset] = [i](ParamClass &cls) { cls.AddInt("value", i + 1); };
      ParamClass *cls = AddNestedClass(_file, names[i]);
      cls->SetFilePosition(offset, 10);
      _source->_bodies[offset](*cls);
    }
    _file.SetFileSource(_source.GetRef());
  }

  bool IsPlaceholder(const char *name) const
  {
    return _file.EntryAt(_file.FindIndex(name))->GetPlaceholderInterfaceConst() != nullptr;
  }

  CaptureAppFrame _frame;
  ParamFile _file;
  Ref<FakeClassSource> _source;
};

TEST_F(StreamedFile, UnlockedClassesWaitAtTheEndOfTheList)
{
  EXPECT_EQ(UnloadListNames(_file), (Names{"CfgA", "CfgB", "CfgC"}));
  EXPECT_EQ(_file.MemoryControlled(), 600u);
  {
    ParamEntryHandle a = _file >> "CfgA";
    ParamEntryHandle again = a;
    EXPECT_EQ(a.GetClassEntry()->GetLockCount(), 2);
    EXPECT_EQ(UnloadListNames(_file), (Names{"CfgB", "CfgC"}));
  }
  EXPECT_EQ(UnloadListNames(_file), (Names{"CfgB", "CfgC", "CfgA"}));
  // A value handle holds the class it was found in.
  {
    ParamEntryHandle value = _file >> "CfgC" >> "value";
    EXPECT_EQ(UnloadListNames(_file), (Names{"CfgB", "CfgA"}));
  }
  EXPECT_FALSE(_file.IsOnUnloadList()); // a root never joins
  EXPECT_TRUE(_frame.Logs().empty());
}

TEST_F(StreamedFile, FreeOneItemUnloadsTheOldestAndRestoresOnLookup)
{
  { ParamEntryHandle touch = _file >> "CfgA"; }
  EXPECT_EQ(_file.FreeOneItem(), 200u);
  EXPECT_TRUE(IsPlaceholder("CfgB"));
  EXPECT_EQ(UnloadListNames(_file), (Names{"CfgC", "CfgA"}));

  // A lookup reads it again from its source, linked to its parent.
  ParamEntryHandle value = _file >> "CfgB" >> "value";
  EXPECT_EQ(value->GetInt(), 2);
  EXPECT_EQ(_source->_loads, Names{"CfgB"});
  ParamClass *restored = value.GetClass();
  EXPECT_EQ(restored->GetParentClass(), &_file);
  EXPECT_EQ(restored->GetFileOffset(), 200);
  EXPECT_EQ(restored->GetSource(), _source.GetRef());
  value.Free();
  EXPECT_EQ(UnloadListNames(_file), (Names{"CfgC", "CfgA", "CfgB"}));

  EXPECT_EQ(_file.FreeOneItem(), 200u);
  EXPECT_EQ(_file.FreeOneItem(), 200u);
  EXPECT_EQ(_file.FreeOneItem(), 200u);
  EXPECT_EQ(_file.FreeOneItem(), 0u);
  EXPECT_EQ(_file.MemoryControlled(), 0u);
  // GetEntry restores as well.
  EXPECT_EQ((_file.GetEntry(0) >> "value")->GetInt(), 1);
}

TEST_F(StreamedFile, NestedClassesUnloadBeforeTheirParent)
{
  ParamClass *outer = _file.AddClass("Outer").GetClass();
  ParamClass *inner = outer->AddClass("Inner").GetClass();
  inner->AddInt("v", 1);
  outer->SetSource(_source.GetRef(), true);
  // Inner holds a lock on Outer (its parent link), so only Inner waits.
  EXPECT_EQ(UnloadListNames(_file), (Names{"CfgA", "CfgB", "CfgC", "Inner"}));
  for (int i = 0; i < 3; i++)
    EXPECT_EQ(_file.FreeOneItem(), 200u);
  // Inner's parent link went with it: Outer takes its place, so the count did not drop.
  EXPECT_EQ(_file.FreeOneItem(), 1u);
  EXPECT_EQ(UnloadListNames(_file), Names{"Outer"});
  EXPECT_EQ(_file.FreeOneItem(), 200u);
  EXPECT_TRUE(IsPlaceholder("Outer"));
}

TEST_F(StreamedFile, HeldClassesStayLinked)
{
  ParamClass *b = (_file >> "CfgB").GetClassEntry();
  b->SetBase("CfgA");
  ParamClass *a = (_file >> "CfgA").GetClassEntry();
  {
    ParamEntryHandle held = _file >> "CfgB";
    _file.UnloadEntry(_file.FindIndex("CfgB"));
    EXPECT_EQ(_frame.Logs(), Names{"Bug - need to link parents and bases again"});
    EXPECT_EQ(b->GetBaseClass(), a);
    EXPECT_EQ(b->GetParentClass(), &_file);
  }
  // A class something holds is kept; the others go.
  {
    ParamEntryHandle held = _file >> "CfgC";
    _file.UnloadAll();
    EXPECT_FALSE(IsPlaceholder("CfgC"));
  }
  EXPECT_TRUE(IsPlaceholder("CfgA"));
  EXPECT_TRUE(IsPlaceholder("CfgB"));
  _file.UnloadAll();
  EXPECT_TRUE(IsPlaceholder("CfgC"));
  EXPECT_EQ(_file.GetUnloadCount(), 0);
}

TEST_F(StreamedFile, UnloadAllTakesABaseOnceItsDerivedClassIsGone)
{
  ParamClass *b = (_file >> "CfgB").GetClassEntry();
  b->SetBase("CfgA");
  // The first pass keeps CfgA (CfgB's base link holds it) and unloads CfgB and CfgC; the
  // second pass then takes CfgA.
  _file.UnloadAll();
  EXPECT_TRUE(IsPlaceholder("CfgA"));
  EXPECT_TRUE(IsPlaceholder("CfgB"));
  EXPECT_EQ(_file.GetUnloadCount(), 0);
}

TEST_F(StreamedFile, AClassMissingFromItsParentLeavesTheList)
{
  ParamClass *stray = new ParamClass("Stray");
  stray->SetParent(&_file);
  stray->SetSource(_source.GetRef(), false);
  for (const char *name : {"CfgA", "CfgB", "CfgC"})
    ParamEntryHandle touch = _file >> name;
  EXPECT_EQ(UnloadListNames(_file), (Names{"Stray", "CfgA", "CfgB", "CfgC"}));
  EXPECT_EQ(_file.FreeOneItem(), 1u);
  EXPECT_EQ(_frame.Logs(), Names{"Class not found"});
  EXPECT_EQ(UnloadListNames(_file), (Names{"CfgA", "CfgB", "CfgC"}));
  // Releasing everything ends.
  EXPECT_EQ(_file.Release(1000000), 600u);
  delete stray;
}

TEST_F(StreamedFile, LoadReferencesHoldTheWholeTree)
{
  ParamClass *b = (_file >> "CfgB").GetClassEntry();
  b->SetBase("CfgA");
  _file.UnloadEntry(_file.FindIndex("CfgC"));
  _file.AddLoadRef();
  EXPECT_FALSE(IsPlaceholder("CfgC"));
  EXPECT_EQ(_file.GetUnloadCount(), 0);
  EXPECT_EQ(_file.FreeOneItem(), 0u);
  _file.ReleaseLoadRef();
  EXPECT_EQ(_file.GetUnloadCount(), 2); // CfgA is still held by CfgB's base link
}

TEST_F(StreamedFile, ReadinessAsksTheSourceForPlaceholderData)
{
  for (int i = 0; i < 3; i++)
    EXPECT_EQ(_file.FreeOneItem(), 200u);
  _source->_baseNames[200] = "CfgA"; // CfgB : CfgA
  _source->_notReady[100] = true;
  EXPECT_FALSE(_file.IsReady(false));
  EXPECT_FALSE(_file.CheckIfEntryReady("CfgB", true));
  EXPECT_TRUE(IsPlaceholder("CfgB"));
  _source->_notReady.clear();
  EXPECT_TRUE(_file.IsReady(true));
  EXPECT_TRUE(_file.CheckIfEntryReady("CfgB", true));
  EXPECT_FALSE(IsPlaceholder("CfgB"));
  EXPECT_TRUE(_file.CheckIfEntryReady("Missing", false));
  EXPECT_EQ(_frame.Logs(), Names{"Base class requested not found"});

  // Base names that loop end at the depth limit instead of recursing forever.
  _source->_baseNames[300] = "CfgC";
  EXPECT_FALSE(_file.CheckIfEntryReady("CfgC", false));
}

TEST_F(StreamedFile, DisableStreamingPinsClasses)
{
  EXPECT_EQ(_file.FreeOneItem(), 200u);
  _file.DisableStreaming(true);
  EXPECT_FALSE(IsPlaceholder("CfgA"));
  EXPECT_EQ(_file.GetUnloadCount(), 0);
  EXPECT_EQ(_file.GetSource(), nullptr);
  { ParamEntryHandle a = _file >> "CfgA"; }
  EXPECT_EQ(_file.GetUnloadCount(), 0);
}

TEST_F(StreamedFile, DeletingAStreamedClassLeavesTheList)
{
  _file.Delete("CfgB");
  EXPECT_EQ(UnloadListNames(_file), (Names{"CfgA", "CfgC"}));
  EXPECT_EQ(_file.FindIndex("CfgC"), 1);
}

TEST_F(StreamedFile, FileIsReleasableMemoryWhileItsSourceCanUnload)
{
  auto registered = [this]() {
    for (IMemoryFreeOnDemand *cache = GetFirstFreeOnDemand(); cache; cache = GetNextFreeOnDemand(cache))
      if (cache == static_cast<IMemoryFreeOnDemand *>(&_file))
        return true;
    return false;
  };
  EXPECT_TRUE(registered());
  EXPECT_FLOAT_EQ(_file.Priority(), 0.2f);
  Ref<ParamClassOwnerNoUnload> pinned = new ParamClassOwnerNoUnload("pinned");
  _file.UpdateFreeOnDemand(pinned.GetRef());
  EXPECT_FALSE(registered());
  _file.UpdateFreeOnDemand(_source.GetRef());
  EXPECT_TRUE(registered());
  _file.Clear();
  EXPECT_FALSE(registered());
  EXPECT_EQ(_file.GetUnloadCount(), 0);
  EXPECT_EQ(_file.GetEntryCount(), 0);
  EXPECT_STREQ(_file.GetName(), "");
}

TEST(ParamFileNames, DebugNameDropsFoldersAndDrive)
{
  const std::pair<const char *, const char *> cases[] = {
      {"D:\\data\\config.bin", "config.bin"},
      {"x:config.bin", "config.bin"},
      {"config.bin", "config.bin"},
      {"", ""},
  };
  for (auto [name, debugName] : cases)
  {
    ParamFile file;
    file.SetName(name);
    EXPECT_STREQ(file.GetDebugName().Text(), debugName);
  }
}

TEST(ParamFileNames, DestroyingAFileWithListedClassesIsClean)
{
  CaptureAppFrame frame;
  auto file = std::make_unique<ParamFile>();
  Ref<FakeClassSource> source = new FakeClassSource(file.get());
  AddNestedClass(*AddNestedClass(*file, "Outer"), "Inner");
  AddNestedClass(*file, "Other");
  file->SetFileSource(source.GetRef());
  EXPECT_EQ(file->GetUnloadCount(), 2);
  file.reset();
  EXPECT_TRUE(frame.Logs().empty());
}

} // namespace
