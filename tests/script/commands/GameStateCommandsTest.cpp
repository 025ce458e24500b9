// The command library's tables: "goto" and "exit" reach line-based scripts through the
// registered table, and do nothing outside one.
#include "script/commands/GameStateCommands.h"

#include "script/LowerCaseName.h"
#include "script/scripts/Script.h"
#include "world/World.h"

#include "tests/script/ScriptTestVocabulary.h"
#include "tests/script/TestLocalizer.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class GameStateCommandsTest : public ::testing::Test
{
protected:
  GameStateCommandsTest() : _previousState(GGameState), _previousClock(GGameClockMs)
  {
    RegisterGameStateCommands(_state, GetGameStateCommandTables());
    GGameState = &_state;
    GGameClockMs = 1000;
  }
  ~GameStateCommandsTest() override
  {
    GGameState = _previousState;
    GGameClockMs = _previousClock;
  }
  // The text of a global ("<null>" when there is none).
  std::string Var(const char *name)
  {
    GameValue value;
    if (!_space->VarGet(LowerCaseName(name).Text(), value))
      return "<null>";
    return value.GetText().Text();
  }

  GameState *_previousState;
  int32_t _previousClock;
  TestLocalizer _localizer{script_test::ErrorTexts()};
  CaptureAppFrame _frame;
  GameState _state{GetCoreLanguageTables()};
  Ref<GameDataNamespace> _space{new GameDataNamespace(nullptr, "", false)};
};

TEST_F(GameStateCommandsTest, GotoAndExitActOnTheRunningLineScriptOnly)
{
  AutoArray<RefString> lines;
  for (const char *line : {"n = 0", "#again", "n = n + 1", "? n < 3 : goto \"AGAIN\"", "exit", "after = 1"})
    lines.Add(RefString(line));
  Ref<Script> script = new Script(lines, GameValue(), _space.GetRef(), -1);
  EXPECT_TRUE(script->Simulate());
  EXPECT_EQ(Var("n"), "3");
  EXPECT_EQ(Var("after"), "<null>");
  EXPECT_TRUE(_frame.Reports().empty());

  // Outside a line-based script both are accepted and change nothing.
  ASSERT_EQ(CurrentScript, nullptr);
  _state.Execute("goto \"again\"; exit; c = 3", DefaultEvaluationFlags, _space.GetRef());
  EXPECT_EQ(Var("c"), "3");
}

} // namespace
