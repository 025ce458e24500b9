// The name map: lookup and replacement, bucket growth and the reset when emptied, the
// visit that survives changes made by its callback, and the prime table sizes.
#include "core/MapStringToClass.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace
{

int MapItemsReleased = 0;

// A counted named object; the map holds Ref handles to it.
struct Item : RefCount
{
  char _name[16];
  int _value;
  Item(const char *name, int value) : _value(value) { std::snprintf(_name, sizeof _name, "%s", name); }
  ~Item() override { MapItemsReleased++; }
};

template <class Base> struct ItemTraits : Base
{
  static const char *GetKey(const Ref<Item> &item) { return item->_name; }
};

using ItemMap = MapStringToClass<Ref<Item>, AutoArray<Ref<Item>>, ItemTraits<MapClassTraits<Ref<Item>>>>;
using ItemMapCI = MapStringToClass<Ref<Item>, AutoArray<Ref<Item>>, ItemTraits<MapClassTraitsNoCase<Ref<Item>>>>;

std::string Name(int i) { return "item" + std::to_string(i); }

TEST(MapStringToClass, FindInsertReplaceRemove)
{
  MapItemsReleased = 0;
  ItemMap map;
  EXPECT_TRUE(ItemMap::IsNull(map.Find("a")));
  EXPECT_FALSE(map.HasTable());

  int bucket = map.Insert(new Item("a", 1));
  EXPECT_EQ(bucket, 7); // 'a' = 97, 97 mod 15
  map.Insert(new Item("b", 2));
  EXPECT_EQ(map.Find("a")->_value, 1);
  EXPECT_TRUE(ItemMap::IsNull(map.Find("A")));

  EXPECT_EQ(map.Insert(new Item("a", 3)), 7);
  EXPECT_EQ(map.ItemCount(), 2);
  EXPECT_EQ(map.Find("a")->_value, 3);
  EXPECT_EQ(MapItemsReleased, 1); // the replaced element

  EXPECT_FALSE(map.Remove("c"));
  EXPECT_TRUE(map.Remove("a"));
  EXPECT_TRUE(map.HasTable());
  EXPECT_TRUE(map.Remove("b"));
  EXPECT_FALSE(map.HasTable());
  EXPECT_FALSE(map.Remove("b"));
  EXPECT_EQ(MapItemsReleased, 3);

  ItemMapCI folded;
  folded.Insert(new Item("Config", 1));
  EXPECT_EQ(folded.Find("CONFIG")->_value, 1);
  folded.Insert(new Item("config", 2));
  EXPECT_EQ(folded.ItemCount(), 1);
  EXPECT_TRUE(folded.Remove("cOnFiG"));
}

TEST(MapStringToClass, GrowsAt16PerBucketAndResetsWhenEmptied)
{
  const struct
  {
    int count;
    int buckets;
  } steps[] = {{240, 15}, {241, 31}, {496, 31}, {497, 63}, {1008, 63}, {1009, 127}};
  ItemMap map;
  int inserted = 0;
  for (const auto &step : steps)
  {
    for (; inserted < step.count; inserted++)
      map.Insert(new Item(Name(inserted).c_str(), inserted));
    EXPECT_EQ(map.BucketCount(), step.buckets) << step.count << " elements";
  }
  for (int i = 0; i < inserted; i++)
    ASSERT_EQ(map.Find(Name(i).c_str())->_value, i);

  for (int i = 0; i < inserted; i++)
    ASSERT_TRUE(map.Remove(Name(i).c_str()));
  EXPECT_EQ(map.ItemCount(), 0);
  EXPECT_EQ(map.BucketCount(), 15);
  EXPECT_FALSE(map.HasTable());
}

TEST(MapStringToClass, ForEachVisitsEveryElementAndSurvivesChanges)
{
  ItemMap map;
  for (int i = 0; i < 300; i++)
    map.Insert(new Item(Name(i).c_str(), i));

  std::multiset<int> seen;
  map.ForEach([&](Ref<Item> &item) { seen.insert(item->_value); });
  EXPECT_EQ(seen.size(), 300u);
  EXPECT_EQ(std::set<int>(seen.begin(), seen.end()).size(), 300u);

  // Removing every visited element (down to the reset that frees the table) and growing
  // the table from inside the visit must neither loop for ever nor touch freed buckets.
  int calls = 0;
  map.ForEach(
      [&](Ref<Item> &item)
      {
        calls++;
        std::string name = item->_name;
        map.Remove(name.c_str());
      });
  EXPECT_EQ(map.ItemCount(), 0);
  EXPECT_EQ(calls, 300);

  for (int i = 0; i < 200; i++)
    map.Insert(new Item(Name(i).c_str(), i));
  int added = 0;
  map.ForEach(
      [&](Ref<Item> &)
      {
        if (added < 100)
        {
          map.Insert(new Item(Name(1000 + added).c_str(), 0));
          added++;
        }
      });
  EXPECT_EQ(map.ItemCount(), 300);
  EXPECT_EQ(map.BucketCount(), 31);
}

TEST(MapStringToClass, GetHashTableSizeTakesTheNextPrimeAndClampsAtTheLast)
{
  const struct
  {
    int32_t n, size;
  } cases[] = {{INT_MIN, 5},        {0, 5},
               {5, 5},              {6, 13},
               {62, 127},           {66507787, 66507787},
               {66507788, 66507787}, {INT_MAX, 66507787}};
  for (const auto &c : cases)
    EXPECT_EQ(GetHashTableSize(c.n), c.size) << c.n;
}

} // namespace
