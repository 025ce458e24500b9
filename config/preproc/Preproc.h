// Preproc, the text preprocessor that config files, string tables and scripts pass through:
// #include, #define with parameters, #undef, #ifdef/#ifndef/#else/#endif, comments, line
// continuation, __FILE__, __LINE__, stringizing and pasting. Where sources come from is left to
// the front ends that derive from it (FilePreprocessor, BankPreprocessor, StringPreprocessor).
#pragma once

#include "core/AutoArray.h"
#include "core/MapStringToClass.h"
#include "core/RefCount.h"
#include "core/RefString.h"

#include <cstdint>

class QIStream;
class QOStream;

class Preproc
{
public:
  // The error codes of a run; 0 is no error. Codes 1 to 12 are those every caller knows;
  // 13 to 16 are the limits that keep a hostile source from exhausting the stack or memory.
  enum Error : int32_t
  {
    ErrorNone = 0,
    ErrorCannotOpen = 1,           // a source cannot be opened
    ErrorIncludeSyntax = 2,        // #include not followed by a double quote or "<"
    ErrorParamList = 4,            // #define parameter list not closed by ")"
    ErrorElseEndif = 6,            // #else or #endif met (ends a conditional branch)
    ErrorUnknownDirective = 7,     // unrecognised directive after "#"
    ErrorArgumentsEnd = 8,         // end of input inside macro arguments
    ErrorTooManyArguments = 9,     // more macro arguments than parameters
    ErrorMissingArguments = 10,    // no "(" after a macro with parameters, or too few arguments
    ErrorIdentifierExpected = 11,  // #ifdef, #ifndef or #undef not followed by an identifier
    ErrorEndifExpected = 12,       // a conditional not closed by #endif after its branches
    ErrorIncludeDepth = 13,        // includes nested deeper than MaxIncludeDepth
    ErrorMacroDepth = 14,          // macro calls nested deeper than MaxMacroDepth
    ErrorConditionalDepth = 15,    // conditionals nested deeper than MaxConditionalDepth
    ErrorOutputLimit = 16,         // the run wrote more than its output limit
  };

  // Nesting limits (levels) and the default bound on the bytes one run may write.
  static constexpr int32_t MaxIncludeDepth = 32;
  static constexpr int32_t MaxMacroDepth = 128;
  static constexpr int32_t MaxConditionalDepth = 256;
  static constexpr int64_t DefaultOutputLimit = int64_t(256) << 20;

  // Token kinds. The directive words and marks have fixed codes; the rest are internal.
  enum TokenKind : int32_t
  {
    TokInclude = 0,
    TokDefine = 1,
    TokIfdef = 2,
    TokIfndef = 3,
    TokElse = 4,
    TokEndif = 5,
    TokOpen = 6,         // "("
    TokClose = 7,        // ")"
    TokComma = 8,        // ","
    TokHash = 9,         // "#"
    TokStartOfInput = 10,
    TokLineFeed = 11,
    TokContinuation = 12, // backslash and line feed
    TokLineComment = 13,  // "//"
    TokBlockComment = 14, // "/*"
    TokIdentifier = 15,
    TokOther = 16,
    TokEndOfInput = 17,
    TokQuote = 18,
    TokLess = 20,
    TokGreater = 21,
    TokPaste = 22, // "##"
    TokUndef = 23,
  };

  // Longest token, and longest include name, in characters.
  static constexpr int32_t MaxTokenLength = 127;

  // A named symbol of the macro and parameter tables.
  class Symbol : public RefCount
  {
  public:
    Symbol() : _name("00NULL00") {}
    explicit Symbol(const RefString &name) : _name(name) {}
    // The name.
    const RefString &GetName() const { return _name; }
    // Replaces the name.
    void SetName(const RefString &name) { _name = name; }

  protected:
    RefString _name;
  };

  // A symbol with a text value: a parameter bound to its argument text.
  class MacroParam : public Symbol
  {
  public:
    MacroParam() = default;
    MacroParam(const RefString &name, const RefString &value) : Symbol(name), _value(value) {}
    // The value text ("" when none).
    const RefString &GetValue() const { return _value; }

  protected:
    RefString _value;
  };

