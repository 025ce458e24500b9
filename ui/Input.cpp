#include "ui/Input.h"

Input GInput;

void Input::Update()
{
  _updates++;
  for (bool &triggered : _actionTriggered)
    triggered = false;
}

bool Input::ActionTriggered(int32_t action, int32_t flags)
{
  (void)flags;
  if (action < 0 || action >= UserActionCount || !_actionTriggered[action])
    return false;
  _actionTriggered[action] = false;
  return true;
}

void Input::TriggerAction(int32_t action)
{
  if (action >= 0 && action < UserActionCount)
    _actionTriggered[action] = true;
}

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

namespace
{

constexpr int32_t KeyCount = 256;
int32_t KeyPresses[KeyCount] = {};

} // namespace

void AddKeyPresses(int32_t key, int32_t count)
{
  if (key >= 0 && key < KeyCount)
    KeyPresses[key] += count;
}

bool Input::KeyPressed(int32_t scanCode, bool consume)
{
  return GetKeyPressCount(scanCode, consume) != 0;
}

int32_t GetKeyPressCount(int32_t key, bool consume)
{
  if (key < 0 || key >= KeyCount)
    return 0;
  int32_t count = KeyPresses[key];
  if (consume)
    KeyPresses[key] = 0;
  return count;
}

namespace
{

float ActionAnalog[UserActionCount] = {};

} // namespace

float GetActionAnalog(int32_t action) { return action >= 0 && action < UserActionCount ? ActionAnalog[action] : 0.0f; }

void SetActionAnalog(int32_t action, float value)
{
  if (action >= 0 && action < UserActionCount)
    ActionAnalog[action] = value;
}

bool Input::GetDebugSwitch(int32_t index, bool consume)
{
  if (index < 0 || index >= DebugSwitchCount || !_debugSwitches[index])
    return false;
  if (consume)
    _debugSwitches[index] = false;
  return true;
}

void Input::SetDebugSwitch(int32_t index)
{
  if (index >= 0 && index < DebugSwitchCount)
    _debugSwitches[index] = true;
}
