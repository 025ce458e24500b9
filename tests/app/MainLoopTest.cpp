// The main loop on an injected clock, sleep and poll: the frame's time step, the padding
// to 20 ms, skipped frames, the stop by SIGINT and the single shut-down.
#include "app/MainLoop.h"
#include "core/AppFrameFunctions.h"

#include "core/GlobalAliveInterface.h"
#include "script/debug/DebugEngineFunctions.h"
#include "ui/GlobalAliveImplementation.h"
#include "world/World.h"
#include "tests/support/TestDisplay.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// A clock that answers a scripted series of ticks and records sleeps and polls in order.
struct FakePacing
{
  static std::vector<uint32_t> ticks; // answered in order; the last one repeats
  static size_t nextTick;
  static std::vector<std::string> events; // "sleep N" and "poll"
  static std::vector<int> signalAtPoll;   // the signal raised at each poll (0: none)
  static bool signalInFinalSleep;         // raises SIGINT in the pause after the shut-down
  static int polls;

  static uint32_t Tick()
  {
    uint32_t tick = ticks[nextTick < ticks.size() ? nextTick : ticks.size() - 1];
    nextTick++;
    return tick;
  }
  static void Sleep(uint32_t ms)
  {
    events.push_back("sleep " + std::to_string(ms));
    if (ms == 500 && signalInFinalSleep)
      std::raise(SIGINT);
  }
  static void Poll()
  {
    events.push_back("poll");
    if (size_t(polls) < signalAtPoll.size() && signalAtPoll[size_t(polls)] != 0)
      std::raise(signalAtPoll[size_t(polls)]);
    polls++;
  }
};
std::vector<uint32_t> FakePacing::ticks;
size_t FakePacing::nextTick = 0;
std::vector<std::string> FakePacing::events;
std::vector<int> FakePacing::signalAtPoll;
bool FakePacing::signalInFinalSleep = false;
int FakePacing::polls = 0;

// Puts the fake pacing in place for one test.
class FakePacingScope
{
public:
  explicit FakePacingScope(std::vector<uint32_t> ticks)
  {
    FakePacing::ticks = std::move(ticks);
    FakePacing::nextTick = 0;
    FakePacing::events.clear();
    FakePacing::signalAtPoll.clear();
    FakePacing::signalInFinalSleep = false;
    FakePacing::polls = 0;
    _previous = SetFramePacing(FramePacing{FakePacing::Tick, FakePacing::Sleep, FakePacing::Poll});
  }
  ~FakePacingScope() { SetFramePacing(_previous); }

private:
  FramePacing _previous;
};

TEST(MainLoop, FramesArePaddedToTwentyMilliseconds)
{
  const struct
  {
    uint32_t spent; // milliseconds the frame took
    std::vector<std::string> events;
  } cases[] = {
      {7, {"sleep 10", "poll", "sleep 3", "poll"}},
      {0, {"sleep 10", "poll", "sleep 10", "poll"}},
      {19, {"sleep 1", "poll"}},
      {20, {}},
      {25, {}},
  };
  for (const auto &c : cases)
  {
    // Across the wrap of the tick as well.
    for (uint32_t start : {1000u, 0xFFFFFFFCu})
    {
      FakePacingScope pacing({start + c.spent});
      PadFrame(start);
      EXPECT_EQ(FakePacing::events, c.events) << c.spent << " from " << start;
    }
  }
}

TEST(MainLoop, FrameTimeStepIsClamped)
{
  const struct
  {
    uint32_t tick, lastTick;
    float deltaT;
  } cases[] = {
      {1450, 1000, 0.3f}, {1300, 1000, 0.3f}, {1016, 1000, 0.016f}, {5, 0xFFFFFFFB, 0.01f}, {1000, 1000, 0.0f},
  };
  for (const auto &c : cases)
    EXPECT_FLOAT_EQ(FrameDeltaT(c.tick, c.lastTick), c.deltaT) << c.tick << " " << c.lastTick;
}

