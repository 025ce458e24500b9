// Test helper: a small script vocabulary registered by the tests themselves (arithmetic,
// comparison and logic by the usual priorities, a few functions and nulars, and plain test
// forms of call, then, exitWith, throw, breakTo, breakOut, scopeName, the switch selectors
// and a recorder), readable error texts, a fixture with a state, a namespace and captured
// log lines, and a builder of instruction lists.
#pragma once

#include "script/GameDataArray.h"
#include "script/GameDataCode.h"
#include "script/GameDataHelpTypes.h"
#include "script/GameDataNil.h"
#include "script/GameDataScalar.h"
#include "script/GameDataString.h"
#include "script/GameState.h"
#include "script/LowerCaseName.h"
#include "script/vm/CallStackItem.h"
#include "script/vm/CallStackItemControl.h"
#include "script/vm/GameInstruction.h"
#include "script/vm/VMContext.h"
#include "tests/script/TestLocalizer.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace script_test
{

inline GameValue Add(GameState *, const GameValue &a, const GameValue &b)
{
  return GameValue(a.GetScalar() + b.GetScalar());
}
inline GameValue Concat(GameState *, const GameValue &a, const GameValue &b)
{
  return GameValue(a.GetString() + b.GetString());
}
inline GameValue Sub(GameState *, const GameValue &a, const GameValue &b)
{
  return GameValue(a.GetScalar() - b.GetScalar());
}
inline GameValue Mul(GameState *, const GameValue &a, const GameValue &b)
{
  return GameValue(a.GetScalar() * b.GetScalar());
}
inline GameValue Div(GameState *state, const GameValue &a, const GameValue &b)
{
  if (b.GetScalar() == 0)
  {
    state->SetError(EvalDivZero);
    return GameValue(0.0f);
  }
  return GameValue(a.GetScalar() / b.GetScalar());
}
inline GameValue Pow(GameState *, const GameValue &a, const GameValue &b)
{
  return GameValue(std::pow(a.GetScalar(), b.GetScalar()));
}
inline GameValue Less(GameState *, const GameValue &a, const GameValue &b)
{
  return GameValue(a.GetScalar() < b.GetScalar());
}
inline GameValue Equal(GameState *, const GameValue &a, const GameValue &b)
{
  return GameValue(a.GetScalar() == b.GetScalar());
}
inline GameValue And(GameState *, const GameValue &a, const GameValue &b)
{
  return GameValue(a.GetBool() && b.GetBool());
}
inline GameValue Or(GameState *, const GameValue &a, const GameValue &b)
{
  return GameValue(a.GetBool() || b.GetBool());
}
inline GameValue Pick(GameState *, const GameValue &a, const GameValue &)
{
  return a;
}
inline GameValue Neg(GameState *, const GameValue &a)
{
  return GameValue(-a.GetScalar());
}
inline GameValue Sin(GameState *, const GameValue &a)
{
  return GameValue(std::sin(a.GetScalar()));
}
inline GameValue Not(GameState *, const GameValue &a)
{
  return GameValue(!a.GetBool());
}
inline GameValue Pi(GameState *)
{
  return GameValue(3.14159274f);
}
inline GameValue True(GameState *)
{
  return GameValue(true);
}
inline GameValue False(GameState *)
{
  return GameValue(false);
}
inline GameValue Nothing(GameState *)
{
  return GameValue(new GameDataNothing);
}

// The frame set-up of the operators that push frames: below the top frame, over its
// variables, the operands' places being the frame's.
struct FrameSetUp
{
  FrameSetUp(GameState *state, int32_t operands) : vm(state->GetCurrentVM())
  {
    parent = vm->GetTopFrame();
    variables = parent ? &parent->_variables : nullptr;
    bottom = vm->_stack.Size() - operands;
  }
  VMContext *vm;
  CallStackItem *parent;
  GameVarSpace *variables;
  int32_t bottom;
};

inline GameDataCode *CodeOf(const GameValue &value)
{
  return static_cast<GameDataCode *>(value.GetData());
}

// call code: runs the code in a frame above the caller's, as the language's call does.
inline GameValue Call(GameState *state, const GameValue &code)
{
  FrameSetUp at(state, 1);
  at.vm->PushFrame(new CallStackItemData(at.parent, at.variables, at.bottom, false, CodeOf(code)));
  return GameValue();
}
// condition then code: runs the code when the condition holds.
inline GameValue Then(GameState *state, const GameValue &condition, const GameValue &code)
{
  FrameSetUp at(state, 2);
  if (condition.GetBool())
    at.vm->PushFrame(new CallStackItemData(at.parent, at.variables, at.bottom, false, CodeOf(code)));
  return GameValue();
}
// condition exitWith code: leaves the enclosing code with the code's value.
inline GameValue ExitWith(GameState *state, const GameValue &condition, const GameValue &code)
{
  FrameSetUp at(state, 2);
  if (condition.GetBool())
    at.vm->PushFrame(new CallStackItemExitWith(at.parent, at.variables, at.bottom, false, CodeOf(code)));
  return GameValue();
}
// array pushBack value: appends the value.
inline GameValue PushBack(GameState *, const GameValue &array, const GameValue &value)
{
  array.GetModifiableArray().Add(value);
  return GameValue();
}
// choose code: in a switch body, makes the code the chosen one and leaves the body, as a
// matching case selector does.
inline GameValue Choose(GameState *state, const GameValue &code)
{
  GameValue found = state->VarGet("___switch");
  if (GameDataSwitch *choice = dynamic_cast<GameDataSwitch *>(found.GetData()))
  {
    choice->_state = 2;
    choice->_code = code;
    VMContext *vm = state->GetCurrentVM();
    vm->_break = true;
    vm->_breakOut = true;
    vm->_breakScope.Free();
    vm->_breakValue = GameValue();
  }
  return GameValue();
}
// otherwise code: the default code of the switch whose body runs.
inline GameValue Otherwise(GameState *state, const GameValue &code)
{
  GameValue found = state->VarGet("___switch");
  if (GameDataSwitch *choice = dynamic_cast<GameDataSwitch *>(found.GetData()))
    choice->_defaultCode = code;
  return GameValue();
}
// record x: appends the value's text to Recorded().
inline std::vector<std::string> &Recorded()
{
  static std::vector<std::string> texts;
  return texts;
}
inline GameValue Record(GameState *, const GameValue &value)
{
  Recorded().emplace_back(value.GetText().Text());
  return GameValue();
}
// throw x: sets the pending exception.
inline GameValue Throw(GameState *state, const GameValue &value)
{
  VMContext *vm = state->GetCurrentVM();
  vm->_exceptionThrown = true;
  vm->_exceptionValue = value;
  return GameValue();
}
// breakTo "name" and breakOut "name".
inline GameValue Break(GameState *state, const GameValue &name, bool out)
{
  VMContext *vm = state->GetCurrentVM();
  vm->_break = true;
  vm->_breakOut = out;
  vm->_breakScope = name.GetString();
  vm->_breakValue = GameValue();
  return GameValue();
}
inline GameValue BreakTo(GameState *state, const GameValue &name)
{
  return Break(state, name, false);
}
inline GameValue BreakOut(GameState *state, const GameValue &name)
{
  return Break(state, name, true);
}
// scopeName "name": names the top frame.
inline GameValue ScopeName(GameState *state, const GameValue &name)
{
  state->GetCurrentVM()->GetTopFrame()->_scopeName = name.GetString();
  return GameValue();
}

inline const UnaryOperatorEntry *Functions()
{
  static const UnaryOperatorEntry entries[] = {
      {GameScalar, "-", Neg, GameScalar},
      {GameScalar, "sin", Sin, GameScalar},
      {GameBool, "!", Not, GameBool},
      {GameAny, "call", Call, GameCode},
      {GameNothing, "throw", Throw, GameAny},
      {GameNothing, "breakTo", BreakTo, GameString},
      {GameNothing, "breakOut", BreakOut, GameString},
      {GameNothing, "scopeName", ScopeName, GameString},
      {GameNothing, "choose", Choose, GameCode},
      {GameNothing, "otherwise", Otherwise, GameCode},
      {GameNothing, "record", Record, GameAny},
  };
  return entries;
}
constexpr int32_t FunctionCount = 11;

inline const BinaryOperatorEntry *Operators()
{
  static const BinaryOperatorEntry entries[] = {
      {GameScalar, "+", 6, Add, GameScalar, GameScalar},
      {GameString, "+", 6, Concat, GameString, GameString},
      {GameScalar, "-", 6, Sub, GameScalar, GameScalar},
      {GameScalar, "*", 7, Mul, GameScalar, GameScalar},
      {GameScalar, "/", 7, Div, GameScalar, GameScalar},
      {GameScalar, "^", 9, Pow, GameScalar, GameScalar},
      {GameBool, "<", 3, Less, GameScalar, GameScalar},
      {GameBool, "==", 3, Equal, GameScalar, GameScalar},
      {GameBool, "and", 2, And, GameBool, GameBool},
      {GameBool, "or", 1, Or, GameBool, GameBool},
      {GameAny, "far", 12, Pick, GameAny, GameAny},
      {GameAny, "then", 4, Then, GameBool, GameCode},
      {GameAny, "exitWith", 4, ExitWith, GameBool, GameCode},
      {GameNothing, "pushBack", 4, PushBack, GameArray, GameAny},
  };
  return entries;
}
constexpr int32_t OperatorCount = 14;

inline const NularOperatorEntry *Nulars()
{
  static const NularOperatorEntry entries[] = {
      {GameScalar, "pi", Pi},
      {GameBool, "true", True},
      {GameBool, "false", False},
      {GameNothing, "nothing", Nothing},
  };
  return entries;
}
constexpr int32_t NularCount = 4;

inline const GameStateTables &Tables()
{
  static const GameStateTables tables = {GCoreTypeRecordList, CoreTypeCount, Functions(), FunctionCount,
                                         Operators(),         OperatorCount, Nulars(),    NularCount};
  return tables;
}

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
  ScriptTest() { GGameState = &_state; }
  ~ScriptTest() override { GGameState = nullptr; }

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

  std::vector<GameValue> _codes;
  TestLocalizer _localizer{ErrorTexts()};
  CaptureAppFrame _capture;
  TestGameState _state;
  Ref<GameDataNamespace> _space{new GameDataNamespace(nullptr, "test", false)};
};

} // namespace script_test
