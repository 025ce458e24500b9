// A display for tests: answers the simulation and activity flags it is given, an id and a
// child, counts its refreshes and per-frame steps, and takes the keys it is told to.
#pragma once

#include "ui/Display.h"

#include <vector>

class TestDisplay : public Display
{
public:
  explicit TestDisplay(int32_t idd = -1, bool simulation = true, bool active = true)
      : Display(idd), _simulation(simulation), _active(active)
  {
  }

  AbstractOptionsUI *GetChild() const override { return _child.GetRef(); }
  bool IsSimulationEnabled() const override { return _simulation; }
  bool IsDisplayEnabled() const override { return _active; }
  void Refresh() override { _refreshes++; }
  bool DoKeyDown(int32_t key) override
  {
    _keysDown.push_back(key);
    if (_exitOnKey)
      _exitCode = 0;
    return _takesKeys;
  }
  bool DoKeyUp(int32_t key) override
  {
    _keysUp.push_back(key);
    return _takesKeys;
  }
  void OnSimulate(Object *vehicle) override
  {
    _steps++;
    _stepVehicle = vehicle;
  }
  int32_t GetExitCode() const override { return _exitCode; }
  bool IsInputBlocked() const override { return _inputBlocked; }
  bool IsCompassAllowed() const override { return _compass; }
  bool IsWatchAllowed() const override { return _watch; }
  bool IsGPSAllowed() const override { return _gps; }

  bool _simulation;
  bool _active;
  Ref<TestDisplay> _child; // the display opened over this one
  int32_t _refreshes = 0;
  int32_t _steps = 0;              // per-frame steps run
  Object *_stepVehicle = nullptr;  // the vehicle of the last step
  bool _takesKeys = false;         // answers the keys offered as taken
  bool _exitOnKey = false;         // closes (exit code 0) on a key-down
  int32_t _exitCode = -1;
  bool _inputBlocked = false;
  bool _compass = true, _watch = true, _gps = true; // the map display's switches
  std::vector<int32_t> _keysDown, _keysUp; // keys offered
};
