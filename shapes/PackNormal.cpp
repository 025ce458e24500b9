#include "shapes/PackNormal.h"

#include <cmath>

namespace
{

uint32_t PackNormalComponent(float value)
{
  float scaled = std::nearbyint(value * -511.0f);
  if (!(scaled == scaled))
    scaled = 0;
  scaled = scaled < -511.0f ? -511.0f : scaled > 511.0f ? 511.0f : scaled;
  return uint32_t(int32_t(scaled)) & 0x3FF;
}

float UnpackNormalComponent(uint32_t field)
{
  int32_t value = int32_t(field & 0x3FF);
  if (value & 0x200)
    value -= 0x400;
  return float(value) * (-1.0f / 511.0f);
}

} // namespace

PackedNormal PackNormal10(const Vector3P &v)
{
  return PackNormalComponent(v.x) | PackNormalComponent(v.y) << 10 | PackNormalComponent(v.z) << 20;
}

Vector3P UnpackNormal10(PackedNormal packed)
{
  return Vector3P(UnpackNormalComponent(packed), UnpackNormalComponent(packed >> 10),
                  UnpackNormalComponent(packed >> 20));
}