  // A macro: its body is the value; parameters are kept by number.
  class DefineSymb : public MacroParam
  {
  public:
    DefineSymb() = default;
    explicit DefineSymb(const RefString &name) : MacroParam(name, RefString()) {}

    // Replaces the body.
    void SetBody(const RefString &body) { _value = body; }
    // Appends parameter number ParamCount().
    void AddParam(const RefString &name) { _params.Add(name); }
    // Number of parameters.
    int32_t ParamCount() const { return _params.Size(); }
    // The name of parameter k (0-based).
    const RefString &GetParam(int32_t k) const { return _params[k]; }

    AutoArray<RefString> _params; // parameter names by number
    int32_t _inUse = 0;           // expansions of this macro in progress (stops self-reference)
    bool _hasParams = false;      // declared with a parameter list, even an empty one
  };

  // Map traits: symbols are kept by counted handle and named by their name.
  template <class T> struct SymbolTraits : MapClassTraits<Ref<T>>
  {
    static const char *GetKey(const Ref<T> &symbol) { return symbol->GetName().Text(); }
  };
  using MacroTable = MapStringToClass<Ref<DefineSymb>, AutoArray<Ref<DefineSymb>>, SymbolTraits<DefineSymb>>;
  using ParamTable = MapStringToClass<Ref<MacroParam>, AutoArray<Ref<MacroParam>>, SymbolTraits<MacroParam>>;

  // One scope of argument bindings (parameter name to argument text) and the enclosing one.
  // Deleting a scope deletes the scopes it encloses in, so detach one before deleting it.
  class MacTableList : public ParamTable
  {
  public:
    MacTableList() = default;
    virtual ~MacTableList() { delete _next; }
    MacTableList *_next = nullptr; // the enclosing scope
  };

  // The reading position in one source: its stream (or a text in memory), the characters
  // pushed back ahead of it, and the line continuations removed since the last line break.
  class Input
  {
  public:
    static constexpr int32_t MaxPushBack = 10;

    // Reads a stream.
    explicit Input(QIStream *stream) : _stream(stream) {}
    // Reads length bytes of text in memory.
    Input(const char *text, int32_t length)
        : _cur(reinterpret_cast<const uint8_t *>(text)), _end(reinterpret_cast<const uint8_t *>(text) + length)
    {
    }

    // The next character as it stands (0-255), -1 at the end.
    int RawGet();
    // Puts a character (or -1) back to be read first; at most MaxPushBack are held.
    void PushBack(int c)
    {
      if (_pushedCount < MaxPushBack)
        _pushed[_pushedCount++] = c;
    }

    QIStream *_stream = nullptr;
    const uint8_t *_cur = nullptr;
    const uint8_t *_end = nullptr;
    int32_t _pushed[MaxPushBack];
    int32_t _pushedCount = 0;
    int32_t _continuations = 0; // line continuations removed since the last line break
  };

  Preproc();
  Preproc(const Preproc &) = delete;
  Preproc &operator=(const Preproc &) = delete;

  // Defines a macro without parameters with the given body ("" for none), replacing any
  // macro of that name.
  void Define(const char *name, const char *body);
  // Preprocesses the named source into out; false on failure, with the code in GetError.
  // Macros defined earlier (or by an enclosing run through #include) stay defined.
  bool Process(QOStream *out, const char *name);

  // The error code of the last run.
  int32_t GetError() const { return _error; }
  // Line breaks read so far in the current source (so 0 on its first line).
  int32_t GetLine() const { return _line; }
  // The name of the current source ("" when none).
  const RefString &GetSourceName() const { return _sourceName; }
  // The body of the macro named name, or null when it is not defined.
  const char *FindDefine(const char *name) const;
  // Sets the bound on the bytes one run may write (DefaultOutputLimit unless set).
  void SetOutputLimit(int64_t bytes) { _outputLimit = bytes; }
  // Whether c may stand in an identifier after its first character.
  static bool IsIdentifierChar(int c)
  {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  }

protected:
  // Called when a source opens and for every line break read (line feed tokens, line feeds
  // removed by continuations and those inside block comments). Does nothing here.
  virtual void OnNewLine(QOStream *out);
  // Opens the named source; null when it cannot be opened.
  virtual QIStream *OpenInclude(const char *name) = 0;
  // Releases a stream from OpenInclude (null allowed).
  virtual void CloseInclude(QIStream *stream) = 0;

