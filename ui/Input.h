// The input layer: key, button and controller state and the user actions they map to.
// Stand-in: only the per-key press counts are kept; no bindings, actions or controllers yet.
#pragma once

#include <cstdint>

class ParamEntry;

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
// Counts presses of a key (0 to 255) since the last frame; a negative count steps back. The
// input layer's key events add to it.
void AddKeyPresses(int32_t key, int32_t count);
// The signed count of presses of the key since the last frame; with consume the count is
// cleared. 0 for a key outside 0 to 255.
int32_t GetKeyPressCount(int32_t key, bool consume);
