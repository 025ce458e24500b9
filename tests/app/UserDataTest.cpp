// The start-up's user data: from then on a bank that leaves the list leaves no pages in the
// file server's cache, however often the step runs.
#include "app/UserData.h"

#include "tests/files/BankFixture.h"

#include <gtest/gtest.h>

namespace
{

using UserDataTest = BankFixture;

TEST_F(UserDataTest, ReleasedBanksLeaveTheCacheOnceRegistered)
{
  LoadUserAndAddonData();
  LoadUserAndAddonData();
  EXPECT_EQ(GBankList.ReleaseCallbacks().Size(), 1);
  WriteBytes("addons/cached.pbo", BankBytes::Build({{"a.txt", std::string(10000, 'c')}}));
  QFBank *bank = OpenAndAddBank("addons/", "", "cached", true, nullptr, nullptr, nullptr);
  ASSERT_NE(bank, nullptr);
  EXPECT_EQ(Content(OpenFilePart("cached\\a.txt")).size(), 10000u);
  EXPECT_GT(Server().GetCacheStatus()._pages[2], 0);
  EXPECT_TRUE(GBankList.Remove(bank));
  EXPECT_EQ(Server().GetCacheStatus()._pages[2], 0);
}

} // namespace
