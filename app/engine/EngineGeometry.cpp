#include "app/engine/EngineGeometry.h"

#include "app/engine/Engine.h"
#include "core/ScalarMath.h"
#include "shapes/PackNormal.h"

#include <cmath>

namespace
{

// Determinants below this make a texture mapping degenerate.
constexpr float DegenerateDeterminant = 1e-8f;

// m projected into the plane of n.
Vector3P ProjectIntoPlane(const Vector3P &m, const Vector3P &n) { return m - n * n.DotProduct(m); }

// The symmetric pair of unit tangents about the bisector of tu and tv in the plane of n;
// false (nothing changed) when the bisector is too short and early is set.
bool Symmetrize(const Vector3P &n, Vector3P &tu, Vector3P &tv, bool early)
{
  Vector3P m = ProjectIntoPlane((tu + tv) * 0.5f, n);
  if (early && m.SquareSize() < MathSmallestNormal)
    return false;
  m.Normalize();
  Vector3P c = n.CrossProduct(m);
  if (c.DotProduct(tu) > 0)
  {
    tu = (m + c).Normalized();
    tv = (m - c).Normalized();
  }
  else
  {
    tu = (m - c).Normalized();
    tv = (m + c).Normalized();
  }
  return true;
}

bool IsFinite(const Vector3P &v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

bool ComputeTangentFrame(const Vector3P &normal, const Vector3P &p0, const Vector3P &p1, const Vector3P &p2,
                         const TexCoord2 &uv0, const TexCoord2 &uv1, const TexCoord2 &uv2, uint32_t &tangent,
                         uint32_t &bitangent, int32_t bitsU, int32_t bitsV)
{
  float du1 = uv1.u - uv0.u, dv1 = uv1.v - uv0.v;
  float du2 = uv2.u - uv0.u, dv2 = uv2.v - uv0.v;
  float det = dv1 * du2 - du1 * dv2;
  Vector3P n = normal;
  if (std::fabs(det) < DegenerateDeterminant)
  {
    Vector3P t = ProjectIntoPlane(Vector3P(1, 0, 0), n);
    if (t.SquareSize() >= MathSmallestNormal)
      t.Normalize();
    else
      t = ProjectIntoPlane(Vector3P(0, 1, 0), n).Normalized();
    tangent = PackNormal10(t);
    bitangent = PackNormal10(n.CrossProduct(t));
    return false;
  }
  Vector3P e1 = p1 - p0;
  Vector3P e2 = p2 - p0;
  Vector3P tu = ((e2 * dv1 - e1 * dv2) * det).Normalized();
  Vector3P tv = ((e1 * du2 - e2 * du1) * det).Normalized();
  if (!Symmetrize(n, tu, tv, true))
    return false;
  // Tilt the normal by the precision of the texture coordinates.
  float a = 1.0f / (std::ldexp(1.0f, bitsU) - 1.0f);
  float b = 1.0f / (std::ldexp(1.0f, bitsV) - 1.0f);
  float s = std::sqrt(1.0f - a * a - b * b);
  n = n * s + tu * a + tv * b;
  if (!IsFinite(n))
    n = Vector3P(0, 1, 0);
  Symmetrize(n, tu, tv, false);
  tangent = PackNormal10(tu);
  bitangent = PackNormal10(tv);
  return true;
}

void SplitDirection45(const Vector3P &direction, const Vector3P &axis, Vector3P &first, Vector3P &second)
{
  Vector3P v = ProjectIntoPlane(direction, axis).Normalized();
  Vector3P c = v.CrossProduct(axis);
  first = (v + c) * 0.70710677f;
  second = (v - c) * 0.70710677f;
}

float SnapToPixelCentre(float value) { return float(RoundToNearestEven(value)) + 0.5f; }

void SnapToPixelCentreInPlace(float &value) { value = SnapToPixelCentre(value); }

void SnapPointToPixelCentre(Point2DFloat &point)
{
  point.x = SnapToPixelCentre(point.x);
  point.y = SnapToPixelCentre(point.y);
}

void SnapPointYToPixelCentre(Point2DFloat &point) { point.y = SnapToPixelCentre(point.y); }
