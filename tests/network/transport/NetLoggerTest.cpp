#include "network/transport/NetLogger.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

// The fake monotonic clock of these tests, microseconds.
std::atomic<int64_t> NetLoggerTestNow{0};
int64_t NetLoggerTestClock() { return NetLoggerTestNow.load(); }

std::vector<std::string> NetLoggerTestLines(const char *name)
{
  std::ifstream in(name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// Switches the log on for a test and restores the switch after.
class NetLoggerTestSwitch
{
public:
  NetLoggerTestSwitch() : _previous(NetLogEnabled.load()) {}
  ~NetLoggerTestSwitch() { NetLogEnabled = _previous; }

private:
  bool _previous;
};

} // namespace

TEST(NetLoggerTest, LinesCarryTheTimeColumnAfterTwoHeaderLinesAndAppend)
{
  TempFolder folder;
  NetLoggerTestSwitch restore;
  std::ofstream("net.log") << "older run\n";
  NetLoggerTestNow = 1000000;
  {
    NetLogger logger(511, "net.log", &NetLoggerTestClock);
    EXPECT_TRUE(NetLogEnabled);
    EXPECT_EQ(logger.GetFlushMask(), 511);
    NetLoggerTestNow = 3500000; // 2.5 s after the start
    logger.WriteLine("Pe(%u):srv(%s)", 7u, "up");
    logger.WriteLine("%s", "12:00:01 100% loaded %d %s");
    std::string longText(2000, 'x');
    logger.WriteLine("%s", longText.c_str());
    NetLoggerTestNow = 12001000000; // 12000 s: the column widens rather than cut
    logger.WriteLine("late");
  }
  EXPECT_FALSE(NetLogEnabled); // the destructor switches the log off
  std::vector<std::string> lines = NetLoggerTestLines("net.log");
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "older run");
  EXPECT_EQ(lines[1].rfind("    0.000: NetLogger: start - ", 0), 0u) << lines[1];
  EXPECT_GT(lines[1].size(), std::string("    0.000: NetLogger: start - ").size());
  EXPECT_EQ(lines[2], "    0.000: Clk(1000000000)");
  EXPECT_EQ(lines[3], "    2.500: Pe(7):srv(up)");
  EXPECT_EQ(lines[4], "    2.500: 12:00:01 100% loaded %d %s");
  EXPECT_EQ(lines[5].size(), size_t(NetLogger::LineSize - 2)); // cut, its line end kept
  EXPECT_EQ(lines[5].rfind("    2.500: xxx", 0), 0u);
  EXPECT_EQ(lines[6], "12000.000: late");
  EXPECT_EQ(lines[7].rfind("12000.000: NetLogger: stop - ", 0), 0u) << lines[7];

  // While the switch is off nothing is opened or written.
  std::filesystem::remove("net.log");
  {
    NetLogger logger(511, "net.log", &NetLoggerTestClock);
    NetLogEnabled = false;
    logger.WriteLine("dropped");
  }
  EXPECT_FALSE(std::filesystem::exists("net.log"));
}

TEST(NetLoggerTest, FlushesEvery512LinesAndNologSwitchesItOff)
{
  TempFolder folder;
  NetLoggerTestSwitch restore;
  struct Case
  {
    int32_t interval;
    int32_t mask;
  };
  for (const Case &c : {Case{0, 0}, Case{1, 1}, Case{511, 511}, Case{512, 1023}, Case{100, 127}})
  {
    NetLogger logger(c.interval, "masks.log", &NetLoggerTestClock);
    EXPECT_EQ(logger.GetFlushMask(), c.mask) << c.interval;
  }

  NetLogger logger(511, "net.log", &NetLoggerTestClock);
  NetLogEnabled = true;
  for (int i = 0; i < 511; i++)
    logger.WriteLine("line %d", i);
  EXPECT_EQ(NetLoggerTestLines("net.log").size(), 0u); // all still in the buffer
  logger.WriteLine("line 511");
  EXPECT_EQ(NetLoggerTestLines("net.log").size(), 514u); // the headers and 512 lines
  EXPECT_EQ(logger.GetLineCount(), 512);

  // "nolog.txt" switches a new logger off.
  std::ofstream("nolog.txt") << "";
  NetLogger quiet(511, "quiet.log", &NetLoggerTestClock);
  EXPECT_FALSE(NetLogEnabled);
}

TEST(NetLoggerTest, LinesOfFourThreadsNeverInterleave)
{
  TempFolder folder;
  NetLoggerTestSwitch restore;
  constexpr int Lines = 2000;
  {
    NetLogger logger(511, "net.log", &NetLoggerTestClock);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
      threads.emplace_back([&logger, t] {
        for (int i = 0; i < Lines; i++)
          logger.WriteLine("thread %d line %d %s", t, i, "abcdefghijklmnopqrstuvwxyz");
      });
    for (std::thread &thread : threads)
      thread.join();
  }
  std::vector<std::string> lines = NetLoggerTestLines("net.log");
  ASSERT_EQ(lines.size(), size_t(4 * Lines + 3));
  int next[4] = {0, 0, 0, 0};
  for (size_t i = 2; i + 1 < lines.size(); i++)
  {
    int t = -1, n = -1;
    char tail[64] = {};
    ASSERT_EQ(std::sscanf(lines[i].c_str(), "    0.000: thread %d line %d %63s", &t, &n, tail), 3) << lines[i];
    ASSERT_TRUE(t >= 0 && t < 4);
    EXPECT_EQ(n, next[t]++); // each thread's lines whole and in its order
    EXPECT_STREQ(tail, "abcdefghijklmnopqrstuvwxyz");
  }
}
