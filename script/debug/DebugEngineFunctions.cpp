#include "script/debug/DebugEngineFunctions.h"

#include "script/debug/IDebugScript.h"

namespace
{

// The program's engine; it has no state, so static construction and exit leave nothing behind.
JQDebugEngineFunctions DebugEngine;

} // namespace

DebugEngineFunctions *GDebugEngineFunctions = &DebugEngine;

void DebugEngineFunctions::ScriptHook1(IDebugScript *script)
{
  if (script)
    script->AttachScript();
}

void DebugEngineFunctions::ScriptHook2(IDebugScript *script)
{
  if (!script)
    return;
  script->EnterScript();
  script->RunScript(true);
}
