// The remaining core operators: declaring local variables, testing for nil, namespace
// variables by name, type names and value texts, compiling text to code, listing the
// registered vocabulary, the small utilities (echo, comment, scriptName, halt, assert,
// disableSerialization) and the nular constants.
#pragma once

#include "script/GameValue.h"

class GameState;

namespace CoreOperators
{

// private name (STRING) or private [names] (ARRAY): declares local variables; NAMESPACE
// for a name without "_", TYPE for an element that is no string (later names undeclared).
GameValue Private(GameState *state, const GameValue &names);
// isNil name (STRING): whether the variable is nil; isNil code (CODE): whether the code's
// value is nil, the code running over a temporary local space.
GameValue IsNil(GameState *state, const GameValue &subject);
// ns setVariable [name, value]: sets a variable of the namespace (name lower-cased).
GameValue SetVariable(GameState *state, const GameValue &space, const GameValue &pair);
// ns getVariable name: a copy of the namespace's variable, the empty value when absent.
GameValue GetVariable(GameState *state, const GameValue &space, const GameValue &name);
// typeName x: the identifier form of x's type ("SCALAR").
GameValue TypeName(GameState *state, const GameValue &value);
// str x: the text form of x.
GameValue Str(GameState *state, const GameValue &value);
// compile text: a code value compiled from the text (not compiled after an error).
GameValue Compile(GameState *state, const GameValue &text);
// supportInfo mask: the registered types and operators that match the mask; FOREIGN with
// "Bad mask format" for a malformed one.
GameValue SupportInfo(GameState *state, const GameValue &mask);
// echo text: hands the text to GameState::OnEvaluated.
GameValue Echo(GameState *state, const GameValue &text);
// comment text: does nothing.
GameValue Comment(GameState *state, const GameValue &text);
// scriptName name: names the running script unless it has a name.
GameValue ScriptName(GameState *state, const GameValue &name);
// assert b: ASSERTATION_FAILED when b is not true; gives b.
GameValue Assert(GameState *state, const GameValue &condition);

// halt: HALT_FUNCTION and false.
GameValue Halt(GameState *state);
// disableSerialization: the running script's local variables are no longer saved; GEN
// when no code runs.
GameValue DisableSerialization(GameState *state);
// nil: a new nil of the any-type.
GameValue Nil(GameState *state);
// true, false and pi (the single-precision number nearest to pi).
GameValue True(GameState *state);
GameValue False(GameState *state);
GameValue Pi(GameState *state);

} // namespace CoreOperators
