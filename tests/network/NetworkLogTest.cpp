// The network log file: its name, its byte-order mark, appending, a file that cannot be
// opened yet, and the diagnostics header once per component step.
#include "network/NetworkComponent.h"
#include "network/NetworkManager.h"

#include "../support/CaptureAppFrame.h"
#include "../support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace NetworkLogTestFile
{

std::string ReadAll(const char *path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::string ByteOrderMark = "\xEF\xBB\xBF";

TEST(NetworkLogTest, ANewLogBeginsWithTheMarkAndAnExistingOneIsAppendedTo)
{
  TempFolder folder;
  NetworkManager manager;
  EXPECT_EQ(manager.OpenLogFile(), nullptr); // no name: no log
  manager.SetLogFileName(RefString("Logs\\Server.log"));
  EXPECT_STREQ(manager.GetLogFileName().Text(), "Logs\\Server.log");
  FILE *log = manager.OpenLogFile();
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(manager.OpenLogFile(), log); // the open file is kept
  std::fputs("first\n", log);
  manager.CloseLogFile();
  manager.CloseLogFile(); // closing twice is harmless
  EXPECT_EQ(ReadAll("logs/server.log"), ByteOrderMark + "first\n");
  // Reopened after closing: appended, no second mark.
  log = manager.OpenLogFile();
  ASSERT_NE(log, nullptr);
  std::fputs("second\n", log);
  manager.CloseLogFile();
  EXPECT_EQ(ReadAll("logs/server.log"), ByteOrderMark + "first\nsecond\n");
  // A file made by someone else gets no mark either.
  std::ofstream("other.log") << "old\n";
  manager.SetLogFileName(RefString("OTHER.LOG"));
  log = manager.OpenLogFile();
  ASSERT_NE(log, nullptr);
  std::fputs("new\n", log);
  manager.CloseLogFile();
  EXPECT_EQ(ReadAll("other.log"), "old\nnew\n");
}

TEST(NetworkLogTest, UnsafeNamesAreRefusedAndAFileThatCannotBeOpenedIsTriedAgain)
{
  TempFolder folder;
  CaptureAppFrame capture;
  NetworkManager manager;
  manager.SetLogFileName(RefString("net.log"));
  for (const char *name : {"..\\up.log", "/tmp/abs.log", "a/../../b.log", "C:\\x.log"})
  {
    SCOPED_TRACE(name);
    capture.Clear();
    manager.SetLogFileName(RefString(name));
    EXPECT_STREQ(manager.GetLogFileName().Text(), "net.log"); // the name stays
    EXPECT_EQ(capture.Logs().size(), 1u);
  }
  // A folder stands where the file should be: no log, and the next call tries again.
  std::filesystem::create_directory("net.log");
  EXPECT_EQ(manager.OpenLogFile(), nullptr);
  EXPECT_EQ(manager.OpenLogFile(), nullptr);
  std::filesystem::remove("net.log");
  FILE *log = manager.OpenLogFile();
  ASSERT_NE(log, nullptr);
  manager.CloseLogFile();
  EXPECT_EQ(ReadAll("net.log"), ByteOrderMark);
  // An empty name turns the log off.
  manager.SetLogFileName(RefString(""));
  EXPECT_EQ(manager.OpenLogFile(), nullptr);
}

TEST(NetworkLogTest, TheDiagnosticsHeaderIsWrittenOncePerMarkedStep)
{
  CaptureAppFrame capture;
  int32_t saved = GetGlobalNetworkTime();
  SetGlobalNetworkTime(12345);
  MarkNetworkFrame();
  PrintNetworkFrameHeader();
  PrintNetworkFrameHeader(); // a second diagnostic line of the same step
  EXPECT_EQ(capture.Reports(), (std::vector<std::string>{"Network simulation, time = 12.345"}));
  PrintNetworkFrameHeader(); // a step that was not marked
  EXPECT_EQ(capture.Reports().size(), 1u);
  MarkNetworkFrame();
  MarkNetworkFrame(); // a step without diagnostics, then the next one
  PrintNetworkFrameHeader();
  EXPECT_EQ(capture.Reports().size(), 2u);
  SetGlobalNetworkTime(saved);
}

} // namespace NetworkLogTestFile
