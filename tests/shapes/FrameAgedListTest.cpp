// Frame-aged lists: generations by frame stamp, cumulative counts and totals, the constant-
// time ageing of StartFrame, oldest-first release order, and frame counters that wrap.
#include "core/MemoryFreeOnDemand.h"
#include "shapes/FrameAgedList.h"

#include <gtest/gtest.h>

#include <vector>

namespace FrameAgedListTestFile
{

struct Item : LinkBidirWithFrameStore
{
  int _id = 0;
};

// counts and totals of generations 0, 1, 2 (cumulative).
void ExpectState(const FrameAgedList &list, std::vector<int32_t> counts, std::vector<int64_t> totals)
{
  EXPECT_EQ((std::vector<int32_t>{list.Count(0), list.Count(1), list.Count(2)}), counts);
  EXPECT_EQ((std::vector<int64_t>{list.Total(0), list.Total(1), list.Total(2)}), totals);
}

// Ids in release order (Oldest, Remove, repeat); leaves the list empty.
std::vector<int> DrainOrder(FrameAgedList &list)
{
  std::vector<int> ids;
  while (FrameAgedList::Item *oldest = list.Oldest())
  {
    ids.push_back(static_cast<Item *>(oldest)->_id);
    list.Remove(oldest);
  }
  return ids;
}

TEST(FrameAgedList, StartsEmptyAtTheGlobalFrame)
{
  FrameAgedList list;
  EXPECT_EQ(list.Frame(), int32_t(GlobalFrameNumber()));
  EXPECT_EQ(list.Oldest(), nullptr);
  ExpectState(list, {0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(list.BytesHeld(), 0u);
}

TEST(FrameAgedList, RemovalSubtractsFromTheGenerationsTheItemIsIn)
{
  // An item of 10 bytes listed in frame f and removed in frame f + frames: what each
  // cumulative total loses. A second item of 7 bytes stays listed throughout.
  const struct
  {
    int _frames;
    std::vector<int64_t> _lost;
  } cases[] = {
      {0, {10, 10, 10}},
      {1, {0, 10, 10}},
      {5, {0, 0, 10}},
  };
  for (const auto &c : cases)
  {
    FrameAgedList list;
    Item a, b;
    list.Add(&a, 10);
    list.Add(&b, 7);
    for (int i = 0; i < c._frames; i++)
      list.StartFrame();
    std::vector<int64_t> before = {list.Total(0), list.Total(1), list.Total(2)};
    list.Remove(&a);
    std::vector<int64_t> lost = {before[0] - list.Total(0), before[1] - list.Total(1), before[2] - list.Total(2)};
    EXPECT_EQ(lost, c._lost) << c._frames;
    EXPECT_EQ(list.Count(2), 1) << c._frames;
    EXPECT_FALSE(a.IsStored());
    EXPECT_EQ(a.GetStoredSize(), 0);
    EXPECT_FALSE(FrameAgedList::IsListed(&a));
    list.Remove(&a); // not listed: nothing
    EXPECT_EQ(list.Total(2), 7) << c._frames;
    list.Remove(&b);
    ExpectState(list, {0, 0, 0}, {0, 0, 0});
  }
}

TEST(FrameAgedList, StartFrameAgesEverythingInConstantSteps)
{
  FrameAgedList list;
  Item a, b, c;
  list.Add(&a, 1);
  list.Add(&b, 2);
  ExpectState(list, {2, 2, 2}, {3, 3, 3});
  list.StartFrame();
  list.Add(&c, 4);
  ExpectState(list, {1, 3, 3}, {4, 7, 7});
  EXPECT_EQ(list.BytesUsedRecently(), 7u);
  // Two frames without activity: everything in generation 2, total[2] unchanged.
  list.StartFrame();
  list.StartFrame();
  ExpectState(list, {0, 0, 3}, {0, 0, 7});
  EXPECT_EQ(list.BytesHeld(), 7u);
  EXPECT_EQ(list.BytesUsedRecently(), 0u);
  EXPECT_EQ(list.Generation(a.GetFrameStamp()), 2);
}

TEST(FrameAgedList, OldestGenerationFirstThenFirstListed)
{
  FrameAgedList list;
  Item items[5];
  for (int i = 0; i < 5; i++)
    items[i]._id = i;
  list.Add(&items[0], 1); // generation 2 after two frames
  list.StartFrame();
  list.Add(&items[1], 1); // generation 1
  list.Add(&items[2], 1);
  list.StartFrame();
  list.Add(&items[3], 1); // generation 0
  list.Add(&items[4], 1);
  // Re-used and idle again in the same frame: to the tail of generation 0, stamped anew.
  list.Remove(&items[1]);
  list.Add(&items[1], 1);
  EXPECT_EQ(items[1].GetFrameStamp(), list.Frame());
  ExpectState(list, {3, 4, 5}, {3, 4, 5});
  EXPECT_EQ(DrainOrder(list), (std::vector<int>{0, 2, 3, 4, 1}));
  ExpectState(list, {0, 0, 0}, {0, 0, 0});
}

TEST(FrameAgedList, FrameCounterWrapsWithoutLosingGenerations)
{
  // Listed in the last frames before the signed counter wraps, aged across the wrap.
  FrameAgedList list(INT32_MAX - 1);
  Item a, b;
  list.Add(&a, 5);
  list.StartFrame();
  list.Add(&b, 3);
  list.StartFrame();
  EXPECT_EQ(list.Frame(), INT32_MIN);
  EXPECT_EQ(list.Generation(a.GetFrameStamp()), 2);
  EXPECT_EQ(list.Generation(b.GetFrameStamp()), 1);
  ExpectState(list, {0, 1, 2}, {0, 3, 8});
  // Removed after the wrap, each leaves the generations it is really in.
  list.Remove(&b);
  ExpectState(list, {0, 0, 1}, {0, 0, 5});
  list.Remove(&a);
  ExpectState(list, {0, 0, 0}, {0, 0, 0});
}

TEST(FrameAgedList, TotalsPastTwoGibibytesDoNotWrap)
{
  FrameAgedList list;
  Item items[3];
  for (Item &item : items)
    list.Add(&item, 1 << 30);
  EXPECT_EQ(list.Total(2), int64_t(3) << 30);
  EXPECT_EQ(list.BytesHeld(), uint32_t(3) << 30);
  Item more[2];
  for (Item &item : more)
    list.Add(&item, 1 << 30);
  EXPECT_EQ(list.BytesHeld(), UINT32_MAX); // saturated for the 32-bit interface
  list.UnlinkAll();
}

TEST(FrameAgedList, UnlinkAllKeepsTheItemsAlive)
{
  Item a, b;
  {
    FrameAgedList list;
    list.Add(&a, 1);
    list.Add(&b, 2);
    list.UnlinkAll();
    EXPECT_FALSE(FrameAgedList::IsListed(&a));
    EXPECT_EQ(list.Oldest(), nullptr);
    list.Add(&a, 1); // listed again; the destructor unlinks it
  }
  EXPECT_FALSE(FrameAgedList::IsListed(&a));
  EXPECT_FALSE(FrameAgedList::IsListed(&b));
}

} // namespace FrameAgedListTestFile
