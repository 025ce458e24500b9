#include "script/vm/SourceDoc.h"

#include "core/AutoArray.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

using SourceChars::IsDigit;
using SourceChars::IsHexDigit;
using SourceChars::IsIdentifierChar;
using SourceChars::IsSpace;

int32_t HexDigitValue(char c)
{
  if (IsDigit(c))
    return c - '0';
  return (c | 0x20) - 'a' + 10;
}

// Characters collected into a string; short texts stay off the heap until the end.
class TextCollector
{
public:
  void Add(char c) { _chars.Add(c); }
  RefString GetString() const { return RefString::FromChars(_chars.Data(), _chars.Size()); }

private:
  AutoArray<char, MemAllocLocal<char, 256>> _chars;
};

// One more line, saturating: a marker may have set the number to the largest one.
void NextLine(int32_t &line)
{
  if (line < INT32_MAX)
    line++;
}

} // namespace

void SourceDocPos::SkipWhiteSpace()
{
  for (;;)
  {
    char c = Current();
    if (c == 0)
      return;
    if (c == '\n')
    {
      NextLine(_sourceLine);
      _pos++;
    }
    else if (c == '#')
    {
      if (!ReadLineDirective())
        return;
    }
    else if (IsSpace(c))
      _pos++;
    else
      return;
  }
}

bool SourceDocPos::ReadLineDirective()
{
  if (_pos < 0 || _pos >= _content.GetLength())
    return false;
  // The text ends with a NUL, so every look below stops at the end at the latest.
  const char *text = _content.Text();
  int32_t at = _pos;
  if (std::strncmp(text + at, "#line", 5) != 0 || !IsSpace(text[at + 5]))
    return false;
  at += 5;
  while (IsSpace(text[at]))
    at++;
  _sourceLine = 0;
  if (!IsDigit(text[at]))
    return false;
  for (; IsDigit(text[at]); at++)
  {
    int32_t digit = text[at] - '0';
    _sourceLine = _sourceLine > (INT32_MAX - digit) / 10 ? INT32_MAX : _sourceLine * 10 + digit;
  }
  if (!IsSpace(text[at]))
    return false;
  while (IsSpace(text[at]))
    at++;
  if (text[at] != '"')
    return false;
  int32_t nameStart = ++at;
  while (text[at] && text[at] != '"')
    at++;
  if (!text[at])
    return false;
  _sourceFile = RefString::FromChars(text + nameStart, at - nameStart);
  at++;
  while (text[at] && text[at] != '\n')
    at++;
  if (!text[at])
    return false;
  _pos = at + 1;
  return true;
}

int32_t SourceDocPos::ReadIdentifier() const
{
  int32_t n = 0;
  while (IsIdentifierChar(Peek(n)))
    n++;
  return n;
}

int32_t SourceDocPos::ReadOperatorChars(int32_t n) const
{
  int32_t count = 0;
  while (count < n)
  {
    char c = Peek(count);
    if (c == 0 || IsSpace(c))
      break;
    count++;
  }
  return count;
}

bool SourceDocPos::ReadNumber(float &value)
{
  char c = Current();
  int32_t digits = -1;
  if (c == '0' && Peek(1) == 'x')
    digits = 2;
  else if (c == '$')
    digits = 1;
  if (digits > 0)
  {
    if (!IsHexDigit(Peek(digits)))
      return false;
    uint32_t number = 0;
    int32_t n = digits;
    for (; IsHexDigit(Peek(n)); n++)
      number = number * 16 + uint32_t(HexDigitValue(Peek(n)));
    value = float(int32_t(number));
    _pos += n;
    return true;
  }
  // strtod would skip leading white space; there is no number at a blank.
  if (c == 0 || IsSpace(c))
    return false;
  const char *start = _content.Text() + _pos;
  char *end = nullptr;
  double number = std::strtod(start, &end);
  if (end == start)
    return false;
  if (std::isfinite(number) && std::fabs(number) > double(FLT_MAX))
    number = number > 0 ? HUGE_VAL : -HUGE_VAL; // what the float conversion gives, without relying on it
  value = float(number);
  _pos += int32_t(end - start);
  return true;
}

bool SourceDocPos::ReadString(RefString &text)
{
  char quote = Current();
  _pos++;
  TextCollector collected;
  for (;;)
  {
    char c = Current();
    if (c == 0)
      return false;
    if (c == quote)
    {
      if (Peek(1) != quote)
        break;
      collected.Add(quote);
      _pos += 2;
      continue;
    }
    if (c == '#' && ReadLineDirective())
      continue;
    if (c == '\n')
      NextLine(_sourceLine);
    collected.Add(c);
    _pos++;
  }
  _pos++;
  text = collected.GetString();
  return true;
}

bool SourceDocPos::ReadCodeBlock(RefString &text)
{
  TextCollector collected;
  int32_t depth = 1;
  for (;;)
  {
    char c = Current();
    if (c == 0)
      return false;
    if (c == '#' && ReadLineDirective())
      continue;
    if (c == '"' || c == '\'')
    {
      // A quoted section: braces inside do not count; a doubled quote closes and reopens it.
      collected.Add(c);
      _pos++;
      for (;;)
      {
        char d = Current();
        if (d == 0)
          return false;
        if (d == '#' && ReadLineDirective())
          continue;
        if (d == '\n')
          NextLine(_sourceLine);
        collected.Add(d);
        _pos++;
        if (d == c)
          break;
      }
      continue;
    }
    if (c == '\n')
      NextLine(_sourceLine);
    else if (c == '{')
      depth++;
    else if (c == '}')
    {
      if (depth == 1)
        break;
      depth--;
    }
    collected.Add(c);
    _pos++;
  }
  _pos++;
  text = collected.GetString();
  return true;
}
