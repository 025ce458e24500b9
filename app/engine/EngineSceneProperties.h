// The scene settings of the engine (field of view, the UI area of the screen, triple head)
// that other subsystems copy as one value, and EngineSceneProperties, the interface through
// which a drawing engine asks the scene for camera, water and fog values, with the default
// object the engine uses until the world hands over its own.
#pragma once

#include "core/Color.h"
#include "core/Matrix4P.h"
#include "core/Vector3P.h"

#include <cstdint>

// The seven scene settings. The UI area is given as fractions of the screen's width and
// height; the two fov values also serve the text code as the reference screen size.
struct SceneSettings
{
  float _fovLeft = 1.0f;
  float _fovTop = 0.75f;
  float _uiTopLeftX = 0.075f;
  float _uiTopLeftY = 0.075f;
  float _uiBottomRightX = 0.925f;
  float _uiBottomRightY = 0.925f;
  bool _tripleHead = false;
};

// The in-game UI scale read by the UI layout code; 0 until the engine's scene settings
// are loaded or derived.
extern float GInGameUIScale;

// The sea parameters and the fog parameters a drawing engine reads (four and eight 32-bit
// values).
struct SceneSeaParams
{
  int32_t _values[4] = {};
};
struct SceneFogParams
{
  int32_t _values[8] = {};
};
// One water animation record that the scene fills.
struct SceneWaterAnimation
{
  float _values[4] = {};
};

// What a drawing engine asks of the scene. The base class answers the defaults.
class EngineSceneProperties
{
public:
  virtual ~EngineSceneProperties() = default;

  // Fills four water animation records; nothing by default.
  virtual void GetWaterAnimation(SceneWaterAnimation *a, SceneWaterAnimation *b, SceneWaterAnimation *c,
                                 SceneWaterAnimation *d);
  // Wave parameters: 0.02, 0.02, 0.5 by default.
  virtual void GetWaveParams(float &a, float &b, float &c);
  // The camera position (the zero vector) and transform (the identity).
  virtual const Vector3P &GetCameraPosition();
  virtual const Matrix4P &GetCameraTransform();
  // Sea and fog parameters (all zero); answer 0.
  virtual int32_t GetSeaParams(SceneSeaParams &params);
  virtual int32_t GetFogParams(SceneFogParams &params);
  // The sea level in metres (0).
  virtual float GetSeaLevel();
  // The two sky colours (white).
  virtual void GetSkyColors(Color &a, Color &b);
  // The overcast, 0 to 1 (1).
  virtual float GetOvercast();
};

// The default properties object, shared by every engine until the world replaces it.
EngineSceneProperties *GetDefaultSceneProperties();
