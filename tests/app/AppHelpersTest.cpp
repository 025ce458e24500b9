// The application's hold on the file server: the cache limit from the memory limit, the
// started server driven by the keep-alive calls of the main loop, the bank pages dropped
// after the start-up, and reads that still work after the stop took the worker down.
#include "app/AppHelpers.h"

#include "core/GlobalAliveInterface.h"
#include "core/TimeFunctions.h"
#include "files/FileRequest.h"
#include "tests/files/BankFixture.h"
#include "ui/GlobalAliveImplementation.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

using AppHelpersTest = BankFixture;

TEST(AppHelpers, FileCacheLimitLeavesRoomAndStaysInRange)
{
  const int64_t MiB = 1048576;
  const struct
  {
    int64_t memoryLimit;
    uint32_t cacheLimit;
  } cases[] = {
      {1024 * MiB, uint32_t(576 * MiB)},
      {400 * MiB, uint32_t(64 * MiB)},
      {512 * MiB, uint32_t(64 * MiB)},
      {513 * MiB, uint32_t(65 * MiB)},
      {0, uint32_t(64 * MiB)},
      {(4096 + 448) * MiB, 0xFFFFFFFFu},
      {INT64_MAX, 0xFFFFFFFFu},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ComputeFileCacheLimit(c.memoryLimit), c.cacheLimit) << c.memoryLimit;
}

// Keep-alive calls until the request's pages are there, for at most two seconds.
bool KeepAliveUntilReady(const Ref<FileRequest> &request)
{
  uint32_t start = GetTickCountMs();
  while (!GFileServer->IsRequestReady(request))
  {
    if (GetTickCountMs() - start > 2000)
      return false;
    GlobalAlive();
    SleepMs(1);
  }
  return true;
}

TEST_F(AppHelpersTest, KeepAliveDrivesTheStartedServerBeforeAndAfterItsStop)
{
  GlobalAliveInterface *previous = SetGlobalAliveInterface(&GetGlobalAliveImplementation());
  WriteFile("a.bin", 3 * 4096);
  SetFileCacheLimit();
  Ref<FileRequest> first = GFileServer->RequestFile(1, "a.bin", 0, 4096);
  ASSERT_TRUE(first);
  EXPECT_TRUE(KeepAliveUntilReady(first)); // only the keep-alive calls process the queue

  // After the stop the worker is gone: the server starts again on its next use and reads
  // on the calling thread, still driven by the keep-alive calls.
  FileServerStop();
  Ref<FileRequest> second = GFileServer->RequestFile(1, "a.bin", 4096, 4096);
  ASSERT_TRUE(second);
  EXPECT_FALSE(GFileServer->IsRequestReady(second));
  EXPECT_TRUE(KeepAliveUntilReady(second));
  FileServerStop();
  SetGlobalAliveInterface(previous);
}

TEST_F(AppHelpersTest, BankPagesAreDroppedAfterTheStartUp)
{
  WriteBytes("addons/big.pbo", BankBytes::Build({{"a.txt", std::string(10000, 'a')}}));
  WriteFile("loose.bin", 4096);
  ASSERT_NE(OpenAndAddBank("addons/", "", "big", true, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(Content(OpenFilePart("big\\a.txt")).size(), 10000u);
  ASSERT_TRUE(GFileServer->WaitForRequest(GFileServer->RequestFile(1, "loose.bin", 0, 4096), 2000));
  int32_t pages = Server().GetCacheStatus()._pages[2];
  ASSERT_GT(pages, 1);
  FileServerDropBankCaches();
  EXPECT_EQ(Server().GetCacheStatus()._pages[2], 1); // the loose file's page stays
}

} // namespace
