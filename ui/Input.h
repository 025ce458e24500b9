// The input layer: key, button and controller state and the user actions they map to.
// Stand-in: only per-key press counts and per-action analog values are kept; no bindings
// or controllers yet.
#pragma once

#include "ui/InputKeyState.h"

#include <cstdint>

class ParamEntry;

// The number of user actions.
constexpr int32_t UserActionCount = 220;

// The input layer's frame state as the world's frame step uses it.
// Stand-in: no keys are read, so no action fires unless the input layer triggers it and no
// synthetic key event is pending.
class Input : public InputKeyState
{
public:
  // Key-combination state at which the frame flushes textures and preloads the scene.
  static constexpr int32_t KeyCombinationPreload = 7;
  // Event code and flag of the synthetic key event.
  static constexpr int32_t SyntheticKeyCode = 65665;
  static constexpr int32_t SyntheticKeyFlag = 1;
  // User actions the frame asks about.
  static constexpr int32_t ActionLookCenter = 67;
  static constexpr int32_t ActionDSInterface = 89;
  // The view actions: the compass, watch and GPS (held, and their toggles), the map, and
  // the camera types.
  static constexpr int32_t ActionCompass = 41;
  static constexpr int32_t ActionCompassToggle = 42;
  static constexpr int32_t ActionWatch = 43;
  static constexpr int32_t ActionWatchToggle = 44;
  static constexpr int32_t ActionMiniMap = 45;
  static constexpr int32_t ActionMiniMapToggle = 46;
  static constexpr int32_t ActionShowMap = 47;
  static constexpr int32_t ActionHideMap = 48;
  static constexpr int32_t ActionOptics = 52;
  static constexpr int32_t ActionPersonView = 53;
  static constexpr int32_t ActionTacticalView = 54;

  // Reads the devices once per frame: the actions fired in the last frame are forgotten
  // (none are read yet); counts the updates.
  void Update();
  // Whether a key bound to the action fired this frame (the action is then consumed).
  bool ActionTriggered(int32_t action, int32_t flags = 0);
  // Marks the action as fired this frame (what a key bound to it does when it goes down);
  // an action outside the table is ignored.
  void TriggerAction(int32_t action);
  // The one-shot debug switches (0 .. DebugSwitchCount - 1): whether switch index is set;
  // with consume it is cleared. An index outside the range reads as clear.
  static constexpr int32_t DebugSwitchCount = 16;
  bool GetDebugSwitch(int32_t index, bool consume);
  // Sets a debug switch (what its key combination does); outside the range nothing.
  void SetDebugSwitch(int32_t index);
  // Delivers the pending synthetic key event, if any, and clears it.
  bool DeliverPendingKeyEvent();
  // Whether the key was pressed since the last query (its press count is not 0); with
  // consume the press is cleared. False for a key outside 0 to 255.
  bool KeyPressed(int32_t scanCode, bool consume);
  // Asks for the synthetic key event to be delivered at the next frame.
  void SetKeyEventPending() { _keyEventPending = true; }

  int32_t _frameNumber = 0;         // frames the world has stepped
  int32_t _keyCombinationState = 0; // progress of the preload key combination
  int32_t _updates = 0;             // updates run
  int32_t _keyEventsDelivered = 0;  // synthetic key events delivered
  bool _forcedCommandingMode = false; // set by the "ForceCommandingMode" action
  bool _lookAroundToggle = false;     // set by the "LookAroundToggle" action; a camera switch clears it
private:
  bool _keyEventPending = false;    // a synthetic key event waits
  bool _actionTriggered[UserActionCount] = {}; // per action: fired and not yet consumed
  bool _debugSwitches[DebugSwitchCount] = {}; // one-shot debug switches set and not consumed
};

// The input layer.
extern Input GInput;

// Resets the input layer's state at start-up.
void ResetInputState();
// The mouse settings of the settings file: exclusive use, speed, and the speed in the
// visitor (editor) camera.
void SetMouseSettings(bool exclusive, float speed, float visitorSpeed);
// Sets every user action's key bindings to the built-in defaults. Nothing to set yet: the
// server binds no keys.
void SetDefaultKeyBindings();
// Sets the defaults, then reads the key bindings and controller settings of a profile.
// Reads nothing yet.
void LoadKeyBindings(const ParamEntry &profile);
// Reads the class RscButtonImages of the game config into the button-image table. Reads
// nothing yet.
void LoadButtonImages();
// The user action NetworkStats (the statistics table while held).
constexpr int32_t UserActionNetworkStats = 87;
// The analog value of a user action (0 when not pressed or out of range), and the input
// layer's setting of it.
float GetActionAnalog(int32_t action);
void SetActionAnalog(int32_t action, float value);
// Counts presses of a key (0 to 255) since the last frame; a negative count steps back. The
// input layer's key events add to it.
void AddKeyPresses(int32_t key, int32_t count);
// The signed count of presses of the key since the last frame; with consume the count is
// cleared. 0 for a key outside 0 to 255.
int32_t GetKeyPressCount(int32_t key, bool consume);
