// The input layer: key, button and controller state and the user actions they map to.
// Stand-in: no input state is kept yet.
#pragma once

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
