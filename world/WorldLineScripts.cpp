// The world's list of line-based scripts: adding one and giving each its turn in the
// frame's script step.
#include "world/World.h"

#include "config/archive/ParamArchive.h"
#include "script/scripts/ScriptVM.h"

#include <algorithm>

void World::AddSQSScript(Script *script, bool runNow)
{
  if (!script)
    return;
  Ref<Script> held(script);
  SQSScriptEntry &entry = _sqsScripts.Append();
  entry._script = held;
  entry._age = 0;
  if (!runNow)
    return;
  script->LoadLines();
  if (!script->Simulate())
    return;
  // The entry may have moved while the script ran (its lines may add scripts).
  for (int32_t i = _sqsScripts.Size() - 1; i >= 0; i--)
    if (_sqsScripts[i]._script.GetRef() == script)
    {
      _sqsScripts.Delete(i);
      break;
    }
}

void World::SimulateSQSScripts(float deltaT, float budget, int64_t start)
{
  for (int32_t i = 0; i < _sqsScripts.Size();)
  {
    if (!_sqsScripts[i]._script)
    {
      _sqsScripts.Delete(i);
      continue;
    }
    _sqsScripts[i]._age += deltaT;
    i++;
  }
  // Only the entries present now get a turn; scripts added during the turns wait for the
  // next frame, and entries stay in place until the turns are over.
  int32_t count = _sqsScripts.Size();
  _sqsOrder.Resize(count);
  for (int32_t i = 0; i < count; i++)
    _sqsOrder[i] = i;
  std::stable_sort(_sqsOrder.Data(), _sqsOrder.Data() + count,
                   [this](int32_t a, int32_t b) { return _sqsScripts[a]._age > _sqsScripts[b]._age; });
  for (int32_t k = 0; k < count; k++)
  {
    int32_t index = _sqsOrder[k];
    Ref<Script> script = _sqsScripts[index]._script;
    if (!script)
      continue;
    bool done = script->Simulate();
    // A script may have ended the mission's scripts (a reset or a world clear) while it ran.
    if (index < _sqsScripts.Size() && _sqsScripts[index]._script == script)
    {
      SQSScriptEntry &entry = _sqsScripts[index];
      if (done)
        entry._script = nullptr;
      entry._age = 0;
    }
    if (float(RealTimeUs() - start) * 1.0e-6f >= budget)
      break;
  }
  for (int32_t i = _sqsScripts.Size() - 1; i >= 0; i--)
    if (!_sqsScripts[i]._script)
      _sqsScripts.Delete(i);
}

int32_t World::SerializeSQSScriptLink(ParamArchive &archive, LLink<Script> &link)
{
  int32_t id = -1;
  if (archive.IsSaving())
  {
    // The place among the saved scripts: finished entries are not saved.
    Script *script = link.GetLink();
    for (int32_t i = 0, saved = 0; script && i < _sqsScripts.Size(); i++)
    {
      if (_sqsScripts[i]._script.GetRef() == script)
      {
        id = saved;
        break;
      }
      if (_sqsScripts[i]._script)
        saved++;
    }
    return archive.SerializeIntDefVal("id", id, 1, -1);
  }
  // The index is a plain value; it is read again in the second pass to resolve the link.
  int32_t pass = archive.GetPass();
  archive.SetPass(1);
  int32_t result = archive.SerializeIntDefVal("id", id, 1, -1);
  archive.SetPass(pass);
  if (result != 0)
    return result;
  link = id >= 0 && id < _sqsScripts.Size() ? _sqsScripts[id]._script.GetRef() : nullptr;
  return 0;
}

void World::TerminatePlayerScript()
{
  Script *script = _playerScript.GetLink();
  if (!script)
    return;
  Ref<Script> hold(script);
  script->Terminate();
  _playerScript = nullptr;
}

void World::StartPlayerScript(Script *script)
{
  TerminatePlayerScript();
  SetPlayerScript(script);
  AddSQSScript(script, true);
}

void World::EndMissionScripts()
{
  // The lists may grow while scripts end (an "exit" label may start a script); what is
  // added ends as well.
  for (int32_t i = 0; i < _sqsScripts.Size(); i++)
  {
    Ref<Script> script = _sqsScripts[i]._script;
    if (script && !script->IsFinished())
      script->Terminate();
  }
  for (int32_t i = 0; i < _scripts.Size(); i++)
  {
    Ref<ScriptVM> script = _scripts[i]._script;
    if (script)
      script->Terminate();
  }
  // The turn orders stay: a script run may be under way and still walks them.
  _sqsScripts.Clear();
  _scripts.Clear();
  ClearFSMs();
  _nextFSMId = 1;
  _playerScript = nullptr;
}
