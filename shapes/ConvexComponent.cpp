#include "shapes/ConvexComponent.h"

void ConvexComponent::AddPlane(const Vector3P &normal, float d)
{
  ConvexPlane &plane = _planes.Append();
  plane.normal = normal;
  plane.d = d;
}

bool ConvexComponent::IntersectSegment(const Vector3P &a, const Vector3P &b, float &t) const
{
  if (!((b - a).SquareSize() > 0) || _planes.Size() == 0)
    return false;
  float enter = 0, leave = 1;
  for (const ConvexPlane &plane : _planes)
  {
    float da = plane.normal.DotProduct(a) + plane.d;
    float db = plane.normal.DotProduct(b) + plane.d;
    if (da > 0 && db > 0)
      return false; // wholly outside this plane
    if (da > 0)
      enter = std::max(enter, da / (da - db)); // da > 0 >= db: da - db > 0
    else if (db > 0)
      leave = std::min(leave, da / (da - db)); // da <= 0 < db: da - db < 0
    if (enter > leave)
      return false;
  }
  t = enter;
  return true;
}
