// Names of script functions, operators and variables compare after ASCII lower-casing.
// These helpers lower-case a name only when it holds a capital, so names that are already
// lower case (the common case) are shared or used in place without a copy.
#pragma once

#include "core/RefString.h"

#include <cstdint>

// name itself when it holds no capital, else a lower-cased copy.
RefString LowerCaseString(const RefString &name);

// A name lower-cased for one lookup: the name itself when it holds no capital, else a
// lower-cased copy (in the object for short names, on the heap for long ones).
class LowerCaseName
{
public:
  explicit LowerCaseName(const char *name);
  LowerCaseName(const LowerCaseName &) = delete;
  LowerCaseName &operator=(const LowerCaseName &) = delete;

  // The lower-case name; never null.
  const char *Text() const { return _text; }

private:
  static constexpr int32_t ShortLength = 63; // names up to this length need no heap
  char _buffer[ShortLength + 1];
  RefString _long;   // the copy of a long name
  const char *_text; // the name to use
};
