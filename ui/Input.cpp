#include "ui/Input.h"

Input GInput;

bool Input::DeliverPendingKeyEvent()
{
  if (!_keyEventPending)
    return false;
  // Nothing consumes key events yet: the event with SyntheticKeyCode and SyntheticKeyFlag
  // is only counted.
  _keyEventPending = false;
  _keyEventsDelivered++;
  return true;
}

void ResetInputState() {}

void SetMouseSettings(bool, float, float) {}

void SetDefaultKeyBindings() {}

void LoadKeyBindings(const ParamEntry &) { SetDefaultKeyBindings(); }

void LoadButtonImages() {}
