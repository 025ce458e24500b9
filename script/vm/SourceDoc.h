// The text a piece of script is compiled from (SourceDoc) and a position in it
// (SourceDocPos), which instructions and error reports carry, with the scanning operations
// the compiler reads the text through: white space with "#line" markers, identifiers,
// operator characters, numbers, strings and the text of code blocks.
#pragma once

#include "core/RefString.h"

#include <cctype>
#include <cstdint>

class ParamArchive;

// Character classes of script source text, shared by the reader and the compiler.
namespace SourceChars
{
inline bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
inline bool IsAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
inline bool IsIdentifierChar(char c)
{
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}
} // namespace SourceChars

// A script text with the name of the file it came from.
class SourceDoc
{
public:
  RefString _filename; // may be empty
  RefString _content;  // the whole text

  // Saves or loads "filename" and "content" (SerializeMember lends it the object interface).
  int32_t Serialize(ParamArchive &archive);
};

// A position in a script text. Reading past the end of the text reads the terminating NUL,
// and the text ends at its first NUL.
class SourceDocPos
{
public:
  RefString _sourceFile;   // the file name reported for the position (or of the last "#line")
  int32_t _sourceLine = 1; // line number, 1 for the first line; "#line" numbers saturate
  RefString _content;      // the text being read, shared with its document
  int32_t _pos = 0;        // byte offset into _content

  // No file, no text, line 1, offset 0.
  SourceDocPos() = default;
  // The start of doc: its file name and text, line 1, offset 0.
  explicit SourceDocPos(const SourceDoc &doc) : _sourceFile(doc._filename), _content(doc._content) {}

  // The character at the offset; NUL at or past the end of the text.
  char Current() const { return _pos >= 0 && _pos < _content.GetLength() ? _content.Text()[_pos] : 0; }
  // The character n places after the offset; NUL past the end.
  char Peek(int32_t n) const
  {
    int64_t at = int64_t(_pos) + n;
    return at >= 0 && at < _content.GetLength() ? _content.Text()[at] : 0;
  }
  // Saves or loads "sourceFile", "sourceLine", "content" and "pos".
  int32_t Serialize(ParamArchive &archive);

  // Moves the offset n characters on.
  void Advance(int32_t n) { _pos += n; }

  // Skips blanks, tabs and line ends (counting lines) and applies "#line" markers; stops at
  // a NUL, at any other character, or at a "#" that is not a marker.
  void SkipWhiteSpace();
  // At a "#": applies a marker "#line <digits> "<file>"" ending with a line feed: the line
  // number becomes the digits (the marker's own line feed is not counted) and the file name
  // the quoted name, and the offset moves past the line. False when the text is not such a
  // marker; the line number and name may have changed all the same.
  bool ReadLineDirective();
  // Number of letters, digits and "_" from the offset on; the offset does not move.
  int32_t ReadIdentifier() const;
  // Number of operator characters at the offset: up to n, stopping at a NUL or white space.
  int32_t ReadOperatorChars(int32_t n = 2) const;
  // Reads a number: "0x" or "$" with hexadecimal digits (a wrapping 32-bit integer), else
  // the longest prefix strtod accepts; stored as a float. False, without moving, when there
  // is none.
  bool ReadNumber(float &value);
  // At a quote: reads up to the same quote, a doubled quote standing for one; line feeds are
  // counted and "#line" markers inside are applied and left out. False at an unterminated
  // string; on success the offset is after the closing quote.
  bool ReadString(RefString &text);
  // Just after "{": finds the matching "}" (quoted sections skipped, lines counted, markers
  // applied and left out of the text) and gives the text in between. False when the text
  // ends first; on success the offset is just after the "}".
  bool ReadCodeBlock(RefString &text);
};
