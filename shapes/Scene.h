// The scene: the view camera, the sky textures and the lighting of the sun and moon that
// the world prepares, and the landscape shadow map it resets when the weather or the time
// jumps; one global scene that the world points at its own.
// Stand-in: draws nothing, keeps no light lists, level-of-detail choice or shadow cache.
#pragma once

#include "core/Matrix4P.h"
#include "core/RefString.h"
#include "core/Vector3P.h"
#include "landscape/SunMoonLight.h"

#include <cstdint>

class Engine;
class Landscape;

class Scene
{
public:
  Scene() = default;
  Scene(const Scene &) = delete;
  Scene &operator=(const Scene &) = delete;

  // Sets the scene up for the engine and the landscape (may be null) with the two sky
  // texture names (lower case).
  void Init(Engine *engine, Landscape *landscape, const char *skyTexture, const char *skyTextureR);
  // The sky texture names given to Init.
  const RefString &GetSkyTexture() const { return _skyTexture; }
  const RefString &GetSkyTextureR() const { return _skyTextureR; }
  // The landscape given to Init (may be null).
  Landscape *GetLandscape() const { return _landscape; }

  // Prepares the scene's lighting for the current sun and moon with the factor (1.0) and
  // the landscape (may be null).
  void Prepare(float factor, Landscape *landscape);
  // Hook after the date, time of day or weather were set; does nothing.
  void OnTimeOfDayChanged() {}
  // Drops the landscape shadow map's pending job and clears its state, so that it is built
  // again.
  void ResetShadowMap() { _shadowMapResets++; }
  // Number of shadow map resets since construction.
  int32_t GetShadowMapResets() const { return _shadowMapResets; }

  // The sun and moon lighting of the scene.
  SunMoonLight &GetLighting() { return _lighting; }
  const SunMoonLight &GetLighting() const { return _lighting; }

  // The view camera: its frame (position and orientation) and its velocity in m/s.
  const Matrix4P &GetCameraFrame() const { return _camera; }
  Vector3P GetCameraPosition() const { return _camera.Position(); }
  const Vector3P &GetCameraSpeed() const { return _cameraSpeed; }
  // Places the camera at position, looking along direction with up as its up vector.
  void SetCamera(const Vector3P &position, const Vector3P &direction, const Vector3P &up);
  void SetCameraSpeed(const Vector3P &speed) { _cameraSpeed = speed; }
  // Sets the camera frame at once.
  void SetCameraFrame(const Matrix4P &frame) { _camera = frame; }
  // The camera's perspective: near and far plane in metres, horizontal and vertical field
  // of view, the secondary drawing distance and the fog distance in metres.
  struct Perspective
  {
    float _near = 0.1f;
    float _far = 1250.0f;
    float _fovLeft = 1.0f;
    float _fovTop = 0.75f;
    float _secondaryDistance = 0;
    float _secondaryDistanceNear = 0;
    float _fogDistance = 1250.0f;
  };
  void SetPerspective(const Perspective &perspective) { _perspective = perspective; }
  const Perspective &GetPerspective() const { return _perspective; }
  // The shadow quality setting ("shadowQuality"; 0 on the server: no shadows).
  int32_t GetShadowQuality() const { return _shadowQuality; }
  void SetShadowQuality(int32_t quality) { _shadowQuality = quality; }

private:
  Engine *_engine = nullptr;       // the engine of the last Init
  Landscape *_landscape = nullptr; // the landscape of the last Init
  RefString _skyTexture;           // sky texture name
  RefString _skyTextureR;          // second sky texture name
  SunMoonLight _lighting;          // sun and moon
  int32_t _shadowMapResets = 0;    // landscape shadow map resets
  float _lightFactor = 1.0f;       // factor of the last Prepare
  Matrix4P _camera;                // camera frame in the world
  Vector3P _cameraSpeed;           // camera velocity in m/s
  Perspective _perspective;        // the camera's perspective
  int32_t _shadowQuality = 0;      // "shadowQuality"
};

// The scene the world points at its own; null before the world sets it up.
extern Scene *GScene;
