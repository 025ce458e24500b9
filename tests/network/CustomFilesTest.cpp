// Custom files of a player: which files the list takes, the names receivers store them
// under, their CRC and size, and what a receiver's wanted-files answer sets.
#include "network/CustomFiles.h"
#include "network/NetworkComponent.h"
#include "network/NetworkHelpers.h"
#include "network/PendingIdentity.h"

#include "../support/SilentAppFrame.h"
#include "../support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{

void WriteFile(const std::string &path, const std::string &bytes)
{
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A record of a player with neither squad nor files yet (done at once), in a folder of
// its own with the session's folder "Tmp2398".
struct CustomFilesFixture
{
  SilentAppFrame frame;
  AppFrameFunctions *previous = SetAppFrameFunctions(&frame);
  TempFolder folder;
  NetworkComponent component;

  CustomFilesFixture() { SetNetworkTmpDir(2398); }
  ~CustomFilesFixture() { SetAppFrameFunctions(previous); }

  Ref<PendingIdentity> Record(const char *name, const char *face)
  {
    PlayerIdentity identity;
    identity._dpnid = 5;
    identity._name = name;
    identity._face = face;
    return new PendingIdentity(identity, nullptr, false, RefString(), component);
  }
};

std::set<std::string> Names(const PendingIdentity &record)
{
  std::set<std::string> names;
  for (const CustomFileInfo &file : record._files)
    names.insert(file._dst.Text());
  return names;
}

} // namespace

TEST(CustomFilesTest, TheListTakesOneFaceTheSoundFilesAndASafeSquadPicture)
{
  CustomFilesFixture fixture;
  WriteFile("tmp2398/players/miller/face.paa", "123456789");
  WriteFile("tmp2398/players/miller/face.jpg", "jpg");
  WriteFile("tmp2398/players/miller/sound/hello.ogg", std::string(463, 'h'));
  WriteFile("tmp2398/players/miller/sound/bye.wss", "");
  WriteFile("tmp2398/players/miller/sound/sub/deep.ogg", "deep");
  WriteFile("tmp2398/players/jones/face.jpg", "jpg");
  WriteFile("tmp2398/squads/alf/alpha.paa", "pic");
  std::filesystem::create_symlink("/etc/hostname", "tmp2398/players/miller/sound/link.ogg");

  const struct
  {
    const char *name, *face;
    const char *nick, *picture; // the squad, none when nick is null
    std::set<std::string> listed;
  } cases[] = {
      {"Miller", "Custom", nullptr, nullptr,
       {"$\\players\\Miller\\face.paa", "$\\players\\Miller\\sound\\hello.ogg", "$\\players\\Miller\\sound\\bye.wss"}},
      {"Miller", "Face22", nullptr, nullptr,
       {"$\\players\\Miller\\sound\\hello.ogg", "$\\players\\Miller\\sound\\bye.wss"}},
      {"Jones", "CUSTOM", "ALF", "alpha.paa", {"$\\squads\\ALF\\alpha.paa", "$\\players\\Jones\\face.jpg"}},
      {"Jones", "custom", "ALF", "missing.paa", {"$\\players\\Jones\\face.jpg"}},
      {"Jones", "custom", "..", "alpha.paa", {"$\\players\\Jones\\face.jpg"}},
      {"Jones", "custom", "ALF", "..\\alf\\alpha.paa", {"$\\players\\Jones\\face.jpg"}},
      {"Nobody", "custom", nullptr, nullptr, {}},
      {"", "custom", nullptr, nullptr, {}},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(std::string(c.name) + " " + c.face + " " + (c.nick ? c.nick : "-"));
    Ref<PendingIdentity> record = fixture.Record(c.name, c.face);
    if (c.nick)
    {
      record->_squad = new SquadIdentity();
      record->_squad->_nick = c.nick;
      record->_squad->_picture = c.picture;
    }
    BuildCustomFileList(*record);
    EXPECT_EQ(Names(*record), c.listed);
  }

  // Sources, CRC-32 (the MSB-first form: "123456789" gives 0xFC891918) and sizes.
  Ref<PendingIdentity> record = fixture.Record("Miller", "custom");
  for (const CustomFileInfo &file : record->_files)
  {
    std::string dst = file._dst.Text();
    if (dst == "$\\players\\Miller\\face.paa")
    {
      EXPECT_STREQ(file._src.Text(), "Tmp2398\\players\\Miller\\face.paa");
      EXPECT_EQ(uint32_t(file._crc), 0xFC891918u);
      EXPECT_EQ(file._len, 9);
    }
    else if (dst == "$\\players\\Miller\\sound\\hello.ogg")
      EXPECT_EQ(file._len, 463);
    else
      EXPECT_EQ(file._len, 0) << dst;
  }
}

