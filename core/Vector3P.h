// Vector3P: the single-precision 3D vector of the simulation (points and directions in
// metres), with normalisation through InvSqrtFast and the constant axis vectors.
#pragma once

#include "core/ScalarMath.h"

#include <algorithm>

class Matrix3P;

// Three floats x (aside), y (up), z (forward). Squared lengths at or below the smallest
// normal float count as zero: such vectors are left alone when normalised.
class Vector3P
{
public:
  float x = 0, y = 0, z = 0;

  // The zero vector.
  constexpr Vector3P() = default;
  // The vector (x, y, z).
  constexpr Vector3P(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  // Component i: 0 x, 1 y, 2 z.
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr float &operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  constexpr Vector3P operator+(const Vector3P &v) const { return {x + v.x, y + v.y, z + v.z}; }
  constexpr Vector3P operator-(const Vector3P &v) const { return {x - v.x, y - v.y, z - v.z}; }
  constexpr Vector3P operator-() const { return {-x, -y, -z}; }
  constexpr Vector3P operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3P &operator+=(const Vector3P &v)
  {
    x += v.x, y += v.y, z += v.z;
    return *this;
  }
  constexpr Vector3P &operator-=(const Vector3P &v)
  {
    x -= v.x, y -= v.y, z -= v.z;
    return *this;
  }
  constexpr Vector3P &operator*=(float s)
  {
    x *= s, y *= s, z *= s;
    return *this;
  }

  // The dot product.
  constexpr float DotProduct(const Vector3P &v) const { return x * v.x + y * v.y + z * v.z; }
  // The cross product this × v.
  constexpr Vector3P CrossProduct(const Vector3P &v) const
  {
    return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
  }
  // The squared length.
  constexpr float SquareSize() const { return DotProduct(*this); }
  // The length (exact square root).
  float Size() const { return std::sqrt(SquareSize()); }

  // Scales to length 1 with InvSqrtFast; a vector of squared length <= the smallest
  // normal float stays unchanged.
  void Normalize()
  {
    float size2 = SquareSize();
    if (size2 <= MathSmallestNormal)
      return;
    *this *= InvSqrtFast(size2);
  }
  // The normalised copy (see Normalize).
  Vector3P Normalized() const
  {
    Vector3P v = *this;
    v.Normalize();
    return v;
  }
  // Scales to length 1 with an exact square root and returns the old length; returns 0
  // and stays unchanged when the squared length is <= the smallest normal float.
  float NormalizeSize();

  // The distance between two points, InvSqrtFast(d)·d of the squared distance d; 0 when
  // d <= the smallest normal float.
  static float Distance(const Vector3P &a, const Vector3P &b)
  {
    float d = (a - b).SquareSize();
    if (d <= MathSmallestNormal)
      return 0;
    return InvSqrtFast(d) * d;
  }
  // The cosine of the angle between a and b; 0 when either is (nearly) zero.
  static float CosAngle(const Vector3P &a, const Vector3P &b)
  {
    float product = a.SquareSize() * b.SquareSize();
    if (product <= MathSmallestNormal)
      return 0;
    return a.DotProduct(b) * InvSqrtFast(product);
  }
  // The projection of v onto n: n·(v·n)/(n·n); n must not be zero.
  static Vector3P Project(const Vector3P &v, const Vector3P &n)
  {
    return n * (v.DotProduct(n) / n.SquareSize());
  }

  // Component-wise minimum with v, in place.
  void SetMin(const Vector3P &v) { x = std::min(x, v.x), y = std::min(y, v.y), z = std::min(z, v.z); }
  // Component-wise maximum with v, in place.
  void SetMax(const Vector3P &v) { x = std::max(x, v.x), y = std::max(y, v.y), z = std::max(z, v.z); }
  // The component-wise minimum of a and b.
  static Vector3P Min(const Vector3P &a, const Vector3P &b)
  {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
  }
  // The component-wise maximum of a and b.
  static Vector3P Max(const Vector3P &a, const Vector3P &b)
  {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
  }
  // Grows the box [minCorner, maxCorner] to hold p.
  static void ExtendBounds(Vector3P &minCorner, Vector3P &maxCorner, const Vector3P &p)
  {
    minCorner.SetMin(p);
    maxCorner.SetMax(p);
  }

  // This = (v·aside, v·up, v·direction) of m: v rotated back by an orthonormal m.
  void SetMultiplyTransposed(const Vector3P &v, const Matrix3P &m);

  // CheckFinite on x, y and z in turn, stopping (and reporting) at the first failure.
  bool IsFinite() const { return CheckFinite(x) && CheckFinite(y) && CheckFinite(z); }
};

// A scalar times a vector.
constexpr Vector3P operator*(float s, const Vector3P &v)
{
  return v * s;
}

// The constant vectors: zero, up (0, 1, 0), forward (0, 0, 1) and aside (1, 0, 0).
inline constexpr Vector3P ZeroVector(0, 0, 0);
inline constexpr Vector3P UpVector(0, 1, 0);
inline constexpr Vector3P ForwardVector(0, 0, 1);
inline constexpr Vector3P AsideVector(1, 0, 0);
