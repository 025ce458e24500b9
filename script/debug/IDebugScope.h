// The view of one call-stack frame that a script debugger reads: its name, its visible
// variables, an expression evaluated in it, its source position and the enclosing frame.
#pragma once

#include "script/debug/IDebugValue.h"
#include "script/debug/IDebugVariable.h"

#include <cstdint>

// One frame of a running script as a debugger sees it.
class IDebugScope
{
public:
  // The frame's name.
  virtual const char *GetDebugName() const = 0;
  // Number of variables the frame sees (its own and its enclosing frames').
  virtual int32_t GetVariableCount() const = 0;
  // Stores views of the visible variables into array (at most capacity); answers how many.
  virtual int32_t GetVariables(IDebugVariable **array, int32_t capacity) const = 0;
  // The value of an expression evaluated in the frame with one reference added (the caller
  // releases it), or null.
  virtual IDebugValue *EvaluateInScope(const char *expression) = 0;
  // Copies the frame's file name into buffer (size bytes) and gives its line.
  virtual void GetSourcePos(char *buffer, int32_t size, int32_t &line) const = 0;
  // The enclosing frame's view, or null.
  virtual IDebugScope *GetParentScope() = 0;

protected:
  ~IDebugScope() = default;
};
