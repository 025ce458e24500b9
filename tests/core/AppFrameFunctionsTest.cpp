// The message channels, their bounds and the fatal handler; the memory object; the tick.
#include "core/AppFrameFunctions.h"
#include "core/HeapUsageSample.h"
#include "core/MemFunctions.h"
#include "core/MessagePath.h"
#include "core/TimeFunctions.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

TEST(AppFrameFunctions, ChannelsFormatAndBoundTheirText)
{
  CaptureAppFrame capture;
  std::string longText(3000, 'x');
  LogLine("%s", longText.c_str());
  LogLine("Array index %d", 7);
  ReportLine("Report %s", "line");
  WarningMessage("%s", longText.c_str());
  WarningMessageLevel(3, "level %d", 3);
  WarningMessageLevel(4, "%s", longText.c_str());
  FatalErrorMessage("%s", longText.c_str());

  ASSERT_EQ(capture.Logs().size(), 2u);
  EXPECT_EQ(capture.Logs()[0], std::string(510, 'x'));
  EXPECT_EQ(capture.Logs()[1], "Array index 7");
  ASSERT_EQ(capture.Reports().size(), 3u);
  EXPECT_EQ(capture.Reports()[0], "Report line");
  // The warning text and then the whole report line are held to 1022 characters.
  EXPECT_EQ(capture.Reports()[1], "Warning Message: " + std::string(1022 - 17, 'x'));
  EXPECT_EQ(capture.Reports()[2], "Warning Message: level 3");
  // A level above 3 is fatal; the fatal channel keeps at most 254 characters.
  ASSERT_EQ(capture.Fatals().size(), 2u);
  EXPECT_EQ(capture.Fatals()[0], std::string(254, 'x'));
  EXPECT_EQ(capture.Fatals()[1], std::string(254, 'x'));
}

TEST(AppFrameFunctions, PathForMessageKeepsTheEndOfALongPath)
{
  const struct
  {
    const char *path;
    size_t room;
    size_t size;
    const char *shown;
  } cases[] = {
      {"dta\\bin\\config.cpp", 30, 64, "dta\\bin\\config.cpp"},
      {"dta\\bin\\config.cpp", 18, 64, "dta\\bin\\config.cpp"},
      {"dta\\bin\\config.cpp", 17, 64, "...bin\\config.cpp"},
      {"dta\\bin\\config.cpp", 40, 12, "...nfig.cpp"}, // the buffer bounds the room
      {"abcdef", 2, 64, ".."},
      {nullptr, 10, 64, ""},
  };
  for (const auto &c : cases)
  {
    char buffer[64];
    EXPECT_STREQ(PathForMessage(buffer, c.size, c.path, c.room), c.shown) << c.room;
  }
}

TEST(AppFrameFunctions, ShowTextLinesSplitsAtBreaksBlanksAndEighty)
{
  const std::string eighty(80, 'a');
  const std::string words = std::string(70, 'b') + " " + std::string(20, 'c');
  const struct
  {
    std::string text;
    int32_t count;
    std::vector<std::string> lines;
  } cases[] = {
      {"one\ntwo", 5, {"1: one", "2: two"}},
      {eighty + "\nz", 5, {"1: " + eighty, "2: z"}},
      {words, 5, {"1: " + std::string(70, 'b'), "2: " + std::string(20, 'c')}},
      {eighty + "xyz", 5, {"1: " + eighty, "2: xyz"}},
      {"a\nb\nc\nd", 2, {"1: a", "2: b\nc\nd"}},
      {"", 5, {}},
  };
  for (const auto &c : cases)
  {
    CaptureAppFrame capture;
    int32_t handles[5] = {-1, -1, -1, -1, -1};
    ShowTextLines(10000, c.text.c_str(), handles, c.count);
    EXPECT_EQ(capture.Screen(), c.lines) << c.text;
  }
  CaptureAppFrame capture;
  int32_t handles[2] = {7, -1};
  ShowTextLines(10000, "x", handles, 2);
  EXPECT_EQ(capture.Screen(), std::vector<std::string>{"7: x"});
}

// Records the texts a server sends as network commands as well as the other channels.
class RemoteTextCaptureForAppFrameTest : public CaptureAppFrame
{
public:
  void ShowRemoteText(const char *text) override { _remote.emplace_back(text); }
  std::vector<std::string> _remote;
};

TEST(AppFrameFunctions, ShowTextLineBoundsItsTextAndKeepsTheSlot)
{
  const std::string longText(600, 'x');
  const struct
  {
    int32_t handle;    // the slot before the call
    std::string text;  // shown through "%s"
    std::string shown; // recorded as "slot: text"
    int32_t after;     // the slot after the call
  } cases[] = {
      {-1, "score", "1: score", 1},                     // a new slot is stored in the handle
      {4, "again", "4: again", 4},                      // a kept slot is used as it is
      {-1, longText, "1: " + std::string(510, 'x'), 1}, // at most 510 characters
  };
  for (const auto &c : cases)
  {
    CaptureAppFrame capture;
    int32_t handle = c.handle;
    ShowTextLine(&handle, 0, 1000, "%s", c.text.c_str());
    EXPECT_EQ(capture.Screen(), std::vector<std::string>{c.shown}) << c.text;
    EXPECT_EQ(handle, c.after) << c.text;
  }
  // Formatted arguments, a second text in the same slot, and a caller that keeps no slot.
  CaptureAppFrame capture;
  int32_t handle = -1;
  ShowTextLine(&handle, 0, 1000, "%d of %d", 3, 5);
  ShowTextLine(&handle, 0, 1000, "%d of %d", 4, 5);
  ShowTextLine(nullptr, 0, 1000, "%s", "loose");
  EXPECT_EQ(capture.Screen(), (std::vector<std::string>{"1: 3 of 5", "1: 4 of 5", "2: loose"}));
  EXPECT_EQ(handle, 1);
}

