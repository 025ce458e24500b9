// The program's remote client against the server program on the sample content, over
// 127.0.0.1: it connects, receives the formats of types 4 to 241 and its Player message,
// logs in, and hears the end of the session when the operator stops the server.
#include "network/formats/SessionMessages.h"
#include "tests/support/RemoteTestPeer.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace RemoteTestPeerTestFile
{

TEST(RemoteTestPeerTest, JoinsTheServerProgramWithItsFormatsAndPlayerRecord)
{
  TempFolder folder;
  std::filesystem::copy(std::string(VEXA_BINARY_DIR) + "/content", ".", std::filesystem::copy_options::recursive);
  int32_t port = FreeUdpPort();
  ServerProcess server({"-mod=Sample", "-port=" + std::to_string(port)});
  ASSERT_TRUE(server.WaitForOutput("Vexa 2 Console version 1.10 : port " + std::to_string(port) + " - Sockets\n"))
      << server.Stdout() << server.Stderr();
  ASSERT_TRUE(server.WaitForSignalHandler(SIGINT));

  RemoteTestPeer peer(port, "Fox");
  ASSERT_TRUE(peer.Connected()) << peer.ConnectResult();
  ASSERT_TRUE(peer.PumpUntil([&] { return peer.Received(NMTPlayer) > 0; }, std::chrono::seconds(30)))
      << server.Stdout();
  for (int32_t type = NMTFirstExchanged; type < NMTCount; type++)
  {
    EXPECT_EQ(peer.FormatIndexes().count(type), 1u) << type;
    EXPECT_NE(peer.Client().GetFormat(type), nullptr) << type;
  }
  EXPECT_GE(peer.Client().GetPlayerId(), 20);

  // The operator's stop ends the session; the peer says so once and is deaf from then on.
  kill(server.Pid(), SIGINT);
  EXPECT_TRUE(peer.PumpUntil([&] { return peer.Client().IsConnectionLost(); }, std::chrono::seconds(20)));
  EXPECT_EQ(peer.Client().GetServerState(), 0);
  EXPECT_EQ(peer.Client().GetClientState(), 0);
  EXPECT_EQ(RemoteTestPeer::ChatLines().size(), 1u);
  EXPECT_EQ(server.Wait(), 0);
}

} // namespace RemoteTestPeerTestFile
