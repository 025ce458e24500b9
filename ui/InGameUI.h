// InGameUI, the in-game user interface over the world: its per-frame step, what it is told
// about the camera, and its start when a mission has started.
// Stand-in: no panels, menus or drawing; the step, the notices and the starts are only
// counted.
#pragma once

#include "core/Vector3P.h"

#include <cstdint>

class InGameUI
{
public:
  InGameUI() = default;
  virtual ~InGameUI() = default;
  InGameUI(const InGameUI &) = delete;
  InGameUI &operator=(const InGameUI &) = delete;

  // The per-frame step with the game step deltaT in seconds.
  virtual void Simulate(float deltaT) { (void)deltaT, _steps++; }
  // Told the camera's position after the view was re-centred.
  virtual void SetCameraPosition(const Vector3P &position) { (void)position; }
  // Prepares the interface for a mission that has started.
  virtual void Start() { _starts++; }

  int32_t _steps = 0;  // per-frame steps run
  int32_t _starts = 0; // starts since creation
};
