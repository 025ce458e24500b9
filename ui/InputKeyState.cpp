#include "ui/InputKeyState.h"

void InputKeyState::PressKey(int32_t key, uint32_t now)
{
  if (key < 0 || key >= KeyCount)
    return;
  Key &k = _keys[key];
  k._downEvent = true;
  k._downTime = now != 0 ? now : 1;
  k._nextRepeat = 0;
  k._action = 1;
  k._takenByUI = false;
}

void InputKeyState::ReleaseKey(int32_t key)
{
  if (key < 0 || key >= KeyCount)
    return;
  Key &k = _keys[key];
  k._upEvent = true;
  k._downTime = 0;
  k._nextRepeat = 0;
  k._action = 0;
}

void InputKeyState::PressButton(int32_t button, uint32_t now)
{
  if (button < 0 || button >= ButtonCount)
    return;
  Button &b = _buttons[button];
  b._pressEvent = true;
  b._held = true;
  b._downTime = now != 0 ? now : 1;
  b._nextRepeat = 0;
}

void InputKeyState::ReleaseButton(int32_t button)
{
  if (button < 0 || button >= ButtonCount)
    return;
  Button &b = _buttons[button];
  b._releaseEvent = true;
  b._held = false;
  b._downTime = 0;
  b._nextRepeat = 0;
}

void InputKeyState::Clear()
{
  for (Key &k : _keys)
    k = Key();
  for (Button &b : _buttons)
    b = Button();
}
