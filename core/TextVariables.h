// Expansion of %-variables in a text: ExpandVariables copies the text and asks an
// ITextVariables object for the value of each variable it meets.
#pragma once

#include "core/RefString.h"

// The source of variable values for ExpandVariables.
class ITextVariables
{
public:
  virtual ~ITextVariables() = default;
  // Called with position just after a '%': reads the variable's name, moves position past
  // it (at most to the text's terminating NUL) and returns the value.
  virtual RefString Resolve(const char *&position) = 0;
};

// A copy of text in which "%%" becomes "%" and every other '%' with the name after it is
// replaced by what variables resolves; a text without '%' comes back equal. Null gives "".
RefString ExpandVariables(const char *text, ITextVariables &variables);
