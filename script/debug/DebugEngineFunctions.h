// The engine side of the script debugger: the notifications the program sends to a debugger
// engine (DebugEngineFunctions), the application as a debugger reaches it (IToApp), and the
// server's engine, in which every operation does nothing (JQDebugEngineFunctions).
#pragma once

class IDebugScript;

// A debugger engine. The base versions do nothing, except the two script hooks, which drive
// the script's own debugger operations.
class DebugEngineFunctions
{
public:
  virtual ~DebugEngineFunctions() = default;
  // The application has started (once, before the main loop).
  virtual void Startup() {}
  // The application is shutting down (once, during the orderly shut-down).
  virtual void Shutdown() {}
  // Attaches to script: calls its AttachScript.
  virtual void ScriptHook1(IDebugScript *script);
  // Enters script and lets it run: calls its EnterScript, then RunScript(true).
  virtual void ScriptHook2(IDebugScript *script);
  // Further entry points of a debugger engine; nothing here.
  virtual void Hook3() {}
  virtual void Hook4() {}
  virtual void Hook5() {}
  virtual void Hook6() {}
};

// The application as seen by a debugger.
class IToApp
{
public:
  virtual ~IToApp() = default;
  // A request of the debugger to the application.
  virtual void Invoke() = 0;
};

// The server's debugger engine: no debugging takes place, every operation does nothing.
class JQDebugEngineFunctions : public DebugEngineFunctions, public IToApp
{
public:
  void Startup() override {}
  void Shutdown() override {}
  void ScriptHook1(IDebugScript *) override {}
  void ScriptHook2(IDebugScript *) override {}
  void Hook3() override {}
  void Hook4() override {}
  void Hook5() override {}
  void Hook6() override {}
  // The application's side of a debugger request; nothing.
  void Invoke() override {}
};

// The debugger engine the application calls: the server's empty engine unless replaced.
// Never null while the program runs.
extern DebugEngineFunctions *GDebugEngineFunctions;
