// The application's bank checks through OpenAndAddBank: a later bank with a prefix that is
// already open is refused, the after-open check loads the table and keeps the bank, and
// the release callback lets the file server drop the bank's pages.
#include "app/CheckAddonContext.h"
#include "app/DedicatedServerHooks.h"
#include "files/FileServerST.h"
#include "tests/files/BankFixture.h"

#include <gtest/gtest.h>

namespace
{

using CheckAddonContextTest = BankFixture;

QFBank *Open(const char *name, Ref<CheckAddonContext> &context)
{
  return OpenAndAddBank("addons/", "", name, true, AcceptBank, ScanBankContent, context.GetRef());
}

TEST_F(CheckAddonContextTest, EarlierBankWinsItsPrefix)
{
  std::vector<std::pair<std::string, std::string>> prefix = {{"prefix", "Shared"}};
  std::vector<std::pair<std::string, std::string>> lower = {{"prefix", "shared"}};
  WriteBytes("addons/first.pbo", BankBytes::Build({{"a.txt", "first"}}, &prefix));
  WriteBytes("addons/second.pbo", BankBytes::Build({{"a.txt", "second"}}, &lower));
  WriteBytes("addons/own.pbo", BankBytes::Build({{"a.txt", "own"}}));
  Ref<CheckAddonContext> context = new CheckAddonContext;

  QFBank *first = Open("first", context);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsLoaded()); // the after-open scan walked its entries
  EXPECT_EQ(Open("second", context), nullptr);
  EXPECT_NE(Open("own", context), nullptr);
  EXPECT_EQ(GBankList.Size(), 2);
  EXPECT_EQ(Content(OpenFilePart("shared\\a.txt")), "first");
}

TEST_F(CheckAddonContextTest, ReleasedBankLeavesNoPagesInTheCache)
{
  WriteBytes("addons/cached.pbo", BankBytes::Build({{"a.txt", std::string(10000, 'c')}}));
  Ref<CheckAddonContext> context = new CheckAddonContext;
  QFBank *bank = Open("cached", context);
  ASSERT_NE(bank, nullptr);
  EXPECT_EQ(Content(OpenFilePart("cached\\a.txt")).size(), 10000u);
  EXPECT_GT(Server().GetCacheStatus()._pages[2], 0);
  GBankList.ReleaseCallbacks().Add(OnBankReleased);
  EXPECT_TRUE(GBankList.Remove(bank));
  EXPECT_EQ(Server().GetCacheStatus()._pages[2], 0);
}

} // namespace
