// Matrix4P: a transform of the simulation, a Matrix3P orientation (with scale) followed
// by a position in metres; points get the position added, directions do not.
#pragma once

#include "core/Matrix3P.h"

// Twelve floats: the orientation's nine (elements 0-8), then the position (9-11).
class Matrix4P
{
public:
  // The zero transform.
  constexpr Matrix4P() = default;
  // The transform with this orientation and position.
  constexpr Matrix4P(const Matrix3P &orientation, const Vector3P &position)
      : _orientation(orientation), _position(position)
  {
  }

  // The orientation and the position.
  constexpr const Matrix3P &Orientation() const { return _orientation; }
  constexpr const Vector3P &Position() const { return _position; }
  void SetOrientation(const Matrix3P &m) { _orientation = m; }
  void SetPosition(const Vector3P &p) { _position = p; }
  // Element i of the twelve.
  constexpr float operator[](int i) const { return i < 9 ? _orientation[i] : _position[i - 9]; }

  // The point p transformed: orientation · p + position.
  constexpr Vector3P operator*(const Vector3P &p) const { return _orientation * p + _position; }
  // A direction v transformed: orientation · v, the position ignored.
  constexpr Vector3P Rotate(const Vector3P &v) const { return _orientation * v; }
  // The composed transform this · m (m applied first).
  constexpr Matrix4P operator*(const Matrix4P &m) const
  {
    return Matrix4P(_orientation * m._orientation, *this * m._position);
  }

  // Copies of the constants M4Identity and M4Zero.
  void SetIdentity();
  void SetZero();
  // Identity orientation at position p.
  void SetTranslation(const Vector3P &p);
  // Diagonal orientation (x, y, z), zero position.
  void SetDiagonal(float x, float y, float z);
  // Rotations by an angle in radians about the x, y and z axes, zero position.
  void SetRotationX(float angle);
  void SetRotationY(float angle);
  void SetRotationZ(float angle);
  // Rescales the orientation to the uniform scale s keeping its axis directions (the
  // axes get the mean length s); a zero orientation becomes the diagonal (s, s, s).
  void SetScale(float s);
  // The largest squared scale estimate of the orientation (Matrix3P::ScaleEstimates).
  float MaxScale2() const;
  // True when all twelve elements are finite (no report).
  bool IsFinite() const;

  // This = m·s element-wise (twelve elements).
  void SetMultiplyScalar(const Matrix4P &m, float s);
  // The element-wise sum this + n.
  Matrix4P Add(const Matrix4P &n) const;
  // This = a + b element-wise.
  void SetAdd(const Matrix4P &a, const Matrix4P &b);
  Matrix4P &operator+=(const Matrix4P &n);
  Matrix4P &operator-=(const Matrix4P &n);
  // The element-wise difference this − n.
  Matrix4P operator-(const Matrix4P &n) const;
  // This += n·s element-wise.
  void AddMultiplied(const Matrix4P &n, float s);

  // Orientation as Matrix3P::SetDirectionAndUp, zero position.
  void SetDirectionAndUp(const Vector3P &d, const Vector3P &u);
  // Rebuilds an orthonormal orientation from its own direction and up; the position stays.
  void Orthonormalize() { _orientation.Orthonormalize(); }

  // The inverse of a rigid transform m (orthonormal orientation): the transposed
  // orientation and position −(transpose · m's position). m may be this.
  void SetInvertRotation(const Matrix4P &m);
  // The inverse of m when its orientation's rows are orthogonal (Matrix3P::SetInvertScaled);
  // position −(new orientation · m's position). m may be this.
  void SetInvertScaled(const Matrix4P &m);
  // The inverse of any m (Matrix3P::SetInvertGeneral); position −(new orientation · m's
  // position). Returns false when the orientation is singular. m may be this.
  bool SetInvertGeneral(const Matrix4P &m);

private:
  Matrix3P _orientation;
  Vector3P _position;
};

static_assert(sizeof(Matrix4P) == 12 * sizeof(float));

// The zero and the identity transform.
inline constexpr Matrix4P M4Zero;
inline constexpr Matrix4P M4Identity(M3Identity, ZeroVector);
