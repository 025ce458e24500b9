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
  // The save extension is the product's (other suites may have read another product).
  std::string name = World::GetSaveFileName(2).Text();
  EXPECT_EQ(name.rfind("continue.", 0), 0u);
  EXPECT_TRUE(std::filesystem::exists("saves/" + name));
  EXPECT_TRUE(frame.Fatals().empty());
}
