#include "files/DeleteDirectoryStructure.h"

#include "../support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace
{

void DeleteDirectoryTestWrite(const std::string &path)
{
  std::ofstream(path) << "x";
}

} // namespace

TEST(DeleteDirectoryStructureTest, RemovesTheTreeButNeverWhatLinksPointAt)
{
  TempFolder temp;
  namespace fs = std::filesystem;
  // Outside the tree: a folder and a file that links inside the tree point at.
  fs::create_directories("keep/inner");
  DeleteDirectoryTestWrite("keep/inner/precious.txt");
  DeleteDirectoryTestWrite("keep/file.txt");

  fs::create_directories("tmp/a/b/.hidden");
  fs::create_directories("tmp/Upper/Deeper"); // names from the disk keep their letter case
  DeleteDirectoryTestWrite("tmp/top.txt");
  DeleteDirectoryTestWrite("tmp/a/b/.hidden/x.bin");
  DeleteDirectoryTestWrite("tmp/Upper/Deeper/y.bin");
  DeleteDirectoryTestWrite("tmp/a/readonly.txt");
  chmod("tmp/a/readonly.txt", 0400);
  fs::create_directory_symlink("../../keep", "tmp/a/folderlink");
  fs::create_symlink("../keep/file.txt", "tmp/filelink");
  fs::create_symlink("nowhere", "tmp/dangling");
  fs::create_directories("tmp/locked/sub");
  DeleteDirectoryTestWrite("tmp/locked/sub/z");
  chmod("tmp/locked/sub", 0500); // read-only folder inside the tree

  // Emptying keeps the folder itself; the path may use backslashes and capitals.
  EXPECT_TRUE(DeleteDirectoryStructure("TMP\\", false));
  EXPECT_TRUE(fs::is_directory("tmp"));
  EXPECT_TRUE(fs::is_empty("tmp"));
  EXPECT_TRUE(fs::exists("keep/inner/precious.txt"));
  EXPECT_TRUE(fs::exists("keep/file.txt"));

  DeleteDirectoryTestWrite("tmp/again.txt");
  EXPECT_TRUE(DeleteDirectoryStructure("tmp", true));
  EXPECT_FALSE(fs::exists("tmp"));
  EXPECT_TRUE(fs::exists("keep/inner/precious.txt"));
}

TEST(DeleteDirectoryStructureTest, RefusesWhatIsNoFolderOfItsOwn)
{
  TempFolder temp;
  namespace fs = std::filesystem;
  fs::create_directories("real");
  DeleteDirectoryTestWrite("real/data.txt");
  fs::create_directory_symlink("real", "link");
  DeleteDirectoryTestWrite("plain.txt");

  const std::string tooLong(5000, 'a');
  struct Case
  {
    const char *name;
    const char *path;
  };
  const Case cases[] = {
      {"null", nullptr},
      {"empty", ""},
      {"missing", "absent"},
      {"file", "plain.txt"},
      {"link to a folder", "link"},
      {"over-long", tooLong.c_str()},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(DeleteDirectoryStructure(c.path, true));
  }
  EXPECT_TRUE(fs::exists("real/data.txt"));
  EXPECT_TRUE(fs::is_symlink("link"));
  EXPECT_TRUE(fs::exists("plain.txt"));
}

TEST(DeleteDirectoryStructureTest, StopsAtTheDepthLimit)
{
  TempFolder temp;
  namespace fs = std::filesystem;
  std::string deep = "tree";
  for (int i = 0; i < DeleteDirectoryMaxDepth + 3; i++)
    deep += "/d";
  fs::create_directories(deep);
  DeleteDirectoryTestWrite(deep + "/leaf");
  EXPECT_FALSE(DeleteDirectoryStructure("tree", true));
  EXPECT_TRUE(fs::exists("tree"));
  // Within the limit everything goes.
  fs::remove_all("tree");
  fs::create_directories("tree/d/d/d");
  EXPECT_TRUE(DeleteDirectoryStructure("tree", true));
  EXPECT_FALSE(fs::exists("tree"));
}
