// The input layer: key, button and controller state and the user actions they map to.
// Stand-in: no input state is kept yet.
#pragma once

// Resets the input layer's state at start-up.
void ResetInputState();
// The mouse settings of the settings file: exclusive use, speed, and the speed in the
// visitor (editor) camera.
void SetMouseSettings(bool exclusive, float speed, float visitorSpeed);
