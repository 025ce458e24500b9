#include "config/ParamTextParser.h"

#include "config/EvaluatorFunctions.h"
#include "config/ParamArray.h"
#include "config/ParamClass.h"
#include "config/ParamClassOwner.h"
#include "config/ParamFile.h"
#include "config/ParamValue.h"
#include "core/AppFrameFunctions.h"
#include "core/MessagePath.h"
#include "core/StringFunctions.h"
#include "files/QIStream.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{

// White space as isspace accepts it in the default locale.
inline bool IsWhite(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Letters, digits and the underscore, as isalnum accepts them in the default locale.
inline bool IsWordChar(int c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

inline bool IsLineBreak(int c) { return c == '\n' || c == '\r'; }

// Whether c is one of the terminators (the end of the data never is).
inline bool IsTerminator(int c, const char *terminators) { return c > 0 && std::strchr(terminators, c) != nullptr; }

// The character a message shows for c; the end of the data shows as a question mark.
inline char Shown(int c) { return c < 0 ? '?' : char(c); }

// Removes trailing white space.
void TrimEnd(ParamToken &token)
{
  int32_t length = token.Length();
  while (length > 0 && IsWhite(static_cast<unsigned char>(token[length - 1])))
    length--;
  token.Cut(length);
}

// The kind a value text takes (after __EVAL): an integer, a float or a string.
struct ValueKind
{
  enum Kind
  {
    Int,
    Float,
    String
  } _kind;
  int32_t _int = 0;
  float _float = 0;
};

ValueKind ClassifyValue(const char *text)
{
  ValueKind kind{ValueKind::String};
  if (ParseIntValue(text, kind._int))
    kind._kind = ValueKind::Int;
  else if (ParseFloatValue(text, kind._float))
    kind._kind = ValueKind::Float;
  return kind;
}

// A value entry of the kind text has.
ParamEntry *MakeValueEntry(const char *name, const char *text)
{
  ValueKind kind = ClassifyValue(text);
  switch (kind._kind)
  {
  case ValueKind::Int:
  {
    ParamValueInt *entry = new ParamValueInt(name);
    entry->SetValueInt(kind._int);
    return entry;
  }
  case ValueKind::Float:
  {
    ParamValueFloat *entry = new ParamValueFloat(name);
    entry->SetValueFloat(kind._float);
    return entry;
  }
  default:
  {
    ParamValueString *entry = new ParamValueString(name);
    entry->SetValueString(text);
    return entry;
  }
  }
}

// Appends an item of the kind text has.
void AppendValueItem(ParamRawArray &items, const char *text)
{
  ValueKind kind = ClassifyValue(text);
  switch (kind._kind)
  {
  case ValueKind::Int:
    items.AppendInt(kind._int);
    break;
  case ValueKind::Float:
    items.AppendFloat(kind._float);
    break;
  default:
    items.AppendString(text);
    break;
  }
}

// Destroys an entry that was never added to a class.
void DropEntry(ParamEntry *entry)
{
  if (ParamClass *cls = entry->GetClassInterfaceConst() ? entry->GetClassInterface() : nullptr)
    cls->UnlinkTree();
  delete entry;
}

} // namespace

ParamTextParser::ParamTextParser(QIStream &in, ParamFile &root, bool fatal) : _in(in), _root(root), _fatal(fatal) {}

// --- Messages ---

void ParamTextParser::Frame(char (&framed)[MessageSize], const char *format, va_list args) const
{
  char message[MessageSize];
  vsnprintf(message, sizeof message, format, args);
  RefString file;
  int32_t line = 0;
  _in.GetRequestState(file, line);
  // "File %s, line %d: %s", cut to the message room. A fatal message has less room: a long
  // file name is shortened from its front there, so that the reason stays whole.
  char shown[MessageSize];
  const char *name = file.Text();
  if (_fatal)
  {
    char lineText[16];
    size_t fixed = size_t(snprintf(lineText, sizeof lineText, "%d", int(line))) + std::strlen("File , line : ") +
                   std::strlen(message);
    size_t room = fixed < FatalMessageRoom ? FatalMessageRoom - fixed : 0;
    name = PathForMessage(shown, sizeof shown, name, room);
  }
  int length = snprintf(framed, sizeof framed, "File %s, line %d: ", name, line);
  if (length >= 0 && size_t(length) < sizeof framed)
    snprintf(framed + length, sizeof framed - size_t(length), "%s", message);
}

void ParamTextParser::Error(const char *format, ...)
{
  char framed[MessageSize];
  va_list args;
  va_start(args, format);
  Frame(framed, format, args);
  va_end(args);
  _failed = true;
  if (_fatal)
    FatalErrorMessage("%s", framed);
  else
    ReportLine("%s", framed);
}

void ParamTextParser::Report(const char *format, ...)
{
  char framed[MessageSize];
  va_list args;
  va_start(args, format);
  Frame(framed, format, args);
  va_end(args);
  ReportLine("%s", framed);
}

// --- Characters, words and values ---

void ParamTextParser::PutBack(int c)
{
  if (c >= 0)
    _in.UnGet();
}

int ParamTextParser::SkipWhite(int c)
{
  if (c == -2)
    c = _in.Get();
  while (IsWhite(c))
    c = _in.Get();
  return c;
}

void ParamTextParser::SkipWhiteAndSemicolons()
{
  int c = _in.Get();
  while (IsWhite(c) || c == ';')
    c = _in.Get();
  PutBack(c);
}

void ParamTextParser::ReadConfigWord(ParamToken &buffer)
{
  buffer.Clear();
  int c = SkipWhite();
  while (IsWordChar(c))
  {
    buffer.Append(char(c));
    c = _in.Get();
  }
  PutBack(c);
  buffer.End();
}

bool ParamTextParser::ReadConfigValue(ParamToken &buffer, const char *terminators, bool *quoted)
{
  buffer.Clear();
  int c = SkipWhite();
  bool isQuoted = c == '"';
  if (quoted)
    *quoted = isQuoted;
  return isQuoted ? ReadQuoted(buffer) : ReadUnquoted(buffer, c, terminators);
}

bool ParamTextParser::ReadUnquoted(ParamToken &buffer, int c, const char *terminators)
{
  for (;;)
  {
    if (IsTerminator(c, terminators))
    {
      PutBack(c);
      break;
    }
    if (c < 0)
      break;
    if (IsLineBreak(c))
    {
      // A value goes on over line breaks (and line directives) only up to its terminator.
      int d = SkipWhite();
      while (d == '#')
      {
        if (!ParseLineDirective())
        {
          buffer.End();
          Error("Config: Wrong # directive");
          return false;
        }
        d = SkipWhite();
      }
      if (IsTerminator(d, terminators))
        PutBack(d);
      else if (d >= 0)
      {
        TrimEnd(buffer);
        buffer.End();
        Error("Config: '%c' after %s", Shown(d), buffer.Text());
        return false;
      }
      break;
    }
    buffer.Append(char(c));
    c = _in.Get();
  }
  TrimEnd(buffer);
  buffer.End();
  return buffer.Length() > 0;
}

bool ParamTextParser::ReadQuoted(ParamToken &buffer)
{
  for (;;)
  {
    int c = _in.Get();
    if (c < 0)
    {
      // The data ended inside the quotes: the value ends here, damaged.
      buffer.End();
      Error("Config: End of file encountered after %s", buffer.Text());
      return true;
    }
    if (IsLineBreak(c))
    {
      buffer.End();
      Error("Config: End of line encountered after %s", buffer.Text());
      return true;
    }
    if (c != '"')
    {
      buffer.Append(char(c));
      continue;
    }
    c = _in.Get();
    if (c == '"')
    {
      buffer.Append('"');
      continue;
    }
    // The closing quote; a backslash and n after it join the next quoted part with a line
    // feed.
    c = SkipWhite(c);
    if (c != '\\')
    {
      PutBack(c);
      buffer.End();
      return true;
    }
    c = _in.Get();
    if (c != 'n')
    {
      buffer.End();
      Error("Config: Unsupported escape sequence \\%c after %s", Shown(c), buffer.Text());
      return true;
    }
    c = SkipWhite();
    if (c != '"')
    {
      buffer.End();
      Error("Config: '\"' expected after %s", buffer.Text());
      return true;
    }
    buffer.Append('\n');
  }
}

bool ParamTextParser::ParseLineDirective()
{
  ParamToken word;
  ReadConfigWord(word);
  if (std::strcmp(word.Text(), "line") != 0)
    return false;
  ParamToken number;
  ReadConfigValue(number, " \n\r");
  int32_t line = 0;
  if (!ParseIntValue(number.Text(), line))
    return false;
  // The file name stands on the directive's own line: it is read up to the line break,
  // which stays unread, so that the count goes on from the number given. A directive
  // without a name keeps the current one.
  RefString file;
  int32_t current = 0;
  _in.GetRequestState(file, current);
  int c = _in.Get();
  while (IsWhite(c) && !IsLineBreak(c))
    c = _in.Get();
  ParamToken name;
  bool named = c >= 0 && !IsLineBreak(c);
  if (c == '"')
  {
    for (c = _in.Get(); c >= 0 && !IsLineBreak(c); c = _in.Get())
    {
      if (c == '"' && (c = _in.Get()) != '"')
        break;
      name.Append(char(c));
    }
  }
  else
  {
    for (; c >= 0 && !IsLineBreak(c); c = _in.Get())
      name.Append(char(c));
    TrimEnd(name);
  }
  while (c >= 0 && !IsLineBreak(c))
    c = _in.Get();
  PutBack(c);
  name.End();
  if (named)
    file = RefString(name.Text());
  // The directive names the line that follows it.
  _in.DescribeSource(file, line == INT32_MIN ? line : line - 1);
  return true;
}

RefString ParamTextParser::EvaluateIfNeeded(const char *text)
{
  if (std::strncmp(text, "__EVAL", 6) != 0)
    return RefString(text);
  Evaluator *evaluator = _root.GetEvaluator();
  return evaluator ? evaluator->EvaluateString(text + 6) : RefString();
}

// --- Class bodies ---

int32_t ParamTextParser::ParseClassBody(ParamClass &cls, int32_t depth)
{
  bool indexed = false;
  int32_t result = 0;
  for (;;)
  {
    int c = SkipWhite();
    if (_in.Fail())
    {
      Error("%s: File read error", cls.GetContext().Text());
      result = 2;
      break;
    }
    if (c < 0)
    {
      if (&cls != &_root)
      {
        Error("%s: Missing '}'", cls.GetContext().Text());
        result = 3;
      }
      break;
    }
    if (c == '#')
    {
      if (ParseLineDirective())
        continue;
      Error("%s: Wrong # directive", cls.GetContext().Text());
      result = 3;
      break;
    }
    if (c == '}')
    {
      SkipWhiteAndSemicolons();
      cls.Compact();
      cls.InheritAccessMode();
      break;
    }
    PutBack(c);
    ReadConfigWord(_word);
    const char *word = _word.Text();
    ParamEntry *entry = nullptr;
    if (std::strcmp(word, "delete") == 0)
      result = ParseDelete(cls, entry);
    else if (std::strcmp(word, "class") == 0)
      result = ParseClass(cls, depth, entry);
    else if (std::strcmp(word, "enum") == 0)
      result = ParseEnum(cls);
    else if (std::strcmp(word, "__EXEC") == 0)
      result = ParseExec(cls);
    else
      result = ParseMember(cls, entry);
    if (result == 0 && _failed)
      result = 3;
    if (result != 0)
    {
      if (entry)
        DropEntry(entry);
      break;
    }
    if (entry && !AddEntry(cls, entry, indexed))
    {
      result = 3;
      break;
    }
  }
  if (indexed)
    cls.DropIndex();
  return result;
}

int32_t ParamTextParser::ParseDelete(ParamClass &cls, ParamEntry *&entry)
{
  ReadConfigWord(_word);
  int c = SkipWhite();
  if (c != ';')
  {
    Error("%s: '%c' encountered instead of ';'", cls.GetContext().Text(), Shown(c));
    return 3;
  }
  ParamClassDelete *deletion = new ParamClassDelete(_word.Text());
  deletion->SetParent(&cls);
  entry = deletion;
  return 0;
}

int32_t ParamTextParser::ParseClass(ParamClass &cls, int32_t depth, ParamEntry *&entry)
{
  ReadConfigWord(_word);
  int c = SkipWhite();
  if (c == ';')
  {
    ParamClassDecl *declaration = new ParamClassDecl(_word.Text());
    declaration->SetParent(&cls);
    entry = declaration;
    return 0;
  }
  ParamClass *nested = new ParamClass(_word.Text());
  nested->SetParent(&cls);
  entry = nested;
  if (c == ':')
  {
    // The base is looked up before the class is added, so a class named as its base finds
    // the earlier one outside.
    ReadConfigWord(_word);
    ParamEntryHandle base = cls.FindEntryInBases(_word.Text(), true, true, GParamEntryAllVisible);
    if (base.IsNull())
    {
      Error("%s: Undefined base class '%s'", cls.GetContext(nested->GetName()).Text(), _word.Text());
      return 3;
    }
    if (!base->IsClass())
    {
      Error("%s: '%s' is not class", cls.GetContext(nested->GetName()).Text(), _word.Text());
      return 3;
    }
    nested->SetBaseClass(base.GetClassEntry());
    c = SkipWhite();
  }
  if (c != '{')
  {
    Error("%s: '%c' encountered instead of '{'", cls.GetContext().Text(), Shown(c));
    return 3;
  }
  if (depth + 1 > ParamClass::MaxClassDepth)
  {
    Error("%s: Classes nested deeper than %d", nested->GetContext().Text(), ParamClass::MaxClassDepth);
    return 3;
  }
  return ParseClassBody(*nested, depth + 1);
}

int32_t ParamTextParser::ParseEnum(ParamClass &cls)
{
  ReadConfigWord(_word); // the enumeration's name is not kept
  int c = SkipWhite();
  if (c != '{')
  {
    Error("%s: '%c' encountered instead of '{'", cls.GetContext().Text(), Shown(c));
    return 3;
  }
  Evaluator *evaluator = _root.GetEvaluator();
  int32_t counter = 0;
  for (;;)
  {
    ReadConfigWord(_word);
    c = SkipWhite();
    if (c == '=')
    {
      ReadConfigValue(_value, ",}");
      if (_failed)
        return 3;
      float value = evaluator ? evaluator->EvaluateFloatPlain(_value.Text()) : 0;
      counter = RoundFloatToInt(value);
      c = _in.Get();
    }
    if (evaluator)
      evaluator->SetVariable(_word.Text(), float(counter), true, true);
    if (c == ',')
    {
      if (counter < INT32_MAX)
        counter++;
      continue;
    }
    if (c != '}')
    {
      Error("%s: '%c' encountered instead of '}'", cls.GetContext().Text(), Shown(c));
      return 3;
    }
    SkipWhiteAndSemicolons();
    return 0;
  }
}

int32_t ParamTextParser::ParseExec(ParamClass &cls)
{
  int c = SkipWhite();
  if (c != '(')
  {
    Error("%s: '%c' encountered instead of '('", cls.GetContext().Text(), Shown(c));
    return 3;
  }
  ReadConfigValue(_value, ")");
  if (_failed)
    return 3;
  c = _in.Get();
  if (c != ')')
  {
    Error("%s: '%c' encountered instead of ')'", cls.GetContext().Text(), Shown(c));
    return 3;
  }
  SkipWhiteAndSemicolons();
  if (Evaluator *evaluator = _root.GetEvaluator())
    evaluator->Execute(_value.Text());
  return 0;
}

int32_t ParamTextParser::ParseMember(ParamClass &cls, ParamEntry *&entry)
{
  int c = _in.Get();
  if (c == '[')
    return ParseArray(cls, entry);
  c = SkipWhite(c);
  if (c != '=')
  {
    ReadConfigValue(_value, "\n");
    ReportLine("Error context %s", _value.Text());
    Error("'%s': '%c' encountered instead of '='", cls.GetContext(_word.Text()).Text(), Shown(c));
    return 3;
  }
  c = SkipWhite();
  bool expression = c == '@';
  if (!expression)
    PutBack(c);
  bool quoted = false;
  ReadConfigValue(_value, ";}\n\r", &quoted);
  if (_failed)
    return 3;
  int t = _in.Get();
  if (t == '}')
  {
    PutBack(t);
    Report("'%s': Missing ';' prior '}'", cls.GetContext(_word.Text()).Text());
  }
  else if (IsLineBreak(t))
    Report("'%s': Missing ';' at the end of line", cls.GetContext(_word.Text()).Text());
  else if (t != ';')
  {
    if (!quoted)
    {
      Error("'%s': '%c' encountered instead of ';'", cls.GetContext(_word.Text()).Text(), Shown(t));
      return 3;
    }
    PutBack(t);
    Report("'%s': Missing ';' at the end of line", cls.GetContext(_word.Text()).Text());
  }
  if (expression)
  {
    ParamValueExpression *value = new ParamValueExpression(_word.Text());
    value->SetValueString(_value.Text());
    entry = value;
  }
  else if (quoted)
  {
    ParamValueString *value = new ParamValueString(_word.Text());
    value->SetValueString(_value.Text());
    entry = value;
  }
  else
    entry = MakeValueEntry(_word.Text(), EvaluateIfNeeded(_value.Text()).Text());
  return 0;
}

int32_t ParamTextParser::ParseArray(ParamClass &cls, ParamEntry *&entry)
{
  int c = SkipWhite();
  if (c != ']')
  {
    Error("Config: %s: '%c' encountered instead of ']'", cls.GetContext(_word.Text()).Text(), Shown(c));
    return 3;
  }
  c = SkipWhite();
  if (c != '=')
  {
    Error("Config: %s: '%c' encountered instead of '='", cls.GetContext(_word.Text()).Text(), Shown(c));
    return 3;
  }
  ParamArray *array = new ParamArray(_word.Text());
  entry = array;
  int32_t result = ParseArrayValues(*array, 1);
  if (result != 0)
    return result;
  c = SkipWhite();
  if (c != ';')
  {
    Error("%s: '%c' encountered instead of ';'", cls.GetContext(array->GetName()).Text(), Shown(c));
    return 3;
  }
  return 0;
}

bool ParamTextParser::AddEntry(ParamClass &cls, ParamEntry *entry, bool &indexed)
{
  const InternedString &name = entry->GetNameInterned();
  if (!cls.GetIndex() && cls.GetEntryCount() >= IndexedWhileReadingFrom)
  {
    cls.BuildIndex();
    indexed = true;
  }
  if (cls.FindIndex(name.Text()) >= 0)
  {
    Error("%s: Member already defined.", cls.GetContext(name.Text()).Text());
    DropEntry(entry);
    return false;
  }
  cls.AddEntry(entry);
  if (std::strcmp(name.Text(), "access") == 0)
  {
    entry->SetFile(&_root);
    cls.SetAccessMode(entry->GetInt2());
  }
  return true;
}

// --- Item lists ---

int32_t ParamTextParser::ParseArrayValues(ParamRawArray &items, int32_t depth)
{
  int c = SkipWhite();
  if (c != '{')
  {
    Error("Config: '%c' encountered instead of '{'", Shown(c));
    return 3;
  }
  if (depth > ParamRawArray::MaxArrayDepth)
  {
    Error("Config: arrays nested deeper than %d", ParamRawArray::MaxArrayDepth);
    return 3;
  }
  for (;;)
  {
    c = SkipWhite();
    int s;
    if (c == '{')
    {
      PutBack(c);
      IParamArrayValue *nested = items.AppendArray();
      int32_t result = ParseArrayValues(static_cast<ParamArrayValueArray &>(*nested), depth + 1);
      if (result != 0)
        return result;
      s = _in.Get();
    }
    else if (c == '#')
    {
      if (ParseLineDirective())
        continue;
      Error("Config: Wrong # directive");
      return 3;
    }
    else
    {
      bool expression = c == '@';
      if (!expression)
        PutBack(c);
      bool quoted = false;
      ReadConfigValue(_value, ",;}", &quoted);
      if (_failed)
        return 3;
      s = _in.Get();
      bool keep = true;
      if (s == ';')
        Report("Config: ';' used as a separator in the array");
      else if (s != ',' && _value.Length() == 0 && !quoted)
        keep = false; // an empty list, or a comma before the closing brace
      if (keep)
      {
        if (expression)
          items.AppendExpression(_value.Text());
        else if (quoted)
          items.AppendString(_value.Text());
        else
          AppendValueItem(items, EvaluateIfNeeded(_value.Text()).Text());
      }
    }
    if (s < 0)
    {
      Error("EOF encountered.");
      return 3;
    }
    s = SkipWhite(s);
    if (s == '}')
    {
      PutBack(SkipWhite());
      items.CompactItems();
      return 0;
    }
    if (s != ',' && s != ';')
    {
      Error("Config: '%c' encountered instead of ','", Shown(s));
      return 3;
    }
  }
}

// --- Word lists ---

int32_t ParamTextParser::ParseWordList()
{
  bool indexed = false;
  int32_t counter = 1;
  char name[32];
  for (;;)
  {
    int c = SkipWhite();
    if (c < 0 || _in.Fail())
      break;
    PutBack(c);
    bool quoted = false;
    ReadConfigValue(_value, " \t\r\n", &quoted);
    if (_failed)
      break;
    // The separator after an unquoted word; after a quoted one the white space is gone.
    if (!quoted)
      _in.Get();
    snprintf(name, sizeof name, "Line%d", counter);
    if (counter < INT32_MAX)
      counter++;
    ParamValueString *entry = new ParamValueString(name);
    entry->SetValueString(_value.Text());
    if (!AddEntry(_root, entry, indexed))
      break;
  }
  if (indexed)
    _root.DropIndex();
  _root.Compact();
  return _failed ? 3 : 0;
}
