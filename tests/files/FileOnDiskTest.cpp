// Disk helpers: existence, times, deletion of read-only files, copying, the folders of a
// path, and the prefix comparison of bank names.
#include "files/FileOnDisk.h"
#include "tests/files/FileServerFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{

using FileOnDiskTest = FileServerFixture;

// The bytes of a file on disk ("" when it cannot be read).
std::string FileOnDiskBytes(const char *path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool IsFolder(const char *path)
{
  struct stat status;
  return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

TEST_F(FileOnDiskTest, ExistsTimeAndDelete)
{
  WriteFile("here.txt", 5);
  ASSERT_EQ(chmod("here.txt", 0400), 0);
  struct stat status;
  ASSERT_EQ(stat("here.txt", &status), 0);
  EXPECT_TRUE(FileExistsOnDisk("HERE.TXT"));
  EXPECT_FALSE(FileExistsOnDisk("gone.txt"));
  EXPECT_EQ(FileTimeOnDisk("here.txt"), uint32_t(status.st_mtime));
  EXPECT_EQ(FileTimeOnDisk("gone.txt"), 0u);
  EXPECT_TRUE(FileIsReadOnly("here.txt"));
  EXPECT_FALSE(FileIsReadOnly("gone.txt"));
  EXPECT_TRUE(FileAccessibleRW(".")); // the path is used as it is
  EXPECT_TRUE(DeleteFileOnDisk("Here.txt"));
  EXPECT_FALSE(FileExistsOnDisk("here.txt"));
  EXPECT_FALSE(DeleteFileOnDisk("here.txt"));
  EXPECT_TRUE(DeleteFileIfExists("here.txt"));
  WriteFile("again.txt", 1);
  EXPECT_TRUE(FileExistsOnDisk("again.txt"));
  EXPECT_TRUE(DeleteFileIfExists("again.txt"));
  EXPECT_FALSE(FileExistsOnDisk("again.txt"));
}

TEST_F(FileOnDiskTest, CopyReplacesTheTargetUnlessTheNamesAreTheSame)
{
  std::string bytes = WriteFile("a.txt", 9000, 3);
  WriteFile("b.txt", 10, 4);
  EXPECT_TRUE(FileExistsOnDisk("b.txt")); // the server holds the old b.txt now
  // A copy onto its own name, or onto the same file by another path, keeps the bytes.
  for (const char *self : {"a.TXT", ".\\a.txt"})
  {
    CopyFile("A.txt", self);
    EXPECT_EQ(FileOnDiskBytes("a.txt"), bytes) << self;
  }
  CopyFile("a.txt", "b.txt");
  struct stat status;
  ASSERT_EQ(stat("b.txt", &status), 0);
  EXPECT_EQ(status.st_size, 9000);
  ReadHandleInfo *handle = GFileServerFunctions->OpenReadHandle("b.txt");
  EXPECT_EQ(GFileServerFunctions->GetFileSize(handle), 9000u);
  GFileServerFunctions->CloseReadHandle(handle);
  CopyFile("missing.txt", "c.txt");
  EXPECT_FALSE(FileExistsOnDisk("c.txt"));
}

TEST_F(FileOnDiskTest, PathFoldersAreCreatedButNotTheFile)
{
  CreatePathDirectories(RefString("Users\\Player\\Profile.cfg"));
  EXPECT_TRUE(IsFolder("users"));
  EXPECT_TRUE(IsFolder("users/player"));
  EXPECT_FALSE(IsFolder("users/player/profile.cfg"));
  CreatePathDirectories(RefString("Users\\Player\\Profile.cfg")); // exists: nothing
  CreatePathDirectories(RefString("nofolders.txt"));
  // A drive part stays with the first folder (which needs a folder of that name here).
  ASSERT_EQ(mkdir("d:", 0755), 0);
  CreatePathDirectories(RefString("D:\\Data\\X.bin"));
  EXPECT_TRUE(IsFolder("d:/data"));
}

TEST(StrPrefixICmp, MatchesPrefixesWithoutRegardToCase)
{
  const struct
  {
    const char *text, *prefix;
    int result;
  } cases[] = {
      {"ca\\data\\file.p3d", "CA\\Data\\", 0},
      {"ca", "ca\\", 1},
      {"anything", "", 0},
      {"", "", 0},
      {"", "a", 1},
      {"\xc4x", "\xe4", 1},
  };
  for (const auto &c : cases)
    EXPECT_EQ(StrPrefixICmp(c.text, c.prefix), c.result) << c.text << " / " << c.prefix;
}

} // namespace
