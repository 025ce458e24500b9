// Test helper for the core language: a fixture with a state of the core vocabulary (the
// global state while the test runs), a namespace for the evaluated text, readable error
// texts and the captured log, and the outcome of evaluating a text end to end through
// GameState::Evaluate: the value's text and the errors the report wrote.
#pragma once

#include "script/GameState.h"
#include "script/GameVarSpace.h"
#include "tests/script/ScriptTestVocabulary.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace script_test
{

// One case of a table: the text, the expected value text and the expected error lines
// joined by "|" (empty for none). An error in the evaluated text's own statements ends the
// evaluation, whose value is then "<null>".
struct EvalCase
{
  const char *text;
  const char *value;
  const char *errors = "";
};

// The error texts of ErrorTexts and those of the core operators.
inline std::map<std::string, std::string> CoreErrorTexts()
{
  std::map<std::string, std::string> texts = ErrorTexts();
  texts["STR_EVAL_DIM"] = "Dim %d, expected %d";
  texts["STR_EVAL_ASSERTATION_FAILED"] = "Assertion failed";
  texts["STR_EVAL_HALT_FUNCTION"] = "Halt";
  texts["STR_EVAL_SCOPE_NAME_DEFINED_TWICE"] = "Scope named twice";
  texts["STR_EVAL_TYPENAMESPACE"] = "Namespace";
  return texts;
}

class CoreScriptTest : public ::testing::Test
{
protected:
  CoreScriptTest() : _previousState(GGameState) { GGameState = &_state; }
  ~CoreScriptTest() override { GGameState = _previousState; }

  // The value of text, evaluated in the test namespace over a fresh local space, as code
  // that runs in a script sees it; error receives the error it left.
  GameValue Eval(const char *text, int32_t *error = nullptr)
  {
    _capture.Clear();
    GameVarSpace locals(false);
    _state.BeginContext(&locals);
    GameValue value = _state.Evaluate(text, DefaultEvaluationFlags, _space.GetRef());
    if (error)
      *error = _state.GetError();
    _state.EndContext();
    return value;
  }
  // The text of the value of text and the errors reported while it ran, joined by "|".
  std::pair<std::string, std::string> Outcome(const char *text)
  {
    GameValue value = Eval(text);
    std::string errors;
    for (const std::string &line : _capture.Reports())
      if (line.rfind("  Error ", 0) == 0 && line.rfind("  Error position", 0) != 0)
        errors += (errors.empty() ? "" : "|") + line.substr(8);
    return {value.GetText().Text(), errors};
  }
  // Checks every case of a table.
  void CheckCases(const std::vector<EvalCase> &cases)
  {
    for (const EvalCase &c : cases)
    {
      auto [value, errors] = Outcome(c.text);
      EXPECT_EQ(value, c.value) << c.text;
      EXPECT_EQ(errors, c.errors) << c.text;
    }
  }

  GameState *_previousState; // the global state, put back at the end
  TestLocalizer _localizer{CoreErrorTexts()};
  CaptureAppFrame _capture;
  GameState _state;
  Ref<GameDataNamespace> _space{new GameDataNamespace(nullptr, "test", false)};
};

} // namespace script_test
