#include "script/GameEvaluator.h"

namespace
{

// One error code: its name and the kinds of the arguments it declares.
struct EvalErrorRecord
{
  int32_t _code;
  const char *_name;
  CheckedFormatArg::Kind _arguments[2];
};

constexpr CheckedFormatArg::Kind None = CheckedFormatArg::KindNone;
constexpr CheckedFormatArg::Kind Int = CheckedFormatArg::KindInt;
constexpr CheckedFormatArg::Kind Text = CheckedFormatArg::KindText;

// In code order, ended by the record with code -1 and an empty name.
constexpr EvalErrorRecord EvalErrors[] = {
    {EvalOK, "OK", {None, None}},
    {EvalGen, "GEN", {None, None}},
    {EvalExpo, "EXPO", {None, None}},
    {EvalNum, "NUM", {None, None}},
    {EvalVar, "VAR", {Text, None}},
    {EvalBadVar, "BAD_VAR", {None, None}},
    {EvalDivZero, "DIV_ZERO", {None, None}},
    {EvalTg90, "TG90", {None, None}},
    {EvalOpenB, "OPENB", {None, None}},
    {EvalCloseB, "CLOSEB", {None, None}},
    {EvalOpenBrackets, "OPEN_BRACKETS", {None, None}},
    {EvalCloseBrackets, "CLOSE_BRACKETS", {None, None}},
    {EvalOpenBraces, "OPEN_BRACES", {None, None}},
    {EvalCloseBraces, "CLOSE_BRACES", {None, None}},
    {EvalEqu, "EQU", {None, None}},
    {EvalSemicolon, "SEMICOLON", {None, None}},
    {EvalQuote, "QUOTE", {None, None}},
    {EvalSingleQuote, "SINGLE_QUOTE", {None, None}},
    {EvalOper, "OPER", {None, None}},
    {EvalLineLong, "LINE_LONG", {None, None}},
    {EvalType, "TYPE", {Text, Text}},
    {EvalNamespace, "NAMESPACE", {None, None}},
    {EvalDim, "DIM", {Int, Int}},
    {EvalUnexpectedCloseB, "UNEXPECTED_CLOSEB", {None, None}},
    {EvalAssertationFailed, "ASSERTATION_FAILED", {None, None}},
    {EvalHaltFunction, "HALT_FUNCTION", {None, None}},
    {EvalForeign, "FOREIGN", {Text, None}},
    {EvalScopeNameDefinedTwice, "SCOPE_NAME_DEFINED_TWICE", {None, None}},
    {EvalScopeNotFound, "SCOPE_NOT_FOUND", {None, None}},
    {EvalInvalidTryBlock, "INVALID_TRY_BLOCK", {None, None}},
    {EvalUnhandledException, "UNHANDLED_EXCEPTION", {Text, None}},
    {EvalStackOverflow, "STACK OVERFLOW", {None, None}},
    {EvalHandled, "HANDLED", {None, None}},
    {-1, "", {None, None}},
};

const EvalErrorRecord *FindEvalError(int32_t code)
{
  for (const EvalErrorRecord &record : EvalErrors)
  {
    if (!*record._name)
      break;
    if (record._code == code)
      return &record;
  }
  return nullptr;
}

} // namespace

const char *GetEvalErrorName(int32_t code)
{
  const EvalErrorRecord *record = FindEvalError(code);
  return record ? record->_name : "";
}

int32_t GetEvalErrorArguments(int32_t code, CheckedFormatArg::Kind *kinds)
{
  const EvalErrorRecord *record = FindEvalError(code);
  int32_t n = 0;
  if (record)
    for (CheckedFormatArg::Kind kind : record->_arguments)
      if (kind != CheckedFormatArg::KindNone)
        kinds[n++] = kind;
  return n;
}
