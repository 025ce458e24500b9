// The view of a script value that a script debugger reads: its type and text, and the
// items of an array. Every script data object offers it as its second base.
#pragma once

#include <cstdint>

// One script value as a debugger sees it.
class IDebugValue
{
public:
  virtual ~IDebugValue() = default;
  // Adds one reference to the value.
  virtual void DebugAddRef() = 0;
  // Drops one reference; the value is released at 0.
  virtual void DebugRelease() = 0;
  // Copies the display name of the type into buffer (size bytes), always ending it with a NUL.
  virtual void GetDebugTypeName(char *buffer, int32_t size) const = 0;
  // Copies the text of the value into buffer (size bytes), always ending it with a NUL; the
  // integer is not used.
  virtual void GetDebugValue(int32_t unused, char *buffer, int32_t size) const = 0;
  // Whether the value has items.
  virtual bool IsDebugArray() const = 0;
  // Number of items.
  virtual int32_t GetDebugItemCount() const = 0;
  // The item at index with one reference added (the caller releases it), or null.
  virtual IDebugValue *GetDebugItem(int32_t index) const = 0;
};
