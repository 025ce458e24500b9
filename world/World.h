// The world: the one object that holds a running game and advances it one frame per call;
// every subsystem reaches it through GWorld.
// Stand-in: it holds no entities, landscape or displays yet; of the scripts only the
// scheduled ones (no line-based scripts or state machines, no saving of the lists); its frame
// only advances the game clock and runs the scripts; addon activation is complete.
#pragma once

#include "config/ParamVisibleTest.h"
#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "core/RefString.h"

#include <cstdint>

class Engine;
class Landscape;
class ParamClass;
class ScriptVM;

// The game clock: milliseconds of game time. The world's frame advances it; reset and
// load set it. Compare time points by their signed difference (it wraps).
extern int32_t GGameClockMs;

class World
{
public:
  // The world of the engine (null while the engine is not created).
  explicit World(Engine *engine);
  virtual ~World();
  World(const World &) = delete;
  World &operator=(const World &) = delete;

  // Script budget of one frame in seconds.
  static constexpr float DefaultScriptBudget = 0.05f;
  // Least time limit of one scheduled script's slice in seconds.
  static constexpr float MinScriptSlice = 0.0005f;
  // Time limit of the slice of a script started at once, in seconds.
  static constexpr float RunNowSlice = 0.003f;

  // Advances the world by deltaT seconds: the game clock, then the scripts within the frame's
  // budget. draw and drawSecondary ask for the scene to be drawn; the server draws nothing,
  // so both come back false.
  void Simulate(float deltaT, bool &draw, bool &drawSecondary);
  // Appends a scheduled script with age 0. With runNow it is prepared and given one slice
  // of RunNowSlice at once, and dropped again when that finishes it.
  void AddScript(ScriptVM *script, bool runNow);
  // Gives every scheduled script a slice, the longest-waiting first: each entry ages by
  // deltaT; each slice may last what is left of budget seconds at the start (at least
  // MinScriptSlice); a finished script is dropped; the loop stops once the budget is used.
  // A call made while one runs does nothing.
  void SimulateScripts(float deltaT, float budget);
  // Number of scheduled scripts in the list.
  int32_t GetScriptCount() const { return _scripts.Size(); }
  // Sets the frame's script budget in seconds.
  void SetScriptBudget(float budget) { _scriptBudget = budget; }
  // Loads the basic entity types and the marked-target classes.
  void InitAITypes();
  // Takes the world's configuration from CfgWorlds for the landscape.
  void InitFromConfig(Landscape *landscape);
  // Rebuilds the active addons of the world or mission: the addons listed for preloading,
  // addons, the addon that defines the world class worldName (may be empty), and every
  // addon these require, each once and in lower case.
  void ActivateAddons(const AutoArray<RefString> &addons, const char *worldName);
  // Whether a config class is visible under the active addons: every class up its chain
  // whose owner differs from its enclosing class's owner belongs to an active addon.
  bool IsClassActive(const ParamClass &cls) const;
  // The active addons, in the order they were added.
  const ParamOwnerList &GetActiveAddons() const { return _activeAddons; }
  // Every entity lets go of its sounds and the sound scene is reset (before the sound
  // system goes).
  void UnloadSounds();
  // Destroys and forgets the world's user dialog, if any.
  void DestroyUserDialog();
  // Whether the world's display has been closed with the exit code 106 (quit).
  bool IsDisplayClosedWithQuit() const { return false; }
  // Whether the mission display asks for a save when the program ends and none was made.
  bool IsSaveOnExitDue() const { return false; }
  // Saves the game with the save kind (0 to 7).
  void SaveGame(int kind);
  // Whether simulation is enabled (a network game allows it only in some states).
  bool IsSimulationEnabled() const { return true; }
  // Whether the world is active (its display allows simulation).
  bool IsActive() const { return true; }
  // Opens the warning message box with text unless one is open already.
  void ShowWarningMessage(const char *text);
  // Executes a script text once in the mission namespace.
  void ExecuteInMission(const char *script);

private:
  // One scheduled script with the time it has waited for its turn.
  struct ScriptEntry
  {
    using RelocatableTag = void; // a counted handle and a number
    Ref<ScriptVM> _script;       // null once finished
    float _age = 0;              // seconds since its last slice
  };

  AutoArray<ScriptEntry> _scripts;             // the scheduled scripts in order of addition
  AutoArray<int32_t> _order;                   // indices of _scripts by age, kept for reuse
  float _scriptBudget = DefaultScriptBudget;   // seconds per frame for the scripts
  bool _simulatingScripts = false;             // SimulateScripts is running
  ParamOwnerList _activeAddons; // the addons a mission may use; empty until activated
};

// The one world; null before start-up creates it and after shut-down destroys it.
extern World *GWorld;
