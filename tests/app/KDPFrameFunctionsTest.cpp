// The server's application frame: line bounds, report prefixes, the rising-level rule of
// warnings and the fatal error's single shut-down.
#include "app/KDPFrameFunctions.h"

#include "core/AppFrameFunctions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

namespace
{

// Installs the server frame for one test and puts the previous frame and state back.
class ServerFrameScope
{
public:
  ServerFrameScope() : _previous(SetAppFrameFunctions(&GetKDPFrameFunctions()))
  {
    ResetWarningState();
    SetReportPrefixMode(ReportPrefixNone);
    SetWarningBoxSuppressed(false);
  }
  ~ServerFrameScope()
  {
    SetAppFrameFunctions(_previous);
    ResetWarningState();
    SetReportPrefixMode(ReportPrefixNone);
  }

private:
  AppFrameFunctions *_previous;
};

std::tm LocalTime(int year, int month, int day, int hour, int minute, int second)
{
  std::tm time{};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  time.tm_sec = second;
  return time;
}

TEST(KDPFrameFunctions, ReportPrefixByMode)
{
  const std::string longText(2000, 'x');
  const struct
  {
    int32_t mode;
    std::tm time;
    const char *text;
    std::string expected;
  } cases[] = {
      {ReportPrefixNone, LocalTime(2009, 3, 3, 14, 0, 0), "text", "text"},
      {ReportPrefixTime, LocalTime(2009, 3, 3, 9, 5, 7), "text", " 9:05:07 text"},
      {ReportPrefixDateTime, LocalTime(2009, 3, 3, 14, 0, 0), "text", "2009/03/03, 14:00:00 text"},
      {ReportPrefixDateTime, LocalTime(2009, 12, 31, 9, 5, 7), "", "2009/12/31,  9:05:07 "},
      // The prefix and the text together hold at most 1023 characters.
      {ReportPrefixTime, LocalTime(2009, 3, 3, 9, 5, 7), longText.c_str(), " 9:05:07 " + std::string(1014, 'x')},
      {ReportPrefixDateTime, LocalTime(2009, 3, 3, 9, 5, 7), longText.c_str(),
       "2009/03/03,  9:05:07 " + std::string(1002, 'x')},
  };
  for (const auto &c : cases)
  {
    char buffer[1024];
    FormatReportPrefix(buffer, c.mode, c.time, c.text);
    EXPECT_EQ(std::string(buffer), c.expected) << c.mode;
  }
}

TEST(KDPFrameFunctions, LogAndReportLinesKeepTheirBounds)
{
  ServerFrameScope frame;
  const std::string longText(2000, 'x');
  const struct
  {
    int32_t mode;
    bool report;
    size_t length; // characters of the line before its newline
  } cases[] = {
      {ReportPrefixNone, false, 510},
      {ReportPrefixTime, false, 510}, // log lines take no prefix
      {ReportPrefixNone, true, 1022},
      {ReportPrefixTime, true, 1023},
      {ReportPrefixDateTime, true, 1023},
  };
  for (const auto &c : cases)
  {
    SetReportPrefixMode(c.mode);
    testing::internal::CaptureStderr();
    if (c.report)
      ReportLine("%s", longText.c_str());
    else
      LogLine("%s", longText.c_str());
    std::string line = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\n');
    EXPECT_EQ(line.size() - 1, c.length) << c.mode << " " << c.report;
  }
}

TEST(KDPFrameFunctions, WarningsAreShownOncePerRisingLevel)
{
  ServerFrameScope frame;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  WarningMessage("first %d", 2);
  WarningMessage("second");          // level 2 again: only reported
  WarningMessageLevel(1, "lower");   // below the highest: only reported
  WarningMessageLevel(3, "higher");  // rises: shown
  EXPECT_EQ(GetHighestWarningLevel(), 3);
  EXPECT_EQ(std::string(GetLastWarningText().Text()), "higher");
  ResetWarningState();
  EXPECT_EQ(GetHighestWarningLevel(), 0);
  EXPECT_EQ(std::string(GetLastWarningText().Text()), "");
  WarningMessage("after %s", "100% reset"); // a percent sign in the text stays as it is
  std::string shown = testing::internal::GetCapturedStdout();
  std::string reported = testing::internal::GetCapturedStderr();
  EXPECT_EQ(shown, "first 2\nhigher\nafter 100% reset\n");
  EXPECT_EQ(reported, "Warning Message: first 2\nWarning Message: second\nWarning Message: lower\n"
                      "Warning Message: higher\nWarning Message: after 100% reset\n");
}

void ShutdownThatFailsAgain()
{
  std::fputs("shutdown ran\n", stderr);
  FatalErrorMessage("second fatal");
}

void ShutdownForTest() { std::fputs("shutdown ran\n", stderr); }

TEST(KDPFrameFunctionsDeathTest, FatalErrorShutsDownOnceAndEndsWithOne)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The single shut-down, then the message once, status 1.
  EXPECT_EXIT(
      {
        InstallKDPFrameFunctions();
        SetFatalShutdownHook(ShutdownForTest);
        FatalErrorMessage("File %s: %s", "config.cpp", "bad");
      },
      testing::ExitedWithCode(1), "^shutdown ran\nFile config.cpp: bad\n$");
  // A level above 3 is the same fatal error.
  EXPECT_EXIT(
      {
        InstallKDPFrameFunctions();
        SetFatalShutdownHook(ShutdownForTest);
        WarningMessageLevel(4, "level %d", 4);
      },
      testing::ExitedWithCode(1), "^shutdown ran\nlevel 4\n$");
  // A fatal error inside the shut-down writes its text and the first one's and ends the
  // process: no second shut-down, no return into the first one.
  EXPECT_EXIT(
      {
        InstallKDPFrameFunctions();
        SetFatalShutdownHook(ShutdownThatFailsAgain);
        FatalErrorMessage("first fatal");
      },
      testing::ExitedWithCode(1), "^shutdown ran\nsecond fatal\nfirst fatal\n$");
  // A fatal error on another thread does not run the main thread's shut-down.
  EXPECT_EXIT(
      {
        InstallKDPFrameFunctions();
        SetFatalShutdownHook(ShutdownForTest);
        std::thread worker([] { FatalErrorMessage("worker fatal"); });
        worker.join();
      },
      testing::ExitedWithCode(1), "^worker fatal\n$");
}

} // namespace
