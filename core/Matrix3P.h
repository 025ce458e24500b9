// Matrix3P: a 3 x 3 orientation with scale. Its axes aside, up and direction are the
// matrix's columns, so a vector v maps to v.x·aside + v.y·up + v.z·direction.
#pragma once

#include "core/Vector3P.h"

// Nine floats: aside (elements 0-2), up (3-5), direction (6-8); element (row r,
// column c) is element 3c + r.
class Matrix3P
{
public:
  // The zero matrix.
  constexpr Matrix3P() = default;
  // The matrix with the given axes (columns).
  constexpr Matrix3P(const Vector3P &aside, const Vector3P &up, const Vector3P &direction)
      : _aside(aside), _up(up), _direction(direction)
  {
  }

  // The axes.
  constexpr const Vector3P &Aside() const { return _aside; }
  constexpr const Vector3P &Up() const { return _up; }
  constexpr const Vector3P &Direction() const { return _direction; }
  void SetAside(const Vector3P &v) { _aside = v; }
  void SetUp(const Vector3P &v) { _up = v; }
  void SetDirection(const Vector3P &v) { _direction = v; }
  // Axis (column) c: 0 aside, 1 up, 2 direction.
  constexpr const Vector3P &Axis(int c) const { return c == 0 ? _aside : (c == 1 ? _up : _direction); }
  constexpr Vector3P &Axis(int c) { return c == 0 ? _aside : (c == 1 ? _up : _direction); }
  // Element (row r, column c).
  constexpr float Get(int r, int c) const { return Axis(c)[r]; }
  constexpr void Set(int r, int c, float value) { Axis(c)[r] = value; }
  // Element i of the nine (3c + r).
  constexpr float operator[](int i) const { return Axis(i / 3)[i % 3]; }

  // v.x·aside + v.y·up + v.z·direction.
  constexpr Vector3P operator*(const Vector3P &v) const
  {
    return _aside * v.x + _up * v.y + _direction * v.z;
  }
  // The product this · m (m applied first).
  constexpr Matrix3P operator*(const Matrix3P &m) const
  {
    return Matrix3P(*this * m._aside, *this * m._up, *this * m._direction);
  }

  // Copies of the constants M3Identity and M3Zero.
  void SetIdentity();
  void SetZero();
  // The zero matrix with x, y, z on the diagonal (elements 0, 4, 8).
  void SetDiagonal(float x, float y, float z);
  // Rotations by an angle in radians about the x, y and z axes. X: up = (0, cos, sin),
  // direction = (0, −sin, cos); Y: aside = (cos, 0, sin), direction = (−sin, 0, cos);
  // Z: aside = (cos, sin, 0), up = (−sin, cos, 0). SetRotationY turns the other way from
  // SetRotationAxis about (0, 1, 0).
  void SetRotationX(float angle);
  void SetRotationY(float angle);
  void SetRotationZ(float angle);
  // Rotation by an angle in radians about the normalised axis, from the quaternion
  // (axis·sin(angle/2), cos(angle/2)).
  void SetRotationAxis(const Vector3P &axis, float angle);
  // The matrix with m·w = v × w.
  void SetCrossProduct(const Vector3P &v);
  // The transpose of m (m may be this).
  void SetTransposed(const Matrix3P &m);

  // The determinant.
  float Determinant() const;
  // The sum of the squares of the nine elements divided by 3: the mean squared axis length.
  float Scale2() const;
  // mean = the mean squared axis length; maximum = the largest squared axis length plus
  // twice the largest absolute dot product of two different axes (a bound on the squared
  // scale the matrix can apply).
  void ScaleEstimates(float &mean, float &maximum) const;
  // True when aside and up are non-zero and the three axes are orthogonal within 0.001
  // (each dot product scaled by the inverse length of the first axis); when true and
  // lengths2 is given, it receives the three squared axis lengths.
  bool IsOrthogonal(Vector3P *lengths2 = nullptr) const;
  // True when all nine elements are finite (no report).
  bool IsFinite() const;

  // Element-wise product with a scalar.
  Matrix3P &operator*=(float s);
  // This = m·s element-wise.
  void SetMultiplyScalar(const Matrix3P &m, float s);
  // The element-wise sum this + n.
  Matrix3P Add(const Matrix3P &n) const;
  // This = a + b element-wise.
  void SetAdd(const Matrix3P &a, const Matrix3P &b);
  Matrix3P &operator+=(const Matrix3P &n);
  Matrix3P &operator-=(const Matrix3P &n);
  // The element-wise difference this − n.
  Matrix3P operator-(const Matrix3P &n) const;
  // This += n·s element-wise.
  void AddMultiplied(const Matrix3P &n, float s);

  // Orientation from a direction and an up vector: direction = normalised d, up = the
  // part of u perpendicular to it, normalised; aside = up × direction.
  void SetDirectionAndUp(const Vector3P &d, const Vector3P &u);
  // Orientation from an up vector and a direction: up = normalised u, direction = the
  // part of d perpendicular to it, normalised; aside = up × direction.
  void SetUpAndDirection(const Vector3P &u, const Vector3P &d);
  // Orientation from a direction and an aside vector: direction = normalised d, aside =
  // the part of a perpendicular to it, normalised; up = direction × aside.
  void SetDirectionAndAside(const Vector3P &d, const Vector3P &a);
  // Orientation from an up and an aside vector: up = normalised u, aside = the part of a
  // perpendicular to it, normalised; direction = aside × up.
  void SetUpAndAside(const Vector3P &u, const Vector3P &a);
  // Rebuilds an orthonormal orientation from the matrix's own direction and up.
  void Orthonormalize();

  // The inverse of m when its rows are mutually orthogonal (any scale): element (r, c) =
  // m(c, r) divided by the squared length of row c of m. m may be this.
  void SetInvertScaled(const Matrix3P &m);
  // The inverse of any m (m may be this): the scaled inverse when the rows are orthogonal,
  // otherwise Gauss-Jordan elimination with partial pivoting. Returns false when m is
  // singular or so close to it that no float inverse is meaningful (|det| <= 1e-6 · the
  // product of the row lengths); a column without a pivot then keeps the identity's entries.
  bool SetInvertGeneral(const Matrix3P &m);

private:
  Vector3P _aside, _up, _direction;
};

static_assert(sizeof(Matrix3P) == 9 * sizeof(float));

// The zero and the identity orientation.
inline constexpr Matrix3P M3Zero;
inline constexpr Matrix3P M3Identity(AsideVector, UpVector, ForwardVector);
