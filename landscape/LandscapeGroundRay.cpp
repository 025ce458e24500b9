// Where a ray from the eye first meets the terrain or the sea surface.
#include "landscape/Landscape.h"

#include <algorithm>

namespace LandscapeGroundRay
{
// Step of the march along the ray in metres, and the bisections that refine a crossing.
constexpr float Step = 0.5f;
constexpr int32_t Refinements = 12;
} // namespace LandscapeGroundRay

float Landscape::IntersectWithGroundOrSea(const Vector3P &eye, const Vector3P &direction, float minDistance,
                                          float maxDistance) const
{
  using namespace LandscapeGroundRay;
  auto below = [&](float t)
  {
    Vector3P p = eye + direction * t;
    return p.y <= SurfaceYAboveWater(p.x, p.z);
  };
  float start = std::max(minDistance, 0.0f);
  if (!(maxDistance > start))
    return maxDistance;
  if (below(start))
    return start;
  for (float t = start; t < maxDistance;)
  {
    float next = std::min(t + Step, maxDistance);
    if (below(next))
    {
      float low = t, high = next;
      for (int32_t i = 0; i < Refinements; i++)
      {
        float middle = 0.5f * (low + high);
        if (below(middle))
          high = middle;
        else
          low = middle;
      }
      return high;
    }
    t = next;
  }
  return maxDistance;
}
