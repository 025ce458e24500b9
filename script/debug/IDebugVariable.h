// The view of a script variable that a script debugger reads: its name and its value.
#pragma once

#include "script/debug/IDebugValue.h"

#include <cstdint>

// One script variable as a debugger sees it.
class IDebugVariable
{
public:
  // Copies the name into buffer (size bytes, at least 1), always ending it with a NUL;
  // returns buffer.
  virtual char *GetName(char *buffer, int32_t size) const = 0;
  // The value's debugger view with one reference added (the caller releases it), or null
  // for an empty value.
  virtual IDebugValue *GetValue() const = 0;

protected:
  ~IDebugVariable() = default;
};
