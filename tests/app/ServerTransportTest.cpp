// The server program on the sample content with a password in its server config: a client
// made of bare datagrams finds the session, is refused with the wrong password, admitted
// with the right one and kicked when the operator stops the server; a taken port fails the
// creation with a process-id file and moves the server up the port comb without one, whether
// a stranger or a second copy of the server holds it.
#include "network/NetworkHelpers.h"
#include "tests/network/transport/TransportTestSupport.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ServerTransportTestFile
{

class ServerTransportTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    std::filesystem::copy(std::string(VEXA_BINARY_DIR) + "/content", ".", std::filesystem::copy_options::recursive);
    std::string text = ReadFile("server.cfg");
    size_t at = text.find("password = \"\";");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 14, "password = \"letmein\";");
    std::ofstream("session.cfg", std::ios::binary) << text;
  }
  static std::string Console(int32_t port) { return "Vexa 2 Console version 1.10 : port " + std::to_string(port) + " - Sockets\n"; }

  TempFolder _folder;
};

TEST_F(ServerTransportTest, ClientFindsJoinsAndIsKickedAtTheEnd)
{
  int32_t port = FreeUdpPort();
  ServerProcess server({"-mod=Sample", "-config=session.cfg", "-port=" + std::to_string(port)});
  ASSERT_TRUE(server.WaitForOutput(Console(port))) << server.Stdout() << server.Stderr();

  RawTransportClient client;
  client.Send(RawTransportClient::Words(MagicEnumRequest, NetApplicationMagic), MsgFlagControl | MsgFlagToDefault,
              uint16_t(port));
  RawDatagram answer;
  ASSERT_TRUE(client.ReceiveControl(answer, MagicEnumAnswer));
  ASSERT_EQ(answer.DataSize(), SessionDescriptionSize);
  EXPECT_STREQ(reinterpret_cast<const char *>(answer.Data() + SessionField::Name), "Vexa sample server");
  EXPECT_EQ(ReadLE16(answer.Data() + SessionField::Port), port);
  EXPECT_EQ(answer.Word(SessionField::MaxPlayers), 8u);
  EXPECT_EQ(ReadLE16(answer.Data() + SessionField::Password), 1u);

  // The server program takes clients of its own version, 1.10, and no older ones.
  EXPECT_EQ(client.Connect(uint16_t(port), 1234, "Tester", "letmein", nullptr, 3000, 109), NetConnectBadVersion);
  EXPECT_EQ(client.Connect(uint16_t(port), 1234, "Tester", "wrong", nullptr, 3000, 110), NetConnectBadPassword);
  int32_t id = 0;
  EXPECT_EQ(client.Connect(uint16_t(port), 1234, "Tester", "letmein", &id, 3000, 110), NetConnectAccepted);
  EXPECT_GE(id, 20);

  ASSERT_TRUE(server.WaitForSignalHandler(SIGINT));
  kill(server.Pid(), SIGINT);
  RawDatagram kick;
  ASSERT_TRUE(client.ReceiveControl(kick, MagicKick, 20000));
  EXPECT_EQ(kick.Word(4), 1u);
  EXPECT_EQ(server.Wait(), 0);
  EXPECT_EQ(server.Stdout().find("letmein"), std::string::npos);
  EXPECT_EQ(server.Stderr().find("letmein"), std::string::npos);
}

TEST_F(ServerTransportTest, TakenPortFailsWithAProcessIdFileAndMovesUpWithoutOne)
{
  int32_t port = FreeUdpPort();
  int held = HoldUdpPort(port);
  ASSERT_GE(held, 0);
  {
    ServerProcess server({"-mod=Sample", "-config=session.cfg", "-port=" + std::to_string(port), "-pid=server.pid"});
    ASSERT_TRUE(server.WaitForOutput("Server creation failed : " + std::to_string(port) + "\n")) << server.Stdout();
    EXPECT_NE(server.Stdout().find("Server create fail"), std::string::npos) << server.Stdout();
    // The process goes on without a server until it is stopped.
    ASSERT_TRUE(server.WaitForSignalHandler(SIGINT));
    EXPECT_FALSE(Exists("server.pid"));
    kill(server.Pid(), SIGINT);
    EXPECT_EQ(server.Wait(), 0);
  }
  int above = HoldUdpPort(port + 12);
  if (above < 0)
    GTEST_SKIP() << "port " << port + 12 << " is in use";
  close(above);
  ServerProcess server({"-mod=Sample", "-config=session.cfg", "-port=" + std::to_string(port)});
  ASSERT_TRUE(server.WaitForOutput(Console(port + 12))) << server.Stdout() << server.Stderr();
  ASSERT_TRUE(server.WaitForSignalHandler(SIGINT));
  kill(server.Pid(), SIGINT);
  EXPECT_EQ(server.Wait(), 0);
  close(held);
}

// Neither a sanitizer nor the runtime checks reported anything.
bool ServerTransportTestClean(const std::string &err)
{
  return err.find("Sanitizer") == std::string::npos && err.find("runtime error") == std::string::npos;
}

