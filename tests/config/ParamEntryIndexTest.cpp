// The name index of large classes: its size, a randomised comparison with the linear search
// (names in every letter case, duplicate names, deletions), and when a class may build one.
#include "config/ParamClass.h"
#include "config/ParamClassOwner.h"
#include "config/ParamEntryIndex.h"
#include "config/ParamFile.h"
#include "config/ParamValue.h"
#include "core/StringFunctions.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{

// The first own entry whose name matches, ASCII case ignored, by a plain scan.
int32_t LinearFind(const ParamClass &cls, const char *name)
{
  for (int32_t i = 0; i < cls.GetEntryCount(); i++)
    if (StrICmp(cls.EntryAt(i)->GetName(), name) == 0)
      return i;
  return -1;
}

TEST(ParamEntryIndex, BucketsHoldSixteenNamesOnAverage)
{
  const std::pair<int, int32_t> cases[] = {{0, 15}, {240, 15}, {241, 31}, {300, 31}, {1000, 63}, {10000, 1023}};
  for (auto [names, buckets] : cases)
  {
    ParamClass cls("C");
    for (int i = 0; i < names; i++)
      cls.AddInt(("n" + std::to_string(i)).c_str(), i);
    cls.OptimizeFind();
    ASSERT_NE(cls.GetIndex(), nullptr);
    EXPECT_EQ(cls.GetIndex()->BucketCount(), buckets) << names;
    EXPECT_EQ(cls.GetIndex()->ItemCount(), names);
  }
  // Growing by appends keeps the same rule.
  ParamClass grown("G");
  grown.OptimizeFind();
  for (int i = 0; i < 300; i++)
    grown.AddInt(("n" + std::to_string(i)).c_str(), i);
  EXPECT_EQ(grown.GetIndex()->BucketCount(), 31);
}

TEST(ParamEntryIndex, AgreesWithTheLinearSearch)
{
  std::mt19937 random(20240531);
  // Names from a small stock, so that duplicates and case variants are common.
  auto randomName = [&random]() {
    static const char *const stems[] = {"speed", "armor", "Wheel", "turret", "gun", "a", "MaxSpeed", "x1"};
    std::string name = stems[random() % 8];
    if (random() % 3 == 0)
      name += std::to_string(random() % 40);
    for (char &c : name)
      if (random() % 4 == 0)
        c = char(c >= 'a' && c <= 'z' ? c - 32 : c >= 'A' && c <= 'Z' ? c + 32 : c);
    return name;
  };
  CaptureAppFrame frame;
  for (int round = 0; round < 20; round++)
  {
    ParamClass indexed("I");
    int initial = int(random() % 400);
    for (int i = 0; i < initial; i++)
    {
      // Direct appends keep duplicates: the first must win.
      ParamValueInt *value = new ParamValueInt(randomName().c_str());
      indexed.AddEntry(value);
    }
    indexed.OptimizeFind();
    for (int step = 0; step < 200; step++)
    {
      std::string name = randomName();
      switch (random() % 4)
      {
      case 0:
        indexed.Delete(name.c_str());
        break;
      case 1:
        indexed.AddEntry(new ParamValueInt(name.c_str()));
        break;
      case 2:
        indexed.AddFloat(name.c_str(), 1.0f); // deletes and appends
        break;
      default:
        indexed.AddInt(name.c_str(), step);
        break;
      }
      for (int probe = 0; probe < 20; probe++)
      {
        std::string asked = randomName();
        ASSERT_EQ(indexed.FindIndex(asked.c_str()), LinearFind(indexed, asked.c_str()))
            << "round " << round << " step " << step << " name " << asked;
      }
    }
    for (int32_t i = 0; i < indexed.GetEntryCount(); i++)
      ASSERT_EQ(indexed.FindIndex(indexed.EntryAt(i)->GetName()), LinearFind(indexed, indexed.EntryAt(i)->GetName()));
  }
}

TEST(ParamEntryIndex, RestorableClassesBuildNone)
{
  CaptureAppFrame frame;
  ParamFile file;
  file.SetName("bin\\config.bin");
  Ref<FakeClassSource> streamed = new FakeClassSource(&file);
  Ref<ParamClassOwnerNoUnload> pinned = new ParamClassOwnerNoUnload("pinned");
  ParamClass *restorable = AddNestedClass(file, "Restorable");
  restorable->SetSource(streamed.GetRef(), false);
  ParamClass *kept = AddNestedClass(file, "Kept");
  kept->SetSource(pinned.GetRef(), false);
  file.SetSource(streamed.GetRef(), false);

  restorable->OptimizeFind();
  kept->OptimizeFind();
  file.OptimizeFind();
  EXPECT_EQ(restorable->GetIndex(), nullptr);
  EXPECT_NE(kept->GetIndex(), nullptr);
  EXPECT_NE(file.GetIndex(), nullptr);
  EXPECT_EQ(frame.Reports(),
            std::vector<std::string>{"bin\\config.bin/Restorable/: Cannot optimize entry find for restorable classes"});
}

} // namespace
