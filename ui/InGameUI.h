// InGameUI, the in-game user interface over the world: its per-frame step, what it is told
// about the camera, and its start when a mission has started.
// Stand-in: no panels or menus, and the head-up displays draw nothing; the step, the
// notices and the starts are only counted.
#pragma once

#include "core/Matrix4P.h"
#include "core/Vector3P.h"

#include <cstdint>

class EntityAI;
class Object;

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
  // Forgets the state of the previous mission (stand-in: nothing is kept yet).
  virtual void Reset() {}
  // Told the vehicle the camera is on (null for none) (stand-in: no weapon is selected).
  virtual void OnCameraVehicleChanged(EntityAI *vehicle) { (void)vehicle; }
  // Shows its panels again (each panel is stamped with the current time); the world asks
  // when the map closes.
  virtual void ShowPanels() { _panelShows++; }
  // The per-frame step for the camera unit (an AI-capable entity) and for a plain entity,
  // with the view camera's frame, the camera type and the game step in seconds.
  virtual void SimulateUnit(const Matrix4P &camera, int32_t cameraType, float deltaT)
  {
    (void)camera, (void)cameraType, (void)deltaT, _unitSteps++;
  }
  virtual void SimulateEntity(const Matrix4P &camera, Object *entity, int32_t cameraType, float deltaT)
  {
    (void)camera, (void)entity, (void)cameraType, (void)deltaT, _entitySteps++;
  }
  // The head-up display for the camera object (an AI-capable entity) and the camera type.
  virtual void DrawHUD(Object *cameraObject, int32_t cameraType) { (void)cameraObject, (void)cameraType; }
  // The display for a camera object that is an entity without AI.
  virtual void DrawHUDNonAI(Object *cameraObject, int32_t cameraType) { (void)cameraObject, (void)cameraType; }
  // The display shown over a camera effect.
  virtual void DrawCameraEffectHUD(Object *cameraObject) { (void)cameraObject; }

  int32_t _steps = 0;  // per-frame steps run
  int32_t _starts = 0; // starts since creation
  int32_t _panelShows = 0;  // ShowPanels calls
  int32_t _unitSteps = 0;   // SimulateUnit calls
  int32_t _entitySteps = 0; // SimulateEntity calls
};
