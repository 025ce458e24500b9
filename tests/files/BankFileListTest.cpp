// The bank writer: the format's worked example byte for byte, a folder tree packed and
// read back entry by entry, when a bank counts as up to date, and the failures that must
// leave the old bank in place.
#include "files/BankFileList.h"

#include "files/BankEntryTable.h"
#include "files/HashWrapper.h"
#include "files/LSError.h"
#include "tests/files/BankFixture.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <utime.h>

namespace
{

namespace fs = std::filesystem;

void WriteText(const std::string &path, const std::string &bytes, time_t time = 0)
{
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty())
    fs::create_directories(parent);
  std::ofstream(path, std::ios::binary) << bytes;
  if (time)
  {
    utimbuf times = {time, time};
    utime(path.c_str(), &times);
  }
}

std::string ReadFile(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Int(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

std::string Sha1(const std::string &bytes)
{
  sha1wrapper hash;
  hash.Reset();
  hash.Add(bytes.data(), bytes.size());
  char digest[20];
  hash.Result(reinterpret_cast<uint8_t *>(digest));
  return std::string(digest, 20);
}

ino_t Inode(const std::string &path)
{
  struct stat status = {};
  stat(path.c_str(), &status);
  return status.st_ino;
}

// The entries of a bank file as the bank reader finds them: name to bytes; checks the
// trailer (a zero byte and the digest of everything before it) on the way.
std::map<std::string, std::string> ReadBack(const std::string &bank)
{
  std::string bytes = ReadFile(bank);
  Ref<QFBank> reader = new QFBank;
  EXPECT_TRUE(reader->Open(bank.substr(0, bank.size() - 4).c_str()));
  std::vector<std::string> names;
  reader->ForEachEntry(
      [](const BankEntry &entry, BankEntryTable &, void *context) {
        static_cast<std::vector<std::string> *>(context)->push_back(entry._name.Text());
      },
      &names);
  std::map<std::string, std::string> entries;
  for (const std::string &name : names)
    entries[name] = BankFixture::Entry(*reader, name.c_str());
  int64_t start = 0, end = 0;
  if (reader->GetDataRange(start, end))
  {
    EXPECT_EQ(bytes[size_t(end)], 0);
    AutoArray<char> stored;
    EXPECT_TRUE(reader->GetStoredHash(stored));
    EXPECT_EQ(std::string(stored.Data(), size_t(stored.Size())), Sha1(bytes.substr(0, size_t(end))));
  }
  return entries;
}

using BankFileListTest = BankFixture;

TEST_F(BankFileListTest, WritesTheWorkedExampleByteForByte)
{
  CaptureAppFrame frame;
  const uint32_t time = 1234567890;
  WriteText("src/a.txt", "abc", time);
  BankFileList list;
  // Packed under umask 022 the bank is readable by everyone, as any new file of the user.
  mode_t previousMask = umask(022);
  ASSERT_EQ(CreateBankFromFolder(list, "out.pbo", "src"), LSOK);
  umask(previousMask);
  std::string expected = std::string("a.txt") + '\0' + Int(0) + Int(0) + Int(0) + Int(time) + Int(3) +
                         std::string(21, '\0') + "abc";
  ASSERT_EQ(expected.size(), 50u);
  expected += '\0' + Sha1(expected);
  EXPECT_EQ(ReadFile("out.pbo"), expected);
  EXPECT_EQ(list.GetItems().Size(), 0); // cleared
  EXPECT_EQ(fs::status("out.pbo").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(BankFileListTest, PacksAFolderTreeThatReadsBackEntryByEntry)
{
  CaptureAppFrame frame;
  std::string big(70000, '\0');
  for (size_t i = 0; i < big.size(); i++)
    big[i] = char(i * 31 + 7);
  WriteText("mission/mission.sqm", "class Mission {};");
  WriteText("mission/description.ext", "");
  WriteText("mission/scripts/Init.sqf", "hint 1;");
  WriteText("mission/scripts/deep/er/x.bin", big);
  WriteText("mission/.hidden", "packed");
  WriteText("mission/.git/config", "skipped");
  WriteText("outside.txt", "secret");
  fs::create_symlink(fs::absolute("outside.txt"), "mission/link.txt");
  fs::create_directories("elsewhere");
  WriteText("elsewhere/y.txt", "not followed");
  fs::create_directory_symlink(fs::absolute("elsewhere"), "mission/linkdir");
  fs::create_directory_symlink(fs::absolute("mission"), "mission/loop");

  BankFileList list;
  ASSERT_EQ(CreateBankFromFolder(list, "mission.pbo", "mission"), LSOK);
  std::map<std::string, std::string> expected = {
      {".hidden", "packed"},
      {"description.ext", ""},
      {"mission.sqm", "class Mission {};"},
      {"scripts\\deep\\er\\x.bin", big},
      {"scripts\\init.sqf", "hint 1;"},
  };
  EXPECT_EQ(ReadBack("mission.pbo"), expected);

  // The table lists the files by name, ASCII case ignored, with "/" between parts.
  ASSERT_TRUE(list.Build("mission"));
  std::vector<std::string> names;
  for (const BankFileItem &item : list.GetItems())
    names.push_back(item._name.Text());
  EXPECT_EQ(names, (std::vector<std::string>{".hidden", "description.ext", "mission.sqm", "scripts/deep/er/x.bin",
                                             "scripts/Init.sqf", ""}));
  EXPECT_EQ(list.GetTotalSize(), 6u + 17u + 7u + big.size());
}

TEST_F(BankFileListTest, WritesAHeaderEntryWithPropertiesThatTheReaderTakes)
{
  CaptureAppFrame frame;
  const uint32_t time = 1234567890;
  WriteText("src/a.txt", "abc", time);
  AutoArray<BankProperty> properties;
  properties.Append() = {RefString("prefix"), RefString("sample\\world")};
  properties.Append() = {RefString("product"), RefString("vexa")};
  BankFileList list;
  ASSERT_EQ(CreateBankFromFolder(list, "out.pbo", "src", properties), LSOK);
  std::string header = std::string(1, '\0') + Int(BankMethodHeader) + Int(0) + Int(0) + Int(0) + Int(0) +
                       std::string("prefix") + '\0' + "sample\\world" + '\0' + "product" + '\0' + "vexa" + '\0' + '\0';
  std::string expected = header + "a.txt" + '\0' + Int(0) + Int(0) + Int(0) + Int(time) + Int(3) +
                         std::string(21, '\0') + "abc";
  expected += '\0' + Sha1(expected);
  EXPECT_EQ(ReadFile("out.pbo"), expected);
  Ref<QFBank> reader = new QFBank;
  ASSERT_TRUE(reader->Open("out"));
  EXPECT_STREQ(reader->GetPrefix().Text(), "sample\\world\\");
  EXPECT_STREQ(reader->GetProperty("product").Text(), "vexa");
  EXPECT_EQ(ReadBack("out.pbo"), (std::map<std::string, std::string>{{"a.txt", "abc"}}));

  // Packing the same folder again gives the same bytes (here: leaves the bank alone); other
  // properties, or none, make the bank out of date.
  ino_t first = Inode("out.pbo");
  EXPECT_EQ(CreateBankFromFolder(list, "out.pbo", "src", properties), LSOK);
  EXPECT_EQ(Inode("out.pbo"), first);
  ASSERT_EQ(CreateBankFromFolder(list, "again.pbo", "src", properties), LSOK);
  EXPECT_EQ(ReadFile("again.pbo"), expected);
  properties[1]._value = RefString("other");
  EXPECT_EQ(CreateBankFromFolder(list, "out.pbo", "src", properties), LSOK);
  ino_t second = Inode("out.pbo");
  EXPECT_NE(second, first);
  EXPECT_EQ(CreateBankFromFolder(list, "out.pbo", "src"), LSOK);
  EXPECT_NE(Inode("out.pbo"), second);
  EXPECT_EQ(ReadFile("out.pbo").substr(0, 6), std::string("a.txt") + '\0');

  // A property without a name, or one longer than the reader keeps, leaves the bank as it was.
  std::string before = ReadFile("out.pbo");
  for (const BankProperty &bad : {BankProperty{RefString(), RefString("x")},
                                  BankProperty{RefString("prefix"), RefString(std::string(1024, 'p').c_str())}})
  {
    AutoArray<BankProperty> one;
    one.Append() = bad;
    EXPECT_EQ(CreateBankFromFolder(list, "out.pbo", "src", one), LSStructure);
    EXPECT_EQ(ReadFile("out.pbo"), before);
  }
}

TEST_F(BankFileListTest, RewritesOnlyWhenTheFilesChanged)
{
  CaptureAppFrame frame;
  const time_t old = 1000000000;
  WriteText("src/a.txt", "abc", old);
  WriteText("src/b.txt", "defg", old);
  BankFileList list;
  ASSERT_EQ(CreateBankFromFolder(list, "out.pbo", "src"), LSOK);
  ino_t first = Inode("out.pbo");

  // Unchanged: nothing is written.
  EXPECT_EQ(CreateBankFromFolder(list, "out.pbo", "src"), LSOK);
  EXPECT_EQ(Inode("out.pbo"), first);

  // A deleted file makes no file newer than the bank, but the list differs.
  fs::remove("src/b.txt");
  EXPECT_EQ(CreateBankFromFolder(list, "out.pbo", "src"), LSOK);
  ino_t second = Inode("out.pbo");
  EXPECT_NE(second, first);
  EXPECT_EQ(ReadBack("out.pbo"), (std::map<std::string, std::string>{{"a.txt", "abc"}}));

  // An older copy put in place of a file (same size, other time) differs too.
  WriteText("src/a.txt", "xyz", old - 10);
  EXPECT_EQ(CreateBankFromFolder(list, "out.pbo", "src"), LSOK);
  EXPECT_NE(Inode("out.pbo"), second);
  EXPECT_EQ(ReadBack("out.pbo"), (std::map<std::string, std::string>{{"a.txt", "xyz"}}));

  // A file newer than the bank.
  ino_t third = Inode("out.pbo");
  WriteText("src/c.txt", "new", time(nullptr) + 100);
  EXPECT_EQ(CreateBankFromFolder(list, "out.pbo", "src"), LSOK);
  EXPECT_NE(Inode("out.pbo"), third);

  // Files whose time is 0 are packed when there is no bank yet.
  WriteText("zero/z.txt", "z", 0);
  utimbuf epoch = {0, 0};
  utime("zero/z.txt", &epoch);
  EXPECT_EQ(CreateBankFromFolder(list, "zero.pbo", "zero"), LSOK);
  EXPECT_EQ(ReadBack("zero.pbo"), (std::map<std::string, std::string>{{"z.txt", "z"}}));

  // An empty folder without a bank writes nothing; with a bank, an empty bank.
  fs::create_directories("empty");
  EXPECT_EQ(CreateBankFromFolder(list, "empty.pbo", "empty"), LSOK);
  EXPECT_FALSE(fs::exists("empty.pbo"));
  fs::remove("src/a.txt");
  fs::remove("src/c.txt");
  EXPECT_EQ(CreateBankFromFolder(list, "out.pbo", "src"), LSOK);
  EXPECT_EQ(ReadBack("out.pbo"), (std::map<std::string, std::string>{}));
}

TEST_F(BankFileListTest, FailuresLeaveTheOldBankInPlace)
{
  CaptureAppFrame frame;
  WriteText("src/a.txt", "abc");
  WriteText("src/b.txt", "defg");
  BankFileList list;
  ASSERT_EQ(CreateBankFromFolder(list, "out.pbo", "src"), LSOK);
  std::string before = ReadFile("out.pbo");

  const struct
  {
    const char *name;
    void (*change)(); // made between the scan and the copy
    int32_t result;
  } cases[] = {
      {"a file vanished", [] { fs::remove("src/b.txt"); }, LSFileNotFound},
      {"a file grew", [] { WriteText("src/b.txt", "defgh"); }, LSDiskError},
      {"a file shrank", [] { WriteText("src/b.txt", "d"); }, LSDiskError},
      {"a file became a link", [] { fs::remove("src/b.txt"); fs::create_symlink(fs::absolute("src/a.txt"), "src/b.txt"); },
       LSFileNotFound},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    WriteText("src/b.txt", "defg");
    ASSERT_TRUE(list.Build("src"));
    c.change();
    EXPECT_EQ(WriteBankFromList(list, "out.pbo", "src"), c.result);
    EXPECT_EQ(ReadFile("out.pbo"), before);
  }
  for (const auto &entry : fs::directory_iterator("."))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

  // A target that cannot be created.
  EXPECT_EQ(CreateBankFromFolder(list, "missing\\out.pbo", "src"), LSDiskError);
  // Names longer than an entry name may be, and folders nested too deep.
  std::string longName = "long";
  for (int i = 0; i < 6; i++)
    longName += "/" + std::string(200, 'n');
  WriteText(longName + "/f", "x");
  EXPECT_EQ(CreateBankFromFolder(list, "long.pbo", "long"), LSStructure);
  std::string deep = "deep";
  for (int i = 0; i <= MaxBankScanDepth; i++)
    deep += "/d";
  WriteText(deep + "/f.txt", "x");
  EXPECT_EQ(CreateBankFromFolder(list, "deep.pbo", "deep"), LSStructure);
  EXPECT_FALSE(fs::exists("long.pbo"));
  EXPECT_FALSE(fs::exists("deep.pbo"));
}

} // namespace
