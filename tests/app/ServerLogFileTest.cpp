// The server program on the sample content, whose server config names "Logs\Server.log":
// the log is logs/server.log, begins with the byte-order mark, holds the console lines and
// is appended to by a second run without a second mark; a config without the key writes
// no log.
#include "tests/network/transport/TransportTestSupport.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ServerLogFileTestFile
{

std::string ReadWhole(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the server until it is up, stops it with SIGINT and waits for its end.
void RunServer(const std::vector<std::string> &extra)
{
  int32_t port = FreeUdpPort();
  std::vector<std::string> args{"-mod=Sample", "-port=" + std::to_string(port)};
  args.insert(args.end(), extra.begin(), extra.end());
  ServerProcess server(args);
  ASSERT_TRUE(server.WaitForOutput("port " + std::to_string(port))) << server.Stdout() << server.Stderr();
  ASSERT_TRUE(server.WaitForSignalHandler(SIGINT));
  kill(server.Pid(), SIGINT);
  EXPECT_EQ(server.Wait(), 0) << server.Stdout() << server.Stderr();
}

size_t Count(const std::string &text, const std::string &part)
{
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    count++;
  return count;
}

TEST(ServerLogFileTest, TheConfiguredLogGetsTheConsoleLinesAndOneMark)
{
  TempFolder folder;
  std::filesystem::copy(std::string(VEXA_BINARY_DIR) + "/content", ".", std::filesystem::copy_options::recursive);
  ASSERT_NE(ReadWhole("server.cfg").find("logFile = \"Logs\\Server.log\";"), std::string::npos);
  const std::string mark = "\xEF\xBB\xBF";
  RunServer({});
  std::string first = ReadWhole("logs/server.log");
  ASSERT_EQ(first.rfind(mark, 0), 0u) << first;
  EXPECT_EQ(Count(first, "Server finished."), 1u) << first;
  // Every line is a console line: the time, then the text.
  std::istringstream lines(first.substr(mark.size()));
  for (std::string line; std::getline(lines, line);)
    EXPECT_TRUE(line.size() > 9 && line[2] == ':' && line[5] == ':' && line[8] == ' ') << line;

  RunServer({});
  std::string second = ReadWhole("logs/server.log");
  EXPECT_EQ(second.rfind(first, 0), 0u); // the first run's lines stay in front
  EXPECT_EQ(Count(second, mark), 1u);
  EXPECT_EQ(Count(second, "Server finished."), 2u) << second;
}

TEST(ServerLogFileTest, AConfigWithoutTheKeyWritesNoLog)
{
  TempFolder folder;
  std::filesystem::copy(std::string(VEXA_BINARY_DIR) + "/content", ".", std::filesystem::copy_options::recursive);
  std::string text = ReadWhole("server.cfg");
  size_t at = text.find("logFile");
  ASSERT_NE(at, std::string::npos);
  text.erase(at, text.find('\n', at) - at);
  std::ofstream("quiet.cfg", std::ios::binary) << text;
  RunServer({"-config=quiet.cfg"});
  EXPECT_FALSE(std::filesystem::exists("logs"));
}

} // namespace ServerLogFileTestFile
