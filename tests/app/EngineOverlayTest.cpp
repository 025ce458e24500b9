// The engine's screen texts and frame-rate overlay: entries keyed by identifier and tag,
// their order and expiry when drawn and when only added (the server never draws them);
// the graph scale, the low-frame-rate key and checks, and the graphs.
#include "app/KDPFrameFunctions.h"
#include "app/engine/DiagGraph.h"
#include "tests/app/RecordingEngine.h"
#include "tests/support/CaptureAppFrame.h"
#include "ui/Input.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class EngineOverlayTest : public EngineFixture
{
protected:
  void SetUp() override
  {
    EngineFixture::SetUp();
    WriteTestFontFamily();
    ParamClassHandle debugFont = GetGameConfig().AddClass("CfgInGameUI")->AddClass("DebugFont");
    debugFont->AddString("font", "testfont");
    debugFont->AddFloat("size", 0.02f);
  }
  void TearDown() override
  {
    GLowFpsLevel = 0;
    GetKeyPressCount(8, true);
    EngineFixture::TearDown();
  }
};

TEST_F(EngineOverlayTest, ScreenTextsAreKeyedByIdentifierAndTag)
{
  RecordingEngine engine;
  EXPECT_EQ(engine.AddScreenText(1000, "first"), 0);
  EXPECT_EQ(engine.AddScreenText(1000, "second"), 1);
  EXPECT_EQ(engine.SetScreenText(0, 0, 5000, "replaced"), 0);
  EXPECT_EQ(engine.SetScreenText(0, 3, 5000, nullptr), 0);
  ASSERT_EQ(engine.GetScreenTexts().Size(), 3);
  EXPECT_STREQ(engine.GetScreenTexts()[0]._text.Text(), "replaced");
  EXPECT_EQ(engine.FindScreenText(0, 3), 2);
  EXPECT_STREQ(engine.GetScreenTexts()[2]._text.Text(), ""); // kept as an empty line
  EXPECT_EQ(engine.FindScreenText(1, 3), -1);
  engine.RemoveScreenText(-1);
  engine.RemoveScreenText(0); // the first entry of 0, whatever its tag
  ASSERT_EQ(engine.GetScreenTexts().Size(), 2);
  EXPECT_EQ(engine.FindScreenText(0, 3), 1);
}

TEST_F(EngineOverlayTest, ScreenTextsDrawInTagOrderAndLeaveOnceDrawnExpired)
{
  RecordingEngine engine;
  engine.Init();
  engine.SetScreenText(5, 1, 0, "oo");      // expires at once
  engine.SetScreenText(5, 0, 100000, "a");
  engine.NextFrameNoDraw(false);            // the frame start passes the first expiry
  engine.DrawScreenTexts();
  // The box, then per entry a black shadow and a white text: "a" (tag 0) first.
  std::vector<RecordingEngine::Quad> white = engine.QuadsOfColor(0xFFFFFFFF);
  ASSERT_EQ(white.size(), 3u);
  EXPECT_LT(white[0]._rect.y, white[1]._rect.y);
  EXPECT_EQ(engine.QuadsOfColor(0xCC000000).size(), 1u);
  ASSERT_EQ(engine.GetScreenTexts().Size(), 1);
  EXPECT_EQ(engine.GetScreenTexts()[0]._tag, 0);

  engine.ClearRecords();
  engine.SetScreenText(5, 0, 100000, "");
  engine.DrawScreenTexts(); // nothing to measure: nothing drawn
  EXPECT_TRUE(engine._quads.empty());
}

TEST_F(EngineOverlayTest, AddingDropsWhatExpiredByTheLastFrame)
{
  // The engine that draws nothing never runs DrawScreenTexts: without this the list would
  // grow for the life of the server.
  RecordingEngine engine;
  for (int i = 0; i < 50; i++)
  {
    engine.AddScreenText(0, "notice");
    engine.NextFrameNoDraw(false);
  }
  EXPECT_EQ(engine.GetScreenTexts().Size(), 1);
  engine.AddScreenText(60000, "kept");
  engine.NextFrameNoDraw(false);
  engine.AddScreenText(0, "new");
  EXPECT_EQ(engine.GetScreenTexts().Size(), 2);
}

TEST_F(EngineOverlayTest, ServerFrameHandsShownTextsToTheEngine)
{
  RecordingEngine engine;
  Engine *saved = GEngine;
  GEngine = &engine;
  KDPFrameFunctions frame;
  AppFrameFunctions *previous = SetAppFrameFunctions(&frame);
  ShowMessageFormatted(500, "Low fps detection %s", "None");
  ShowMessageFormatted(500, "Low fps detection %s", "Minimal");
  SetAppFrameFunctions(previous);
  GEngine = saved;
  // One slot for messages: the second replaces the first.
  ASSERT_EQ(engine.GetScreenTexts().Size(), 1);
  EXPECT_STREQ(engine.GetScreenTexts()[0]._text.Text(), "Low fps detection Minimal");
}

// An engine whose two frame queries give values of their own.
class QueryingEngineForOverlayTest : public RecordingEngine
{
public:
  int32_t GetAppFrameValueA() const override { return 23; }
  int32_t GetAppFrameValueB() const override { return 24; }
};

