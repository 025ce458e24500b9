// Test helper: readable error texts, a fixture with a state of the test vocabulary
// (ScriptTestTables.h), a namespace and captured log lines, and a builder of instruction
// lists.
#pragma once

#include "script/LowerCaseName.h"
#include "script/vm/GameInstruction.h"
#include "tests/script/ScriptTestTables.h"
#include "tests/script/TestLocalizer.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace script_test
{

// Error texts that name the error, so tests can read the report.
inline std::map<std::string, std::string> ErrorTexts()
{
  return {{"STR_EVAL_GEN", "Generic error"},
          {"STR_EVAL_NUM", "Missing number"},
          {"STR_EVAL_VAR", "Undefined variable %s"},
          {"STR_EVAL_BAD_VAR", "Bad variable"},
          {"STR_EVAL_DIV_ZERO", "Zero divisor"},
          {"STR_EVAL_TYPE", "Type %s, expected %s"},
          {"STR_EVAL_NAMESPACE", "No namespace"},
          {"STR_EVAL_SEMICOLON", "Missing ;"},
          {"STR_EVAL_FOREIGN", "%s"},
          {"STR_EVAL_UNHANDLED_EXCEPTION", "Unhandled exception: %s"},
          {"STR_EVAL_STACK OVERFLOW", "Too deep"},
          {"STR_EVAL_TYPESCALAR", "Number"},
          {"STR_EVAL_TYPEBOOL", "Bool"},
          {"STR_EVAL_TYPESTRING", "String"},
          {"STR_EVAL_TYPEARRAY", "Array"},
          {"STR_EVAL_TYPENOTHING", "Nothing"},
          {"STR_EVAL_TYPEANY", "Anything"}};
}

// The values of a value stack as texts, bottom first.
inline std::vector<std::string> StackTexts(const VMContext &vm)
{
  std::vector<std::string> texts;
  for (const GameValue &value : vm._stack)
    texts.emplace_back(value.GetText().Text());
  return texts;
}

// Builds an instruction list at one made-up position per instruction (offset = index).
class CodeBuilder
{
public:
  explicit CodeBuilder(const GameState &state) : _state(state) {}

  CodeBuilder &New() { return Put(new GameInstructionNewExpression(At())); }
  CodeBuilder &Const(float value) { return Put(new GameInstructionConst(At(), GameValue(value))); }
  CodeBuilder &Const(int value) { return Const(float(value)); }
  CodeBuilder &Const(const char *text) { return Put(new GameInstructionConst(At(), GameValue(text))); }
  CodeBuilder &Const(const GameValue &value) { return Put(new GameInstructionConst(At(), value)); }
  CodeBuilder &Var(const char *name) { return Put(new GameInstructionVariable(At(), RefString(name))); }
  CodeBuilder &Op(const char *name)
  {
    return Put(new GameInstructionOperator(At(), *_state.FindOperator(LowerCaseName(name).Text())));
  }
  CodeBuilder &Fn(const char *name)
  {
    return Put(new GameInstructionFunction(At(), *_state.FindFunction(LowerCaseName(name).Text())));
  }
  CodeBuilder &Array(int32_t size) { return Put(new GameInstructionArray(At(), size)); }
  CodeBuilder &Set(const char *name, bool local = false)
  {
    return Put(new GameInstructionAssignment(At(), RefString(name), local));
  }
  // A code value holding the list built so far.
  GameValue Code() const { return GameValue(new GameDataCode(RefString("code"), _list, true)); }

  RefArray<GameInstruction> _list;

private:
  SourceDocPos At() const
  {
    SourceDocPos at;
    at._content = "code";
    at._pos = _list.Size();
    return at;
  }
  CodeBuilder &Put(GameInstruction *instruction)
  {
    _list.Add(Ref<GameInstruction>(instruction));
    return *this;
  }

  const GameState &_state;
};

// A state with the test vocabulary and an iteration limit the test chooses.
class TestGameState : public GameState
{
public:
  TestGameState() : GameState(Tables()) {}
  int32_t GetLimit() const override { return _limit; }

  int32_t _limit = 10000; // the iteration limit of loops
};

// A state with the test vocabulary, a namespace that is current while code runs, the test
// error texts and the captured log.
class ScriptTest : public ::testing::Test
{
protected:
  ScriptTest() : _previousState(GGameState) { GGameState = &_state; }
  ~ScriptTest() override { GGameState = _previousState; }

  // A code value holding the instructions build makes; the fixture keeps it alive.
  GameDataCode *Code(const std::function<void(CodeBuilder &)> &build)
  {
    CodeBuilder code(_state);
    build(code);
    _codes.push_back(code.Code());
    return static_cast<GameDataCode *>(_codes.back().GetData());
  }
  // A context with one first frame running list in the caller's context (level 0).
  std::unique_ptr<VMContext> NewContext(const RefArray<GameInstruction> &list)
  {
    auto vm = std::make_unique<VMContext>();
    vm->PushFrame(new CallStackItemSimple(nullptr, _state.GetLocalVariables(), 0, vm->_doc, list, false));
    return vm;
  }
  // Runs vm once with the namespace and vm current, as the entry points do.
  bool RunOnce(VMContext &vm, IEvalInterrupt &interrupt, int32_t level = 0)
  {
    GameDataNamespace *previousSpace = _state.GetGlobalNamespace();
    VMContext *previousVM = _state.GetCurrentVM();
    _state.SetGlobalNamespace(_space.GetRef());
    _state.SetCurrentVM(&vm);
    bool done = vm.Run(&_state, level, nullptr, interrupt);
    _state.SetCurrentVM(previousVM);
    _state.SetGlobalNamespace(previousSpace);
    return done;
  }
  bool RunOnce(VMContext &vm, int32_t level = 0)
  {
    EvalDoNotInterrupt never;
    return RunOnce(vm, never, level);
  }
  // The report lines that name an error ("  Error ...").
  std::vector<std::string> ErrorLines() const
  {
    std::vector<std::string> lines;
    for (const std::string &line : _capture.Reports())
      if (line.rfind("  Error ", 0) == 0 && line.rfind("  Error position", 0) != 0)
        lines.push_back(line.substr(8));
    return lines;
  }

  GameState *_previousState; // the global state, put back at the end
  std::vector<GameValue> _codes;
  TestLocalizer _localizer{ErrorTexts()};
  CaptureAppFrame _capture;
  TestGameState _state;
  Ref<GameDataNamespace> _space{new GameDataNamespace(nullptr, "test", false)};
};

} // namespace script_test