  // The output stream of the current run (markers of the front ends are written to it).
  QOStream *GetOutput() const { return _out; }
  // Writes text to the run's output stream, counted against the output limit.
  void WriteOutput(const char *text, int32_t length);
  // Whether the last byte written to the run's output stream is a line feed (or nothing was
  // written yet).
  bool IsOutputAtLineStart() const { return _outputAtLineStart; }
  // Whether the source that CloseInclude is closing ends with a failure of the run.
  bool IsClosingAfterFailure() const { return _closingAfterFailure; }

  // Front ends are destroyed through their own type.
  ~Preproc();

private:
  // Where expanded text goes: the run's output stream, or a text buffer (macro arguments).
  // A null sink (no Sink at all) means the text is being skipped.
  struct Sink
  {
    QOStream *_stream = nullptr;
    AutoArray<char> *_buffer = nullptr;
  };
  // How argument collection ended.
  enum ArgEnd
  {
    ArgMore,
    ArgLast,
    ArgFailed,
  };

  // Writes text to a sink (null: nothing).
  void Write(Sink *sink, const char *text, int32_t length);
  void Write(Sink *sink, const char *text);
  // The next character with carriage returns dropped and line continuations removed.
  int GetChar(Input &in);
  // Reads and drops characters up to 32 other than the line feed.
  void SkipBlanks(Input &in);
  // Reads the next token into the current token.
  void NextToken(Input &in);
  // Sets the current token to one of known text.
  void SetToken(TokenKind kind, const char *text, int32_t length);
  // Drops a "//" comment up to (not including) its line feed.
  void SkipLineComment(Input &in);
  // Drops a "/*" comment, writing its line feeds to sink; counts them as lines.
  void SkipBlockComment(Input &in, Sink *sink);

  // Processes tokens until the end of the source or a failure; sink null skips the text.
  // Line feeds go to lineFeeds, which is sink itself unless the text is skipped.
  bool MainLoop(Input &in, Sink *sink, Sink *lineFeeds);
  bool DirectiveInclude(Input &in);
  bool DirectiveDefine(Input &in);
  bool DirectiveUndef(Input &in);
  bool DirectiveIfdef(Input &in, Sink *sink, bool wantDefined);
  // Expands the current identifier into sink; the token after the construct becomes current.
  bool ExpandIdentifier(Input &in, Sink *sink);
  // Expands a macro whose name was the identifier just read.
  bool ExpandMacro(Input &in, Sink *sink, DefineSymb *macro);
  // Collects one macro argument into text, starting with the current token.
  ArgEnd CollectArgument(Input &in, AutoArray<char> &text);
  // The argument bound to a parameter name in the innermost scope that binds it, or null.
  const MacroParam *FindParam(const char *name) const;
  // Whether a limit error stops the whole run.
  bool Aborted() const { return _error >= ErrorIncludeDepth; }

  QOStream *_out = nullptr;              // output of the run, shared by nested includes
  MacroTable _macros;                    // defined macros by name (case-sensitive)
  MacTableList *_scopes = nullptr;       // innermost argument bindings; null outside macro calls
  int32_t _tokenKind = TokStartOfInput;  // current token
  char _tokenText[MaxTokenLength + 1];   // its text, NUL-terminated
  int32_t _tokenLength = 0;              // its length in characters
  int32_t _line = 0;                     // line breaks read so far in the current source
  RefString _sourceName;                 // name of the current source
  int32_t _error = ErrorNone;            // error code of the run
  int32_t _includeDepth = 0;             // includes open inside the top-level source
  int32_t _macroDepth = 0;               // macro calls in progress
  int32_t _conditionalDepth = 0;         // conditionals in progress
  int64_t _written = 0;                  // bytes written by the run, to every sink
  int64_t _outputLimit = DefaultOutputLimit;
  bool _closingAfterFailure = false;     // CloseInclude is called for a failed source
  bool _outputAtLineStart = true;        // the last byte written to _out is a line feed
};
