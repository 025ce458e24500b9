// Evaluation contexts and the script error codes: a GameEvaluator holds the local variable
// space of the running code, the check-only switch and the first error with its text and
// position. The script state keeps the contexts on a stack.
#pragma once

#include "core/CheckedFormat.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "script/vm/SourceDoc.h"

#include <cstdint>

class GameVarSpace;

// The script error codes. The text of an error is the string-table text of "STR_EVAL_"
// followed by the error's name (GetEvalErrorName), filled with the error's arguments.
enum EvalError : int32_t
{
  EvalOK = 0,                       // no error; recording it clears the error
  EvalGen = 1,                      // generic error
  EvalExpo = 2,                     // reserved
  EvalNum = 3,                      // a number or operand is missing
  EvalVar = 4,                      // a variable holds nothing; argument: the name
  EvalBadVar = 5,                   // a bad assignment target
  EvalDivZero = 6,                  // division by zero, index out of range
  EvalTg90 = 7,                     // reserved
  EvalOpenB = 8,                    // reserved
  EvalCloseB = 9,                   // ")" missing
  EvalOpenBrackets = 10,            // "]" without "["
  EvalCloseBrackets = 11,           // "]" missing
  EvalOpenBraces = 12,              // "}" without "{"
  EvalCloseBraces = 13,             // "}" missing
  EvalEqu = 14,                     // "=" missing
  EvalSemicolon = 15,               // ";" missing
  EvalQuote = 16,                   // a double-quoted string is not closed
  EvalSingleQuote = 17,             // a single-quoted string is not closed
  EvalOper = 18,                    // reserved
  EvalLineLong = 19,                // reserved
  EvalType = 20,                    // type mismatch; arguments: the type found, the type expected
  EvalNamespace = 21,               // no namespace or no local space where one is needed
  EvalDim = 22,                     // wrong element count; arguments: found, expected
  EvalUnexpectedCloseB = 23,        // ")" without "("
  EvalAssertationFailed = 24,       // the assert command
  EvalHaltFunction = 25,            // the halt command
  EvalForeign = 26,                 // a text supplied by the operation; argument: that text
  EvalScopeNameDefinedTwice = 27,   // scopeName used twice in one scope
  EvalScopeNotFound = 28,           // reserved
  EvalInvalidTryBlock = 29,         // reserved
  EvalUnhandledException = 30,      // an exception no frame caught; argument: the thrown value's text
  EvalStackOverflow = 31,           // reserved
  EvalHandled = 32,                 // already reported; recording it clears the text and overrides any error
};

// The name of code ("GEN", "STACK OVERFLOW"), or "" for a code that has none.
const char *GetEvalErrorName(int32_t code);
// The kinds of the arguments that code declares, in order (at most 2); returns their count.
int32_t GetEvalErrorArguments(int32_t code, CheckedFormatArg::Kind *kinds);

// One evaluation context. Contexts live on the state's stack from BeginContext to
// EndContext, longer while somebody else holds a reference.
class GameEvaluator : public RefCount
{
public:
  // A context over a local variable space (null for none), without error.
  explicit GameEvaluator(GameVarSpace *localVariables) : _localVariables(localVariables) {}
  // Makes the context as new again over localVariables, so that the state can reuse it.
  void Reset(GameVarSpace *localVariables)
  {
    _localVariables = localVariables;
    _checkOnly = false;
    _error = EvalOK;
    // Contexts are reset at every step of a loop: texts are released only when held.
    if (!_errorText.IsEmpty())
      _errorText.Free();
    if (!_errorPos._sourceFile.IsEmpty())
      _errorPos._sourceFile.Free();
    if (!_errorPos._content.IsEmpty())
      _errorPos._content.Free();
    _errorPos._sourceLine = 1;
    _errorPos._pos = 0;
  }

  // Whether the context is as Reset leaves it, but for its local variables.
  bool IsClean() const
  {
    return _error == EvalOK && !_checkOnly && _errorText.IsEmpty() && _errorPos._sourceFile.IsEmpty() &&
           _errorPos._content.IsEmpty() && _errorPos._sourceLine == 1 && _errorPos._pos == 0;
  }

  GameVarSpace *_localVariables; // local variables of the code running here; not owned
  bool _checkOnly = false;       // the evaluation only checks types
  int32_t _error = EvalOK;       // the first error, 0 when there is none
  RefString _errorText;          // the formatted text of the error; empty when there is none
  SourceDocPos _errorPos;        // where the error happened
};