TEST_F(EngineOverlayTest, ServerFrameForwardsTextLinesAndQueriesToTheEngine)
{
  QueryingEngineForOverlayTest engine;
  Engine *saved = GEngine;
  KDPFrameFunctions frame;
  AppFrameFunctions *previous = SetAppFrameFunctions(&frame);
  GEngine = nullptr;
  int32_t handle = -1;
  ShowTextLine(&handle, 0, 500, "%s", "no engine");
  const int32_t unassigned = handle;
  const int32_t withoutEngine[2] = {GAppFrameFunctions->EngineQueryFirst(),
                                    GAppFrameFunctions->EngineQuerySecond()};
  GEngine = &engine;
  ShowTextLine(&handle, 0, 500, "Loading %d%%", 40);
  const int32_t kept = handle;
  ShowTextLine(&handle, 0, 500, "Loading %d%%", 80);
  const int32_t withEngine[2] = {GAppFrameFunctions->EngineQueryFirst(),
                                 GAppFrameFunctions->EngineQuerySecond()};
  SetAppFrameFunctions(previous);
  GEngine = saved;

  // Without an engine nothing is shown and the slot stays unassigned; with one the second
  // line replaces the first in the slot the first one was given.
  EXPECT_EQ(unassigned, -1);
  EXPECT_GE(kept, 0);
  EXPECT_EQ(handle, kept);
  ASSERT_EQ(engine.GetScreenTexts().Size(), 1);
  EXPECT_STREQ(engine.GetScreenTexts()[0]._text.Text(), "Loading 80%");
  EXPECT_EQ(withoutEngine[0], 0);
  EXPECT_EQ(withoutEngine[1], 0);
  EXPECT_EQ(withEngine[0], 23);
  EXPECT_EQ(withEngine[1], 24);
}

TEST(EngineOverlay, NiceScaleRoundsUpToAQuarterHalfOrWhole)
{
  const std::pair<float, float> cases[] = {{70, 100}, {20, 25}, {3, 5}, {0.9f, 1}, {0, 0}, {-4, 0}, {250, 250}};
  for (auto [a, expected] : cases)
    EXPECT_FLOAT_EQ(NiceScale(a), expected) << a;
}

TEST(EngineOverlay, LowFpsChecksAreStrict)
{
  struct
  {
    int32_t _level;
    float _minimum, _average;
    int32_t _failed;
  } cases[] = {
      {3, 16.7f, 30, 1}, {3, 14.0f, 30, 0}, {3, 14.01f, 0, 0}, {3, 20, 30, -1}, {1, 17, 30, -1}, {0, 1, 1, -1},
  };
  for (const auto &c : cases)
    EXPECT_EQ(LowFpsFailedCheck(c._level, c._minimum, c._average), c._failed) << c._level << " " << c._minimum;
}

TEST_F(EngineOverlayTest, LowFpsKeyCyclesTheLevel)
{
  CaptureAppFrame capture;
  RecordingEngine engine;
  struct
  {
    int32_t _from, _presses, _to;
    const char *_name;
  } cases[] = {{3, 1, 0, "None"}, {0, -1, 3, "Strict"}, {1, 1, 2, "Relaxed"}};
  for (const auto &c : cases)
  {
    capture.Clear();
    GLowFpsLevel = c._from;
    AddKeyPresses(8, c._presses);
    engine.DrawFrameStatistics();
    EXPECT_EQ(GLowFpsLevel, c._to);
    ASSERT_EQ(capture.Screen().size(), 1u);
    EXPECT_NE(capture.Screen()[0].find(std::string("Low fps detection ") + c._name), std::string::npos);
  }
  capture.Clear();
  engine.DrawFrameStatistics(); // the presses were consumed
  EXPECT_TRUE(capture.Screen().empty());
}

// A graph of fixed points, shown in mode 1 only.
class PointsGraph : public IDiagGraph
{
public:
  RefString GetTitle() const override { return RefString("T"); }
  int32_t GetLineCount() const override { return 1; }
  int32_t GetPointCount(int32_t) const override { return 4; }
  void GetPoint(int32_t, int32_t i, float &width, float &value) const override
  {
    width = 10;
    value = float(i * 10);
  }
  PackedColor GetLineColor(int32_t) const override { return PackedColor(0xFF00FF00); }
  float GetTimeRange() const override { return 100; }
  bool IsShownInMode(int32_t mode) const override { return mode == 1; }
};

TEST_F(EngineOverlayTest, GraphsDrawTheirBackgroundAndSegmentsOnlyInTheirMode)
{
  RecordingEngine engine;
  engine.Init();
  Ref<PointsGraph> graph(new PointsGraph());
  engine.DrawDiagGraph(0.1f, 0.1f, 0.5f, 0.5f, graph.GetRef(), 0);
  EXPECT_TRUE(engine._quads.empty());
  engine.DrawDiagGraph(0.1f, 0.1f, 0.5f, 0.5f, graph.GetRef(), 1);
  EXPECT_EQ(engine.QuadsOfColor(0x80000000).size(), 1u);
  EXPECT_EQ(engine._lines.size(), 3u);

  // Mode 1 makes the frame-duration graph once and keeps it.
  engine.SetStatisticsMode(5);
  EXPECT_EQ(engine.GetStatisticsMode(), 0);
  engine.SetStatisticsMode(-1);
  EXPECT_EQ(engine.GetStatisticsMode(), 1);
  engine.DrawFrameStatistics();
  engine.DrawFrameStatistics();
  EXPECT_EQ(engine.NDiagGraphs(), 1);
  engine.AddDiagGraph(graph.GetRef());
  EXPECT_EQ(engine.RemoveDiagGraph(graph.GetRef()), 1);
  EXPECT_EQ(engine.RemoveDiagGraph(graph.GetRef()), 0);
}

TEST(EngineOverlay, FpsGraphPlotsTheNewestFirst)
{
  uint32_t durations[64] = {};
  durations[63] = 40;
  durations[0] = 7;
  FpsGraph graph(durations);
  float width, value;
  graph.GetPoint(0, 0, width, value);
  EXPECT_EQ(value, 40.0f);
  graph.GetPoint(0, 63, width, value);
  EXPECT_EQ(width, 7.0f);
  EXPECT_FALSE(graph.IsShownInMode(2));
}

} // namespace
