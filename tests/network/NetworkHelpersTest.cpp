#include "app/CommandLine.h"
#include "network/NetworkComponent.h"
#include "network/NetworkHelpers.h"
#include "network/NetworkManager.h"
#include "network/VoteTable.h"
#include "network/formats/SignatureMessages.h"
#include "network/transport/NetTranspSessionEnum.h"

#include "../support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

TEST(NetworkHelpersTest, FileSizeLooksUpTheDiskFormOfThePath)
{
  TempFolder folder;
  std::filesystem::create_directories("sub");
  std::ofstream("sub/data.bin", std::ios::binary) << std::string(1234, 'x');
  std::ofstream("empty.bin", std::ios::binary);
  struct
  {
    const char *path;
    int32_t size;
  } cases[] = {{"sub\\DATA.bin", 1234}, {"sub/data.bin", 1234}, {"empty.bin", 0}, {"missing.bin", INT32_MAX},
               {"", INT32_MAX}};
  for (const auto &c : cases)
    EXPECT_EQ(GetFileSize(RefString(c.path)), c.size) << c.path;
  // Longer than any fixed buffer: looked up whole, not cut to another name.
  EXPECT_EQ(GetFileSize(RefString(("sub/" + std::string(3000, 'a')).c_str())), INT32_MAX);
}

TEST(NetworkHelpersTest, VoteLookupsCompareLengthsThenBytes)
{
  VoteTable table;
  const uint8_t a[] = {1, 2, 3, 4}, b[] = {1, 2, 4};
  EXPECT_EQ(table.FindIndex(a, 3), -1);
  EXPECT_EQ(table.Find(a, 3), nullptr);
  table.Add(a, 3);
  table.Add(b, 3);
  table.Add(a, 4);
  EXPECT_EQ(table.FindIndex(a, 3), 0);
  EXPECT_EQ(table.FindIndex(b, 3), 1);
  EXPECT_EQ(table.FindIndex(a, 4), 2);
  EXPECT_EQ(table.FindIndex(a, 2), -1);
  EXPECT_EQ(table.Find(b, 3), table.Find(b, 3));
  EXPECT_TRUE(table.Find(b, 3)->HasSubject(b, 3));
  VoteChoice choice;
  EXPECT_TRUE(choice.HasValue(nullptr, 0));
  choice._value.Add(7);
  const uint8_t seven[] = {7, 0};
  EXPECT_TRUE(choice.HasValue(seven, 1));
  EXPECT_FALSE(choice.HasValue(seven, 2));
}

TEST(NetworkHelpersTest, RoleLookupFindsThePlayersFirstRole)
{
  NetworkComponent component;
  EXPECT_EQ(component.FindPlayerRole(5), nullptr); // no roles
  for (int32_t player : {1, 5, 7, 5})
  {
    PlayerRole &role = component.GetPlayerRoles().Append();
    role._player = player;
    role._unit = component.GetPlayerRoles().Size() - 1;
  }
  ASSERT_NE(component.FindPlayerRole(5), nullptr);
  EXPECT_EQ(component.FindPlayerRole(5)->_unit, 1);
  EXPECT_EQ(component.FindPlayerRole(7)->_unit, 2);
  EXPECT_EQ(component.FindPlayerRole(2), nullptr);
}

TEST(NetworkHelpersTest, SessionVersionFlags)
{
  struct
  {
    int32_t current, required;
    bool old, young;
  } cases[] = {{109, 110, true, false}, {110, 111, false, true}, {110, 110, false, false}, {50, 200, true, true}};
  for (const auto &c : cases)
  {
    SessionInfo info;
    info._actualVersion = c.current;
    info._requiredVersion = c.required;
    info.CheckVersion();
    EXPECT_EQ(info._versionTooOld, c.old) << c.current;
    EXPECT_EQ(info._versionTooNew, c.young) << c.required;
  }
}

TEST(NetworkHelpersTest, SignatureAnswerNamesTheFileAfterTheHash)
{
  struct
  {
    int32_t version;
    std::string data;
    const char *name;
  } cases[] = {
      {1, std::string(20, 'h'), ""},
      {1, std::string(20, 'h') + "a", "a"},
      {1, std::string(20, 'h') + "addons\\x.pbo", "addons\\x.pbo"},
      {1, std::string(20, 'h') + std::string("ab\0cd", 5), "ab"},
      {1, std::string(20, 'h') + std::string("\0cd", 3), ""},
      {2, std::string(40, 'h') + "b", "b"},
      {2, std::string(30, 'h') + "b", ""},
      {3, std::string(40, 'h') + "b", ""},
  };
  for (const auto &c : cases)
  {
    FileSignatureAnswerMessage answer;
    answer._version = c.version;
    for (char ch : c.data)
      answer._dataToHash.Add(uint8_t(ch));
    EXPECT_STREQ(answer.GetDataFileName().Text(), c.name) << c.version << " " << c.data.size();
  }
}

TEST(NetworkHelpersTest, FoldersAndLocalPlayerName)
{
  EXPECT_STREQ(GetClientTmpFolder().Text(), "tmp");
  SetNetworkTmpDir(2302);
  EXPECT_STREQ(GetNetworkTmpDir().Text(), "Tmp2302");
  // No client component: the "name=" option, also when empty.
  for (const char *name : {"Alice", ""})
  {
    SetPlayerName(RefString(name));
    EXPECT_STREQ(GetLocalPlayerName().Text(), name);
  }
  ResetOptions();
}
