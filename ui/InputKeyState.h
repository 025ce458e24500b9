// InputKeyState, the key and controller-button events of the input layer (part of Input)
// that the world's user-interface step hands to the displays, with the times their
// auto-repeat needs.
// Stand-in: nothing fills it on the server (no devices are read).
#pragma once

#include <cstdint>

class InputKeyState
{
public:
  static constexpr int32_t KeyCount = 256;
  static constexpr int32_t ButtonCount = 32;
  // Key repeat: first after KeyRepeatDelayMs, then every KeyRepeatIntervalMs.
  static constexpr uint32_t KeyRepeatDelayMs = 500;
  static constexpr uint32_t KeyRepeatIntervalMs = 250;
  // Button repeat in milliseconds (0.333 s, then every 0.085 s).
  static constexpr uint32_t ButtonRepeatDelayMs = 333;
  static constexpr uint32_t ButtonRepeatIntervalMs = 85;
  // Buttons are offered as this code plus their number.
  static constexpr int32_t ButtonKeyBase = 0x50000;

  struct Key
  {
    bool _downEvent = false;   // a key-down event waits
    bool _upEvent = false;     // a key-up event waits
    uint32_t _downTime = 0;    // tick it went down; 0 while up
    uint32_t _nextRepeat = 0;  // tick of its next repeat; 0 before the first
    float _action = 0;         // the key's action value
    bool _takenByUI = false;   // a display took the key; the game's actions ignore it
  };
  struct Button
  {
    bool _pressEvent = false;  // a press waits
    bool _releaseEvent = false; // a release waits
    bool _held = false;        // held now
    uint32_t _downTime = 0;    // tick it went down
    uint32_t _nextRepeat = 0;  // tick of its next repeat; 0 before the first
  };

  // Whether the key is a modifier (left and right Ctrl, Shift and Alt): never taken.
  static bool IsModifier(int32_t key)
  {
    return key == 29 || key == 42 || key == 54 || key == 56 || key == 157 || key == 184;
  }
  // Whether the button repeats while held (4 to 7 and 16 to 23).
  static bool IsRepeatingButton(int32_t button) { return (button >= 4 && button <= 7) || (button >= 16 && button <= 23); }
  // Whether the button belongs to the chord group (4, 5, 6, 7, 16, 17, 20, 21).
  static bool IsChordButton(int32_t button)
  {
    return (button >= 4 && button <= 7) || button == 16 || button == 17 || button == 20 || button == 21;
  }
  // A key goes down or up at tick now (tick 0 is taken as 1: 0 means "up").
  void PressKey(int32_t key, uint32_t now);
  void ReleaseKey(int32_t key);
  void PressButton(int32_t button, uint32_t now);
  void ReleaseButton(int32_t button);
  // Forgets every event and held key.
  void Clear();

  Key _keys[KeyCount];
  Button _buttons[ButtonCount];
};

