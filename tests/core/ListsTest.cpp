// The circular two-way list link: order after inserts, unlinking by hand and by
// destruction, and clearing a list.
#include "core/Lists.h"

#include <gtest/gtest.h>

#include <vector>

namespace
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

} // namespace
