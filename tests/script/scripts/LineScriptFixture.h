// Test helper for line-based scripts (LineScriptState, mixed into a fixture): a script state of the core language with the commands
// "goto" and "exit" of line-based scripts, a namespace, the game clock under the test's
// control and captured log lines.
#pragma once

#include "script/GameState.h"
#include "script/LowerCaseName.h"
#include "script/scripts/Script.h"
#include "world/World.h"

#include "tests/script/ScriptTestVocabulary.h"
#include "tests/script/TestLocalizer.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

// Mixed into a test fixture.
class LineScriptState
{
protected:
  LineScriptState() : _previousState(GGameState), _previousClock(GGameClockMs)
  {
    _state.NewFunction(UnaryOperatorEntry(GameNothing, "goto", &ScriptGoToCommand, GameString));
    _state.NewNularOp(NularOperatorEntry(GameNothing, "exit", &ScriptExitCommand));
    GGameState = &_state;
    GGameClockMs = 1000;
  }
  ~LineScriptState()
  {
    GGameState = _previousState;
    GGameClockMs = _previousClock;
  }

  // A script of the given lines (named "Constructed").
  Ref<Script> Lines(std::initializer_list<const char *> lines, int32_t linesAtOnce = -1,
                    GameValue argument = GameValue(1.0f))
  {
    AutoArray<RefString> texts;
    for (const char *line : lines)
      texts.Add(RefString(line));
    return new Script(texts, argument, _space.GetRef(), linesAtOnce);
  }
  // A script of the lines of text (named "<spawn>").
  Ref<Script> Text(const std::string &text, int32_t linesAtOnce = -1)
  {
    return new Script(Script::FromText{}, text.c_str(), GameValue(1.0f), _space.GetRef(), linesAtOnce);
  }
  // The text of a global of space ("<null>" when it has none).
  std::string Var(const char *name, GameDataNamespace *space = nullptr)
  {
    GameValue value;
    if (!(space ? space : _space.GetRef())->VarGet(LowerCaseName(name).Text(), value))
      return "<null>";
    return value.GetText().Text();
  }
  // Advances the game clock by ms milliseconds.
  static void Advance(int32_t ms) { GGameClockMs = int32_t(uint32_t(GGameClockMs) + uint32_t(ms)); }

  GameState *_previousState;
  int32_t _previousClock;
  TestLocalizer _localizer{script_test::ErrorTexts()};
  CaptureAppFrame _frame;
  GameState _state{GetCoreLanguageTables()};
  Ref<GameDataNamespace> _space{new GameDataNamespace(nullptr, "", false)};
};
