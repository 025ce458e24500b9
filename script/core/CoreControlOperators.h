// The core control structures: the operators that wrap a condition, a loop, a switch, a
// try or a namespace in a help value, and the operators that turn such a value and code
// into a call-stack frame pushed onto the running virtual-machine context, which then runs
// the code. throw, breakTo, breakOut, scopeName and the case selector ":" set state of the
// running context that the frames act on. Everything here needs running code: without a
// running context the operators record GEN and change nothing.
#pragma once

#include "script/GameValue.h"

class GameState;
class VMContext;

// The running virtual-machine context; null, with the error GEN, when no code runs (an
// operation called directly, not by an instruction).
VMContext *GetRunningVM(GameState *state);

namespace CoreOperators
{

// if b: an IF value holding b.
GameValue If(GameState *state, const GameValue &condition);
// c then code: runs the code when c holds.
GameValue Then(GameState *state, const GameValue &condition, const GameValue &code);
// c then [a, b]: runs a when c holds, else b; DIM or TYPE for a pair that is not two codes.
GameValue ThenElse(GameState *state, const GameValue &condition, const GameValue &pair);
// a else b: the pair [a, b].
GameValue Else(GameState *state, const GameValue &a, const GameValue &b);
// c exitWith code: when c holds, runs the code and leaves the enclosing scope with its value.
GameValue ExitWith(GameState *state, const GameValue &condition, const GameValue &code);

// while code: a WHILE value over the condition code.
GameValue While(GameState *state, const GameValue &condition);
// w do body: the while loop, ending after the state's iteration limit where code cannot wait.
GameValue WhileDo(GameState *state, const GameValue &loop, const GameValue &body);
// for "name": a counting loop over the variable, from 0 to 0 step 1.
GameValue For(GameState *state, const GameValue &name);
// for [init, condition, step]: a loop of three codes; DIM or TYPE when they are not three codes.
GameValue ForCodes(GameState *state, const GameValue &codes);
// f from x, f to x, f step x: set the bound in f's own data (in place) and give f back.
GameValue ForFrom(GameState *state, const GameValue &loop, const GameValue &value);
GameValue ForTo(GameState *state, const GameValue &loop, const GameValue &value);
GameValue ForStep(GameState *state, const GameValue &loop, const GameValue &value);
// f do body: the three-code loop when f has a step code with text, else the counting loop.
GameValue ForDo(GameState *state, const GameValue &loop, const GameValue &body);
// code forEach a: runs the code with _x as each element of a itself (elements added by the
// code are visited too, within the iteration limit).
GameValue ForEach(GameState *state, const GameValue &code, const GameValue &array);
// code count a: the number of elements for which the code gives true.
GameValue CountIf(GameState *state, const GameValue &code, const GameValue &array);

// switch x: a SWITCH value for x.
GameValue Switch(GameState *state, const GameValue &value);
// s do body: runs the body, whose selectors choose a code, then that code.
GameValue SwitchDo(GameState *state, const GameValue &choice, const GameValue &body);
// case x: marks the enclosing switch as matched when its value equals x; gives the switch.
GameValue Case(GameState *state, const GameValue &value);
// s : code: the code of a matched case; leaves the switch body.
GameValue CaseCode(GameState *state, const GameValue &choice, const GameValue &code);
// default code: the default code of the enclosing switch.
GameValue Default(GameState *state, const GameValue &code);

// try code: an EXCEPTION value over the code.
GameValue Try(GameState *state, const GameValue &code);
// e catch handler: runs the try code, and the handler with _exception when it throws.
GameValue Catch(GameState *state, const GameValue &guarded, const GameValue &handler);
// throw x: raises x as the pending exception.
GameValue Throw(GameState *state, const GameValue &value);

// scopeName name: names the current frame; SCOPE_NAME_DEFINED_TWICE for another name.
GameValue ScopeName(GameState *state, const GameValue &name);
// breakTo name and breakOut name: leave the frames up to (and with breakOut including) the
// frame of that scope name.
GameValue BreakTo(GameState *state, const GameValue &name);
GameValue BreakOut(GameState *state, const GameValue &name);
// call code: runs the code; it sees the caller's _this.
GameValue Call(GameState *state, const GameValue &code);
// x call code: runs the code with _this = x in its own scope.
GameValue CallWith(GameState *state, const GameValue &argument, const GameValue &code);
// with ns: a WITH value; w do code: runs the code with that namespace current.
GameValue With(GameState *state, const GameValue &space);
GameValue WithDo(GameState *state, const GameValue &with, const GameValue &code);
// waitUntil code: suspends until the code gives true (refused where code cannot wait).
GameValue WaitUntil(GameState *state, const GameValue &condition);

} // namespace CoreOperators
