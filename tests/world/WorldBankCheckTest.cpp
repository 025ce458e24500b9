// The world's incremental signature check of queued banks: a missing bank is dropped, a
// failed kind-0 bank is reported once, a failed kind-1 bank names its file and ends the
// program with "STR_HASH_WRONG".
#include "files/FileServer.h"
#include "network/NetworkManager.h"
#include "tests/files/BankFixture.h"
#include "tests/support/CaptureAppFrame.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
class WorldBankCheckTest : public BankFixture
{
protected:
  // Runs check steps with the file server's update between them until the queue is empty.
  static bool RunUntilDone(World &world)
  {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end)
    {
      world.CheckBanksStep();
      if (world.GetBankCheckCount() == 0)
        return true;
      GFileServer->Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
};

TEST_F(WorldBankCheckTest, FailedBanksAreReportedByKind)
{
  CaptureAppFrame capture;
  NetworkManager &network = GetNetworkManager();
  int32_t reportsBefore = network._hackedDataReports;
  WriteBytes("bad.pbo", BankBytes::Build({{"a.txt", "abc"}}, nullptr, ""));
  ASSERT_NE(OpenAndAddBank("", "", "bad", true, nullptr, nullptr, nullptr), nullptr);
  World world(nullptr);

  world.QueueBankCheck(7, 0); // no such bank: dropped without a message
  world.CheckBanksStep();
  EXPECT_EQ(world.GetBankCheckCount(), 0);

  world.QueueBankCheck(0, 0);
  ASSERT_TRUE(RunUntilDone(world));
  ASSERT_EQ(network._hackedDataReports, reportsBefore + 1);
  EXPECT_NE(std::string(network._lastHackedData.Text()).find("bad"), std::string::npos);
  EXPECT_TRUE(capture.Fatals().empty());

  world.QueueBankCheck(0, 1);
  ASSERT_TRUE(RunUntilDone(world));
  EXPECT_EQ(network._hackedDataReports, reportsBefore + 1);
  ASSERT_EQ(capture.Fatals().size(), 1u);
  // The report line naming the bank comes before the fatal error.
  ASSERT_GE(capture.Reports().size(), 1u);
  EXPECT_NE(capture.Reports()[0].find("bad.pbo"), std::string::npos) << capture.Reports()[0];
}
} // namespace
