// The world: the one object that holds a running game and advances it one frame per call;
// every subsystem reaches it through GWorld.
// Stand-in: it holds no entities, landscape, scripts or displays yet and its frame does nothing.
#pragma once

#include "config/ParamVisibleTest.h"
#include "core/AutoArray.h"
#include "core/RefString.h"

class Engine;
class Landscape;
class ParamClass;

class World
{
public:
  // The world of the engine (null while the engine is not created).
  explicit World(Engine *engine);
  virtual ~World();
  World(const World &) = delete;
  World &operator=(const World &) = delete;

  // Advances the world by deltaT seconds. draw and drawSecondary ask for the scene to be
  // drawn; the server draws nothing, so both come back false.
  void Simulate(float deltaT, bool &draw, bool &drawSecondary);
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
  ParamOwnerList _activeAddons; // the addons a mission may use; empty until activated
};

// The one world; null before start-up creates it and after shut-down destroys it.
extern World *GWorld;
