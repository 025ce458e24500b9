#include "world/RandomHorizontalOffset.h"

#include "core/Random.h"

#include <cmath>

Vector3P RandomHorizontalOffset(float distance)
{
  constexpr float Pi = 3.14159265f;
  float angle = GlobalRandom.RandomValue() * Pi;
  float length = std::tan((GlobalRandom.RandomValue() - 0.5f) * Pi) * distance;
  return Vector3P(std::cos(angle) * length, 0, std::sin(angle) * length);
}
