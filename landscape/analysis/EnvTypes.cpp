// The environment types of the land cells: how much sea, trees, open meadow and houses
// surround each cell, computed once per world and read at any point by the ambient sounds.
#include "landscape/Landscape.h"

#include "core/AppFrameFunctions.h"

#include <cmath>
#include <cstring>

namespace EnvTypesFile
{
// The intensity one level stands for.
constexpr float OneThird = 0.33333334f;

// What an object of a shape class adds to the trees or houses of its cell.
struct EnvTypeWeight
{
  const char *_className;
  int32_t _type;
  float _weight;
};
constexpr int32_t Trees = Landscape::EnvTrees;
constexpr int32_t Houses = Landscape::EnvHouses;
constexpr EnvTypeWeight Weights[] = {
    {"treehard", Trees, 0.5f},  {"treesoft", Trees, 0.33f}, {"bushhard", Trees, 0.1f},
    {"bushsoft", Trees, 0.03f}, {"forest", Trees, 1.0f},    {"house", Houses, 0.5f},
    {"church", Houses, 1.0f},
};

// The level (0..3) of type in an environment byte.
inline int32_t LevelOf(int32_t byte, int32_t type)
{
  return (byte >> (2 * type)) & 3;
}

// A value 0..1 as a level: 3 x value rounded to the nearest (ties to even), 0..3.
inline int32_t LevelFor(float value)
{
  float level = std::nearbyint(3.0f * value);
  if (!(level > 0))
    return 0;
  return level >= 4 ? 3 : int32_t(level);
}

// The four cell centres around a point and the point's place between them: far away or
// not a number reads as the nearest edge.
struct CellBlend
{
  int32_t _x, _z; // the cell whose centre is at or below the point on both axes
  float _fx, _fz; // 0..1 towards the next cell on each axis

  CellBlend(float x, float z, float invLandGrid, int32_t landRange)
  {
    float u = x * invLandGrid - 0.5f;
    float w = z * invLandGrid - 0.5f;
    const float limit = float(landRange) + 2.0f;
    u = u > -2.0f ? (u < limit ? u : limit) : -2.0f;
    w = w > -2.0f ? (w < limit ? w : limit) : -2.0f;
    float fu = std::floor(u), fw = std::floor(w);
    _x = int32_t(fu);
    _z = int32_t(fw);
    _fx = u - fu;
    _fz = w - fw;
  }
  // The values at the cells (x, z), (x + 1, z), (x, z + 1), (x + 1, z + 1) blended.
  float Blend(float v00, float v10, float v01, float v11) const
  {
    return (1 - _fx) * (1 - _fz) * v00 + _fx * (1 - _fz) * v10 + (1 - _fx) * _fz * v01 + _fx * _fz * v11;
  }
};
} // namespace EnvTypesFile

void Landscape::InitEnvTypes()
{
  using namespace EnvTypesFile;
  _envTypes.Fill(0);
  for (int32_t z = 0; z < _landRange; z++)
    for (int32_t x = 0; x < _landRange; x++)
    {
      const ObjectListFull *list = _objectLists.Get(x, z);
      if (!list)
        continue;
      float trees = 0, houses = 0;
      for (const Ref<Object> &object : *list)
      {
        const LODShape *shape = object ? object->GetShape() : nullptr;
        if (!shape)
          continue;
        const char *cls = shape->GetClassName().Text();
        for (const EnvTypeWeight &weight : Weights)
          if (std::strcmp(cls, weight._className) == 0)
          {
            (weight._type == Trees ? trees : houses) += weight._weight;
            break;
          }
      }
      if (trees > 0)
        SpreadEnvType(x, z, 1, EnvTrees, trees);
      if (houses > 0)
        SpreadEnvType(x, z, 1, EnvHouses, houses);
    }
  for (int32_t z = 0; z < _landRange; z++)
    for (int32_t x = 0; x < _landRange; x++)
      if (_cellInfo.Get(x, z) & CellInfoWater)
        SpreadEnvType(x, z, 2, EnvSea, 1.0f);
  for (int32_t z = 0; z < _landRange; z++)
    for (int32_t x = 0; x < _landRange; x++)
    {
      int32_t byte = _envTypes.Get(x, z);
      float s = float(LevelOf(byte, EnvSea)) * OneThird;
      float t = float(LevelOf(byte, EnvTrees)) * OneThird;
      float h = float(LevelOf(byte, EnvHouses)) * OneThird;
      float meadow = (1 - s) * (1 - t) * (1 - h);
      int32_t m = LevelFor(meadow);
      _envTypes.Set(x, z, uint8_t((byte & ~(3 << (2 * EnvMeadow))) | (m << (2 * EnvMeadow))));
    }
}

