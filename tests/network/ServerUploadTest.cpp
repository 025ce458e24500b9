// Uploads into the uploader's own folder, and file segments relayed between players: the
// name check by table, hostile uploads kicked, and every receiver writing only below its
// folder.
#include "core/UnixPath.h"
#include "network/NetworkHelpers.h"
#include "network/NetworkLimits.h"
#include "network/server/UploadPath.h"

#include "../support/CaptureAppFrame.h"
#include "../support/NetworkServerHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// The segments of size bytes of a file sent under path.
std::vector<TransferFileMessage> ServerUploadTestCut(size_t size, const char *path)
{
  static int serial = 0;
  std::string source = "upload" + std::to_string(++serial) + ".bin";
  std::vector<char> bytes(size);
  for (size_t i = 0; i < size; i++)
    bytes[i] = char(i * 13 + 1);
  std::ofstream(source, std::ios::binary).write(bytes.data(), std::streamsize(size));
  NetworkComponent cutter;
  AutoArray<TransferFileMessage> segments;
  cutter.PrepareFileSegments(segments, path, source.c_str());
  std::filesystem::remove(source);
  return std::vector<TransferFileMessage>(segments.begin(), segments.end());
}

// The data message of a segment as a given type.
Ref<NetworkMessage> ServerUploadTestData(const TransferFileMessage &segment, int32_t type)
{
  Ref<NetworkMessage> data = CreateNetworkMessage(type);
  NetworkMessageContext context;
  context._message = data.GetRef();
  context._sending = true;
  TransferFileMessage copy = segment;
  EXPECT_EQ(copy.TransferMsg(context), 0);
  return data;
}

// Every file below the working folder, as relative paths.
std::vector<std::string> ServerUploadTestFiles()
{
  std::vector<std::string> files;
  for (const auto &entry : std::filesystem::recursive_directory_iterator("."))
    if (!entry.is_directory())
      files.push_back(std::filesystem::relative(entry.path(), ".").string());
  return files;
}

} // namespace

TEST(ServerUploadTest, UploadNamesMustLieInTheUploadersOwnFolder)
{
  struct Case
  {
    std::string name;
    const char *relative; // null: refused
  };
  const Case cases[] = {
      {"#\\players\\Miller\\face.paa", "face.paa"},
      {"#\\PLAYERS\\miller\\sound\\hello.wss", "sound\\hello.wss"},
      {"$\\Tmp2302\\players\\Miller\\face.jpg", "face.jpg"},
      {"Tmp2302\\players\\Miller\\face.paa", "face.paa"},
      {"#\\players\\Miller\\..\\Other\\face.paa", nullptr},
      {"#\\players\\Miller\\sound\\..\\..\\..\\..\\server.cfg", nullptr},
      {"#\\players\\Other\\face.paa", nullptr},
      {"#\\players\\MillerX\\face.paa", nullptr},
      {"#\\players\\Miller", nullptr},
      {"#\\players\\Miller\\", nullptr},
      {"#\\players\\Miller/../x.paa", nullptr},
      {"#\\players\\Miller\\c:x.paa", nullptr},
      {"#\\players\\Miller\\a\x01.paa", nullptr},
      {"#\\players\\Miller\\\\a.paa", nullptr},
      {"#\\players\\Miller\\.\\a.paa", nullptr},
      {std::string("#\\players\\Miller\\a\0b.paa", 24), nullptr},
      {"#\\players\\Miller\\" + std::string(3000, 'a'), nullptr},
      {"\\Tmp2302\\players\\Miller\\a.paa", nullptr},
      {"/tmp/Tmp2302/players/Miller/a.paa", nullptr},
      {"#players\\Miller\\a.paa", nullptr},
      {"$", nullptr},
      {"$x", nullptr},
      {"", nullptr},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    RefString relative("stale");
    bool accepted = ResolveUploadPath(c.name.data(), c.name.size(), "Tmp2302", "Miller", relative);
    EXPECT_EQ(accepted, c.relative != nullptr);
    EXPECT_STREQ(relative.Text(), c.relative ? c.relative : "");
  }
  // Without a folder name nothing is in the uploader's folder.
  RefString relative;
  EXPECT_FALSE(ResolveUploadPath("#\\players\\\\a.paa", 16, "Tmp2302", "", relative));
}

