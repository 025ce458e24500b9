// The ban file: reading takes every digit run as one id (0 and runs above 2^64-1 skipped
// with a line, repeats once), writing puts each id and CR LF through a temporary file that
// replaces the old one, and a file that cannot be written is reported and left as it was.
#include "network/server/BanList.h"

#include "../support/CaptureAppFrame.h"
#include "../support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace BanListTestFile
{

std::string ReadText(const char *name)
{
  std::ifstream in(name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<uint64_t> Ids(const BanList &list) { return std::vector<uint64_t>(list.begin(), list.end()); }

TEST(BanListTest, ReadsEveryDigitRunAsOneId)
{
  struct Case
  {
    const char *text;
    std::vector<uint64_t> ids;
    int32_t skipped; // log lines of skipped runs
  };
  const Case cases[] = {
      {"", {}, 0},
      {"123, 456\r\n789", {123, 456, 789}, 0},
      {"123, 456\n123", {123, 456}, 0},
      {"-5", {5}, 0},
      {"id=0042;x7", {42, 7}, 0},
      {"0\r\n9", {9}, 1},
      {"18446744073709551615", {18446744073709551615ull}, 0},
      {"18446744073709551616 3", {3}, 1},
      {"99999999999999999999999 000 1", {1}, 2},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.text);
    CaptureAppFrame frame;
    TempFolder folder;
    std::ofstream("ban.txt", std::ios::binary) << c.text;
    BanList list;
    list.Add(77); // reading starts from an empty list
    EXPECT_TRUE(LoadBanList("ban.txt", list));
    EXPECT_EQ(Ids(list), c.ids);
    EXPECT_EQ(int32_t(frame.Logs().size()), c.skipped);
    for (const std::string &line : frame.Logs())
      EXPECT_NE(line.find("ban.txt"), std::string::npos) << line;
  }
}

TEST(BanListTest, WritesIdsWithCrLfThroughARename)
{
  CaptureAppFrame frame;
  TempFolder folder;
  BanList list;
  EXPECT_TRUE(AddBan(list, 7));
  EXPECT_TRUE(AddBan(list, 42));
  EXPECT_FALSE(AddBan(list, 7));
  EXPECT_FALSE(AddBan(list, 0));
  std::ofstream("ban.txt", std::ios::binary) << "a much longer old file that must go entirely";
  std::filesystem::create_hard_link("ban.txt", "old-link");
  ASSERT_TRUE(SaveBanList("ban.txt", list));
  EXPECT_EQ(ReadText("ban.txt"), "7\r\n42\r\n");
  // A new file took the name: the old one, still linked, is untouched.
  EXPECT_EQ(ReadText("old-link"), "a much longer old file that must go entirely");
  BanList back;
  ASSERT_TRUE(LoadBanList("ban.txt", back));
  EXPECT_EQ(Ids(back), Ids(list));

  ASSERT_TRUE(SaveBanList("ban.txt", BanList()));
  EXPECT_EQ(ReadText("ban.txt"), "");
  EXPECT_TRUE(frame.Logs().empty());
}

TEST(BanListTest, MissingOrUnwritableFilesLeaveTheListAndTheFolder)
{
  CaptureAppFrame frame;
  TempFolder folder;
  BanList list;
  list.Add(5);
  EXPECT_FALSE(LoadBanList("ban.txt", list));
  EXPECT_EQ(list.Size(), 0);
  EXPECT_TRUE(frame.Logs().empty()); // a missing file is no fault

  std::filesystem::create_directory("ban.txt");
  EXPECT_FALSE(LoadBanList("ban.txt", list));
  ASSERT_EQ(frame.Logs().size(), 1u);
  EXPECT_NE(frame.Logs()[0].find("ban.txt"), std::string::npos);

  // A folder holds the name: the write fails, is reported, and leaves nothing behind.
  frame.Clear();
  std::filesystem::create_directories("taken/ban.txt/inside");
  list.Add(9);
  EXPECT_FALSE(SaveBanList("taken\\ban.txt", list));
  ASSERT_EQ(frame.Logs().size(), 1u);
  EXPECT_NE(frame.Logs()[0].find("taken\\ban.txt"), std::string::npos) << frame.Logs()[0];
  EXPECT_TRUE(std::filesystem::is_directory("taken/ban.txt/inside"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("taken"), std::filesystem::directory_iterator()), 1);
}

} // namespace BanListTestFile
