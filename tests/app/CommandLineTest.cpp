// The file-system options of the first two passes: "mod=" appends its value to the mod
// list and "noFilePatching" turns file patching off; names ignore case, need "-" or "/",
// and only "=" forms match as prefixes.
#include "app/CommandLine.h"
#include "files/ModFolders.h"
#include "files/QFBank.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

bool Early(const char *token) { return ParseEarlyOption(token, token + std::strlen(token)); }
bool Config(const char *token) { return ParseConfigOption(token, token + std::strlen(token)); }

TEST(CommandLine, ModOptionsAppendToTheList)
{
  SetModList("DQ");
  const struct
  {
    const char *token;
    bool matched;
    const char *list; // afterwards
  } cases[] = {
      {"-mod=first", true, "DQ;first"},
      {"/MOD=Second;third", true, "DQ;first;Second;third"},
      {"mod=bare", false, "DQ;first;Second;third"},
      {"-modx=no", false, "DQ;first;Second;third"},
      {"-mod", false, "DQ;first;Second;third"},
      {"-noFilePatching", false, "DQ;first;Second;third"},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(Early(c.token), c.matched) << c.token;
    EXPECT_STREQ(GetModList().Text(), c.list) << c.token;
  }
  SetModList("DQ");
}

TEST(CommandLine, NoFilePatchingIsAnExactFlag)
{
  const struct
  {
    const char *token;
    bool matched;
  } cases[] = {
      {"-noFilePatching", true}, {"/NOFILEPATCHING", true}, {"-noFilePatchingX", false},
      {"-noFile", false},        {"noFilePatching", false}, {"-mod=x", false},
  };
  for (const auto &c : cases)
  {
    FilePatchingAllowed = true;
    EXPECT_EQ(Config(c.token), c.matched) << c.token;
    EXPECT_EQ(FilePatchingAllowed, !c.matched) << c.token;
  }
  FilePatchingAllowed = true;
}

} // namespace
