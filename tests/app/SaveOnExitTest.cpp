// The shut-down saves the game as "continue." and the save extension in the mission's save
// folder when the mission display asks for a save on exit, and goes on to the end.
#include "app/MainLoop.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/TempFolder.h"
#include "ui/MissionFolder.h"
#include "ui/StartDisplays.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(SaveOnExit, TheShutdownSavesContinueWhenTheMissionDisplayAsks)
{
  TempFolder folder;
  CaptureAppFrame frame;
  std::filesystem::create_directories("saves");
  SetSaveDirectory("saves\\");
  GWorld = new World(nullptr);
  SetApplicationStarted(true);
  SetMissionSaveOnExitRequested(true);
  testing::internal::CaptureStdout();
  ShutdownApplication();
  testing::internal::GetCapturedStdout();
  SetMissionSaveOnExitRequested(false);
  SetApplicationStarted(false);
  SetSaveDirectory("");
  EXPECT_EQ(GWorld, nullptr);
  EXPECT_TRUE(std::filesystem::exists("saves/continue.fps"));
  EXPECT_TRUE(frame.Fatals().empty());
}
