// ParamTextParser, the reader of config text (config.cpp, description.ext, mission.sqm, the
// server config) after the preprocessor: classes, declarations, deletions, values of four
// kinds, arrays, enumerations, __EXEC statements and #line directives, one byte at a time
// with one byte of look-back. Also the word-list format, one string entry per word.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

class ParamClass;
class ParamEntry;
class ParamFile;
class ParamRawArray;
class QIStream;

// The characters of one word or value; the first 1024 need no heap, longer ones move to
// the heap, so no length limit applies. A reader ends the text with a NUL when it is done.
class ParamToken
{
  AutoArray<char, MemAllocLocal<char, 1024>> _chars; // the characters, then a NUL once ended

public:
  // Forgets the characters, keeping the storage.
  void Clear() { _chars.Resize(0); }
  // Appends one character.
  void Append(char c) { _chars.Add(c); }
  // Number of characters.
  int32_t Length() const { return _chars.Size(); }
  // The character at index.
  char operator[](int32_t index) const { return _chars[index]; }
  // Keeps the first length characters.
  void Cut(int32_t length) { _chars.Resize(length); }
  // Writes the NUL after the characters (not counted).
  void End()
  {
    _chars.Add(0);
    _chars.Resize(_chars.Size() - 1);
  }
  // The text, valid once ended.
  const char *Text() const { return _chars.MaxSize() > 0 ? _chars.Data() : ""; }
};

// One parse over one stream into one file. A syntax error is reported as "File %s, line
// %d: %s" with the stream's file name and line, through the fatal-error channel when the
// file asks for it (start-up content), else as a report; either way the parse stops there
// and answers 3, and the file keeps what was read before the error. Nesting is capped at
// ParamClass::MaxClassDepth classes and ParamRawArray::MaxArrayDepth item lists.
class ParamTextParser
{
public:
  // From this many entries on, a class being read has a name index (dropped at its end,
  // unless it had one before), so that the check for a name defined twice and the lookups of
  // bases stay fast in large classes.
  static constexpr int32_t IndexedWhileReadingFrom = 32;

  // A parse of in into root; syntax errors end the program when fatal is set.
  ParamTextParser(QIStream &in, ParamFile &root, bool fatal);
  ParamTextParser(const ParamTextParser &) = delete;
  ParamTextParser &operator=(const ParamTextParser &) = delete;

  // Reads entries into cls until its closing brace, or until the end of the data for the
  // root; depth is the nesting of cls (0 for the root). 0, 2 (the stream failed) or 3.
  int32_t ParseClassBody(ParamClass &cls, int32_t depth = 0);
  // Reads one brace-enclosed item list into items; depth is its nesting (1 for the list of
  // an array entry). 0 or 3.
  int32_t ParseArrayValues(ParamRawArray &items, int32_t depth);
  // Reads the word-list format into the root: every white-space separated word becomes a
  // string entry "Line%d", counted from 1. 0 or 3.
  int32_t ParseWordList();

  // Reads one word (letters, digits and underscores) after white space; may be empty.
  void ReadConfigWord(ParamToken &buffer);
  // Reads one value after white space (line breaks included), ended by one of the
  // characters of terminators (put back) or the end of the data: quoted (doubled quotes,
  // "\n" joins of quoted parts) or unquoted (trailing white space removed). quoted (when
  // given) tells which. True when the value is not empty.
  bool ReadConfigValue(ParamToken &buffer, const char *terminators, bool *quoted = nullptr);
  // Applies a line directive ("line", a number, an optional file name), the # already
  // read; false when it is not one.
  bool ParseLineDirective();

  // Whether a syntax error stopped the parse.
  bool Failed() const { return _failed; }

private:
  // The next byte after white space (line breaks included), or -1; c is the first byte
  // to look at (ReadByte when -2).
  int SkipWhite(int c = -2);
  // The next byte after white space and semicolons, which is put back.
  void SkipWhiteAndSemicolons();
  // Puts back c unless it is the end of the data.
  void PutBack(int c);
  // A syntax error: the framed message goes to the fatal or the report channel, and the
  // parse stops.
  void Error(const char *format, ...) __attribute__((format(printf, 2, 3)));
  // A report framed with the file and line; the parse goes on.
  void Report(const char *format, ...) __attribute__((format(printf, 2, 3)));
  // Room of a framed message: "File %s, line %d: %s" in at most 510 characters.
  static constexpr size_t MessageSize = 511;
  // Formats the message and frames it with the stream's file and line.
  void Frame(char (&framed)[MessageSize], const char *format, va_list args) const;
  // The sub-readers of a class body: each reads one form (the word that begins it already
  // read into _word), answers 0, 2 or 3 and hands the entry it made, if any, to entry.
  // A member named by _word: a value or an array.
  int32_t ParseMember(ParamClass &cls, ParamEntry *&entry);
  // "class name ...".
  int32_t ParseClass(ParamClass &cls, int32_t depth, ParamEntry *&entry);
  // "delete name;".
  int32_t ParseDelete(ParamClass &cls, ParamEntry *&entry);
  // "enum ...": the items become variables of the file's evaluator.
  int32_t ParseEnum(ParamClass &cls);
  // "__EXEC(...)": the text runs in the file's evaluator.
  int32_t ParseExec(ParamClass &cls);
  // "name[] = {...};", the name in _word and [ already read.
  int32_t ParseArray(ParamClass &cls, ParamEntry *&entry);
  // Appends entry to cls unless cls has an entry of that name (a syntax error; the entry is
  // destroyed). Builds cls's name index once cls is long, and sets indexed then.
  bool AddEntry(ParamClass &cls, ParamEntry *entry, bool &indexed);
  // Reads the quoted part of a value, the opening quote already read.
  bool ReadQuoted(ParamToken &buffer);
  // Reads the unquoted rest of a value from its first character c.
  bool ReadUnquoted(ParamToken &buffer, int c, const char *terminators);
  // A value text after "__EVAL" replaced by what the file's evaluator makes of the rest;
  // any other text as it is.
  RefString EvaluateIfNeeded(const char *text);

  QIStream &_in;
  ParamFile &_root;
  bool _fatal;          // errors go to the fatal channel
  bool _failed = false; // a syntax error stopped the parse
  ParamToken _word;     // the word being read
  ParamToken _value;    // the value being read
};
