// The command library's tables: "goto" and "exit" reach line-based scripts through the
// registered table, and do nothing outside one; the OBJECT type lets saved object values load.
#include "script/commands/GameStateCommands.h"

#include "config/archive/ParamArchiveSave.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "script/LowerCaseName.h"
#include "script/commands/GameDataObject.h"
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

TEST_F(GameStateCommandsTest, ALineScriptSavedWithAnObjectArgumentLoads)
{
  AutoArray<RefString> lines;
  lines.Add(RefString("@false"));
  Ref<Script> script = new Script(lines, GameValueOfObject(nullptr), _space.GetRef(), -1);
  ParamArchiveSave save(4);
  ASSERT_EQ(save.SerializeObject("Script", *script, 1), 0);
  QOStrStream out;
  ASSERT_TRUE(save.SaveStream(out, false, false));
  std::string text(out.GetData(), out.GetLength());
  ASSERT_NE(text.find("\"OBJECT\""), std::string::npos) << text;

  QIStrStream in(text.data(), text.size());
  ParamArchiveLoad load;
  ASSERT_TRUE(load.LoadStream(in, false, false));
  Ref<Script> loaded = new Script();
  ASSERT_EQ(load.SerializeObject("Script", *loaded, 1), 0) << ParamArchive::LastErrorContext().Text();
  load.SetPass(2);
  ASSERT_EQ(load.SerializeObject("Script", *loaded, 1), 0) << ParamArchive::LastErrorContext().Text();
  ASSERT_NE(loaded->GetArgument().GetData(), nullptr);
  EXPECT_STREQ(loaded->GetArgument().GetData()->GetTypeName(), "object");
}

} // namespace