TEST(CustomFilesTest, SegmentCountsUseWholeSegmentsOf462Bytes)
{
  const struct
  {
    int64_t len, segments;
  } cases[] = {{0, 0}, {1, 1}, {462, 1}, {463, 2}, {924, 2}, {925, 3}, {2147483647, 4648234}};
  for (const auto &c : cases)
    EXPECT_EQ(CustomFileSegmentCount(c.len), c.segments) << c.len;
}

TEST(CustomFilesTest, AWantedListKeepsValidIndicesOnceAndAnEmptyOneFinishesTheReceiver)
{
  CustomFilesFixture fixture;
  const struct
  {
    const char *what;
    int32_t wanting;
    std::vector<int32_t> indices;
    int32_t state;
    std::vector<int32_t> wanted;
    int32_t total, sent;
  } cases[] = {
      {"in order asked", 6, {2, 1}, CustomFileReceiver::Sending, {2, 1}, 3, 0},
      {"repeated and bad indices dropped", 6, {2, -1, 1, 3, 2, 1000000}, CustomFileReceiver::Sending, {2, 1}, 3, 0},
      {"an empty file counts no segment", 6, {0}, CustomFileReceiver::Sending, {0}, 0, 0},
      {"empty list", 6, {}, CustomFileReceiver::Finished, {}, 200, 200},
      {"only bad indices", 6, {3, -5}, CustomFileReceiver::Finished, {}, 200, 200},
      {"no receiver for the player", 9, {1}, CustomFileReceiver::Waiting, {}, 200, 0},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.what);
    Ref<PendingIdentity> record = fixture.Record("Miller", "");
    for (int32_t len : {0, 462, 463})
      record->_files.Append()._len = len;
    record->_receivers.Append()._player = 6;
    AutoArray<int32_t> indices;
    for (int32_t index : c.indices)
      indices.Add(index);
    SetFilesWanted(*record, c.wanting, indices);
    const CustomFileReceiver &receiver = record->_receivers[0];
    EXPECT_EQ(receiver._state, c.state);
    EXPECT_EQ(std::vector<int32_t>(receiver._wanted.begin(), receiver._wanted.end()), c.wanted);
    EXPECT_EQ(receiver._totalSegments, c.total);
    EXPECT_EQ(receiver._sentSegments, c.sent);
    EXPECT_EQ(receiver._currentFile, 0);
    EXPECT_EQ(receiver._currentSegment, 0);
  }

  // A second answer does not restart a receiver that is sending (or reopen a finished one).
  Ref<PendingIdentity> record = fixture.Record("Miller", "");
  for (int32_t len : {462, 463})
    record->_files.Append()._len = len;
  record->_receivers.Append()._player = 6;
  AutoArray<int32_t> first, second;
  first.Add(1);
  second.Add(0);
  SetFilesWanted(*record, 6, first);
  record->_receivers[0]._sentSegments = 1;
  record->_receivers[0]._currentSegment = 1;
  SetFilesWanted(*record, 6, second);
  EXPECT_EQ(record->_receivers[0]._wanted[0], 1);
  EXPECT_EQ(record->_receivers[0]._sentSegments, 1);
  EXPECT_EQ(record->_receivers[0]._currentSegment, 1);
}

TEST(CustomFilesTest, ReceiversResolveDollarNamesUnderTheWorkingFolder)
{
  const struct
  {
    const char *name, *resolved;
  } cases[] = {{"$\\players\\A\\face.paa", "players\\A\\face.paa"}, {"#\\x", "#\\x"}, {"plain", "plain"}, {"$", ""}};
  for (const auto &c : cases)
    EXPECT_STREQ(ResolveCustomFilePath(RefString(c.name)).Text(), c.resolved) << c.name;
}
