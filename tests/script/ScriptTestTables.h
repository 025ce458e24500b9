// Test helper: a small script vocabulary registered by the tests and the fuzz targets
// themselves: arithmetic, comparison and logic by the usual priorities, an operator beyond
// the priorities, a few functions and nulars, and plain forms of call, then, exitWith,
// throw, breakTo, breakOut, scopeName, the switch selectors, nested evaluations and a
// recorder. Nothing here
// needs the test framework.
#pragma once

#include "script/GameDataArray.h"
#include "script/GameDataCode.h"
#include "script/GameDataHelpTypes.h"
#include "script/GameDataNil.h"
#include "script/GameDataScalar.h"
#include "script/GameDataString.h"
#include "script/GameState.h"
#include "script/vm/CallStackItem.h"
#include "script/vm/CallStackItemControl.h"
#include "script/vm/VMContext.h"

#include <cmath>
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
    vm->SetBreakPending(true);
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
// evalText "text" and evalBool "text": evaluate the text in the running code's namespace,
// as commands that evaluate text do.
inline GameValue EvalText(GameState *state, const GameValue &text)
{
  return state->Evaluate(text.GetString().Text(), DefaultEvaluationFlags, state->GetGlobalNamespace());
}
inline GameValue EvalBool(GameState *state, const GameValue &text)
{
  return GameValue(
      state->EvaluateBool(text.GetString().Text(), DefaultEvaluationFlags, state->GetGlobalNamespace()));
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
  vm->SetExceptionThrown(true);
  vm->_exceptionValue = value;
  return GameValue();
}
// breakTo "name" and breakOut "name".
inline GameValue Break(GameState *state, const GameValue &name, bool out)
{
  VMContext *vm = state->GetCurrentVM();
  vm->SetBreakPending(true);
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
      {GameAny, "evalText", EvalText, GameString},
      {GameBool, "evalBool", EvalBool, GameString},
  };
  return entries;
}
constexpr int32_t FunctionCount = 13;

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

} // namespace script_test
