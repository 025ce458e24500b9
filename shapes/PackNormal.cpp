#include "shapes/PackNormal.h"

#include <cmath>

namespace
{

uint32_t PackComponent(float value)
{
  float scaled = std::nearbyint(value * -511.0f);
  if (!(scaled == scaled))
    scaled = 0;
  scaled = scaled < -511.0f ? -511.0f : scaled > 511.0f ? 511.0f : scaled;
  return uint32_t(int32_t(scaled)) & 0x3FF;
}

} // namespace

uint32_t PackNormal10(const Vector3P &v)
{
  return PackComponent(v.x) | PackComponent(v.y) << 10 | PackComponent(v.z) << 20;
}
