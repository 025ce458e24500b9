// Interning: shared blocks counted n + 1, removal on the last interned release, the
// case-insensitive table keeping the first form, and the main-thread rule.
#include "core/InternedString.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

TEST(InternedString, EqualTextsShareOneBlockUntilTheLastRelease)
{
  InternedStringTableType &table = GetInternedStringTable();
  int32_t before = table.ItemCount();
  RefStringData *block;
  {
    InternedString a("weapon");
    InternedString b(RefString("weapon").Text());
    block = a.GetString().GetBlock();
    EXPECT_EQ(b.GetString().GetBlock(), block);
    EXPECT_EQ(block->RefCounter(), 3);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(table.ItemCount(), before + 1);

    InternedString c = a; // a copy counts like an interning
    InternedString d;
    d = c;
    EXPECT_EQ(block->RefCounter(), 5);
    c.Release();
    d = "other";
    EXPECT_EQ(block->RefCounter(), 3);
    EXPECT_EQ(table.ItemCount(), before + 2);
    b.Release();
    EXPECT_EQ(block->RefCounter(), 2);
  }
  EXPECT_EQ(table.ItemCount(), before);
  EXPECT_TRUE(InternedStringTableType::IsNull(table.Find("weapon")));
  EXPECT_TRUE(InternedStringTableType::IsNull(table.Find("other")));
}

TEST(InternedString, PlainHoldersKeepTheBlockInTheTable)
{
  InternedStringTableType &table = GetInternedStringTable();
  int32_t before = table.ItemCount();
  RefString plain;
  {
    InternedString a("kept");
    plain = a; // a plain copy: count 3
  }
  // The interned release saw 3, so the text stays, held by the table and the plain copy.
  EXPECT_EQ(table.ItemCount(), before + 1);
  EXPECT_EQ(plain.GetBlock()->RefCounter(), 2);
  {
    InternedString again("kept");
    EXPECT_EQ(again.GetString().GetBlock(), plain.GetBlock());
    plain.Free();
  }
  EXPECT_EQ(table.ItemCount(), before);
}

TEST(InternedString, AssignSharesTheTableBlockOrInsertsTheSource)
{
  RefString source("assigned");
  InternedString first;
  first.Assign(source);
  EXPECT_EQ(first.GetString().GetBlock(), source.GetBlock()); // absent: the source block went in
  InternedString second;
  second.Assign(RefString("assigned"));
  EXPECT_EQ(second.GetString().GetBlock(), source.GetBlock());
  EXPECT_EQ(source.GetBlock()->RefCounter(), 4);
}

TEST(InternedString, EmptyTextIsTheNullHandle)
{
  InternedString empty("");
  InternedString none(nullptr);
  InternedStringCI emptyCI("");
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_STREQ(emptyCI.Text(), "");
  EXPECT_TRUE(empty == none);
  // The start-up interned "" already: the table holds it as a null handle.
  const RefString &slot = GetInternedStringTable().Find("");
  EXPECT_TRUE(InternedStringTableType::NotNull(slot));
  EXPECT_TRUE(slot.IsEmpty());
}

TEST(InternedString, CaseInsensitiveStringsShareTheFirstForm)
{
  InternedStringTableCIType &table = GetInternedStringTableCI();
  int32_t before = table.ItemCount();
  {
    InternedStringCI lower("abc");
    InternedStringCI upper("ABC");
    EXPECT_STREQ(upper.Text(), "abc");
    EXPECT_TRUE(lower == upper);
    EXPECT_EQ(lower.GetString().GetBlock()->RefCounter(), 3);
    // The exact table is separate.
    InternedString exact("ABC");
    EXPECT_STREQ(exact.Text(), "ABC");
  }
  EXPECT_EQ(table.ItemCount(), before);
}

#ifndef NDEBUG
TEST(InternedString, ReserveDoublesTheBucketsUntilTheCountFits)
{
  InternedStringTableType &table = GetInternedStringTable();
  int32_t before = table.BucketCount();
  InternedString kept("reserve-test");
  ReserveInternedStringTable(16 * before); // fits already
  EXPECT_EQ(table.BucketCount(), before);
  ReserveInternedStringTable(16384);
  int32_t expected = before;
  while (16 * int64_t(expected) < 16384)
    expected = 2 * expected + 1;
  EXPECT_EQ(table.BucketCount(), expected);
  EXPECT_EQ(InternedString("reserve-test").GetString().GetBlock(), kept.GetString().GetBlock());
}

TEST(InternedStringDeathTest, InterningOffTheMainThreadAsserts)
{
  EXPECT_DEATH(std::thread([] { InternedString s("worker"); }).join(), "main thread");
}
#endif

} // namespace