void Landscape::SpreadEnvType(int32_t x, int32_t z, int32_t radius, int32_t type, float value)
{
  using namespace EnvTypesFile;
  const bool badType = type < 0 || type >= EnvTypeCount;
  for (int32_t dz = -radius; dz <= radius; dz++)
    for (int32_t dx = -radius; dx <= radius; dx++)
    {
      int32_t cx = x + dx, cz = z + dz;
      if (cx < 0 || cz < 0 || cx >= _landRange || cz >= _landRange)
        continue;
      float f = radius > 0 ? float(dx * dx + dz * dz) / float(radius * radius) : 0.0f;
      float factor = f == 0 ? 1.0f : (0.25f / f > 1.0f ? 0.25f / f : 1.0f);
      float h = factor * value;
      int32_t byte = _envTypes.Get(cx, cz);
      if (badType)
      {
        LogLine("%s", "Bad EnvType");
        if (h > 0)
        {
          LogLine("%s", "Bad EnvType");
          _envTypes.Set(cx, cz, uint8_t(byte));
        }
        continue;
      }
      if (!(h > float(LevelOf(byte, type)) * OneThird))
        continue;
      int32_t level = LevelFor(h);
      _envTypes.Set(cx, cz, uint8_t((byte & ~(3 << (2 * type))) | (level << (2 * type))));
    }
}

int32_t Landscape::GetEnvByteClamped(int32_t x, int32_t z) const
{
  if (IsInsideLand(x, z))
    return _envTypes.Get(x, z);
  x = x < 0 ? 0 : (x > _landRangeMask ? _landRangeMask : x);
  z = z < 0 ? 0 : (z > _landRangeMask ? _landRangeMask : z);
  // Beyond the map there are no trees and no houses.
  return _envTypes.Get(x, z) & 0x33;
}

float Landscape::GetEnvTypeIntensity(const Vector3P &position, int32_t type) const
{
  using namespace EnvTypesFile;
  const CellBlend at(position.x, position.z, _invLandGrid, _landRange);
  float intensity[4];
  const int32_t cells[4][2] = {
      {at._x, at._z}, {at._x + 1, at._z}, {at._x, at._z + 1}, {at._x + 1, at._z + 1}};
  for (int32_t i = 0; i < 4; i++)
  {
    int32_t byte = GetEnvByteClamped(cells[i][0], cells[i][1]);
    if (type < 0 || type >= EnvTypeCount)
    {
      LogLine("%s", "Bad EnvType");
      intensity[i] = 0;
    }
    else
      intensity[i] = float(LevelOf(byte, type)) * OneThird;
  }
  return at.Blend(intensity[0], intensity[1], intensity[2], intensity[3]);
}

float Landscape::GetForestValue(float x, float z) const
{
  const EnvTypesFile::CellBlend at(x, z, _invLandGrid, _landRange);
  auto forest = [&](int32_t cx, int32_t cz)
  { return (GetCellInfoClamped(cx, cz) & CellInfoForest) ? 1.0f : 0.0f; };
  return at.Blend(forest(at._x, at._z), forest(at._x + 1, at._z), forest(at._x, at._z + 1),
                  forest(at._x + 1, at._z + 1));
}
