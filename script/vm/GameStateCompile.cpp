// The compiler of the script state: a recursive-descent reader of statements, assignments,
// operands and binary operators by priority, working on the characters of the text and
// appending instructions in postfix order. Names of functions and operators are resolved
// here, once; nested operands are bounded by GameState::MaxCompileDepth.
#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"
#include "script/GameDataCode.h"
#include "script/GameState.h"
#include "script/LowerCaseName.h"
#include "script/vm/GameInstruction.h"
#include "script/vm/SourceDoc.h"

#include <cctype>
#include <cstring>
#include <utility>

namespace
{

using SourceChars::IsAlpha;
using SourceChars::IsIdentifierChar;
using SourceChars::IsSpace;

// A name read from the text, lower-cased; short names stay off the heap.
class ScannedName
{
public:
  ScannedName(const char *text, int32_t length)
  {
    char *target = _buffer;
    if (length >= int32_t(sizeof _buffer))
    {
      _long = RefString::FromChars(text, length);
      target = _long.GetBlock()->Data();
    }
    else
    {
      std::memcpy(_buffer, text, size_t(length));
      _buffer[length] = 0;
    }
    StrLwr(target);
    _text = target;
  }
  ScannedName(const ScannedName &) = delete;
  ScannedName &operator=(const ScannedName &) = delete;

  const char *Text() const { return _text; }
  RefString ToString() const { return _long.IsEmpty() ? RefString(_text) : _long; }

private:
  char _buffer[64];
  RefString _long;
  const char *_text;
};

// Counts one nesting level for its lifetime.
class DepthGuard
{
public:
  explicit DepthGuard(int32_t &depth) : _depth(depth) { ++_depth; }
  ~DepthGuard() { --_depth; }
  DepthGuard(const DepthGuard &) = delete;
  DepthGuard &operator=(const DepthGuard &) = delete;

private:
  int32_t &_depth;
};

// The text at the position (its end when the position lies outside it).
const char *TextAt(const SourceDocPos &position)
{
  int32_t length = position._content.GetLength();
  int32_t at = position._pos < 0 ? 0 : position._pos > length ? length : position._pos;
  return position._content.Text() + at;
}

// Whether the statement at text is an assignment: a name (after "local" and blanks when a
// local name follows), blanks, and "=" not followed by another "=".
bool IsAssignmentStatement(const char *text)
{
  const char *p = text;
  if (StrNICmp(p, "local", 5) == 0 && IsSpace(p[5]))
  {
    const char *name = p + 5;
    while (IsSpace(*name))
      name++;
    if (*name == '_')
      p = name;
  }
  while (IsIdentifierChar(*p))
    p++;
  if (!*p)
    return false;
  while (IsSpace(*p))
    p++;
  return p[0] == '=' && p[1] != '=';
}

// Looks up the one or two operator characters at the position: both first, then the first
// alone. Gives the group and the number of characters it takes.
template <class Group, class Find>
const Group *FindSymbol(const SourceDocPos &position, int32_t &length, Find find)
{
  int32_t n = position.ReadOperatorChars(2);
  if (n == 0)
    return nullptr;
  char key[3] = {position.Current(), n == 2 ? position.Peek(1) : char(0), 0};
  if (const Group *group = find(key))
  {
    length = n;
    return group;
  }
  if (n < 2)
    return nullptr;
  key[1] = 0;
  const Group *group = find(key);
  if (group)
    length = 1;
  return group;
}

void RemoveTrailingStatementStarts(RefArray<GameInstruction> &code)
{
  while (code.Size() > 0 && code[code.Size() - 1]->IsNewExpression())
    code.Delete(code.Size() - 1);
  code.Realloc(code.Size());
}

} // namespace

void GameState::Compile(const SourceDoc &doc, SourceDocPos &position, RefArray<GameInstruction> &code,
                        bool block, GameDataNamespace *space)
{
  Ref<GameDataNamespace> previous = _globalNamespace;
  _globalNamespace = ChooseNamespace(space);
  if (!_globalNamespace)
    LogLine("Global namespace not passed during: %s", doc._content.Text());
  SetError(EvalOK);
  code.Clear();

  bool checkOnly = _currentContext->_checkOnly;
  char terminator = block ? '}' : 0;
  while (position.Current() != terminator)
  {
    position.SkipWhiteSpace();
    if (block && position.Current() == '}')
      break;
    code.Add(Ref<GameInstruction>(new GameInstructionNewExpression(position)));
    if (IsAssignmentStatement(TextAt(position)))
    {
      if (!CompileAssignment(doc, position, code))
        break;
    }
    else if (!CompileOperators(doc, position, code))
      break;
    position.SkipWhiteSpace();
    char c = position.Current();
    if ((block && c == '}') || (!block && c == 0))
      break;
    if (c != ';' && (c != ',' || checkOnly))
    {
      SetErrorAt(position, EvalSemicolon);
      break;
    }
    position.Advance(1);
  }
  if (block && position.Current() == '}')
    position.Advance(1);

  if (!checkOnly)
    ReportEvaluationError();
  RemoveTrailingStatementStarts(code);
  _globalNamespace = previous;
}

