// The vocabulary of special resolutions and the searches of a shape's levels by resolution.
#include "core/FormatString.h"
#include "shapes/LODShape.h"

#include <cmath>

namespace
{

struct SpecialLevelsResolution
{
  const char *_name;
  float _nominal;
  float _tolerance;
};

// In the order ResolutionName tests them.
const SpecialLevelsResolution SpecialLevelsNames[] = {
    {"geometry", 1e13f, 1e10f},           {"memory", 1e15f, 1e12f},
    {"landContact", 2e15f, 2e12f},        {"roadway", 3e15f, 3e12f},
    {"paths", 4e15f, 4e12f},              {"hitpoints", 5e15f, 5e12f},
    {"geometryView", 6e15f, 6e12f},       {"geometryFire", 7e15f, 7e12f},
    {"geometryViewPilot", 1.3e16f, 1.3e13f}, {"geometryViewGunner", 1.5e16f, 1.5e13f},
    {"geometryViewCargo", 8e15f, 8e12f},  {"VIEW_GUNNER", 1000.0f, 1.0f},
    {"VIEW_PILOT", 1100.0f, 1.1f},        {"VIEW_CARGO", 1200.0f, 1.2f},
    {"wreck", 2.1e16f, 2.1e13f},
};

bool SpecialLevelsMatch(float r, float nominal, float tolerance) { return std::fabs(r - nominal) < tolerance; }
bool SpecialLevelsShadowVolumeRun(float r) { return r > 9999.999f && r < 10999.001f; }
bool SpecialLevelsShadowBufferRun(float r) { return r > 10999.999f && r < 11999.001f; }
bool SpecialLevelsUnnamedShadowVolume(float r)
{
  return SpecialLevelsMatch(r, 1.8e16f, 1.8e13f) || SpecialLevelsMatch(r, 1.9e16f, 1.9e13f) ||
         SpecialLevelsMatch(r, 2e16f, 2e13f);
}

} // namespace

RefString ResolutionName(float resolution)
{
  for (const SpecialLevelsResolution &entry : SpecialLevelsNames)
    if (SpecialLevelsMatch(resolution, entry._nominal, entry._tolerance))
      return RefString(entry._name);
  return FormatString("%g", double(resolution));
}

bool IsShadowVolumeResolution(float resolution)
{
  return SpecialLevelsShadowVolumeRun(resolution) || SpecialLevelsUnnamedShadowVolume(resolution);
}

int32_t ClassifyLevelResolution(float r)
{
  if (r <= 900.0f)
    return 0;
  static const float geometryLike[][2] = {{1e13f, 1e10f},     {6e15f, 6e12f},     {7e15f, 7e12f},
                                          {1.3e16f, 1.3e13f}, {8e15f, 8e12f},     {1.5e16f, 1.5e13f},
                                          {1e15f, 1e12f},     {2e15f, 2e12f},     {3e15f, 3e12f},
                                          {4e15f, 4e12f},     {5e15f, 5e12f}};
  for (const auto &entry : geometryLike)
    if (SpecialLevelsMatch(r, entry[0], entry[1]))
      return 3;
  if (SpecialLevelsShadowVolumeRun(r) || SpecialLevelsUnnamedShadowVolume(r))
    return 2;
  if (SpecialLevelsShadowBufferRun(r))
    return 1;
  return 0;
}

void LODShape::FindSpecialLevels()
{
  _memoryLevel = _geometryLevel = _fireGeometryLevel = _viewGeometryLevel = -1;
  _viewPilotGeometryLevel = _viewGunnerGeometryLevel = _viewCargoGeometryLevel = -1;
  _landContactLevel = _roadwayLevel = _pathsLevel = _hitpointsLevel = -1;
  _shadowVolumeLevel = _shadowBufferLevel = _wreckLevel = -1;
  _shadowVolumeCount = _shadowBufferCount = 0;
  _nGraphical = _levelCount;
  for (int32_t i = 0; i < _levelCount; i++)
  {
    float r = _resolutions[i];
    if (!(r > 900.0f))
      continue;
    if (i < _nGraphical)
      _nGraphical = uint8_t(i);
    int8_t index = int8_t(i);
    if (SpecialLevelsMatch(r, 1e13f, 1e10f))
      _geometryLevel = index;
    else if (SpecialLevelsMatch(r, 1e15f, 1e12f))
      _memoryLevel = index;
    else if (SpecialLevelsMatch(r, 2e15f, 2e12f))
      _landContactLevel = index;
    else if (SpecialLevelsMatch(r, 3e15f, 3e12f))
      _roadwayLevel = index;
    else if (SpecialLevelsMatch(r, 4e15f, 4e12f))
      _pathsLevel = index;
    else if (SpecialLevelsMatch(r, 5e15f, 5e12f))
      _hitpointsLevel = index;
    else if (SpecialLevelsShadowVolumeRun(r))
    {
      if (_shadowVolumeLevel < 0)
        _shadowVolumeLevel = index;
      _shadowVolumeCount++;
    }
    else if (SpecialLevelsShadowBufferRun(r))
    {
      if (_shadowBufferLevel < 0)
        _shadowBufferLevel = index;
      _shadowBufferCount++;
    }
    else if (SpecialLevelsMatch(r, 6e15f, 6e12f))
      _viewGeometryLevel = index;
    else if (SpecialLevelsMatch(r, 7e15f, 7e12f))
      _fireGeometryLevel = index;
    else if (SpecialLevelsMatch(r, 1.3e16f, 1.3e13f))
      _viewPilotGeometryLevel = index;
    else if (SpecialLevelsMatch(r, 1.5e16f, 1.5e13f))
      _viewGunnerGeometryLevel = index;
    else if (SpecialLevelsMatch(r, 8e15f, 8e12f))
      _viewCargoGeometryLevel = index;
    else if (SpecialLevelsMatch(r, 2.1e16f, 2.1e13f))
      _wreckLevel = index;
  }
}

