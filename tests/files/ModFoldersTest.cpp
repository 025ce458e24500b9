// Mod folders and default extensions: the completed names, both walks over the list with
// empty elements and early stops, and the lookup of a file in the folders.
#include "files/ModFolders.h"
#include "tests/files/BankFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using ModFoldersTest = BankFixture;

TEST(AddDefaultExtension, CompletesContentNames)
{
  std::string long300(300, 'n');
  std::string long253(253, 'm');
  const struct
  {
    const char *name;
    const char *extension;
    std::string result;
  } cases[] = {
      {"Data\\Tex", ".paa", "data\\tex.paa"},
      {"\\data\\tex.paa", ".paa", "data\\tex.paa"},
      {"dir.x\\tex", ".paa", "dir.x\\tex.paa"},
      {"dir\\tex.PAC", ".paa", "dir\\tex.pac"},
      {"#(argb,1,1,1)color(1,1,1,1)", ".paa", "#(argb,1,1,1)color(1,1,1,1)"},
      {"", ".paa", ""},
      {"\\", ".paa", ".paa"},
      {long300.c_str(), ".paa", long300.substr(0, 255)},
      {long253.c_str(), ".paa", long253 + ".p"}, // the extension is cut at 255 characters
  };
  for (const auto &c : cases)
    EXPECT_EQ(AddDefaultExtension(c.name, c.extension).Text(), c.result) << c.name;
  EXPECT_STREQ(GetTextureFileName("T").Text(), "t.paa");
  EXPECT_STREQ(GetAnimationFileName("A").Text(), "a.rtm");
  EXPECT_STREQ(GetShapeFileName("S").Text(), "s.p3d");
  EXPECT_STREQ(GetSoundFileName("W").Text(), "w.wss");
}

// Records the folders a walk visits and answers true at the folder named by stopAt.
struct Walk
{
  std::vector<std::string> visited;
  std::string stopAt = "-";
};

bool Visit(const char *folder, void *context)
{
  auto *walk = static_cast<Walk *>(context);
  walk->visited.push_back(folder);
  return walk->stopAt == folder;
}

TEST_F(ModFoldersTest, WalksInBothOrders)
{
  const struct
  {
    const char *list;
    const char *stopAt;
    std::vector<std::string> lastFirst;
    std::vector<std::string> inOrder;
    bool result;
  } cases[] = {
      {"DQ;a;b", "-", {"b", "a", "DQ", ""}, {"DQ", "a", "b", ""}, false},
      {"DQ;a;b", "", {"b", "a", "DQ", ""}, {"DQ", "a", "b", ""}, true},
      {"DQ;a;b", "a", {"b", "a"}, {"DQ", "a"}, true},
      {"DQ;;b;", "-", {"", "b", "", "DQ", ""}, {"DQ", "", "b", "", ""}, false},
      {"", "-", {""}, {""}, false},
  };
  for (const auto &c : cases)
  {
    SetModList(c.list);
    Walk lastFirst{{}, c.stopAt};
    EXPECT_EQ(ForEachModFolder(Visit, &lastFirst), c.result) << c.list;
    EXPECT_EQ(lastFirst.visited, c.lastFirst) << c.list;
    Walk inOrder{{}, c.stopAt};
    EXPECT_EQ(ForEachModFolderInOrder(Visit, &inOrder), c.result) << c.list;
    EXPECT_EQ(inOrder.visited, c.inOrder) << c.list;
  }

  SetModList("");
  AppendModList("first");
  AppendModList("second;third");
  EXPECT_STREQ(GetModList().Text(), "first;second;third");

  // The last-first walk reads its own copy: a callback may change the list.
  SetModList("DQ;x");
  Walk changing;
  ForEachModFolder([](const char *folder, void *context) {
    static_cast<Walk *>(context)->visited.push_back(folder);
    AppendModList("added");
    return false;
  }, &changing);
  EXPECT_EQ(changing.visited, (std::vector<std::string>{"x", "DQ", ""}));
}

TEST_F(ModFoldersTest, FindFileInModFolders)
{
  UseBanks = false;
  SetModList("DQ;mymod;other");
  WriteBytes("mymod/worlds/island.wrp", "w");
  WriteBytes("other/worlds/island.wrp", "w");
  WriteBytes("worlds/root.wrp", "w");
  const struct
  {
    const char *name;
    const char *result;
  } cases[] = {
      {"Worlds\\Island", "mymod\\worlds\\island.wrp"},
      {"worlds\\root", "worlds\\root.wrp"},
      {"worlds\\none", "worlds\\none.wrp"},
      {"\\worlds\\island", "worlds\\island.wrp"}, // a rooted name is not looked up
  };
  for (const auto &c : cases)
    EXPECT_STREQ(FindFileInModFolders(c.name, ".wrp").Text(), c.result) << c.name;
}

} // namespace