TEST(ServerUploadTest, UploadsAreStoredInTheUploadersFolderAndHostileOnesKick)
{
  NetworkServerHarness harness;
  ASSERT_TRUE(harness.Ready());
  CaptureAppFrame capture;
  HarnessServer &server = harness.Server();
  harness.AddRemotePlayer(5, "Miller", 2, 100000);

  // In any order, through the transport: the file appears in the player's folder.
  std::vector<TransferFileMessage> face = ServerUploadTestCut(1000, "#\\players\\Miller\\face.paa");
  ASSERT_EQ(face.size(), 3u);
  for (size_t i = face.size(); i-- > 0;)
    harness.SendFromRemote(5, *ServerUploadTestData(face[i], NMTTransferFileToServer), NMTTransferFileToServer);
  harness.Frame();
  ASSERT_TRUE(std::filesystem::exists("tmp2302/players/miller/face.paa")) << testing::PrintToString(capture.Logs());
  EXPECT_EQ(std::filesystem::file_size("tmp2302/players/miller/face.paa"), 1000u);
  // A file of exactly the largest size is taken.
  int32_t limit = GetNetworkLimits()._maxCustomFileSize;
  int32_t last = 0;
  for (const TransferFileMessage &segment : ServerUploadTestCut(size_t(limit), "#\\players\\Miller\\sound\\big.wss"))
    last = server.ReceiveUpload(5, segment);
  EXPECT_EQ(last, 1);
  EXPECT_TRUE(harness.Transport()._kicks.empty());
  EXPECT_TRUE(server.GetReceivedFilesFolder(5) == "Tmp2302\\players\\Miller");

  // Each hostile upload kicks its sender and writes nothing.
  std::vector<std::string> before = ServerUploadTestFiles();
  TransferFileMessage good = face[0];
  struct Case
  {
    const char *name;
    std::string path;
    int32_t totSize, totSegments, curSegment, offset;
  };
  const Case cases[] = {
      {"one byte too large", "#\\players\\Miller\\big.paa", limit + 1, (limit + 1 + 461) / 462, 0, 0},
      {"parent", "#\\players\\Miller\\..\\..\\..\\evil.paa", 1000, 3, 0, 0},
      {"another player", "#\\players\\Other\\face.paa", 1000, 3, 0, 0},
      {"slash", "#\\players\\Miller/../../evil.paa", 1000, 3, 0, 0},
      {"colon", "#\\players\\Miller\\c:evil.paa", 1000, 3, 0, 0},
      {"absolute", "/etc/evil.paa", 1000, 3, 0, 0},
      {"control byte", "#\\players\\Miller\\\x1b.paa", 1000, 3, 0, 0},
      {"oversize name", "#\\players\\Miller\\" + std::string(4000, 'e'), 1000, 3, 0, 0},
      {"count too small", "#\\players\\Miller\\count.paa", 1000, 1, 0, 0},
      {"count too large", "#\\players\\Miller\\count.paa", 1000, 4, 0, 0},
      {"segment past the count", "#\\players\\Miller\\count.paa", 1000, 3, 3, 1386},
      {"offset off its place", "#\\players\\Miller\\place.paa", 1000, 3, 1, 500},
      {"no size", "#\\players\\Miller\\empty.paa", 0, 0, 0, 0},
  };
  int32_t player = 10;
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    harness.AddRemotePlayer(player, "Miller", 2, 100000);
    harness.Transport()._kicks.clear();
    capture.Clear();
    TransferFileMessage segment = good;
    segment._path = RefString::FromChars(c.path.data(), int32_t(c.path.size()));
    segment._totSize = c.totSize;
    segment._totSegments = c.totSegments;
    segment._curSegment = c.curSegment;
    segment._offset = c.offset;
    EXPECT_EQ(server.ReceiveUpload(player, segment), -1);
    EXPECT_EQ(harness.Transport()._kicks, (std::vector<std::pair<int32_t, int32_t>>{{player, 0}}));
    EXPECT_FALSE(capture.Logs().empty());
    // Whatever the kicked player still sends is dropped without another kick.
    EXPECT_EQ(server.ReceiveUpload(player, face[0]), -1);
    EXPECT_EQ(harness.Transport()._kicks.size(), 1u);
    player++;
  }
  EXPECT_EQ(ServerUploadTestFiles(), before);
}

