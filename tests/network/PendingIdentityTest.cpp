// Joining players on the server of the harness: the login becomes a pending record, the
// squad page comes from a local HTTP server on a worker while frames go on, the custom
// files go to the other players at the pace of their connections, and the record is
// accepted when all is done.
#include "network/CustomFiles.h"
#include "network/DownloadContexts.h"
#include "network/NetworkHelpers.h"
#include "network/NetworkLimits.h"
#include "network/PendingIdentity.h"
#include "network/formats/SessionMessages.h"

#include "../support/LocalHttpServer.h"
#include "../support/NetworkServerHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace
{

void WriteTestFile(const std::string &path, const std::string &bytes)
{
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The session's folder on disk (lower case, as paths are converted).
std::string SessionFolder()
{
  std::string folder = GetNetworkTmpDir().Text();
  for (char &c : folder)
    c = char(std::tolower(static_cast<unsigned char>(c)));
  return folder;
}

NetworkMessageLogin Login(const char *id, const char *name, const char *face = "", const char *squad = "")
{
  NetworkMessageLogin login;
  login._dpnid = 77; // whatever the message says, the channel names the sender
  login._id = id;
  login._name = name;
  login._face = face;
  login._squad = squad;
  login._pitch = 1;
  return login;
}

// Hands message straight to the server's handler, as a frame's receiving would, without
// the frame's sending that empties the queues.
void Deliver(NetworkServerHarness &harness, int32_t from, const NetworkMessage &message, int32_t type)
{
  Ref<NetworkMessage> copy = CreateNetworkMessage(type);
  harness.Server().CopyMessage(*copy, message, *harness.Server().GetFormat(type));
  harness.Server().OnMessage(from, copy.GetRef(), type);
}

PlayerIdentity Identity(int32_t dpnid, const char *name)
{
  PlayerIdentity identity;
  identity._dpnid = dpnid;
  identity._name = name;
  return identity;
}

// Frames until the server has accepted player or the time runs out; the longest frame.
double FramesUntilAccepted(NetworkServerHarness &harness, int32_t player, int timeoutMs)
{
  double longest = 0;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!harness.Server().FindIdentity(player) && std::chrono::steady_clock::now() < end)
  {
    auto start = std::chrono::steady_clock::now();
    harness.Frame();
    longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return longest;
}

// Restores the download limits and the network limits a test changes.
struct LimitsGuard
{
  SquadDownloadLimits squad = GetSquadDownloadLimits();
  NetworkLimits network = GetNetworkLimits();
  ~LimitsGuard()
  {
    GetSquadDownloadLimits() = squad;
    GetNetworkLimits() = network;
  }
};

} // namespace

TEST(PendingIdentityTest, ALoginWithoutSquadOrFilesIsAcceptedAtTheFirstStep)
{
  NetworkServerHarness harness(32, 2321);
  ASSERT_TRUE(harness.Ready());
  harness.AddRemotePlayer(5, "Miller", 2, 10000);
  NetworkMessageLogin login = Login("1234abc", "Claimed name");
  harness.SendFromRemote(5, login, NMTLogin);
  harness.Frame();
  const PlayerIdentity *identity = harness.Server().FindIdentity(5);
  ASSERT_NE(identity, nullptr);
  EXPECT_EQ(harness.Server().GetPendingIdentityCount(), 0);
  EXPECT_EQ(identity->_numericId, 1234u);
  EXPECT_STREQ(identity->_name.Text(), "Miller") << "the name comes from the player's record";
  EXPECT_EQ(identity->_clientState, 2);
  EXPECT_EQ(identity->_minPing, 10);
  EXPECT_EQ(identity->_maxBandwidth, 33);
  EXPECT_GT(identity->_playerid, 0);
  EXPECT_EQ(identity->_squad, nullptr);
  EXPECT_EQ(harness.Server().FindIdentity(77), nullptr);

  // A second login of the same player, and one of a player the server does not know, change
  // nothing.
  harness.SendFromRemote(5, login, NMTLogin);
  harness.SendFromRemote(9, login, NMTLogin);
  harness.Frame();
  EXPECT_EQ(harness.Server().GetIdentities().Size(), 1);
  EXPECT_EQ(harness.Server().GetPendingIdentityCount(), 0);

  // A banned player is not taken in.
  harness.Server().Ban(5);
  harness.Server().RemovePlayer(5);
  harness.AddRemotePlayer(6, "Again", 2, 10000);
  harness.SendFromRemote(6, login, NMTLogin);
  harness.Frame();
  EXPECT_EQ(harness.Server().FindIdentity(6), nullptr);
  EXPECT_EQ(harness.Server().GetPendingIdentityCount(), 0);
}

// Accepting a player introduces the players to each other: the newcomer gets the others'
// logins and the names whose files to drop, each other player the newcomer's login.
TEST(PendingIdentityTest, AcceptingExchangesLoginsWithThePlayersAlreadyIn)
{
  NetworkServerHarness harness(32, 2322);
  ASSERT_TRUE(harness.Ready());
  harness.AddRemotePlayer(5, "First", 2, 10000);
  harness.AddRemotePlayer(6, "Second", 2, 10000);
  harness.Server().FinishLogin(Identity(5, "First"), nullptr);
  ClearQueues(harness.Server());
  harness.Server().FinishLogin(Identity(6, "Second"), nullptr);
  EXPECT_EQ(CountQueued(harness.Server(), 6, NMTDeleteCustomFiles), 1);
  // The newcomer gets the identity of the player already in and its own.
  EXPECT_EQ(CountQueued(harness.Server(), 6, NMTLogin), 2);
  EXPECT_EQ(CountQueued(harness.Server(), 5, NMTLogin), 1);
  EXPECT_EQ(harness.Server().FindIdentity(6)->_playerid, harness.Server().FindIdentity(5)->_playerid + 1);
}

// The page comes slowly: every frame goes on at once and the record waits; then the player
// is accepted as a member of the squad, which is announced to the players already in.
TEST(PendingIdentityTest, ASlowSquadPageKeepsTheRecordPendingWithoutHoldingAFrame)
{
  LimitsGuard guard;
  NetworkServerHarness harness(32, 2323);
  ASSERT_TRUE(harness.Ready());
  LocalHttpServer web;
  LocalHttpServer::Page page;
  page.body = "<squad nick=\"ALF\"><name>Alpha</name><member id=\"1234\" nick=\"Miller\"/></squad>";
  page.pauseMs = 400;
  web.Add("/alpha/squad.xml", page);
  harness.AddRemotePlayer(5, "Miller", 2, 10000);
  harness.AddRemotePlayer(6, "Other", 2, 10000);
  harness.Server().FinishLogin(Identity(6, "Other"), nullptr);
  ClearQueues(harness.Server());

  NetworkMessageLogin login = Login("1234", "Miller", "", web.Url("/alpha/squad.xml").c_str());
  Deliver(harness, 5, login, NMTLogin);
  ASSERT_EQ(harness.Server().GetPendingIdentityCount(), 1);
  EXPECT_EQ(harness.Server().GetPendingIdentity(0)->_state, PendingIdentity::StateSquadPage);
  int pendingFrames = 0;
  auto start = std::chrono::steady_clock::now();
  while (!harness.Server().FindIdentity(5) && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
  {
    auto frame = std::chrono::steady_clock::now();
    harness.Server().ProcessPendingIdentities();
    EXPECT_LT(std::chrono::steady_clock::now() - frame, std::chrono::milliseconds(200));
    pendingFrames += harness.Server().FindIdentity(5) ? 0 : 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const PlayerIdentity *identity = harness.Server().FindIdentity(5);
  ASSERT_NE(identity, nullptr);
  EXPECT_GT(pendingFrames, 5);
  ASSERT_NE(identity->_squad, nullptr);
  EXPECT_STREQ(identity->_squad->_nick.Text(), "ALF");
  EXPECT_STREQ(identity->_squad->_name.Text(), "Alpha");
  EXPECT_STREQ(identity->GetNameWithSquad().Text(), "Miller [ALF]");
  ASSERT_EQ(harness.Server().GetSquads().Size(), 1);
  EXPECT_EQ(harness.Server().FindSquad(RefString(web.Url("/alpha/squad.xml").c_str())), identity->_squad.GetRef());
  EXPECT_EQ(CountQueued(harness.Server(), 6, NMTSquad), 1) << "the new squad is announced";
  EXPECT_EQ(CountQueued(harness.Server(), 5, NMTSquad), 1) << "the newcomer learns the squads";
}

// Pages the server must not use end without a squad, each within the download's bounds,
// and no frame waits for them.
TEST(PendingIdentityTest, UnusablePagesEndWithoutSquadAndWithoutBlockingAFrame)
{
  LimitsGuard guard;
  GetSquadDownloadLimits()._deadlineMs = 300;
  GetSquadDownloadLimits()._pageBytes = 200;
  NetworkServerHarness harness(32, 2324);
  ASSERT_TRUE(harness.Ready());
  LocalHttpServer web;
  const std::string member = "<member id=\"1234\" nick=\"Miller\"/>";
  web.Add("/big.xml", "<squad nick=\"ALF\">" + std::string(300, ' ') + member + "</squad>");
  web.Add("/other.xml", "<squad nick=\"ALF\"><member id=\"1234\" nick=\"Someone\"/></squad>");
  web.Add("/broken.xml", "<squad nick=\"ALF\"><member id=\"1234\" nick=\"Miller\"><<<");
  LocalHttpServer::Page silent;
  silent.neverAnswer = true;
  web.Add("/silent.xml", silent);
  LocalHttpServer::Page slowDrip;
  slowDrip.pauseMs = 2000;
  web.Add("/slow.xml", slowDrip);
  web.Add("/good.xml", "<squad nick=\"ALF\">" + member + "</squad>");
  const std::string noScheme = web.Url("/good.xml").substr(7);
  const std::string cases[] = {web.Url("/big.xml"),  web.Url("/other.xml"), web.Url("/broken.xml"),
                               web.Url("/silent.xml"), web.Url("/slow.xml"), web.Url("/missing.xml"),
                               noScheme,              "ftp://127.0.0.1/good.xml"};
  int32_t player = 10;
  for (const std::string &url : cases)
  {
    SCOPED_TRACE(url);
    harness.AddRemotePlayer(player, "Miller", 2, 10000);
    NetworkMessageLogin login = Login("1234", "Miller", "", url.c_str());
    harness.SendFromRemote(player, login, NMTLogin);
    double longest = FramesUntilAccepted(harness, player, 3000);
    const PlayerIdentity *identity = harness.Server().FindIdentity(player);
    ASSERT_NE(identity, nullptr);
    EXPECT_EQ(identity->_squad, nullptr);
    EXPECT_TRUE(identity->_squadURL.IsEmpty());
    EXPECT_LT(longest, 200.0);
    player++;
  }
  EXPECT_EQ(harness.Server().GetSquads().Size(), 0);
}

// A player who leaves while the page is fetched takes the record with it at once; the
// worker ends by its deadline and the server joins it when it goes.
TEST(PendingIdentityTest, ARecordDestroyedDuringItsDownloadDoesNotWaitForIt)
{
  LimitsGuard guard;
  GetSquadDownloadLimits()._deadlineMs = 500;
  LocalHttpServer web;
  LocalHttpServer::Page silent;
  silent.neverAnswer = true;
  web.Add("/silent.xml", silent);
  {
    NetworkServerHarness harness(32, 2325);
    ASSERT_TRUE(harness.Ready());
    harness.AddRemotePlayer(5, "Miller", 2, 10000);
    NetworkMessageLogin login = Login("1234", "Miller", "", web.Url("/silent.xml").c_str());
    harness.SendFromRemote(5, login, NMTLogin);
    harness.Frame();
    ASSERT_EQ(harness.Server().GetPendingIdentityCount(), 1);
    auto start = std::chrono::steady_clock::now();
    harness.Server().RemovePlayer(5);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_EQ(harness.Server().GetPendingIdentityCount(), 0);
    EXPECT_EQ(GetAbandonedDownloadCount(), 1);
  }
  EXPECT_EQ(GetAbandonedDownloadCount(), 0) << "the server's end joins the worker";
}

// A new squad's picture is fetched into the session's folder, capped at "MaxCustomFileSize",
// and offered as one of the player's custom files.
TEST(PendingIdentityTest, ANewSquadsPictureIsFetchedWithinItsCap)
{
  LimitsGuard guard;
  GetNetworkLimits()._maxCustomFileSize = 100;
  NetworkServerHarness harness(32, 2326);
  ASSERT_TRUE(harness.Ready());
  LocalHttpServer web;
  web.Add("/a/squad.xml",
          "<squad nick=\"ALF\"><picture>alf.paa</picture><member id=\"1234\" nick=\"Miller\"/></squad>");
  web.Add("/a/alf.paa", std::string(100, 'p'));
  web.Add("/b/squad.xml",
          "<squad nick=\"BRV\"><picture>brv.paa</picture><member id=\"1234\" nick=\"Miller\"/></squad>");
  web.Add("/b/brv.paa", std::string(101, 'p'));
  const struct
  {
    const char *page, *file;
    bool fetched;
  } cases[] = {{"/a/squad.xml", "/squads/alf/alf.paa", true}, {"/b/squad.xml", "/squads/brv/brv.paa", false}};
  int32_t player = 5;
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.page);
    harness.AddRemotePlayer(player, "Miller", 2, 10000);
    NetworkMessageLogin login = Login("1234", "Miller", "", web.Url(c.page).c_str());
    harness.SendFromRemote(player, login, NMTLogin);
    harness.Frame();
    ASSERT_EQ(harness.Server().GetPendingIdentityCount(), 1);
    PendingIdentity *record = harness.Server().GetPendingIdentity(0);
    FramesUntilAccepted(harness, player, 5000);
    ASSERT_NE(harness.Server().FindIdentity(player), nullptr);
    EXPECT_NE(harness.Server().FindIdentity(player)->_squad, nullptr);
    EXPECT_EQ(std::filesystem::exists(SessionFolder() + c.file), c.fetched);
    (void)record;
    player++;
  }
}

// The in-process client takes copies of a newcomer's files at once; with nobody else to
// offer them to the record is done at its first step.
TEST(PendingIdentityTest, TheInProcessClientGetsCopiesInsteadOfTransfers)
{
  NetworkServerHarness harness(32, 2327);
  ASSERT_TRUE(harness.Ready());
  harness.Server().StoreClientState(PlayerLocalClientId, 2);
  harness.Server().FinishLogin(Identity(PlayerLocalClientId, "Host"), nullptr);
  WriteTestFile(SessionFolder() + "/players/miller/face.paa", "face bytes");
  WriteTestFile(SessionFolder() + "/players/miller/sound/hi.ogg", "hi");
  harness.AddRemotePlayer(5, "Miller", 2, 10000);
  NetworkMessageLogin login = Login("1234", "Miller", "custom");
  harness.SendFromRemote(5, login, NMTLogin);
  harness.Frame();
  EXPECT_NE(harness.Server().FindIdentity(5), nullptr);
  EXPECT_EQ(harness.Server().GetPendingIdentityCount(), 0);
  std::ifstream face("players/miller/face.paa");
  std::string bytes;
  std::getline(face, bytes);
  EXPECT_EQ(bytes, "face bytes");
  EXPECT_TRUE(std::filesystem::exists("players/miller/sound/hi.ogg"));
}

namespace
{

// A session with one player in (6, "Viewer") and a newcomer (5, "Miller") whose face of
// faceBytes bytes waits to be sent, offered to 6 and wanted by it.
struct PacingFixture
{
  LimitsGuard guard;
  NetworkServerHarness harness;
  PacingFixture(int32_t port, size_t faceBytes, int32_t bandwidthBytes, float frameMs) : harness(32, port)
  {
    GetNetworkLimits()._minBandwidth = 256000;
    GetNetworkLimits()._maxBandwidth = 8 * bandwidthBytes;
    harness.SetFrameMs(frameMs);
    harness.AddRemotePlayer(5, "Miller", 2, 100000);
    harness.AddRemotePlayer(6, "Viewer", 2, 100000);
    harness.Server().FinishLogin(Identity(6, "Viewer"), nullptr);
    WriteTestFile(SessionFolder() + "/players/miller/face.paa", std::string(faceBytes, 'f'));
    ClearQueues(harness.Server());
    NetworkMessageLogin login = Login("1234", "Miller", "custom");
    Deliver(harness, 5, login, NMTLogin);
    EXPECT_EQ(CountQueued(harness.Server(), 6, NMTCustomFileList), 1);
    NetworkMessageCustomFilesWanted wanted;
    wanted._player = 5;
    wanted._filesWanted.Add(0);
    Deliver(harness, 6, wanted, NMTCustomFilesWanted);
    ClearQueues(harness.Server());
  }
  PendingIdentity *Record() { return harness.Server().FindPendingIdentity(5); }
  // One step of the queue at tick ms; the segments queued for 6.
  int32_t StepAt(uint32_t ms)
  {
    harness.Server()._tickMs = ms;
    harness.Server().ProcessPendingIdentities();
    int32_t segments = CountQueued(harness.Server(), 6, NMTTransferFile);
    harness.Server().GuaranteedQueue(6).Clear();
    return segments;
  }
};

} // namespace

// The share of a frame: rate 0.75 x 10000 B/s before the game loads. A 20 ms frame carries
// 150 bytes, under one segment's 512: one segment, then 512000 / 7500 = 68 ms. 200 ms carry
// 1500 bytes: 3 segments, then 205 ms. A rate of 75 B/s waits the 1000 ms cap.
TEST(PendingIdentityTest, SegmentsGoAtThePaceOfTheReceiversShare)
{
  const struct
  {
    int32_t bandwidth;
    float frameMs;
    int32_t perStep, delay;
  } cases[] = {{10000, 20, 1, 68}, {10000, 200, 3, 205}, {100, 20, 1, 1000}};
  int32_t port = 2330;
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.frameMs);
    PacingFixture fixture(port++, 462 * 10, c.bandwidth, c.frameMs);
    PendingIdentity *record = fixture.Record();
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->_receivers[0]._state, CustomFileReceiver::Sending);
    EXPECT_EQ(record->_receivers[0]._totalSegments, 10);
    uint32_t start = record->_receivers[0]._nextTime;
    EXPECT_EQ(fixture.StepAt(start + 1), c.perStep);
    EXPECT_EQ(record->_receivers[0]._nextTime, start + uint32_t(c.delay));
    EXPECT_EQ(fixture.StepAt(start + uint32_t(c.delay)), 0) << "not before its time";
    EXPECT_EQ(fixture.StepAt(start + 1 + uint32_t(c.delay)), c.perStep);
    // The owner hears how far the upload is: 8 bytes, total then sent, little-endian.
    {
      NetworkServer &server = fixture.harness.Server();
      ASSERT_GE(CountQueued(server, 5, NMTNetworkCommand), 1);
      const auto &command = Queued<NetworkMessageNetworkCommand>(server, 5, int32_t(QueuedTypes(server, 5).size()) - 1);
      EXPECT_EQ(command._type, 24);
      ASSERT_EQ(command._content.Size(), 8);
      const uint8_t expected[8] = {10, 0, 0, 0, uint8_t(2 * c.perStep), 0, 0, 0};
      EXPECT_EQ(std::memcmp(command._content.Data(), expected, 8), 0);
    }
  }
}

