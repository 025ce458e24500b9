// The view of a running script that a script debugger reads and steers: reference counting
// and eleven debugger operations. Scheduled and line-based scripts offer it as a base.
#pragma once

#include <cstdint>

// One running script as a debugger sees it. What a debugger does with the operations is its
// own affair; the server's scripts answer true to the three queries and do nothing otherwise.
class IDebugScript
{
public:
  virtual ~IDebugScript() = default;
  // Adds one reference to the script.
  virtual void DebugAddRef() = 0;
  // Drops one reference; the script is released at 0.
  virtual void DebugRelease() = 0;

  // Whether the script may be attached to a debugger.
  virtual bool IsAttached() const = 0;
  // Whether the script has been entered by a debugger.
  virtual bool IsEntered() const = 0;
  // Whether the script is running (not stopped by a debugger).
  virtual bool IsRunning() const = 0;
  // A debugger attaches to the script.
  virtual void AttachScript() = 0;
  // A debugger enters the script.
  virtual void EnterScript() = 0;
  // A debugger lets the script run (true) or stops it (false).
  virtual void RunScript(bool run) = 0;
  // A debugger steps the script by kind and unit.
  virtual void Step(int32_t kind, int32_t unit) = 0;
  // Writes the script's debugger state into state.
  virtual void GetScriptContext(int32_t &state) = 0;
  // A debugger sets, removes or enables a breakpoint at a line of a file.
  virtual void SetBreakpoint(const char *file, int32_t line, int32_t flags) = 0;
  virtual void RemoveBreakpoint(const char *file, int32_t line) = 0;
  virtual void EnableBreakpoint(const char *file, int32_t line, bool enable) = 0;
};