void GameState::CompileExpression(const SourceDoc &doc, SourceDocPos &position,
                                  RefArray<GameInstruction> &code, GameDataNamespace *space)
{
  Ref<GameDataNamespace> previous = _globalNamespace;
  _globalNamespace = ChooseNamespace(space);
  if (!_globalNamespace)
    LogLine("Global namespace not passed during: %s", doc._content.Text());
  SetError(EvalOK);
  code.Clear();
  CompileOperators(doc, position, code);
  if (!_currentContext->_checkOnly)
    ReportEvaluationError();
  code.Realloc(code.Size());
  _globalNamespace = previous;
}

bool GameState::CompileAssignment(const SourceDoc &doc, SourceDocPos &position,
                                  RefArray<GameInstruction> &code)
{
  int32_t length = position.ReadIdentifier();
  if (length == 0)
  {
    SetErrorAt(position, EvalBadVar);
    return false;
  }
  const char *text = TextAt(position);
  bool local = false;
  if (length == 5 && StrNICmp(text, "local", 5) == 0)
  {
    position.Advance(5);
    position.SkipWhiteSpace();
    if (position.Current() == '_')
    {
      text = TextAt(position);
      length = position.ReadIdentifier();
      position.Advance(length);
      position.SkipWhiteSpace();
      local = true;
    }
  }
  else
  {
    position.Advance(length);
    position.SkipWhiteSpace();
  }
  ScannedName name(text, length);
  if (position.Current() != '=')
  {
    SetErrorAt(position, EvalEqu);
    return false;
  }
  SourceDocPos equals = position;
  position.Advance(1);
  position.SkipWhiteSpace();
  SetError(EvalOK);
  if (!CompileOperators(doc, position, code))
    return false;
  code.Add(Ref<GameInstruction>(new GameInstructionAssignment(std::move(equals), name.ToString(), local)));
  return true;
}

bool GameState::CompileOperators(const SourceDoc &doc, SourceDocPos &position,
                                 RefArray<GameInstruction> &code)
{
  char c = position.Current();
  if (c == ';' || c == 0)
    return true;

  // Operators wait here until one of the same or a lower priority follows, so operators of
  // one priority associate to the left and higher priorities bind tighter. Their priorities
  // rise strictly from the bottom, so priorities 0 to 10 need at most 11 places.
  struct Pending
  {
    const BinaryOperatorGroup *group = nullptr;
    SourceDocPos at;
  };
  Pending pending[11];
  int32_t count = 0;
  auto peek = [&](int32_t &length) -> const BinaryOperatorGroup *
  {
    position.SkipWhiteSpace();
    char next = position.Current();
    if (IsAlpha(next) || next == '_')
    {
      length = position.ReadIdentifier();
      ScannedName name(TextAt(position), length);
      return FindOperator(name.Text());
    }
    return FindSymbol<BinaryOperatorGroup>(position, length,
                                           [this](const char *key) { return FindOperator(key); });
  };

  if (!CompileOperand(doc, position, code))
    return false;
  int32_t length = 0;
  const BinaryOperatorGroup *next = peek(length);
  // An operator outside the priorities 0 to 10 is never applied: it ends the expression.
  while (next && next->_priority >= 0 && next->_priority <= 10)
  {
    while (count > 0 && pending[count - 1].group->_priority >= next->_priority)
    {
      count--;
      code.Add(Ref<GameInstruction>(
          new GameInstructionOperator(std::move(pending[count].at), *pending[count].group)));
    }
    pending[count].group = next;
    pending[count].at = position;
    count++;
    position.Advance(length);
    c = position.Current();
    if (c == ';' || c == 0)
    {
      SetErrorAt(position, EvalNum);
      return false;
    }
    if (!CompileOperand(doc, position, code))
      return false;
    next = peek(length);
  }
  while (count > 0)
  {
    count--;
    code.Add(Ref<GameInstruction>(
        new GameInstructionOperator(std::move(pending[count].at), *pending[count].group)));
  }
  return true;
}