TEST(MainLoop, FramesWaitForTheStartUpAndThenSimulateAndPace)
{
  FakePacingScope pacing({100, 100, 100, 107});
  ASSERT_FALSE(IsFrameReady());
  EXPECT_EQ(SimulateFrame(), 1);
  EXPECT_TRUE(FakePacing::events.empty());

  GWorld = new World(nullptr);
  GWorld->SetDisplay(new TestDisplay); // a local game runs under its display
  SetFrameReady(true);
  GetUserActionFlags()[5] = 1;
  EXPECT_EQ(SimulateFrame(), 0);
  EXPECT_EQ(GetUserActionFlags()[5], 0);
  EXPECT_EQ(FakePacing::events, (std::vector<std::string>{"sleep 10", "poll", "sleep 3", "poll"}));
  EXPECT_TRUE(IsGameRunning());
  SetFrameReady(false);
  delete GWorld;
  GWorld = nullptr;
  EXPECT_FALSE(IsGameRunning());
}

int AliveCalls = 0;
void CountAlive() { AliveCalls++; }

// The server's empty debugger engine, counting its shut-downs.
struct CountingDebugEngine : JQDebugEngineFunctions
{
  void Shutdown() override
  {
    shutdowns++;
    JQDebugEngineFunctions::Shutdown();
  }
  int shutdowns = 0;
};

TEST(MainLoop, SigintEndsTheLoopAfterThePassAndShutsDownOnce)
{
  // Every tick 5 ms apart: each frame sleeps 10 and 5 with a poll after each; the third
  // poll raises SIGTERM in the middle of the second frame, the fourth SIGINT before the
  // loop has looked at the flag: the loop ends once.
  std::vector<uint32_t> ticks;
  for (uint32_t i = 0; i < 100; i++)
    ticks.push_back(1000 + 5 * i);
  FakePacingScope pacing(ticks);
  FakePacing::signalAtPoll = {0, 0, SIGTERM, SIGINT};
  GlobalAliveInterface *previousAlive = SetGlobalAliveInterface(&GetGlobalAliveImplementation());
  GlobalAliveAddCallback(CountAlive);
  AliveCalls = 0;
  ClearStopRequest();
  GWorld = new World(nullptr);
  SetApplicationStarted(true);
  SetFrameReady(true);
  CountingDebugEngine debugEngine;
  DebugEngineFunctions *previousDebugEngine = GDebugEngineFunctions;
  GDebugEngineFunctions = &debugEngine;

  testing::internal::CaptureStdout();
  RunServerLoop();
  std::string out = testing::internal::GetCapturedStdout();

  // The frame in progress finished and the keep-alive followed it.
  EXPECT_EQ(FakePacing::polls, 4);
  EXPECT_EQ(AliveCalls, 2);
  EXPECT_EQ(FakePacing::events.back(), "sleep 500");
  // The shut-down ran: the world is gone and frames are skipped again.
  EXPECT_EQ(GWorld, nullptr);
  EXPECT_FALSE(IsFrameReady());
  // Without string tables the finished line is the time alone; the debugger engine was told
  // once and wrote nothing.
  EXPECT_EQ(out.size(), 10u) << out;
  EXPECT_EQ(debugEngine.shutdowns, 1);
  // A second shut-down does nothing.
  GWorld = new World(nullptr);
  ShutdownApplication();
  EXPECT_NE(GWorld, nullptr);
  EXPECT_EQ(debugEngine.shutdowns, 1);
  GDebugEngineFunctions = previousDebugEngine;
  delete GWorld;
  GWorld = nullptr;
  GlobalAliveRemoveCallback(CountAlive);
  SetGlobalAliveInterface(previousAlive);
  SetApplicationStarted(false);
  ClearStopRequest();
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

TEST(MainLoopDeathTest, ASignalDuringTheShutDownEndsTheProcessAtOnce)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The loop stops on the first SIGINT; the second one comes in the pause after the
  // shut-down and ends the process by the signal's default action.
  EXPECT_EXIT(
      {
        FakePacingScope pacing({1000, 1005, 1010});
        FakePacing::signalAtPoll = {SIGINT};
        FakePacing::signalInFinalSleep = true;
        ClearStopRequest();
        GWorld = new World(nullptr);
        SetApplicationStarted(true);
        SetFrameReady(true);
        RunServerLoop();
        std::fputs("returned\n", stderr);
        std::_Exit(0);
      },
      testing::KilledBySignal(SIGINT), "");
}

TEST(MainLoop, ShutdownBeforeTheStartUpDoesNothing)
{
  ASSERT_FALSE(IsApplicationStarted());
  GWorld = new World(nullptr);
  ShutdownApplication();
  EXPECT_NE(GWorld, nullptr);
  delete GWorld;
  GWorld = nullptr;
}

} // namespace
