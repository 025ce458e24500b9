// The transport client against the server program on the sample content: the session is
// listed with no player before the join and one after (the server's own client is not one
// of them), the client joins with a player id of at least 20, its messages are taken, and
// when the operator stops the server the client hears the shutdown reason at once.
#include "config/ParamFile.h"
#include "network/transport/NetClient.h"
#include "network/transport/NetSessionEnum.h"
#include "network/transport/NetTransport.h"
#include "tests/network/transport/TransportTestSupport.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace NetClientServerProcessTestFile
{

// The player count the enumeration lists for the server at port (-1: not listed).
int32_t ListedPlayers(NetSessionEnum &search, uint16_t port)
{
  search.StartSearch(RefString("127.0.0.1"), port, nullptr);
  AutoArray<SessionInfo> sessions;
  search.GetSessions(sessions);
  return sessions.Size() == 1 ? sessions[0]._playerCount : -1;
}

TEST(NetClientServerProcess, JoinsTheServerProgramAndHearsItsShutdown)
{
  TempFolder folder;
  std::filesystem::copy(std::string(VEXA_BINARY_DIR) + "/content", ".",
                        std::filesystem::copy_options::recursive);
  int32_t port = FreeUdpPort();
  ServerProcess server({"-mod=Sample", "-port=" + std::to_string(port)});
  ASSERT_TRUE(server.WaitForOutput("port " + std::to_string(port))) << server.Stdout() << server.Stderr();
  ASSERT_TRUE(server.WaitForSignalHandler(SIGINT));

  // This process's client-side peer keeps clear of the server's ports.
  SetTransportPorts(FreeUdpPort(), true);
  ParamFile settings;
  std::unique_ptr<NetSessionEnum> search(CreateNetSessionEnum(settings));
  ASSERT_TRUE(search->Init(NetApplicationMagic));
  EXPECT_TRUE(TransportWaitUntil([&] { return ListedPlayers(*search, uint16_t(port)) == 0; }));
  std::unique_ptr<NetClient> client(CreateNetClient(settings));
  RefString address(("127.0.0.1:" + std::to_string(port)).c_str());
  int32_t clientPort = 0, result = -1;
  NetVersionInfo version;
  version._actualVersion = version._requiredVersion = 110; // the server's
  ASSERT_TRUE(
      client->Init(result, address, "", false, clientPort, "Tester", version, NetApplicationMagic, nullptr))
      << result;
  EXPECT_GE(client->GetPlayerId(), 20);
  EXPECT_EQ(clientPort, port);
  // The server that answered is asked again after 4 s.
  EXPECT_TRUE(TransportWaitUntil([&] { return ListedPlayers(*search, uint16_t(port)) == 1; }, 8000));

  // Guaranteed messages, one of them split, are acknowledged by the server.
  std::vector<uint8_t> small(16, 1), large(4000, 2);
  uint32_t id = 0;
  EXPECT_TRUE(client->SendMsg(small.data(), uint32_t(small.size()), id, NetSendGuaranteed));
  EXPECT_TRUE(client->SendMsg(large.data(), uint32_t(large.size()), id, NetSendGuaranteed));
  uint32_t normalCount = 0, normalBytes = 0, guaranteedCount = 0, guaranteedBytes = 0;
  EXPECT_TRUE(TransportWaitUntil(
      [&]
      {
        client->GetSendQueueInfo(normalCount, normalBytes, guaranteedCount, guaranteedBytes);
        return guaranteedCount == 0;
      }));
  EXPECT_FALSE(client->IsSessionLost());

  auto stopped = std::chrono::steady_clock::now();
  kill(server.Pid(), SIGINT);
  ASSERT_TRUE(TransportWaitUntil([&] { return client->IsSessionLost(); }, 2000)) << server.Stdout();
  EXPECT_LE(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(2));
  EXPECT_EQ(client->GetDisconnectReason(), NetKickServerShutdown);
  EXPECT_EQ(server.Wait(), 0);
  client.reset();
  search.reset();
  ShutdownTransport();
}

} // namespace NetClientServerProcessTestFile
