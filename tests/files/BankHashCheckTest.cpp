// The incremental bank check over banks made by the writer: it passes over several frames,
// fails when one byte of the bank changed or the trailer is wrong, and reports a bank that
// left the bank list as not checked.
#include "files/BankHashCheck.h"

#include "files/BankFileList.h"
#include "files/FileServer.h"
#include "files/HashWrapper.h"
#include "files/LSError.h"
#include "tests/files/BankFixture.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace
{

class BankHashCheckTest : public BankFixture
{
protected:
  // Packs a folder of files of the given sizes into name.pbo and opens it into the list.
  QFBank *MakeBank(const std::string &name, std::initializer_list<size_t> sizes)
  {
    uint32_t seed = 1;
    for (size_t size : sizes)
      WriteBytes(name + "/f" + std::to_string(seed) + ".bin", Pattern(size, seed)), seed++;
    BankFileList list;
    EXPECT_EQ(CreateBankFromFolder(list, (name + ".pbo").c_str(), name.c_str()), LSOK);
    return OpenBank(name);
  }
  static QFBank *OpenBank(const std::string &name)
  {
    return OpenAndAddBank("", "", name.c_str(), true, nullptr, nullptr, nullptr);
  }
  // Steps the check as frames do, with the file server's update between steps; answers the
  // number of steps, or -1 when it did not finish within 20 seconds.
  static int RunFrames(BankHashCheck &check)
  {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int frame = 1; std::chrono::steady_clock::now() < end; frame++)
    {
      if (check.Step())
        return frame;
      GFileServer->Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return -1;
  }
  // Changes one byte of a file on disk.
  static void FlipByte(const std::string &path, size_t offset)
  {
    std::string bytes = ReadAll(path);
    bytes[offset] ^= 0x20;
    WriteBytes(path, bytes);
  }
  static std::string ReadAll(const std::string &path)
  {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

TEST_F(BankHashCheckTest, PassesOverSeveralFramesAndFailsOnAChangedByte)
{
  CaptureAppFrame frame;
  // Over 2 MiB: more than one step hashes, even when every block is in memory.
  ASSERT_NE(MakeBank("mission", {1000, 2200000, 0, 9000}), nullptr);
  BankHashCheck check;
  check.Start(0);
  int frames = RunFrames(check);
  EXPECT_GE(frames, 3);
  EXPECT_EQ(check.Verify(), BankCheckPassed);
  check.Clear();

  // One byte of the data, of the table, and of the stored digest: each fails (a smaller
  // bank, whose blocks come with its table, keeps this quick).
  GBankList.Clear();
  ASSERT_NE(MakeBank("small", {1000, 20000, 9000}), nullptr);
  std::string bank = ReadAll("small.pbo");
  int checked = 0;
  for (size_t offset : {size_t(0), size_t(40), bank.size() / 2, bank.size() - 22, bank.size() - 1})
  {
    SCOPED_TRACE(offset);
    std::string changed = "changed" + std::to_string(offset);
    WriteBytes(changed + ".pbo", bank);
    FlipByte(changed + ".pbo", offset);
    GBankList.Clear();
    if (!OpenBank(changed))
      continue; // a changed table may no longer fit its file: not a bank at all
    check.Start(0);
    ASSERT_GT(RunFrames(check), 0);
    EXPECT_EQ(check.Verify(), BankCheckFailed);
    check.Clear();
    checked++;
  }
  EXPECT_GE(checked, 4);
}

TEST_F(BankHashCheckTest, FailsWithoutAStoredDigest)
{
  CaptureAppFrame frame;
  const struct
  {
    const char *name;
    std::string trailer;
  } cases[] = {
      {"no trailer", ""},
      {"only the mode byte", std::string(1, '\0')},
      {"a short digest", std::string(1, '\0') + std::string(19, 'd')},
      {"a long digest", std::string(1, '\0') + std::string(21, 'd')},
  };
  int index = 0;
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    std::string name = "trailer" + std::to_string(index++);
    WriteBytes(name + ".pbo", BankBytes::Build({{"a.txt", "abc"}}, nullptr, c.trailer));
    GBankList.Clear();
    ASSERT_NE(OpenBank(name), nullptr);
    BankHashCheck check;
    check.Start(0);
    ASSERT_GT(RunFrames(check), 0);
    EXPECT_EQ(check.Verify(), BankCheckFailed);
  }
}

TEST_F(BankHashCheckTest, ANonZeroModeByteHashesTheDataBeforeTheTable)
{
  CaptureAppFrame frame;
  // A bank of two entries whose trailer is a mode byte of 1 and the SHA-1 of the data
  // followed by the table in front of it; the digest of the plain order must not pass.
  const std::string data = "first entry" + std::string("and the second");
  std::string body = BankBytes::Build({{"a.txt", "first entry"}, {"b.txt", "and the second"}});
  size_t dataStart = body.size() - data.size();
  auto digest = [](const std::string &bytes)
  {
    Ref<hashwrapper> hash = new sha1wrapper;
    hash->Reset();
    hash->Add(bytes.data(), bytes.size());
    uint8_t out[20];
    hash->Result(out);
    return std::string(reinterpret_cast<const char *>(out), sizeof(out));
  };
  const struct
  {
    const char *name;
    std::string trailer;
    BankCheckResult result;
  } cases[] = {
      {"mode 1, data then table",
       std::string(1, '\1') + digest(body.substr(dataStart) + body.substr(0, dataStart)), BankCheckPassed},
      {"mode 1 with the digest of the file order", std::string(1, '\1') + digest(body), BankCheckFailed},
      {"mode 0 with the digest of the file order", std::string(1, '\0') + digest(body), BankCheckPassed},
  };
  int index = 0;
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    std::string name = "mode" + std::to_string(index++);
    WriteBytes(name + ".pbo", body + c.trailer);
    GBankList.Clear();
    ASSERT_NE(OpenBank(name), nullptr);
    BankHashCheck check;
    check.Start(0);
    ASSERT_GT(RunFrames(check), 0);
    EXPECT_EQ(check.Verify(), c.result);
  }
}

TEST_F(BankHashCheckTest, ABankThatLeftTheListIsNotChecked)
{
  CaptureAppFrame frame;
  QFBank *first = MakeBank("first", {30000});
  ASSERT_NE(first, nullptr);
  BankHashCheck check;

  // Removed while the check runs.
  check.Start(0);
  EXPECT_FALSE(check.Step());
  GBankList.Remove(first);
  EXPECT_TRUE(check.Step());
  EXPECT_EQ(check.Verify(), BankCheckNotChecked);

  // Another bank took its place in the list.
  ASSERT_NE(OpenBank("first"), nullptr);
  check.Start(0);
  EXPECT_FALSE(check.Step());
  GBankList.Clear();
  ASSERT_NE(MakeBank("second", {10}), nullptr);
  EXPECT_TRUE(check.Step());
  EXPECT_EQ(check.Verify(), BankCheckNotChecked);

  // An index beyond the list, and a check never started.
  check.Start(5);
  EXPECT_TRUE(check.Step());
  EXPECT_EQ(check.Verify(), BankCheckNotChecked);
  BankHashCheck idle;
  EXPECT_TRUE(idle.Step());
  EXPECT_EQ(idle.Verify(), BankCheckNotChecked);
}

} // namespace