TEST(ServerUploadTest, OnlyTheServersOwnClientHasFilesRelayedAndReceiversStayInTheirFolder)
{
  NetworkServerHarness harness;
  ASSERT_TRUE(harness.Ready());
  CaptureAppFrame capture;
  HarnessServer &server = harness.Server();
  harness.AddRemotePlayer(5, "Miller", ClientStateMissionReceived, 100000);
  harness.AddRemotePlayer(6, "Jones", ClientStateRoleAssigned, 100000);
  harness.AddRemotePlayer(7, "Baker", ClientStateMissionReceived + 2, 100000);
  ClearQueues(server);

  std::vector<TransferFileMessage> face = ServerUploadTestCut(100, "$\\players\\Miller\\face.paa");
  for (int32_t type : {NMTTransferFile, NMTTransferMissionFile})
  {
    SCOPED_TRACE(type);
    Ref<NetworkMessage> data = ServerUploadTestData(face[0], type);
    // From a remote player: written on nobody's machine.
    capture.Clear();
    server.OnMessage(5, data.GetRef(), type);
    EXPECT_EQ(capture.Logs().size(), 1u);
    for (int32_t player : {2, 5, 6, 7})
      EXPECT_EQ(CountQueued(server, player, type), 0) << player;
    // From the server's own client: to every other player that has the mission, unchanged.
    server.OnMessage(PlayerLocalClientId, data.GetRef(), type);
    EXPECT_EQ(CountQueued(server, 5, type), 1);
    EXPECT_EQ(CountQueued(server, 6, type), 0);
    EXPECT_EQ(CountQueued(server, 7, type), 1);
    EXPECT_EQ(CountQueued(server, PlayerLocalClientId, type), 0);
    EXPECT_EQ(server.GuaranteedQueue(7)[0].message.GetRef(), data.GetRef());
    ClearQueues(server);
  }

  // A client (here the server's own) keeps what it receives below its folder for the sender
  // and refuses names that would leave it.
  NetworkClient &client = *harness.Client();
  std::vector<std::string> before = ServerUploadTestFiles();
  for (const char *path : {"..\\..\\evil.paa", "\\evil.paa", "c:\\evil.paa", "a/../../evil.paa", "a\\\x02.paa"})
  {
    SCOPED_TRACE(path);
    TransferFileMessage hostile = ServerUploadTestCut(10, "x.paa")[0];
    hostile._path = path;
    capture.Clear();
    EXPECT_EQ(client.ReceiveFileSegment(PlayerServerId, hostile), -1);
    EXPECT_EQ(client.ReceiveMissionFileSegment(PlayerServerId, hostile, "everon"), -1);
    EXPECT_EQ(capture.Logs().size(), 2u);
  }
  EXPECT_EQ(ServerUploadTestFiles(), before);
  for (const TransferFileMessage &segment : face)
    client.ReceiveFileSegment(PlayerServerId, segment);
  UnixPath stored(client.GetReceivedFilePath(PlayerServerId, face[0]._path.Text()).Text());
  EXPECT_EQ(std::string(stored.Text()).rfind("tmp/players/", 0), 0u) << stored.Text();
  EXPECT_EQ(std::filesystem::file_size(stored.Text()), 100u);
}
