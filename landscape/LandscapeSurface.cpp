// The height questions the rest of the program asks the landscape: the terrain under a
// point (with gradient, texture and roughness), the water surface with its waves, and the
// terrain lifted to the water where that is higher.
#include "landscape/Landscape.h"

#include "core/Random.h"
#include "textures/SurfaceInfo.h"
#include "textures/Texture.h"
#include "world/World.h"

#include <cmath>
#include <cstring>

namespace
{

// Terrain at or above this height (metres) never yields to the water surface.
constexpr float LandscapeSurfaceWaterThreshold = 1.75f;
// Adding this to a float of magnitude below 2^22 leaves the nearest integer (ties to even)
// in the low mantissa bits.
constexpr float LandscapeSurfaceRoundMagic = 12582912.0f; // 1.5 * 2^23
constexpr int32_t LandscapeSurfaceRoundBits = 0x4B400000;
constexpr float LandscapeSurfacePi = 3.14159265358979f;

// The nearest integer to value (ties to even) for |value| < 2^22, without a library call.
inline int32_t LandscapeSurfaceRound(float value)
{
  float shifted = value + LandscapeSurfaceRoundMagic;
  int32_t bits;
  std::memcpy(&bits, &shifted, sizeof(bits));
  return bits - LandscapeSurfaceRoundBits;
}

} // namespace

float Landscape::GridCoordinate(float coordinate, float scale, int32_t range) const
{
  float g = coordinate * scale;
  // A band of one map width around the grid keeps every index far below 2^22; a point
  // that is no number answers as the nearest edge, the lower one.
  float low = -float(range), high = 2.0f * float(range);
  if (g >= low && g <= high)
    return g;
  if (g > high)
    return high;
  return g < low ? low : 0.0f;
}

float Landscape::SurfaceY(float x, float z) const
{
  float gx = GridCoordinate(x, _invTerrainGrid, _terrainRange);
  float gz = GridCoordinate(z, _invTerrainGrid, _terrainRange);
  int32_t x0 = LandscapeSurfaceRound(gx - 0.5f);
  int32_t z0 = LandscapeSurfaceRound(gz - 0.5f);
  float fx = gx - float(x0);
  float fz = gz - float(z0);
  float h00, h10, h01, h11;
  if (((x0 | z0 | (x0 + 1) | (z0 + 1)) & ~_terrainRangeMask) == 0)
  {
    const float *row = &_heights[z0 * _terrainRange + x0];
    h00 = row[0];
    h10 = row[1];
    h01 = row[_terrainRange];
    h11 = row[_terrainRange + 1];
  }
  else
  {
    h00 = VertexHeight(x0, z0);
    h10 = VertexHeight(x0 + 1, z0);
    h01 = VertexHeight(x0, z0 + 1);
    h11 = VertexHeight(x0 + 1, z0 + 1);
  }
  if (fx + fz <= 1.0f)
    return h00 + fx * (h10 - h00) + fz * (h01 - h00);
  return h10 + h01 - h11 + fx * (h11 - h01) + fz * (h11 - h10);
}

float Landscape::SurfaceYWithGradient(float x, float z, float *dX, float *dZ, Texture **texture) const
{
  float gx = GridCoordinate(x, _invTerrainGrid, _terrainRange);
  float gz = GridCoordinate(z, _invTerrainGrid, _terrainRange);
  int32_t x0 = LandscapeSurfaceRound(gx - 0.5f);
  int32_t z0 = LandscapeSurfaceRound(gz - 0.5f);
  float fx = gx - float(x0);
  float fz = gz - float(z0);
  float h00 = VertexHeight(x0, z0);
  float h10 = VertexHeight(x0 + 1, z0);
  float h01 = VertexHeight(x0, z0 + 1);
  float h11 = VertexHeight(x0 + 1, z0 + 1);
  if (texture)
    *texture = VertexTexture(x0, z0);
  float y, sx, sz;
  if (fx + fz <= 1.0f)
  {
    y = h00 + fx * (h10 - h00) + fz * (h01 - h00);
    sx = h10 - h00;
    sz = h01 - h00;
  }
  else
  {
    y = h10 + h01 - h11 + fx * (h11 - h01) + fz * (h11 - h10);
    sx = h11 - h01;
    sz = h11 - h10;
  }
  if (dX)
    *dX = sx * _invTerrainGrid;
  if (dZ)
    *dZ = sz * _invTerrainGrid;
  return y;
}

float Landscape::SurfaceYWithBump(float x, float z, float *dX, float *dZ, Texture **texture, float bumpScale,
                                  float *bump) const
{
  Texture *found = nullptr;
  float y = SurfaceYWithGradient(x, z, dX, dZ, &found);
  if (texture)
    *texture = found;
  if (bump && found && found->GetSurface())
    *bump = ValueNoise(x, z, bumpScale) * found->GetSurface()->_rough;
  return y;
}

float Landscape::ValueNoise(float x, float z, float scale) const
{
  // Whole metres; the band keeps the rounding exact (the noise repeats every 64 m anyway).
  float cx = GridCoordinate(x, 1.0f, 1 << 20);
  float cz = GridCoordinate(z, 1.0f, 1 << 20);
  int32_t x0 = LandscapeSurfaceRound(cx - 0.5f);
  int32_t z0 = LandscapeSurfaceRound(cz - 0.5f);
  float fx = cx - float(x0), fz = cz - float(z0);
  auto corner = [](int32_t i, int32_t j)
  { return RandomGenerator::RandomValueHashed(RandomGenerator::InterleaveSeed(i & 0xff, j & 0xff)); };
  float r00 = corner(x0, z0), r10 = corner(x0 + 1, z0);
  float r01 = corner(x0, z0 + 1), r11 = corner(x0 + 1, z0 + 1);
  return ((1 - fz) * ((1 - fx) * r00 + fx * r10) + fz * ((1 - fx) * r01 + fx * r11) - 0.5f) * scale;
}

