// The in-game user interface of a running mission: the head-up display of the camera's unit,
// its display for a camera object without AI, and the display shown during a camera effect.
// Stand-in: nothing is drawn or kept yet.
#pragma once

#include "core/RefCount.h"

#include <cstdint>

class Object;

class InGameUI : public RefCount
{
public:
  ~InGameUI() override = default;

  // The head-up display for the camera object (an AI-capable entity) and the camera type.
  virtual void DrawHUD(Object *cameraObject, int32_t cameraType) { (void)cameraObject, (void)cameraType; }
  // The display for a camera object that is an entity without AI.
  virtual void DrawHUDNonAI(Object *cameraObject, int32_t cameraType) { (void)cameraObject, (void)cameraType; }
  // The display shown over a camera effect.
  virtual void DrawCameraEffectHUD(Object *cameraObject) { (void)cameraObject; }
};