// All segments go, the file arrives whole, and the record is accepted after the last one.
TEST(PendingIdentityTest, TheRecordIsDoneWhenEveryWantedSegmentIsSent)
{
  PacingFixture fixture(2335, 463, 100000, 100);
  NetworkServer &server = fixture.harness.Server();
  ASSERT_NE(fixture.Record(), nullptr);
  int32_t segments = 0;
  uint32_t tick = 10;
  for (int i = 0; i < 10 && server.FindPendingIdentity(5); i++, tick += 1000)
    segments += fixture.StepAt(tick);
  EXPECT_EQ(segments, 2);
  EXPECT_EQ(server.FindPendingIdentity(5), nullptr);
  EXPECT_NE(server.FindIdentity(5), nullptr);
}

// Two records distributing at once: the token lets only the first send in a frame; after
// 30 s at the head a distributing record goes to the end of the queue.
TEST(PendingIdentityTest, OneRecordSendsPerFrameAndTheHeadTakesTurns)
{
  PacingFixture fixture(2336, 462 * 100, 100000, 20);
  NetworkServer &server = fixture.harness.Server();
  fixture.harness.AddRemotePlayer(7, "Jones", 2, 100000);
  WriteTestFile(SessionFolder() + "/players/jones/face.paa", std::string(462 * 100, 'j'));
  NetworkMessageLogin login = Login("99", "Jones", "custom");
  Deliver(fixture.harness, 7, login, NMTLogin);
  NetworkMessageCustomFilesWanted wanted;
  wanted._player = 7;
  wanted._filesWanted.Add(0);
  Deliver(fixture.harness, 6, wanted, NMTCustomFilesWanted);
  ASSERT_EQ(server.GetPendingIdentityCount(), 2);
  ASSERT_EQ(server.GetPendingIdentity(0)->_identity._dpnid, 5);
  ClearQueues(server);

  EXPECT_GT(fixture.StepAt(5000), 0);
  EXPECT_GT(server.GetPendingIdentity(0)->_receivers[0]._sentSegments, 0);
  EXPECT_EQ(server.GetPendingIdentity(1)->_receivers[0]._sentSegments, 0) << "the token went to the first";
  // The head was first seen distributing at tick 5000: its turn ends at 35000.
  fixture.StepAt(34999);
  EXPECT_EQ(server.GetPendingIdentity(0)->_identity._dpnid, 5);
  EXPECT_EQ(server.GetPendingIdentity(1)->_receivers[0]._sentSegments, 0);
  fixture.StepAt(35000);
  ASSERT_EQ(server.GetPendingIdentity(0)->_identity._dpnid, 7);
  fixture.StepAt(36000);
  EXPECT_GT(server.GetPendingIdentity(0)->_receivers[0]._sentSegments, 0);
}