float Landscape::SurfaceYAtLevel(float x, float z, int32_t level) const
{
  level = level < 0 ? 0 : (level > 16 ? 16 : level);
  float scale = _invTerrainGrid / float(1 << level);
  int32_t range = (_terrainRange >> level) > 0 ? (_terrainRange >> level) : 1;
  float gx = GridCoordinate(x, scale, range);
  float gz = GridCoordinate(z, scale, range);
  int32_t cx = LandscapeSurfaceRound(gx - 0.5f);
  int32_t cz = LandscapeSurfaceRound(gz - 0.5f);
  float fx = gx - float(cx), fz = gz - float(cz);
  int32_t step = 1 << level;
  int32_t x0 = cx * step, z0 = cz * step;
  float h00 = VertexHeight(x0, z0);
  float h10 = VertexHeight(x0 + step, z0);
  float h01 = VertexHeight(x0, z0 + step);
  if (fx + fz <= 1.0f)
    return h00 + fx * (h10 - h00) + fz * (h01 - h00);
  float h11 = VertexHeight(x0 + step, z0 + step);
  return h10 + h01 - h11 + fx * (h11 - h01) + fz * (h11 - h10);
}

float Landscape::SurfaceYAtPlacementLevel(float x, float z) const
{
  return SurfaceYAtLevel(x, z, _terrainRangeLog - _terrainPlacementLog);
}

Vector3P Landscape::SurfaceNormal(float x, float z) const
{
  float dX = 0, dZ = 0;
  SurfaceYWithGradient(x, z, &dX, &dZ, nullptr);
  Vector3P n(-dX, 1, -dZ);
  float size = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  return Vector3P(n.x / size, n.y / size, n.z / size);
}

float Landscape::HeightAboveSurface(const Vector3P &point) const { return point.y - SurfaceY(point.x, point.z); }

void Landscape::WavePolarCoords(float &u, float &v, float x, float z) const
{
  float c = float(_landRange) * 0.5f * _landGrid * 0.02f;
  float dx = x - c, dz = z - c;
  u = std::sqrt(dx * dx + dz * dz);
  v = float(std::atan2(double(dx), double(dz))) * 79.57747f;
}

float Landscape::WaveHeight(float x, float z) const
{
  if (!_wavesSimulated)
    return _seaLevel;
  // The server's engine supplies no polar water mapping: plain scaled coordinates.
  float u = 0.02f * x, v = 0.02f * z;
  uint32_t t = uint32_t(GGameClockMs);
  const double twoPi = 2.0 * double(LandscapeSurfacePi);
  float c1 = v * 50.0f * 0.02f + 0.0001f * float(t % 80000u);
  float s1 = float(std::sin(twoPi * 0.25 * double(c1) - double(LandscapeSurfacePi)));
  float s2 = float(std::sin(twoPi * 0.375 * double(c1) - double(LandscapeSurfacePi)));
  float g = 0.2f * s1 + 0.12f * s2;
  float phase = float(twoPi * double(50.0f * u * 0.04f + 0.0002f * float(t % 5000u) + g)) - LandscapeSurfacePi;
  float a = WaveAmplitude();
  float result = _seaLevel + (a * 0.5f) * float(std::sin(double(phase))) +
                 (a * 0.5f) * float(std::sin(twoPi * double(c1) - double(LandscapeSurfacePi)));
  // A point far beyond any map has no wave that means anything: its water stays flat.
  return std::isfinite(result) ? result : _seaLevel;
}

float Landscape::MaxWaveLevel() const { return _wavesSimulated ? _seaLevel + WaveAmplitude() : _seaLevel; }

float Landscape::LiftToWater(float y, float x, float z, float *dX, float *dZ, Texture **texture) const
{
  if (y < LandscapeSurfaceWaterThreshold && y < MaxWaveLevel())
  {
    float w = WaveHeight(x, z);
    if (w > y)
    {
      if (dX)
        *dX = 0;
      if (dZ)
        *dZ = 0;
      if (texture)
        *texture = _seaTexture.GetRef();
      return w;
    }
  }
  return y;
}

float Landscape::SurfaceYAboveWater(float x, float z, float *dX, float *dZ, Texture **texture) const
{
  float y = SurfaceYWithGradient(x, z, dX, dZ, texture);
  return LiftToWater(y, x, z, dX, dZ, texture);
}

float Landscape::HeightAboveSurfaceOrWater(const Vector3P &point) const
{
  return point.y - SurfaceYAboveWater(point.x, point.z);
}

Vector3P Landscape::PointOnSurface(float x, float yOffset, float z) const
{
  return Vector3P(x, SurfaceYAboveWater(x, z) + yOffset, z);
}

float Landscape::SurfaceYAboveSea(float x, float z) const
{
  float y = SurfaceY(x, z);
  float highest = MaxWaveLevel();
  if (y < LandscapeSurfaceWaterThreshold && y < highest)
    return highest;
  return y;
}

Texture *Landscape::VertexTexture(int32_t x, int32_t z) const
{
  // Stand-in: the terrain materials give no layer textures yet; every vertex has none.
  (void)x, (void)z;
  return nullptr;
}
