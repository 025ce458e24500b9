// The mod-folder list: appending and the walk from the last folder to the root.
#include "files/ModList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct Visit
{
  std::vector<std::string> folders;
  size_t stopAt = 0; // stop at this visit (1-based; 0: never)
};

bool Record(const char *folder, void *context)
{
  Visit &visit = *static_cast<Visit *>(context);
  visit.folders.push_back(folder);
  return visit.folders.size() == visit.stopAt;
}

TEST(ModList, WalksFromTheLastFolderToTheRoot)
{
  const struct
  {
    const char *list;
    size_t stopAt;
    std::vector<std::string> folders;
    bool result;
  } cases[] = {
      {"DQ;a;b", 0, {"b", "a", "DQ", ""}, false},
      {"DQ;a;b", 2, {"b", "a"}, true},
      {"", 0, {""}, false},
      {"a;;b;", 0, {"", "b", "", "a", ""}, false},
      {"DQ", 2, {"DQ", ""}, true},
  };
  for (const auto &c : cases)
  {
    SetModList(c.list);
    Visit visit;
    visit.stopAt = c.stopAt;
    EXPECT_EQ(ForEachModFolder(Record, &visit), c.result) << c.list;
    EXPECT_EQ(visit.folders, c.folders) << c.list;
  }
  SetModList("");
  AppendModList("a");
  EXPECT_STREQ(GetModList().Text(), "a");
  AppendModList("b;c");
  EXPECT_STREQ(GetModList().Text(), "a;b;c");
  SetModList("DQ");
}

} // namespace