TEST_F(ServerTransportTest, ASecondCopyOnThePortFailsWithAProcessIdFileAndMovesUpWithoutOne)
{
  int32_t port = FreeUdpPort();
  ServerProcess first({"-mod=Sample", "-config=session.cfg", "-port=" + std::to_string(port), "-pid=first.pid"},
                      "first-");
  ASSERT_TRUE(first.WaitForOutput(Console(port))) << first.Stdout() << first.Stderr();
  ASSERT_TRUE(first.WaitForFile("first.pid"));
  EXPECT_EQ(ReadFile("first.pid"), std::to_string(first.Pid()) + "\n");
  struct stat status;
  ASSERT_EQ(stat("first.pid", &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);

  {
    ServerProcess second({"-mod=Sample", "-config=session.cfg", "-port=" + std::to_string(port), "-pid=second.pid"},
                         "second-");
    ASSERT_TRUE(second.WaitForOutput("Server creation failed : " + std::to_string(port) + "\n")) << second.Stdout();
    EXPECT_EQ(second.Stdout().find("Vexa 2 Console version"), std::string::npos) << second.Stdout();
    ASSERT_TRUE(second.WaitForSignalHandler(SIGINT));
    EXPECT_FALSE(Exists("second.pid"));
    kill(second.Pid(), SIGINT);
    EXPECT_EQ(second.Wait(), 0);
    EXPECT_TRUE(ServerTransportTestClean(second.Stderr())) << second.Stderr();
  }

  int above = HoldUdpPort(port + 12);
  if (above >= 0)
  {
    close(above);
    ServerProcess third({"-mod=Sample", "-config=session.cfg", "-port=" + std::to_string(port)}, "third-");
    ASSERT_TRUE(third.WaitForOutput(Console(port + 12))) << third.Stdout() << third.Stderr();
    ASSERT_TRUE(third.WaitForSignalHandler(SIGINT));
    kill(third.Pid(), SIGINT);
    EXPECT_EQ(third.Wait(), 0);
    EXPECT_TRUE(ServerTransportTestClean(third.Stderr())) << third.Stderr();
  }

  ASSERT_TRUE(first.WaitForSignalHandler(SIGINT));
  kill(first.Pid(), SIGINT);
  EXPECT_EQ(first.Wait(), 0);
  EXPECT_FALSE(Exists("first.pid"));
  EXPECT_TRUE(ServerTransportTestClean(first.Stderr())) << first.Stderr();
}

// The session's folder "Tmp<port>" (lower case on disk) is emptied when the server starts
// and removed when it stops; a link inside it to a folder outside is removed, never
// followed. A player who connects is announced on the console by name.
TEST_F(ServerTransportTest, TheSessionFolderIsEmptiedAtStartAndRemovedAtTheEnd)
{
  int32_t port = FreeUdpPort();
  const std::string folder = "tmp" + std::to_string(port);
  std::filesystem::create_directories(folder + "/players/old");
  std::ofstream(folder + "/players/old/face.paa") << "left over";
  std::filesystem::create_directories("outside/inner");
  std::ofstream("outside/inner/keep.txt") << "keep";
  std::filesystem::create_directory_symlink(std::filesystem::absolute("outside"), folder + "/link");

  ServerProcess server({"-mod=Sample", "-config=session.cfg", "-port=" + std::to_string(port), "-pid=server.pid"});
  ASSERT_TRUE(server.WaitForOutput(Console(port))) << server.Stdout() << server.Stderr();
  ASSERT_TRUE(server.WaitForFile("server.pid"));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  EXPECT_EQ(ReadFile("outside/inner/keep.txt"), "keep");

  RawTransportClient client;
  EXPECT_EQ(client.Connect(uint16_t(port), 1234, "Tester", "letmein", nullptr, 3000, NetworkProgramVersion),
            NetConnectAccepted);
  EXPECT_TRUE(server.WaitForOutput("Player Tester connecting\n")) << server.Stdout();

  ASSERT_TRUE(server.WaitForSignalHandler(SIGINT));
  kill(server.Pid(), SIGINT);
  EXPECT_EQ(server.Wait(), 0);
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_FALSE(Exists("server.pid"));
  EXPECT_EQ(ReadFile("outside/inner/keep.txt"), "keep");
  EXPECT_TRUE(ServerTransportTestClean(server.Stderr())) << server.Stderr();
}

// Neither a process-id file that cannot be written nor a server config that does not parse
// stops the creation: each is named in a clear line, the server starts on the defaults it
// has and stops cleanly.
TEST_F(ServerTransportTest, CreationGoesOnDespiteAnUnwritablePidFileOrABrokenConfig)
{
  std::ofstream("broken.cfg") << "hostname = \"Broken\";\nmaxPlayers = 4;\nclass Missions {\n";
  const struct
  {
    const char *name;
    std::vector<std::string> options;
    std::string named; // the line names this
  } cases[] = {
      {"pid file in a missing folder", {"-config=session.cfg", "-pid=missing/server.pid"}, "missing/server.pid"},
      {"broken config", {"-config=broken.cfg"}, "broken.cfg"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    int32_t port = FreeUdpPort();
    std::vector<std::string> args = {"-mod=Sample", "-port=" + std::to_string(port)};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ServerProcess server(args);
    ASSERT_TRUE(server.WaitForOutput(Console(port))) << server.Stdout() << server.Stderr();
    ASSERT_TRUE(server.WaitForSignalHandler(SIGINT));
    EXPECT_NE((server.Stdout() + server.Stderr()).find(c.named), std::string::npos)
        << server.Stdout() << server.Stderr();
    kill(server.Pid(), SIGINT);
    EXPECT_EQ(server.Wait(), 0);
    EXPECT_TRUE(ServerTransportTestClean(server.Stderr())) << server.Stderr();
  }
}

} // namespace ServerTransportTestFile
