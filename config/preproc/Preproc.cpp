#include "config/preproc/Preproc.h"

#include "core/AppFrameFunctions.h"
#include "files/QIStream.h"
#include "files/QOStream.h"

#include <cstdio>
#include <cstring>

namespace
{

// The directive words and the token kind each one reads as.
struct Keyword
{
  const char *_text;
  Preproc::TokenKind _kind;
};
constexpr Keyword Keywords[] = {
    {"include", Preproc::TokInclude}, {"define", Preproc::TokDefine}, {"ifdef", Preproc::TokIfdef},
    {"ifndef", Preproc::TokIfndef},   {"else", Preproc::TokElse},     {"endif", Preproc::TokEndif},
    {"undef", Preproc::TokUndef},
};

bool IsIdentifierStart(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// Appends length bytes to a text buffer, doubling its room when it is full.
void Append(AutoArray<char> &buffer, const char *text, int32_t length)
{
  if (length <= 0)
    return;
  int32_t size = buffer.Size();
  int64_t needed = int64_t(size) + length;
  if (needed > buffer.MaxSize())
  {
    int64_t room = buffer.MaxSize() > 0 ? int64_t(buffer.MaxSize()) * 2 : 256;
    while (room < needed)
      room *= 2;
    buffer.Realloc(int32_t(room < INT32_MAX ? room : INT32_MAX));
  }
  buffer.Resize(int32_t(needed));
  std::memcpy(buffer.Data() + size, text, size_t(length));
}

} // namespace

int Preproc::Input::RawGet()
{
  if (_pushedCount > 0)
    return _pushed[--_pushedCount];
  if (_stream)
    return _stream->Get();
  return _cur < _end ? *_cur++ : -1;
}

Preproc::Preproc() { _tokenText[0] = 0; }

Preproc::~Preproc()
{
  // Scopes only live during a macro call; a run that stopped in one left them behind.
  delete _scopes;
  _scopes = nullptr;
}

void Preproc::Define(const char *name, const char *body)
{
  Ref<DefineSymb> macro = new DefineSymb(RefString(name));
  macro->SetBody(RefString(body));
  _macros.Insert(macro);
}

const char *Preproc::FindDefine(const char *name) const
{
  const Ref<DefineSymb> &macro = _macros.Find(name ? name : "");
  return MacroTable::IsNull(macro) ? nullptr : macro->GetValue().Text();
}

bool Preproc::Process(QOStream *out, const char *name)
{
  if (out != _out)
    _outputAtLineStart = true;
  _out = out;
  _line = 0;
  _error = ErrorNone;
  _sourceName = RefString(name);
  QIStream *stream = OpenInclude(name);
  if (!stream)
  {
    ReportLine("Cannot include file %s", name ? name : "");
    _error = ErrorCannotOpen;
    return false;
  }
  SetToken(TokStartOfInput, "", 0);
  OnNewLine(_out);
  Input in(stream);
  Sink sink;
  sink._stream = _out;
  bool ok = MainLoop(in, &sink, &sink);
  _closingAfterFailure = !ok;
  CloseInclude(stream);
  _closingAfterFailure = false;
  return ok;
}

void Preproc::OnNewLine(QOStream *) {}

void Preproc::WriteOutput(const char *text, int32_t length)
{
  Sink sink;
  sink._stream = _out;
  Write(&sink, text, length);
}

void Preproc::Write(Sink *sink, const char *text, int32_t length)
{
  if (!sink || length <= 0)
    return;
  _written += length;
  if (_written > _outputLimit)
  {
    if (!Aborted())
    {
      ReportLine("Preprocessor output larger than %lld bytes in %s", (long long)_outputLimit, _sourceName.Text());
      _error = ErrorOutputLimit;
    }
    return;
  }
  if (sink->_buffer)
    Append(*sink->_buffer, text, length);
  else if (sink->_stream)
  {
    if (length == 1)
      sink->_stream->Put(text[0]);
    else
      sink->_stream->Write(text, size_t(length));
    if (sink->_stream == _out)
      _outputAtLineStart = text[length - 1] == '\n';
  }
}

void Preproc::Write(Sink *sink, const char *text) { Write(sink, text, int32_t(std::strlen(text))); }

int Preproc::GetChar(Input &in)
{
  for (;;)
  {
    int c = in.RawGet();
    if (c == '\r')
      continue;
    if (c != '\\')
      return c;
    int next;
    do
      next = in.RawGet();
    while (next == '\r');
    if (next == '\n')
    {
      in._continuations++;
      OnNewLine(_out);
      continue;
    }
    in.PushBack(next);
    return c;
  }
}

void Preproc::SkipBlanks(Input &in)
{
  for (;;)
  {
    int c = in.RawGet();
    if (c < 0 || c > ' ' || c == '\n')
    {
      in.PushBack(c);
      return;
    }
  }
}

void Preproc::SetToken(TokenKind kind, const char *text, int32_t length)
{
  _tokenKind = kind;
  std::memcpy(_tokenText, text, size_t(length));
  _tokenText[length] = 0;
  _tokenLength = length;
}

void Preproc::NextToken(Input &in)
{
  int c = GetChar(in);
  if (c < 0)
  {
    SetToken(TokEndOfInput, "", 0);
    return;
  }
  if (IsIdentifierStart(c))
  {
    int32_t n = 0;
    _tokenText[n++] = char(c);
    for (;;)
    {
      c = GetChar(in);
      if (n >= MaxTokenLength || !IsIdentifierChar(c))
      {
        in.PushBack(c);
        break;
      }
      _tokenText[n++] = char(c);
    }
    _tokenText[n] = 0;
    _tokenLength = n;
    _tokenKind = TokIdentifier;
    for (const Keyword &keyword : Keywords)
      if (_tokenText[0] == keyword._text[0] && std::strcmp(_tokenText, keyword._text) == 0)
      {
        _tokenKind = keyword._kind;
        break;
      }
    return;
  }
  char text[2] = {char(c), 0};
  switch (c)
  {
  case '#':
  {
    int next = GetChar(in);
    if (next == '#')
    {
      SetToken(TokPaste, "##", 2);
      return;
    }
    in.PushBack(next);
    SetToken(TokHash, "#", 1);
    return;
  }
  case '/':
  case '\\':
  {
    int next = GetChar(in);
    if (!IsIdentifierStart(next))
    {
      if (c == '/' && next == '/')
      {
        SetToken(TokLineComment, "//", 2);
        return;
      }
      if (c == '/' && next == '*')
      {
        SetToken(TokBlockComment, "/*", 2);
        return;
      }
      if (c == '\\' && next == '\n')
      {
        SetToken(TokContinuation, "\\\n", 2);
        _line++;
        OnNewLine(_out);
        return;
      }
    }
    in.PushBack(next);
    SetToken(TokOther, text, 1);
    return;
  }
  case '(':
    SetToken(TokOpen, text, 1);
    return;
  case ')':
    SetToken(TokClose, text, 1);
    return;
  case ',':
    SetToken(TokComma, text, 1);
    return;
  case '\n':
    SetToken(TokLineFeed, text, 1);
    _line++;
    OnNewLine(_out);
    return;
  case '"':
    SetToken(TokQuote, text, 1);
    return;
  case '<':
    SetToken(TokLess, text, 1);
    return;
  case '>':
    SetToken(TokGreater, text, 1);
    return;
  default:
    SetToken(TokOther, text, 1);
    return;
  }
}

void Preproc::SkipLineComment(Input &in)
{
  for (;;)
  {
    int c = in.RawGet();
    if (c == '\n' || c < 0)
    {
      in.PushBack(c);
      return;
    }
  }
}

void Preproc::SkipBlockComment(Input &in, Sink *sink)
{
  bool star = false;
  for (;;)
  {
    int c = in.RawGet();
    if (c < 0)
      return;
    if (star && c == '/')
      return;
    star = c == '*';
    if (c == '\n')
    {
      _line++;
      OnNewLine(_out);
      Write(sink, "\n", 1);
    }
  }
}

bool Preproc::MainLoop(Input &in, Sink *sink, Sink *lineFeeds)
{
  bool inString = false;
  for (;;)
  {
    if (Aborted())
      return false;
    int32_t kind = _tokenKind;
    if (kind == TokEndOfInput)
      return true;
    if (kind == TokQuote)
    {
      inString = !inString;
      Write(sink, _tokenText, _tokenLength);
      NextToken(in);
      continue;
    }
    if (inString)
    {
      Write(kind == TokLineFeed ? lineFeeds : sink, _tokenText, _tokenLength);
      NextToken(in);
      continue;
    }
    switch (kind)
    {
    case TokStartOfInput:
    case TokLineFeed:
      // Lines joined by continuations get their line feeds back at the end of the logical
      // line, and skipped lines keep theirs, so every source line stays one output line.
      _line += in._continuations;
      for (int32_t i = 0; i < in._continuations; i++)
        Write(lineFeeds, "\n", 1);
      in._continuations = 0;
      SkipBlanks(in);
      NextToken(in);
      if (kind == TokLineFeed)
        Write(lineFeeds, "\n", 1);
      if (_tokenKind != TokHash)
        break;
      NextToken(in);
      SkipBlanks(in);
      switch (_tokenKind)
      {
      case TokInclude:
      case TokDefine:
      case TokIfdef:
      case TokIfndef:
      case TokUndef:
      {
        if (!sink)
          break; // a skipped branch ignores directives; the keyword passes as skipped text
        int32_t directive = _tokenKind;
        NextToken(in);
        bool ok;
        if (directive == TokInclude)
          ok = DirectiveInclude(in);
        else if (directive == TokDefine)
          ok = DirectiveDefine(in);
        else if (directive == TokUndef)
          ok = DirectiveUndef(in);
        else
          ok = DirectiveIfdef(in, sink, directive == TokIfdef);
        if (!ok)
          return false;
        break;
      }
      case TokElse:
      case TokEndif:
        _error = ErrorElseEndif;
        return false;
      default:
        _error = ErrorUnknownDirective;
        return false;
      }
      break;
    case TokLineComment:
      SkipLineComment(in);
      NextToken(in);
      break;
    case TokBlockComment:
      SkipBlockComment(in, lineFeeds);
      NextToken(in);
      break;
    case TokIdentifier:
      if (sink)
        ExpandIdentifier(in, sink);
      else
        NextToken(in);
      break;
    default:
      Write(sink, _tokenText, _tokenLength);
      NextToken(in);
      break;
    }
  }
}

bool Preproc::DirectiveInclude(Input &in)
{
  int close;
  if (_tokenKind == TokQuote)
    close = '"';
  else if (_tokenKind == TokLess)
    close = '>';
  else
  {
    _error = ErrorIncludeSyntax;
    return false;
  }
  char name[MaxTokenLength + 1];
  int32_t n = 0;
  for (;;)
  {
    int c = in.RawGet();
    if (c < 0)
      break;
    if (c == close || n >= MaxTokenLength)
    {
      in.PushBack(c);
      break;
    }
    name[n++] = char(c);
  }
  name[n] = 0;
  SetToken(TokOther, name, n);
  if (_includeDepth >= MaxIncludeDepth)
  {
    ReportLine("Includes nested deeper than %d levels: %s includes %s", MaxIncludeDepth, _sourceName.Text(), name);
    _error = ErrorIncludeDepth;
    return false;
  }
  int32_t line = _line;
  RefString source = _sourceName;
  _includeDepth++;
  bool ok = Process(_out, name);
  _includeDepth--;
  if (!ok)
    return false;
  NextToken(in); // the closing mark
  _line = line;
  _sourceName = source;
  NextToken(in);
  return true;
}

bool Preproc::DirectiveDefine(Input &in)
{
  Ref<DefineSymb> macro = new DefineSymb(RefString::FromChars(_tokenText, _tokenLength));
  macro->_inUse = 1;
  _macros.Insert(macro);
  NextToken(in);
  if (_tokenKind == TokOpen)
  {
    macro->_hasParams = true;
    SkipBlanks(in);
    NextToken(in);
    while (_tokenKind == TokIdentifier)
    {
      macro->AddParam(RefString::FromChars(_tokenText, _tokenLength));
      SkipBlanks(in);
      NextToken(in);
      if (_tokenKind == TokComma)
      {
        SkipBlanks(in);
        NextToken(in);
      }
    }
    if (_tokenKind != TokClose)
    {
      _error = ErrorParamList;
      return false;
    }
    SkipBlanks(in);
    NextToken(in);
  }
  if (_tokenText[0] == ' ')
  {
    SkipBlanks(in);
    NextToken(in);
  }
  AutoArray<char> body;
  Sink output;
  output._stream = _out;
  while (_tokenKind != TokLineFeed && _tokenKind != TokEndOfInput)
  {
    if (_tokenKind == TokLineComment)
      SkipLineComment(in);
    else if (_tokenKind == TokBlockComment)
      SkipBlockComment(in, &output);
    else if (_tokenKind != TokContinuation)
      Append(body, _tokenText, _tokenLength);
    NextToken(in);
  }
  macro->SetBody(RefString::FromChars(body.Data(), body.Size()));
  macro->_inUse = 0;
  return true;
}

bool Preproc::DirectiveUndef(Input &in)
{
  if (_tokenKind != TokIdentifier)
  {
    _error = ErrorIdentifierExpected;
    return false;
  }
  _macros.Remove(_tokenText);
  NextToken(in);
  return true;
}

bool Preproc::DirectiveIfdef(Input &in, Sink *sink, bool wantDefined)
{
  if (_tokenKind != TokIdentifier)
  {
    _error = ErrorIdentifierExpected;
    return false;
  }
  if (_conditionalDepth >= MaxConditionalDepth)
  {
    ReportLine("Conditionals nested deeper than %d levels in %s", MaxConditionalDepth, _sourceName.Text());
    _error = ErrorConditionalDepth;
    return false;
  }
  bool defined = MacroTable::NotNull(_macros.Find(_tokenText));
  bool take = defined == wantDefined;
  NextToken(in);
  _conditionalDepth++;
  // Each branch runs until the #else or #endif that ends it (error 6); any other end fails.
  bool ended = !MainLoop(in, take ? sink : nullptr, sink) && _error == ErrorElseEndif;
  if (ended)
  {
    _error = ErrorNone;
    if (_tokenKind == TokElse)
    {
      NextToken(in);
      ended = !MainLoop(in, take ? nullptr : sink, sink) && _error == ErrorElseEndif;
      if (ended)
        _error = ErrorNone;
    }
  }
  _conditionalDepth--;
  if (!ended)
    return false;
  if (_tokenKind != TokEndif)
  {
    _error = ErrorEndifExpected;
    return false;
  }
  NextToken(in);
  return true;
}

bool Preproc::ExpandIdentifier(Input &in, Sink *sink)
{
  if (Aborted())
    return false;
  if (_tokenText[0] == '_')
  {
    if (std::strcmp(_tokenText, "__FILE__") == 0)
    {
      Write(sink, "\"", 1);
      Write(sink, _sourceName.Text(), _sourceName.GetLength());
      Write(sink, "\"", 1);
      NextToken(in);
      return _error == ErrorNone;
    }
    if (std::strcmp(_tokenText, "__LINE__") == 0)
    {
      char number[16];
      int length = std::snprintf(number, sizeof number, "%d", int(_line));
      Write(sink, number, length);
      NextToken(in);
      return _error == ErrorNone;
    }
  }
  if (const MacroParam *param = FindParam(_tokenText))
  {
    Write(sink, param->GetValue().Text(), param->GetValue().GetLength());
    NextToken(in);
    return _error == ErrorNone;
  }
  const Ref<DefineSymb> &found = _macros.Find(_tokenText);
  if (MacroTable::IsNull(found) || found->_inUse > 0)
  {
    Write(sink, _tokenText, _tokenLength);
    NextToken(in);
    return _error == ErrorNone;
  }
  if (_macroDepth >= MaxMacroDepth)
  {
    ReportLine("Macro calls nested deeper than %d levels in %s at %s", MaxMacroDepth, _sourceName.Text(), _tokenText);
    _error = ErrorMacroDepth;
    return false;
  }
  Ref<DefineSymb> macro = found; // a redefinition cannot happen during the call, but hold it anyway
  _macroDepth++;
  bool ok = ExpandMacro(in, sink, macro.GetRef());
  _macroDepth--;
  return ok;
}

bool Preproc::ExpandMacro(Input &in, Sink *sink, DefineSymb *macro)
{
  NextToken(in);
  MacTableList *scope = nullptr;
  if (macro->_hasParams)
  {
    scope = new MacTableList;
    int32_t count = 0;
    bool failed = false;
    if (_tokenKind != TokOpen)
    {
      _error = ErrorMissingArguments;
      failed = true;
    }
    else
    {
      NextToken(in);
      if (_tokenKind == TokClose)
        NextToken(in);
      else
      {
        for (;;)
        {
          AutoArray<char> text;
          ArgEnd end = CollectArgument(in, text);
          if (end == ArgFailed)
          {
            failed = true;
            break;
          }
          if (count >= macro->ParamCount())
          {
            _error = ErrorTooManyArguments;
            failed = true;
            break;
          }
          scope->Insert(new MacroParam(macro->GetParam(count), RefString::FromChars(text.Data(), text.Size())));
          count++;
          if (end == ArgLast)
            break;
        }
      }
      if (!failed && count < macro->ParamCount())
      {
        _error = ErrorMissingArguments;
        failed = true;
      }
    }
    if (failed)
    {
      // Nothing is written for what was read of the call; the token that follows it is.
      delete scope;
      if (!Aborted())
      {
        Write(sink, _tokenText, _tokenLength);
        NextToken(in);
      }
      return false;
    }
    scope->_next = _scopes;
    _scopes = scope;
  }

  macro->_inUse++;
  int32_t savedKind = _tokenKind;
  char savedText[MaxTokenLength + 1];
  int32_t savedLength = _tokenLength;
  std::memcpy(savedText, _tokenText, size_t(_tokenLength) + 1);

  RefString body = macro->GetValue();
  Input bodyInput(body.Text(), body.GetLength());
  bool inString = false;
  int32_t previous = TokOther;
  NextToken(bodyInput);
  while (_tokenKind != TokEndOfInput && !Aborted())
  {
    int32_t kind = _tokenKind;
    if (kind == TokQuote)
      inString = !inString;
    if (inString || kind == TokQuote)
    {
      Write(sink, _tokenText, _tokenLength);
      NextToken(bodyInput);
    }
    else if (kind == TokIdentifier)
    {
      // "#" before a parameter or macro makes a string of its expansion; quotes inside
      // it are not escaped.
      bool stringize = previous == TokHash;
      if (stringize)
        Write(sink, "\"", 1);
      ExpandIdentifier(bodyInput, sink);
      if (stringize)
        Write(sink, "\"", 1);
    }
    else
    {
      if (kind != TokHash && kind != TokPaste)
        Write(sink, _tokenText, _tokenLength);
      NextToken(bodyInput);
    }
    previous = kind;
  }

  SetToken(TokenKind(savedKind), savedText, savedLength);
  if (macro->_inUse > 0)
    macro->_inUse--;
  if (scope)
  {
    _scopes = scope->_next;
    scope->_next = nullptr;
    delete scope;
  }
  return _error == ErrorNone;
}

Preproc::ArgEnd Preproc::CollectArgument(Input &in, AutoArray<char> &text)
{
  if (Aborted())
    return ArgFailed;
  _error = ErrorNone;
  Sink sink;
  sink._buffer = &text;
  int32_t depth = 0;
  bool inString = false;
  for (;;)
  {
    switch (_tokenKind)
    {
    case TokOpen:
      if (!inString)
        depth++;
      Write(&sink, _tokenText, _tokenLength);
      NextToken(in);
      break;
    case TokClose:
      if (!inString && --depth < 0)
      {
        NextToken(in);
        return ArgLast;
      }
      Write(&sink, _tokenText, _tokenLength);
      NextToken(in);
      break;
    case TokComma:
      if (depth == 0 && !inString)
      {
        NextToken(in);
        return ArgMore;
      }
      Write(&sink, _tokenText, _tokenLength);
      NextToken(in);
      break;
    case TokIdentifier:
      if (inString)
      {
        Write(&sink, _tokenText, _tokenLength);
        NextToken(in);
      }
      else if (!ExpandIdentifier(in, &sink))
        return ArgFailed;
      break;
    case TokEndOfInput:
      _error = ErrorArgumentsEnd;
      return ArgFailed;
    case TokQuote:
      inString = !inString;
      Write(&sink, _tokenText, _tokenLength);
      NextToken(in);
      break;
    default:
      Write(&sink, _tokenText, _tokenLength);
      NextToken(in);
      break;
    }
    if (Aborted())
      return ArgFailed;
  }
}

const Preproc::MacroParam *Preproc::FindParam(const char *name) const
{
  for (const MacTableList *scope = _scopes; scope; scope = scope->_next)
  {
    const Ref<MacroParam> &param = scope->Find(name);
    if (ParamTable::NotNull(param))
      return param.GetRef();
  }
  return nullptr;
}