bool GameState::CompileOperand(const SourceDoc &doc, SourceDocPos &position, RefArray<GameInstruction> &code)
{
  // Every nested operand passes here: parentheses, brackets, braces and unary functions.
  DepthGuard depth(_compileDepth);
  if (_compileDepth > MaxCompileDepth)
  {
    SetErrorAt(position, EvalStackOverflow);
    return false;
  }
  position.SkipWhiteSpace();
  SourceDocPos start = position;
  char c = position.Current();

  // Names begin with a letter (also function names) or "_" (locals).
  int32_t nameLength = IsAlpha(c) || c == '_' ? position.ReadIdentifier() : 0;
  ScannedName name(TextAt(position), nameLength);
  const UnaryOperatorGroup *function = nullptr;
  int32_t length = nameLength;
  if (IsAlpha(c))
  {
    GameDataNamespace *space = GetGlobalNamespace();
    if (!space)
    {
      SetErrorAt(position, EvalNamespace);
      return false;
    }
    // A global variable of the compile namespace hides a function of the same name.
    if (GameVariableTable::IsNull(space->GetVariables().Find(name.Text())))
      function = FindFunction(name.Text());
  }
  else if (c != 0)
    function = FindSymbol<UnaryOperatorGroup>(position, length,
                                              [this](const char *key) { return FindFunction(key); });

  if (function)
  {
    // A unary function applies to exactly the one operand that follows.
    position.Advance(length);
    if (!CompileOperand(doc, position, code))
      return false;
    code.Add(Ref<GameInstruction>(new GameInstructionFunction(std::move(start), *function)));
    return true;
  }
  if (nameLength > 0)
  {
    position.Advance(nameLength);
    code.Add(Ref<GameInstruction>(new GameInstructionVariable(std::move(start), name.ToString())));
    return true;
  }

  // Moves past the closing character, or records the error where it should stand.
  auto close = [this](SourceDocPos &at, char closing, EvalError error)
  {
    if (at.Current() != closing)
    {
      SetErrorAt(at, error);
      return false;
    }
    at.Advance(1);
    return true;
  };
  switch (c)
  {
  case ')':
    SetErrorAt(position, EvalUnexpectedCloseB);
    return false;
  case '(':
    position.Advance(1);
    if (!CompileOperators(doc, position, code))
      return false;
    position.SkipWhiteSpace();
    return close(position, ')', EvalCloseB);
  case ']':
    SetErrorAt(position, EvalOpenBrackets);
    return false;
  case '[':
  {
    position.Advance(1);
    position.SkipWhiteSpace();
    int32_t count = 0;
    if (position.Current() != ']')
      for (;;)
      {
        if (!CompileOperators(doc, position, code))
          return false;
        position.SkipWhiteSpace();
        count++;
        if (position.Current() != ',')
          break;
        position.Advance(1);
      }
    if (!close(position, ']', EvalCloseBrackets))
      return false;
    code.Add(Ref<GameInstruction>(new GameInstructionArray(std::move(start), count)));
    return true;
  }
  case '}':
    SetErrorAt(position, EvalOpenBraces);
    return false;
  case '{':
  {
    position.Advance(1);
    Ref<GameDataCode> block = new GameDataCode(this, doc, position, GetGlobalNamespace());
    if (!block->IsCompiled())
    {
      // The block's own compilation reported its error; a missing "}" stands here.
      if (GetError() == EvalOK)
        SetError(EvalHandled);
      return false;
    }
    code.Add(Ref<GameInstruction>(new GameInstructionConst(std::move(start), GameValue(block.GetRef()))));
    return true;
  }
  case '"':
  case '\'':
  {
    RefString text;
    if (!position.ReadString(text))
    {
      SetErrorAt(start, c == '"' ? EvalQuote : EvalSingleQuote);
      return false;
    }
    code.Add(Ref<GameInstruction>(new GameInstructionConst(std::move(start), GameValue(text))));
    return true;
  }
  default:
  {
    float number = 0;
    if (!position.ReadNumber(number))
    {
      SetErrorAt(position, EvalNum);
      return false;
    }
    code.Add(Ref<GameInstruction>(new GameInstructionConst(std::move(start), GameValue(number))));
    return true;
  }
  }
}

bool GameState::IsValidVariableName(const char *name) const
{
  if (!name || !(IsAlpha(name[0]) || name[0] == '_'))
    return false;
  for (const char *p = name; *p; p++)
    if (!IsIdentifierChar(*p))
      return false;
  // The compiler reads names lower-cased, so "Sin" names the function sin too.
  LowerCaseName key(name);
  return !FindFunction(key.Text()) && !FindOperator(key.Text()) && !FindNularOp(key.Text());
}

int32_t GameState::GetErrorOffset(const char *text) const
{
  const SourceDocPos &position = _currentContext->_errorPos;
  return std::strcmp(position._content.Text(), text ? text : "") == 0 ? position._pos : 0;
}
