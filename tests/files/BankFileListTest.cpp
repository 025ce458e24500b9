// The bank writer: the format's worked example byte for byte, a folder tree packed and
// read back entry by entry, when a bank counts as up to date, and the failures that must
// leave the old bank in place.
#include "files/BankFileList.h"

#include "files/BankEntryTable.h"
#include "files/HashWrapper.h"
#include "files/LSError.h"
#include "files/QIFStream.h"
#include "files/QIStream.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/TempFolder.h"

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

void WriteFile(const std::string &path, const std::string &bytes, time_t time = 0)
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

// The entries of a bank file as the reader finds them: name to bytes. Read from a copy
// under a new name each time, since the file server keeps what it read of a name.
std::map<std::string, std::string> ReadBack(const std::string &bank)
{
  static int copies = 0;
  std::string copy = "readback" + std::to_string(++copies) + ".pbo";
  fs::copy_file(bank, copy);
  std::string bytes = ReadFile(copy);
  QIFStream in;
  in.OpenFile(copy.c_str());
  BankEntryTable table;
  BankTableLayout layout;
  ReadBankTable(in, table, layout);
  EXPECT_FALSE(layout._truncated);
  // The trailer: a zero byte and the digest of everything before it.
  EXPECT_EQ(uint64_t(layout._dataEnd) + 21, bytes.size());
  EXPECT_EQ(bytes[size_t(layout._dataEnd)], 0);
  EXPECT_EQ(bytes.substr(size_t(layout._dataEnd) + 1), Sha1(bytes.substr(0, size_t(layout._dataEnd))));
  std::map<std::string, std::string> entries;
  table.ForEach([&](const BankEntry &entry) {
    entries[entry._name.Text()] = bytes.substr(entry._dataOffset, entry._dataSize);
  });
  return entries;
}

TEST(BankFileList, WritesTheWorkedExampleByteForByte)
{
  TempFolder folder;
  CaptureAppFrame frame;
  const uint32_t time = 1234567890;
  WriteFile("src/a.txt", "abc", time);
  BankFileList list;
  ASSERT_EQ(CreateBankFromFolder(list, "out.pbo", "src"), LSOK);
  std::string expected = std::string("a.txt") + '\0' + Int(0) + Int(0) + Int(0) + Int(time) + Int(3) +
                         std::string(21, '\0') + "abc";
  ASSERT_EQ(expected.size(), 50u);
  expected += '\0' + Sha1(expected);
  EXPECT_EQ(ReadFile("out.pbo"), expected);
  EXPECT_EQ(list.GetItems().Size(), 0); // cleared
  EXPECT_EQ(fs::status("out.pbo").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(BankFileList, PacksAFolderTreeThatReadsBackEntryByEntry)
{
  TempFolder folder;
  CaptureAppFrame frame;
  std::string big(70000, '\0');
  for (size_t i = 0; i < big.size(); i++)
    big[i] = char(i * 31 + 7);
  WriteFile("mission/mission.sqm", "class Mission {};");
  WriteFile("mission/description.ext", "");
  WriteFile("mission/scripts/Init.sqf", "hint 1;");
  WriteFile("mission/scripts/deep/er/x.bin", big);
  WriteFile("mission/.hidden", "packed");
  WriteFile("mission/.git/config", "skipped");
  WriteFile("outside.txt", "secret");
  fs::create_symlink(fs::absolute("outside.txt"), "mission/link.txt");
  fs::create_directories("elsewhere");
  WriteFile("elsewhere/y.txt", "not followed");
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

TEST(BankFileList, RewritesOnlyWhenTheFilesChanged)
{
  TempFolder folder;
  CaptureAppFrame frame;
  const time_t old = 1000000000;
  WriteFile("src/a.txt", "abc", old);
  WriteFile("src/b.txt", "defg", old);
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
  WriteFile("src/a.txt", "xyz", old - 10);
  EXPECT_EQ(CreateBankFromFolder(list, "out.pbo", "src"), LSOK);
  EXPECT_NE(Inode("out.pbo"), second);
  EXPECT_EQ(ReadBack("out.pbo"), (std::map<std::string, std::string>{{"a.txt", "xyz"}}));

  // A file newer than the bank.
  ino_t third = Inode("out.pbo");
  WriteFile("src/c.txt", "new", time(nullptr) + 100);
  EXPECT_EQ(CreateBankFromFolder(list, "out.pbo", "src"), LSOK);
  EXPECT_NE(Inode("out.pbo"), third);

  // Files whose time is 0 are packed when there is no bank yet.
  WriteFile("zero/z.txt", "z", 0);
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

TEST(BankFileList, FailuresLeaveTheOldBankInPlace)
{
  TempFolder folder;
  CaptureAppFrame frame;
  WriteFile("src/a.txt", "abc");
  WriteFile("src/b.txt", "defg");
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
      {"a file grew", [] { WriteFile("src/b.txt", "defgh"); }, LSDiskError},
      {"a file shrank", [] { WriteFile("src/b.txt", "d"); }, LSDiskError},
      {"a file became a link", [] { fs::remove("src/b.txt"); fs::create_symlink(fs::absolute("src/a.txt"), "src/b.txt"); },
       LSFileNotFound},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    WriteFile("src/b.txt", "defg");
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
  WriteFile(longName + "/f", "x");
  EXPECT_EQ(CreateBankFromFolder(list, "long.pbo", "long"), LSStructure);
  std::string deep = "deep";
  for (int i = 0; i <= MaxBankScanDepth; i++)
    deep += "/d";
  WriteFile(deep + "/f.txt", "x");
  EXPECT_EQ(CreateBankFromFolder(list, "deep.pbo", "deep"), LSStructure);
  EXPECT_FALSE(fs::exists("long.pbo"));
  EXPECT_FALSE(fs::exists("deep.pbo"));
}

} // namespace
