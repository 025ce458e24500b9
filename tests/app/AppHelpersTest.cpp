// The application helpers: the file server (cache limit from the memory limit, the
// started server driven by the keep-alive calls of the main loop, the bank pages dropped
// after the start-up, reads that still work after the stop took the worker down), the bank
// checks and the folder scan, the file checksum a player may ask for, the connect wait, the
// config folder order and the addon mark.
#include "app/AppHelpers.h"
#include "app/CheckAddonContext.h"
#include "app/MainLoop.h"

#include "core/Crc.h"
#include "core/GlobalAliveInterface.h"
#include "core/TimeFunctions.h"
#include "files/BankFileList.h"
#include "files/FileRequest.h"
#include "files/LSError.h"
#include "tests/files/BankFixture.h"
#include "ui/GlobalAliveImplementation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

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

// Keep-alive calls until the request's pages are there, for at most 30 seconds (a loaded machine is slow).
bool KeepAliveUntilReady(const Ref<FileRequest> &request)
{
  uint32_t start = GetTickCountMs();
  while (!GFileServer->IsRequestReady(request))
  {
    if (GetTickCountMs() - start > 30000)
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

using Properties = std::vector<std::pair<std::string, std::string>>;

TEST_F(AppHelpersTest, AcceptBankRefusesAnOpenPrefixAndEncryptedOrVersionedBanks)
{
  Properties shared = {{"prefix", "shared"}};
  WriteBytes("addons/open.pbo", BankBytes::Build({{"a.txt", "open"}}, &shared));
  ASSERT_NE(OpenAndAddBank("addons/", "", "open", true, AcceptBank, nullptr, nullptr), nullptr);
  const struct
  {
    Properties properties;
    bool accepted;
  } cases[] = {
      {{{"prefix", "Shared"}}, false},       // the prefix is open (letter case ignored)
      {{{"prefix", "shared\\sub"}}, true}, // a sub-folder of an open prefix
      {{{"prefix", "other"}}, true},
      {{}, true}, // no prefix property: named after its file
      {{{"encryption", "x"}}, false},
      {{{"encryption", ""}}, true},
      {{{"pboVersion", "2"}}, false},
      {{{"prefix", "third"}, {"product", "any"}}, true},
  };
  int index = 0;
  for (const auto &c : cases)
  {
    std::string name = "b" + std::to_string(index++);
    WriteBytes("addons/" + name + ".pbo", BankBytes::Build({{"a.txt", name}}, &c.properties));
    QFBank *bank = OpenAndAddBank("addons/", "", name.c_str(), true, AcceptBank, nullptr, nullptr);
    EXPECT_EQ(bank != nullptr, c.accepted) << name;
    // An accepted bank stays accepted when its table loads (the check is asked again).
    if (bank)
      EXPECT_TRUE(bank->OpenBank()) << name;
  }
}

TEST_F(AppHelpersTest, ScanBankContentListsTheFoldersOfConfigsAndStringTables)
{
  // Written by the bank writer, which keeps the entries sorted by name.
  for (const char *file : {"config.cpp", "addon/config.bin", "addon/data.txt", "addon/sub/stringtable.csv",
                           "addon/sub/Config.CPP", "other/stringtable.xml", "other/readme.txt", "zeta/x/y/z.p3d"})
    WriteBytes(std::string("src/") + file, "x");
  std::filesystem::create_directories("addons");
  BankFileList list;
  ASSERT_EQ(CreateBankFromFolder(list, "addons\\pack.pbo", "src"), LSOK);

  AutoArray<RefString> folders;
  folders.Add(RefString("PACK\\OTHER\\")); // listed before: not added again
  Ref<CheckAddonContext> context = new CheckAddonContext(&folders);
  QFBank *bank = OpenAndAddBank("addons\\", "", "pack", true, AcceptBank, ScanBankContent, context.GetRef());
  ASSERT_NE(bank, nullptr);
  EXPECT_EQ(context->_hasConfig, 1);
  std::vector<std::string> got;
  for (const RefString &folder : folders)
    got.emplace_back(folder.Text());
  EXPECT_EQ(got, (std::vector<std::string>{"PACK\\OTHER\\", "pack\\addon\\", "pack\\addon\\sub\\", "pack\\"}));

  // A bank with string tables only: folders, but no config.
  WriteBytes("only/lang/stringtable.csv", "x");
  ASSERT_EQ(CreateBankFromFolder(list, "addons\\lang.pbo", "only"), LSOK);
  Ref<CheckAddonContext> second = new CheckAddonContext(&folders);
  ASSERT_NE(OpenAndAddBank("addons\\", "", "lang", true, AcceptBank, ScanBankContent, second.GetRef()), nullptr);
  EXPECT_EQ(second->_hasConfig, 0);
  EXPECT_EQ(std::string(folders[folders.Size() - 1].Text()), "lang\\lang\\");
}

TEST_F(AppHelpersTest, FileCrcAnswersOnlyForEntriesOfOpenBanks)
{
  std::string data = Pattern(10000, 3);
  WriteBytes("src/data/file.bin", data);
  WriteBytes("src/data/empty.txt", "");
  std::filesystem::create_directories("addons");
  BankFileList list;
  ASSERT_EQ(CreateBankFromFolder(list, "addons\\crc.pbo", "src"), LSOK);
  ASSERT_NE(OpenAndAddBank("addons\\", "", "crc", true, AcceptBank, nullptr, nullptr), nullptr);
  WriteBytes("server.cfg", "password=\"secret\";");
  WriteBytes("crc/data/loose.txt", "loose");

  CRCCalculator crc;
  const uint32_t expected = crc.Compute(data.data(), data.size());
  ASSERT_NE(expected, 0u);
  const struct
  {
    const char *path;
    uint32_t crc;
  } cases[] = {
      {"crc\\data\\file.bin", expected},
      {"CRC\\Data\\File.bin", expected},
      {"crc\\data\\empty.txt", 0},
      {"crc\\data\\missing.bin", 0},
      {"crc\\data\\loose.txt", 0}, // on disk under the prefix, not in the bank
      {"server.cfg", 0},                // a file outside the banks is never read
      {"\\crc\\data\\file.bin", 0},
      {"/crc/data/file.bin", 0},
      {"crc\\..\\crc\\data\\file.bin", 0},
      {"crc\\data\\file.bin..", 0},
      {"c:crc\\data\\file.bin", 0},
      {"crc\\data:file.bin", 0},
      {"", 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ComputeFileCrc(c.path), c.crc) << c.path;
  EXPECT_EQ(ComputeFileCrc(nullptr), 0u);
}

TEST(AppHelpers, ConnectWaitLooksAtTheCancelFlagEvery200Ms)
{
  SetQuitRequested(false);
  uint32_t start = 1000000;
  ASSERT_TRUE(ConnectWaitCallbackAt(start)); // a full check: not cancelled
  SetQuitRequested(true);
  std::vector<uint32_t> cancelledAt;
  for (uint32_t t = start + 10; t <= start + 600; t += 10)
    if (!ConnectWaitCallbackAt(t))
      cancelledAt.push_back(t - start);
  EXPECT_EQ(cancelledAt, (std::vector<uint32_t>{200, 400, 600}));
  // Across the wrap of the 32-bit tick.
  SetQuitRequested(false);
  EXPECT_TRUE(ConnectWaitCallbackAt(0x80000000u));
  EXPECT_TRUE(ConnectWaitCallbackAt(0xFFFFFF00u));
  SetQuitRequested(true);
  EXPECT_TRUE(ConnectWaitCallbackAt(0xFFFFFF00u + 150));
  EXPECT_FALSE(ConnectWaitCallbackAt(0xFFFFFF00u + 200));
  SetQuitRequested(false);
}

TEST(AppHelpers, ConfigFoldersCompareWithoutCaseAndIgnoreTheFileName)
{
  const struct
  {
    const char *a, *b;
    int sign; // of the comparison
  } cases[] = {
      {"A\\config.cpp", "b\\config.cpp", -1},
      {"A\\config.cpp", "a\\other.bin", 0},
      {"a\\config.cpp", "a\\sub\\config.cpp", -1}, // a folder before the longer ones it begins
      {"x\\y\\config.cpp", "x\\config.cpp", 1},
      {"config.cpp", "a\\config.cpp", -1},
      {"c:config.cpp", "C:other.cpp", 0},
      {"", "", 0},
  };
  for (const auto &c : cases)
  {
    int result = CompareConfigFolders(c.a, c.b);
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " " << c.b;
  }
}

TEST_F(AppHelpersTest, MarkAddonBankMarksTheBankOfThatPrefixExactly)
{
  WriteBytes("addons/weap.pbo", BankBytes::Build({{"a.txt", "w"}}));
  QFBank *bank = OpenAndAddBank("addons/", "", "weap", true, AcceptBank, nullptr, nullptr);
  ASSERT_NE(bank, nullptr);
  MarkAddonBank("WEAP\\");
  EXPECT_EQ(bank->GetMarker(), 0);
  MarkAddonBank("weap\\");
  EXPECT_EQ(bank->GetMarker(), 1);
}

} // namespace
