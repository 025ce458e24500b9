// Scene: what the world shows from its view camera: the camera, its lights and its draw lists;
// the sky textures, the lighting the world prepares, and the landscape shadow map it resets
// when the weather or the time jumps.
// Stand-in: holds only the camera's frame and velocity, the night value of the sun-and-moon
// light and the sky names; no draw lists, lights or drawing.
#pragma once

#include "core/Matrix4P.h"
#include "core/RefString.h"

#include <cstdint>

class Engine;
class Landscape;
class LODShape;

class Scene
{
public:
  Scene() = default;
  Scene(const Scene &) = delete;
  Scene &operator=(const Scene &) = delete;

  // The view camera: its frame (position and orientation) and its velocity in m/s.
  const Matrix4P &GetCameraFrame() const { return _camera; }
  Vector3P GetCameraPosition() const { return _camera.Position(); }
  const Vector3P &GetCameraSpeed() const { return _cameraSpeed; }
  // Places the camera at position, looking along direction with up as its up vector.
  void SetCamera(const Vector3P &position, const Vector3P &direction, const Vector3P &up)
  {
    Matrix3P orientation;
    orientation.SetDirectionAndUp(direction, up);
    _camera = Matrix4P(orientation, position);
  }
  void SetCameraSpeed(const Vector3P &speed) { _cameraSpeed = speed; }
  // The night value of the sun-and-moon light (0 by day, 1 at night).
  float GetNight() const { return _night; }
  void SetNight(float night) { _night = night; }

  // Sets the scene up for the engine and the landscape (may be null) with the two sky
  // texture names (lower case).
  void Init(Engine *engine, Landscape *landscape, const char *skyTexture, const char *skyTextureR);
  // The sky texture names given to Init.
  const RefString &GetSkyTexture() const { return _skyTexture; }
  const RefString &GetSkyTextureR() const { return _skyTextureR; }
  // The landscape given to Init or Prepare (may be null).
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
  // Hands the cached vertex table back to the engine, so that the next drawn frame builds
  // it again for the new view (none is built while nothing is drawn).
  void ReleaseVertexTable();
  // Number of vertex-table releases since construction.
  int32_t GetVertexTableReleases() const { return _vertexTableReleases; }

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
  // The water detail value: how many vertices the water-level shapes may spend in all.
  float GetWaterDetail() const { return _waterDetail; }
  void SetWaterDetail(float value) { _waterDetail = value; }
  // The level of detail of shape seen at the squared distance (metres squared) with the
  // object's scale: a level index, below 0 when no level can be chosen yet, LODShape::NoLevel
  // when none is needed (no shape or no levels). Stand-in: always the first level; the
  // choice by resolution and the camera's detail factors waits for the draw lists.
  int32_t LevelFromDistance2(const LODShape *shape, float distance2, float scale) const;
  // The shadow quality setting ("shadowQuality"; 0 on the server: no shadows).
  int32_t GetShadowQuality() const { return _shadowQuality; }
  void SetShadowQuality(int32_t quality) { _shadowQuality = quality; }

private:
  Matrix4P _camera = Matrix4P(M3Identity, Vector3P()); // camera frame in the world
  Vector3P _cameraSpeed;                               // camera velocity in m/s
  float _night = 0;                                    // 0 day .. 1 night

  Engine *_engine = nullptr;       // the engine of the last Init
  Landscape *_landscape = nullptr; // the landscape of the last Init or Prepare
  RefString _skyTexture;           // sky texture name
  RefString _skyTextureR;          // second sky texture name
  int32_t _shadowMapResets = 0;    // landscape shadow map resets
  void *_vertexTable = nullptr;    // the engine's vertex table of the last drawn frame
  int32_t _vertexTableReleases = 0; // ReleaseVertexTable calls
  float _lightFactor = 1.0f;       // factor of the last Prepare
  Perspective _perspective;        // the camera's perspective
  int32_t _shadowQuality = 0;      // "shadowQuality"
  float _waterDetail = 300000.0f;  // water detail value
};

// The scene the world points at its own; null before the world sets it up.
extern Scene *GScene;
