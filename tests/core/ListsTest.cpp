// The circular two-way list link: order after inserts, unlinking by hand and by
// destruction, and clearing a list; the frame-store link of the caches.
#include "core/Lists.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ListsTestFile
{

struct Member : TLinkBidir<1>
{
  int _id;
  explicit Member(int id) : _id(id) {}
};

std::vector<int> Forward(const TLinkBidir<1> &head)
{
  std::vector<int> ids;
  for (TLinkBidir<1> *link = head.Next(); link != &head; link = link->Next())
    ids.push_back(static_cast<Member *>(link)->_id);
  return ids;
}

std::vector<int> Backward(const TLinkBidir<1> &head)
{
  std::vector<int> ids;
  for (TLinkBidir<1> *link = head.Prev(); link != &head; link = link->Prev())
    ids.insert(ids.begin(), static_cast<Member *>(link)->_id);
  return ids;
}

TEST(TLinkBidir, InsertUnlinkDestroyAndClear)
{
  TLinkBidir<1> head;
  head.InitHead();
  EXPECT_TRUE(head.IsEmptyList());

  Member a(1), b(2), c(3);
  a.InsertBefore(&head);
  c.InsertBefore(&head);
  b.InsertAfter(&a);
  EXPECT_EQ(Forward(head), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Backward(head), Forward(head));

  b.Unlink();
  EXPECT_FALSE(b.IsLinked());
  EXPECT_EQ(Forward(head), (std::vector<int>{1, 3}));
  b.Unlink(); // unlinking an unlinked member changes nothing

  {
    Member d(4);
    d.InsertAfter(&head);
    EXPECT_EQ(Forward(head), (std::vector<int>{4, 1, 3}));
  }
  EXPECT_EQ(Forward(head), (std::vector<int>{1, 3}));
  EXPECT_EQ(Backward(head), Forward(head));

  head.ClearList();
  EXPECT_TRUE(head.IsEmptyList());
  EXPECT_EQ(head.Prev(), &head);
  EXPECT_FALSE(a.IsLinked());
  EXPECT_FALSE(c.IsLinked());
}

struct ListsTestStored : LinkBidirWithFrameStore
{
};

TEST(LinkBidirWithFrameStore, StartsEmptyAndLeavesItsListWhenDestroyed)
{
  TLinkBidir<0> head;
  head.InitHead();
  {
    ListsTestStored item;
    EXPECT_FALSE(item.IsLinked());
    EXPECT_FALSE(item.IsStored());
    EXPECT_EQ(item.GetStoredSize(), 0);
    EXPECT_EQ(item.GetFrameStamp(), -2147483647 - 1);

    item.InsertBefore(&head);
    item.SetStored(76, 41);
    EXPECT_TRUE(item.IsStored());
    EXPECT_EQ(item.GetStoredSize(), 76);
    EXPECT_EQ(item.FramesSinceStamp(43), 2u);
    EXPECT_FALSE(head.IsEmptyList());
  }
  EXPECT_TRUE(head.IsEmptyList());

  // Ages are unsigned wrap-around differences: right across the wrap of the frame counter.
  ListsTestStored item;
  item.SetStored(1, INT32_MAX);
  EXPECT_EQ(item.FramesSinceStamp(INT32_MIN), 1u);
  EXPECT_EQ(item.FramesSinceStamp(INT32_MIN + 4), 5u);
  item.ClearStored();
  EXPECT_FALSE(item.IsStored());
  EXPECT_EQ(item.GetStoredSize(), 0);
}

} // namespace ListsTestFile
