#include "world/World.h"

#include "config/archive/ParamArchive.h"
#include "core/TimeFunctions.h"
#include "script/scripts/ScriptVM.h"

#include <algorithm>
#include <cmath>

World *GWorld = nullptr;

int32_t GGameClockMs = 0;

namespace
{

// Archives save time points relative to the game clock.
const bool ArchiveClockSet = (ParamArchive::SetGameClock(&GGameClockMs), true);

} // namespace

World::World(Engine *) {}

World::~World() {}

void World::Simulate(float deltaT, bool &draw, bool &drawSecondary)
{
  draw = false;
  drawSecondary = false;
  // Whole milliseconds; the clock wraps like any 32-bit tick.
  float step = std::isfinite(deltaT) && deltaT > 0 ? std::min(deltaT, 3600.0f) : 0.0f;
  GGameClockMs = int32_t(uint32_t(GGameClockMs) + uint32_t(std::lround(step * 1000.0f)));
  SimulateScripts(deltaT, _scriptBudget);
}

void World::AddScript(ScriptVM *script, bool runNow)
{
  if (!script)
    return;
  Ref<ScriptVM> held(script);
  ScriptEntry &entry = _scripts.Append();
  entry._script = held;
  entry._age = 0;
  if (!runNow)
    return;
  script->Prepare();
  if (!script->Simulate(0, RunNowSlice))
    return;
  // The entry may have moved while the script ran (a script may add scripts).
  for (int32_t i = _scripts.Size() - 1; i >= 0; i--)
    if (_scripts[i]._script.GetRef() == script)
    {
      _scripts.Delete(i);
      break;
    }
}

void World::SimulateScripts(float deltaT, float budget)
{
  if (_simulatingScripts)
    return;
  _simulatingScripts = true;
  int64_t start = CurrentTimeMicroseconds();

  for (int32_t i = 0; i < _scripts.Size();)
  {
    if (!_scripts[i]._script)
    {
      _scripts.Delete(i);
      continue;
    }
    _scripts[i]._age += deltaT;
    i++;
  }
  // Only the entries present now get a turn; scripts added during the turns wait for the
  // next frame, and entries stay in place until the turns are over (a finished one is
  // emptied and dropped at the end).
  int32_t count = _scripts.Size();
  _order.Resize(count);
  for (int32_t i = 0; i < count; i++)
    _order[i] = i;
  std::stable_sort(_order.Data(), _order.Data() + count,
                   [this](int32_t a, int32_t b) { return _scripts[a]._age > _scripts[b]._age; });

  float limit = budget - GetSecondsSince(start);
  if (!(limit >= MinScriptSlice))
    limit = MinScriptSlice;
  for (int32_t k = 0; k < count; k++)
  {
    int32_t index = _order[k];
    Ref<ScriptVM> script = _scripts[index]._script;
    if (!script)
      continue;
    bool done = script->Simulate(deltaT, limit);
    ScriptEntry &entry = _scripts[index];
    if (done)
      entry._script = nullptr;
    entry._age = 0;
    if (GetSecondsSince(start) >= budget)
      break;
  }
  for (int32_t i = _scripts.Size() - 1; i >= 0; i--)
    if (!_scripts[i]._script)
      _scripts.Delete(i);
  _simulatingScripts = false;
}

void World::InitAITypes() {}

void World::InitFromConfig(Landscape *) {}

void World::UnloadSounds() {}

void World::DestroyUserDialog() {}

void World::SaveGame(int) {}

void World::ShowWarningMessage(const char *) {}

void World::ExecuteInMission(const char *) {}