int32_t LODShape::FindLevel(float resolution, bool skipFlagged) const
{
  if (resolution < 900.0f)
  {
    int32_t index = 0;
    for (int32_t k = 1; k < _levelCount && _resolutions[k] <= resolution && _resolutions[k] < 900.0f; k++)
      index = k;
    if (skipFlagged)
      while (index > 0)
      {
        Shape *level = Level(index);
        if (!level || !(level->GetAndHints() & 0x3000))
          break;
        if (!_lods[index - 1])
          break;
        index--;
      }
    return index;
  }
  int32_t best = -1;
  float bestDistance = 1e20f;
  for (int32_t i = 0; i < _levelCount; i++)
  {
    float distance = std::fabs(_resolutions[i] - resolution);
    if (distance < bestDistance)
    {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

bool LODShape::IsLevelResolution(int32_t index, float resolution) const
{
  if (index < 0 || index >= _levelCount)
    return false;
  long double r = resolution, value = _resolutions[index];
  return 0.99L * r < value && value < 1.01L * r;
}

int32_t LODShape::FindLevelByResolution(float resolution) const
{
  int32_t index = FindLevel(resolution, false);
  return index >= 0 && IsLevelResolution(index, resolution) ? index : -1;
}

int32_t LODShape::FindLevelsInRange(float low, float high, int32_t &count) const
{
  int32_t first = -1;
  count = 0;
  for (int32_t i = 0; i < _levelCount; i++)
    if (low - 0.001f < _resolutions[i] && _resolutions[i] < high + 0.001f)
    {
      if (first < 0)
        first = i;
      count++;
    }
  return first;
}

bool LODShape::IsShadowVolumeLevel(int32_t index) const
{
  if (_shadowVolumeLevel >= 0 && index >= _shadowVolumeLevel && index < _shadowVolumeLevel + _shadowVolumeCount)
    return true;
  if (index < _nGraphical || index >= _levelCount)
    return false;
  return SpecialLevelsUnnamedShadowVolume(_resolutions[index]);
}

bool LODShape::IsViewLevel(int32_t index) const
{
  if (index == NoLevel || index < _nGraphical || index >= _levelCount)
    return false;
  float r = _resolutions[index];
  return SpecialLevelsMatch(r, 1000.0f, 1.0f) || SpecialLevelsMatch(r, 1100.0f, 1.1f) ||
         SpecialLevelsMatch(r, 1200.0f, 1.2f);
}

bool LODShape::NeedsNormals(int32_t index) const
{
  if (index < 0 || index >= _levelCount || _resolutions[index] > 1500.0f)
    return false;
  for (int32_t geometry : {_geometryLevel, _fireGeometryLevel, _viewGeometryLevel, _viewPilotGeometryLevel,
                           _viewGunnerGeometryLevel, _viewCargoGeometryLevel})
    if (geometry == index)
      return false;
  return true;
}

RefString LODShape::LevelName(const Shape *level) const
{
  for (int32_t i = 0; i < _levelCount; i++)
    if ((_lods[i] ? _lods[i]->GetLevel() : nullptr) == level)
      return ResolutionName(_resolutions[i]);
  return RefString("Error");
}

int32_t LODShape::FindViewGeometryLevel(float resolution) const
{
  int32_t level = -1;
  if (SpecialLevelsMatch(resolution, 1000.0f, 1.0f))
    level = _viewGunnerGeometryLevel;
  else if (SpecialLevelsMatch(resolution, 1100.0f, 1.1f))
    level = _viewPilotGeometryLevel;
  else if (SpecialLevelsMatch(resolution, 1200.0f, 1.2f))
    level = _viewCargoGeometryLevel;
  return level >= 0 ? level : NoLevel;
}

const ConvexComponents *LODShape::GetConvexComponents(int32_t index) const
{
  if (index < 0)
    return nullptr;
  if (index == _geometryLevel)
    return _geomComponents.GetRef();
  if (index == _fireGeometryLevel)
    return _fireComponents.GetRef();
  if (index == _viewGeometryLevel)
    return _viewComponents.GetRef();
  if (index == _viewPilotGeometryLevel)
    return _viewPilotComponents.GetRef();
  if (index == _viewGunnerGeometryLevel)
    return _viewGunnerComponents.GetRef();
  if (index == _viewCargoGeometryLevel)
    return _viewCargoComponents.GetRef();
  return nullptr;
}

void LODShape::SetConvexComponents(int32_t index, ConvexComponents *components)
{
  if (index < 0)
    return;
  if (index == _geometryLevel)
    _geomComponents = components;
  else if (index == _fireGeometryLevel)
    _fireComponents = components;
  else if (index == _viewGeometryLevel)
    _viewComponents = components;
  else if (index == _viewPilotGeometryLevel)
    _viewPilotComponents = components;
  else if (index == _viewGunnerGeometryLevel)
    _viewGunnerComponents = components;
  else if (index == _viewCargoGeometryLevel)
    _viewCargoComponents = components;
}