TEST(AppFrameFunctions, RemoteTextAndQuerySlots)
{
  {
    RemoteTextCaptureForAppFrameTest capture;
    ShowRemoteText("%s", std::string(600, 'r').c_str());
    ShowRemoteText("Player %s kicked (%d)", "Ann", 2);
    EXPECT_EQ(capture._remote, (std::vector<std::string>{std::string(510, 'r'), "Player Ann kicked (2)"}));
    EXPECT_TRUE(capture.Screen().empty());
  }
  // The default frame prints no remote text and gives the neutral answers.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ShowRemoteText("%s", "not printed");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_STREQ(GAppFrameFunctions->GetAppText().Text(), "");
  EXPECT_EQ(GAppFrameFunctions->EngineQueryFirst(), 0);
  EXPECT_EQ(GAppFrameFunctions->EngineQuerySecond(), 0);
  int item = 0;
  EXPECT_TRUE(GAppFrameFunctions->FileServerQueryItem(&item));
}

TEST(AppFrameFunctions, CaptureRestoresThePreviousObject)
{
  AppFrameFunctions *before = GAppFrameFunctions;
  {
    CaptureAppFrame outer;
    {
      CaptureAppFrame inner;
      LogLine("inner");
      EXPECT_EQ(inner.Logs().size(), 1u);
    }
    LogLine("outer");
    EXPECT_EQ(outer.Logs().size(), 1u);
  }
  EXPECT_EQ(GAppFrameFunctions, before);
  EXPECT_TRUE(GAppFrameFunctions->FrameFlag15(12345));
  EXPECT_TRUE(GAppFrameFunctions->FrameFlag16());
}

void ShutdownHookForTest() { std::fputs("shutdown ran\n", stderr); }

TEST(AppFrameFunctionsDeathTest, FatalRunsShutdownWritesAndExitsWithOne)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetFatalShutdownHook(ShutdownHookForTest);
        FatalErrorMessage("File %s, line %d: %s", "config.cpp", 12, "bad");
      },
      testing::ExitedWithCode(1), "shutdown ran\nFile config.cpp, line 12: bad\n");
}

TEST(MemFunctions, AllocatesAndAccountsThroughTheHeap)
{
  EXPECT_EQ(GMemFunctions, GSafeMemFunctions);
  EXPECT_EQ(GMemFunctions->PageSize(), 4096u);
  void *block = GMemFunctions->New(4 << 20);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GMemFunctions->ResizeInPlace(block, 8 << 20), nullptr);
  GMemFunctions->Delete(block);
  GMemFunctions->Delete(nullptr);
}

TEST(MemFunctions, PagesHonourTheirAlignment)
{
  const struct
  {
    size_t alignment;
    size_t applied; // the address is a multiple of this
  } cases[] = {{0, 16}, {1, 16}, {16, 16}, {64, 64}, {4096, 4096}, {65536, 65536}, {3, 4}, {100, 128}};
  for (const auto &c : cases)
  {
    void *page = GMemFunctions->NewPage(4096, c.alignment);
    ASSERT_NE(page, nullptr) << c.alignment;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(page) % c.applied, 0u) << c.alignment;
    GMemFunctions->DeletePage(page, 4096);
  }
  EXPECT_EQ(GMemFunctions->NewPage(4096, SIZE_MAX), nullptr);
}

TEST(MemFunctions, TotalAllocatedFollowsLargeBlocks)
{
  // The figure may be a sample up to a second old; forgetting it makes each call measure.
  ForgetTotalAllocatedSample();
  size_t before = GMemFunctions->TotalAllocated();
  void *block = GMemFunctions->New(64 << 20);
  ASSERT_NE(block, nullptr);
  ForgetTotalAllocatedSample();
  size_t during = GMemFunctions->TotalAllocated();
  GMemFunctions->Delete(block);
  ForgetTotalAllocatedSample();
  size_t after = GMemFunctions->TotalAllocated();
  EXPECT_GE(during, before + (64 << 20));
  EXPECT_LT(after, during);
}

TEST(TimeFunctions, TickIsMonotonicMilliseconds)
{
  uint32_t first = GetTickCountMs();
  int64_t wallBefore = GetTimeMicroseconds();
  SleepMs(30);
  uint32_t second = GetTickCountMs();
  int64_t wallAfter = GetTimeMicroseconds();
  EXPECT_GE(int32_t(second - first), 25);
  EXPECT_LT(int32_t(second - first), 5000);
  EXPECT_GT(wallAfter, wallBefore);
  EXPECT_GT(wallBefore, int64_t(1600000000) * 1000000); // the wall clock is the epoch-based one
  EXPECT_EQ(GetPreciseClockFrequency(), 1000000000);
  SleepMs(0);
}

} // namespace
