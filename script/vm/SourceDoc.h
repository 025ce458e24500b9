// The text a piece of script is compiled from (SourceDoc) and a position in it
// (SourceDocPos), which instructions and error reports carry. The scanning operations of a
// position come with the compiler; this file holds the data only.
#pragma once

#include "core/RefString.h"

#include <cstdint>

// A script text with the name of the file it came from.
class SourceDoc
{
public:
  RefString _filename; // may be empty
  RefString _content;  // the whole text
};

// A position in a script text.
class SourceDocPos
{
public:
  RefString _sourceFile;   // the file name reported for the position (or of the last "#line")
  int32_t _sourceLine = 1; // line number, 1 for the first line
  RefString _content;      // the text being read, shared with its document
  int32_t _pos = 0;        // byte offset into _content

  // No file, no text, line 1, offset 0.
  SourceDocPos() = default;
  // The start of doc: its file name and text, line 1, offset 0.
  explicit SourceDocPos(const SourceDoc &doc) : _sourceFile(doc._filename), _content(doc._content) {}
};
