#include "script/core/CoreLanguageTable.h"

#include "script/core/CoreArrayOperators.h"
#include "script/core/CoreControlOperators.h"
#include "script/core/CoreNumberOperators.h"
#include "script/core/CoreStringOperators.h"
#include "script/core/CoreUtilityOperators.h"
#include "script/vm/CallStackItemControl.h"

#include <cstdlib>

using namespace CoreOperators;

namespace
{

// The two operand types that are unions of two records.
const GameType StringOrArray = GameType::Union(GameString, GameArray);
const GameType CodeOrString = GameType::Union(GameCode, GameString);

const UnaryOperatorEntry CoreUnaryFunctions[] = {
    {GameScalar, "sin", Sin, GameScalar},
    {GameScalar, "random", Random, GameScalar},
    {GameScalar, "cos", Cos, GameScalar},
    {GameScalar, "tg", Tan, GameScalar},
    {GameScalar, "tan", Tan, GameScalar},
    {GameScalar, "asin", Asin, GameScalar},
    {GameScalar, "acos", Acos, GameScalar},
    {GameScalar, "atg", Atan, GameScalar},
    {GameScalar, "atan", Atan, GameScalar},
    {GameScalar, "deg", Deg, GameScalar},
    {GameScalar, "rad", Rad, GameScalar},
    {GameScalar, "log", Log, GameScalar},
    {GameScalar, "ln", Ln, GameScalar},
    {GameScalar, "exp", Exp, GameScalar},
    {GameScalar, "sqrt", Sqrt, GameScalar},
    {GameScalar, "abs", Abs, GameScalar},
    {GameScalar, "floor", Floor, GameScalar},
    {GameScalar, "ceil", Ceil, GameScalar},
    {GameScalar, "round", Round, GameScalar},
    {GameBool, "finite", Finite, GameScalar},
    {GameScalar, "+", Copy, GameScalar},
    {GameArray, "+", Copy, GameArray},
    {GameScalar, "-", Negate, GameScalar},
    {GameBool, "!", Not, GameBool},
    {GameBool, "not", Not, GameBool},
    {GameScalar, "count", ArrayCount, GameArray},
    {GameAny, "call", Call, GameCode},
    {GameNothing, "comment", Comment, GameString},
    {GameNothing, "private", Private, StringOrArray},
    {GameIf, "if", If, GameBool},
    {GameWhile, "while", While, GameCode},
    {GameWith, "with", With, GameNamespace},
    {GameString, "typeName", TypeName, GameAny},
    {GameBool, "assert", Assert, GameBool},
    {GameNothing, "echo", Echo, GameString},
    {GameString, "str", Str, GameAny},
    {GameBool, "isNil", IsNil, CodeOrString},
    {GameArray, "supportInfo", SupportInfo, GameString},
    {GameFor, "for", For, GameString},
    {GameFor, "for", ForCodes, GameArray},
    {GameSwitch, "switch", Switch, GameAny},
    {GameSwitch, "case", Case, GameAny},
    {GameNothing, "default", Default, GameCode},
    {GameNothing, "scopeName", ScopeName, GameString},
    {GameNothing, "breakTo", BreakTo, GameString},
    {GameNothing, "breakOut", BreakOut, GameString},
    {GameException, "try", Try, GameCode},
    {GameNothing, "throw", Throw, GameAny},
    {GameCode, "compile", Compile, GameString},
    {GameNothing, "waitUntil", WaitUntil, GameCode},
    {GameScalar, "parseNumber", ParseNumber, GameString},
    {GameString, "toUpper", ToUpper, GameString},
    {GameString, "toLower", ToLower, GameString},
    {GameArray, "toArray", ToArray, GameString},
    {GameString, "toString", ToString, GameArray},
    {GameNothing, "scriptName", ScriptName, GameString},
};
static_assert(sizeof(CoreUnaryFunctions) / sizeof(CoreUnaryFunctions[0]) == CoreFunctionCount);

const BinaryOperatorEntry CoreBinaryOperators[] = {
    {GameScalar, "^", 9, Power, GameScalar, GameScalar},
    {GameScalar, "*", 7, Multiply, GameScalar, GameScalar},
    {GameScalar, "/", 7, Divide, GameScalar, GameScalar},
    {GameScalar, "%", 7, Modulo, GameScalar, GameScalar},
    {GameScalar, "mod", 7, Modulo, GameScalar, GameScalar},
    {GameScalar, "atan2", 7, Atan2, GameScalar, GameScalar},
    {GameScalar, "+", 6, Add, GameScalar, GameScalar},
    {GameScalar, "-", 6, Subtract, GameScalar, GameScalar},
    {GameBool, ">=", 3, GreaterOrEqual, GameScalar, GameScalar},
    {GameBool, "<=", 3, LessOrEqual, GameScalar, GameScalar},
    {GameBool, ">", 3, Greater, GameScalar, GameScalar},
    {GameBool, "<", 3, Less, GameScalar, GameScalar},
    {GameBool, "==", 3, Equal, GameScalar, GameScalar},
    {GameBool, "!=", 3, NotEqual, GameScalar, GameScalar},
    {GameBool, "==", 3, StringEqual, GameString, GameString},
    {GameBool, "!=", 3, StringNotEqual, GameString, GameString},
    {GameString, "+", 6, StringConcat, GameString, GameString},
    {GameArray, "+", 6, ArrayConcat, GameArray, GameArray},
    {GameArray, "-", 6, ArrayDifference, GameArray, GameArray},
    {GameBool, "&&", 2, And, GameBool, GameBool},
    {GameBool, "and", 2, And, GameBool, GameBool},
    {GameBool, "||", 1, Or, GameBool, GameBool},
    {GameBool, "or", 1, Or, GameBool, GameBool},
    {GameAny, "select", 4, ArraySelect, GameArray, GameScalar},
    {GameAny, "select", 4, ArraySelect, GameArray, GameBool},
    {GameNothing, "set", 4, ArraySet, GameArray, GameArray},
    {GameNothing, "resize", 4, ArrayResize, GameArray, GameScalar},
    {GameScalar, "count", 4, CountIf, GameCode, GameArray},
    {GameNothing, "forEach", 4, ForEach, GameCode, GameArray},
    {GameBool, "in", 4, ArrayIn, GameAny, GameArray},
    {GameScalar, "find", 4, ArrayFind, GameArray, GameAny},
    {GameAny, "then", 4, Then, GameIf, GameCode},
    {GameAny, "then", 4, ThenElse, GameIf, GameArray},
    {GameArray, "else", 5, Else, GameCode, GameCode},
    {GameNothing, "do", 4, WhileDo, GameWhile, GameCode},
    {GameNothing, "do", 4, WithDo, GameWith, GameCode},
    {GameAny, "exitWith", 4, ExitWith, GameIf, GameCode},
    {GameAny, "call", 4, CallWith, GameAny, GameCode},
    {GameFor, "from", 4, ForFrom, GameFor, GameScalar},
    {GameFor, "to", 4, ForTo, GameFor, GameScalar},
    {GameFor, "step", 4, ForStep, GameFor, GameScalar},
    {GameAny, "do", 4, ForDo, GameFor, GameCode},
    {GameNothing, ":", 4, CaseCode, GameSwitch, GameCode},
    {GameAny, "do", 4, SwitchDo, GameSwitch, GameCode},
    {GameAny, "catch", 4, Catch, GameException, GameCode},
    {GameScalar, "min", 6, Min, GameScalar, GameScalar},
    {GameScalar, "max", 6, Max, GameScalar, GameScalar},
    {GameNothing, "setVariable", 4, SetVariable, GameNamespace, GameArray},
    {GameAny, "getVariable", 4, GetVariable, GameNamespace, GameString},
};
static_assert(sizeof(CoreBinaryOperators) / sizeof(CoreBinaryOperators[0]) == CoreOperatorCount);

const NularOperatorEntry CoreNularOperators[] = {
    {GameAny, "nil", Nil},
    {GameBool, "true", True},
    {GameBool, "false", False},
    {GameScalar, "pi", Pi},
    {GameNothing, "disableSerialization", DisableSerialization},
    {GameNothing, "halt", Halt},
};
static_assert(sizeof(CoreNularOperators) / sizeof(CoreNularOperators[0]) == CoreNularCount);

const GameStateTables CoreTables = {
    GCoreTypeRecordList, CoreTypeCount,      CoreUnaryFunctions, CoreFunctionCount,   CoreBinaryOperators,
    CoreOperatorCount,   CoreNularOperators, CoreNularCount,     GCoreCallStackKinds, GCoreCallStackKindCount,
};

// The operators that only read their operands (see BinaryOperator::_readsOnly).
const BinaryFunction CoreReadingOperators[] = {
    Power,       Multiply,        Divide, Modulo, Atan2,       Add,         Subtract,       GreaterOrEqual,
    LessOrEqual, Greater,         Less,   Equal,  NotEqual,    StringEqual, StringNotEqual, StringConcat,
    ArrayConcat, ArrayDifference, And,    Or,     ArraySelect, ArrayIn,     ArrayFind,      Min,
    Max,
};

// The core operators of two numbers giving a number (see BinaryOperator::_scalar).
const struct
{
  BinaryFunction _callback;
  ScalarFunction _scalar;
} CoreScalarOperators[] = {
    {Multiply, MultiplyScalars},
    {Add, AddScalars},
    {Subtract, SubtractScalars},
};

// The core operators that give a number held in their left operand (see
// BinaryOperator::_heldNumber).
const struct
{
  BinaryFunction _callback;
  HeldNumberFunction _heldNumber;
} CoreHeldNumberOperators[] = {
    {ArraySelect, ArraySelectNumber},
};

// The core operators that take the two elements of a pair (see BinaryOperator::_pair).
const struct
{
  BinaryFunction _callback;
  PairFunction _pair;
} CorePairOperators[] = {
    {ArraySet, ArraySetPair},
};

// The core operators that read their right operand in place (see
// BinaryOperator::_readsRightInPlace): a call takes its code counted into the frame it pushes.
const BinaryFunction CoreRightInPlaceOperators[] = {
    CallWith,
};

// Marks the core operators that only read their operands, those of two numbers, those that
// give a number held in their left operand, those that take a pair's elements, and those that
// read their right operand in place.
void MarkReadingOperators()
{
  for (const BinaryOperatorEntry &entry : CoreBinaryOperators)
  {
    for (BinaryFunction reading : CoreReadingOperators)
      if (entry._op->_callback == reading)
        entry._op->_readsOnly = true;
    for (const auto &scalar : CoreScalarOperators)
      if (entry._op->_callback == scalar._callback)
        entry._op->_scalar = scalar._scalar;
    for (const auto &pair : CorePairOperators)
      if (entry._op->_callback == pair._callback)
        entry._op->_pair = pair._pair;
    for (const auto &held : CoreHeldNumberOperators)
      if (entry._op->_callback == held._callback)
        entry._op->_heldNumber = held._heldNumber;
    for (BinaryFunction inPlace : CoreRightInPlaceOperators)
      if (entry._op->_callback == inPlace)
        entry._op->_readsRightInPlace = true;
  }
}

void DestroyGlobalState()
{
  delete GGameState;
  GGameState = nullptr;
}

// Installs the tables, then builds the global state. It runs after the tables above (built
// first in this file) and after the call-stack kinds, which are built ahead of ordinary
// static objects.
struct GlobalStateBuilder
{
  GlobalStateBuilder()
  {
    MarkReadingOperators();
    SetCoreLanguageTables(&CoreTables);
    GGameState = new GameState(CoreTables);
    GGameState->AddNamespace(&GetDefaultNamespace());
    std::atexit(DestroyGlobalState);
  }
};
const GlobalStateBuilder BuildGlobalState;

} // namespace

// Defined with the core language, so that every program that uses the global state also
// links the static initialisation that builds it.
GameState *GGameState = nullptr;

const GameStateTables &GetCoreTables()
{
  return CoreTables;
}
