// The server program and its transport log: "-netlog" writes "net.log" with its header
// lines, the start-up line, the transport's lines and the console lines, and the stop line
// after SIGINT; "nolog.txt" keeps it off unless "-netlog" is given.
#include "tests/network/transport/TransportTestSupport.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

TEST(NetLogProcess, NetlogWritesTheLogAndNologKeepsItOffWithoutIt)
{
  struct Case
  {
    bool netlog;
    bool nolog;
    bool written;
  };
  for (const Case &c : {Case{true, false, true}, Case{false, true, false}, Case{true, true, true}})
  {
    SCOPED_TRACE(std::string(c.netlog ? "-netlog" : "") + (c.nolog ? " nolog.txt" : ""));
    TempFolder folder;
    std::filesystem::copy(std::string(VEXA_BINARY_DIR) + "/content", ".", std::filesystem::copy_options::recursive);
    if (c.nolog)
      std::ofstream("nolog.txt") << "";
    int32_t port = FreeUdpPort();
    std::vector<std::string> args{"-mod=Sample", "-port=" + std::to_string(port)};
    if (c.netlog)
      args.push_back("-netlog");
    {
      ServerProcess server(args);
      ASSERT_TRUE(server.WaitForOutput("port " + std::to_string(port))) << server.Stdout() << server.Stderr();
      ASSERT_TRUE(server.WaitForSignalHandler(SIGINT));
      kill(server.Pid(), SIGINT);
      server.Wait();
    }
    if (!c.written)
    {
      EXPECT_FALSE(std::filesystem::exists("net.log"));
      continue;
    }
    std::ifstream in("net.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("    0.000: NetLogger: start - ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "    0.000: Clk(1000000000)");
    auto has = [&lines](const std::string &pattern) {
      std::regex re(pattern);
      for (const std::string &line : lines)
        if (std::regex_search(line, re))
          return true;
      return false;
    };
    EXPECT_TRUE(has(R"(^ *\d+\.\d{3}: Vexa2 version: 1\.10$)"));
    EXPECT_TRUE(has(R"(^ *\d+\.\d{3}: Par: )"));
    EXPECT_TRUE(has(R"(^ *\d+\.\d{3}: Pe\(\d+\):srv\()"));
    EXPECT_TRUE(has(R"(^ *\d+\.\d{3}: [ \d]\d:\d\d:\d\d Server created$)")); // a console line
    EXPECT_EQ(lines.back().find(": NetLogger: stop - "), 9u) << lines.back();
  }
}