// A receiver who leaves counts as finished with all its segments; an answer for a player
// who is not pending is ignored.
TEST(PendingIdentityTest, AReceiverWhoLeavesFinishesTheRecord)
{
  PacingFixture fixture(2337, 462 * 100, 100000, 20);
  NetworkServer &server = fixture.harness.Server();
  NetworkMessageCustomFilesWanted stray;
  stray._player = 42;
  stray._filesWanted.Add(0);
  Deliver(fixture.harness, 6, stray, NMTCustomFilesWanted);
  EXPECT_EQ(server.FindPendingIdentity(5)->_receivers[0]._state, CustomFileReceiver::Sending);
  server.RemovePlayer(6);
  fixture.StepAt(100000);
  EXPECT_EQ(server.FindPendingIdentity(5), nullptr);
  EXPECT_NE(server.FindIdentity(5), nullptr);
}

// A login that claims another player's name is looked up under the name the server knows
// for its sender: it brings none of that player's files.
TEST(PendingIdentityTest, ALoginCannotClaimAnotherPlayersFiles)
{
  NetworkServerHarness harness(32, 2338);
  ASSERT_TRUE(harness.Ready());
  harness.AddRemotePlayer(6, "Viewer", 2, 100000);
  harness.Server().FinishLogin(Identity(6, "Viewer"), nullptr);
  WriteTestFile(SessionFolder() + "/players/victim/face.paa", "victim's face");
  harness.AddRemotePlayer(5, "Impostor", 2, 100000);
  ClearQueues(harness.Server());
  NetworkMessageLogin login = Login("1234", "Victim", "custom");
  Deliver(harness, 5, login, NMTLogin);
  EXPECT_EQ(CountQueued(harness.Server(), 6, NMTCustomFileList), 0);
  harness.Server().ProcessPendingIdentities();
  ASSERT_NE(harness.Server().FindIdentity(5), nullptr);
  EXPECT_STREQ(harness.Server().FindIdentity(5)->_name.Text(), "Impostor");
}
