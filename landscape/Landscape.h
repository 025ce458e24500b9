// The landscape: the terrain grid, its static objects and the queries on them; one global
// object that start-up creates.
// Stand-in: it loads no terrain and answers no query yet.
#pragma once

#include "core/Vector3P.h"

#include <cstdint>

class Engine;
class World;

class Landscape
{
public:
  // An empty landscape for the engine and the world.
  Landscape(Engine *engine, World *world);
  virtual ~Landscape();
  Landscape(const Landscape &) = delete;
  Landscape &operator=(const Landscape &) = delete;

  // Heights and surroundings at a point, read by the environment sounds and ambient life.
  // Stand-in: flat terrain at height 0 without water or roads; no environment grid or
  // forest flags (both read 0); the weather holds only its rain and wind.
  // Terrain height in metres at x, z.
  float SurfaceY(float x, float z) const;
  // The higher of the terrain and the water surface at x, z.
  float SurfaceYAboveWater(float x, float z) const;
  // The highest of the water surface, the terrain and the roadways at x, z.
  float RoadSurfaceYAboveWaterXZ(float x, float z) const;
  // The environment value of kind (0 sea, 1 trees, 2 meadow, 3 houses) at x, z, 0..1.
  float GetEnvironmentValue(int32_t kind, float x, float z) const;
  // The forest flags of the four grid cells around x, z blended bilinearly, 0..1.
  float GetForestValue(float x, float z) const;
  // The current rain density (0..1) and wind (metres per second) of the weather.
  float GetRainDensity() const { return _rainDensity; }
  void SetRainDensity(float density) { _rainDensity = density; }
  const Vector3P &GetWind() const { return _wind; }
  void SetWind(const Vector3P &wind) { _wind = wind; }

private:
  float _rainDensity = 0; // rain of the weather, 0..1
  Vector3P _wind;         // wind of the weather
};

// The one landscape; null before start-up creates it.
extern Landscape *GLandscape;
