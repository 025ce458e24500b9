#include "core/Matrix4P.h"

#include <cmath>

void Matrix4P::SetIdentity()
{
  *this = M4Identity;
}

void Matrix4P::SetZero()
{
  *this = M4Zero;
}

void Matrix4P::SetTranslation(const Vector3P &p)
{
  *this = Matrix4P(M3Identity, p);
}

void Matrix4P::SetDiagonal(float x, float y, float z)
{
  _orientation.SetDiagonal(x, y, z);
  _position = ZeroVector;
}

void Matrix4P::SetRotationX(float angle)
{
  _orientation.SetRotationX(angle);
  _position = ZeroVector;
}

void Matrix4P::SetRotationY(float angle)
{
  _orientation.SetRotationY(angle);
  _position = ZeroVector;
}

void Matrix4P::SetRotationZ(float angle)
{
  _orientation.SetRotationZ(angle);
  _position = ZeroVector;
}

void Matrix4P::SetScale(float s)
{
  // A zero (or non-finite) orientation has no directions to keep.
  float scale2 = _orientation.Scale2();
  if (!(scale2 > MathSmallestNormal) || !std::isfinite(scale2))
  {
    _orientation.SetDiagonal(s, s, s);
    return;
  }
  _orientation *= s * InvSqrtFast(scale2);
}

float Matrix4P::MaxScale2() const
{
  float mean, maximum;
  _orientation.ScaleEstimates(mean, maximum);
  return maximum;
}

bool Matrix4P::IsFinite() const
{
  return _orientation.IsFinite() && std::isfinite(_position.x) && std::isfinite(_position.y) &&
         std::isfinite(_position.z);
}

void Matrix4P::SetMultiplyScalar(const Matrix4P &m, float s)
{
  _orientation.SetMultiplyScalar(m._orientation, s);
  _position = m._position * s;
}

Matrix4P Matrix4P::Add(const Matrix4P &n) const
{
  return Matrix4P(_orientation.Add(n._orientation), _position + n._position);
}

void Matrix4P::SetAdd(const Matrix4P &a, const Matrix4P &b)
{
  *this = a.Add(b);
}

Matrix4P &Matrix4P::operator+=(const Matrix4P &n)
{
  _orientation += n._orientation;
  _position += n._position;
  return *this;
}

Matrix4P &Matrix4P::operator-=(const Matrix4P &n)
{
  _orientation -= n._orientation;
  _position -= n._position;
  return *this;
}

Matrix4P Matrix4P::operator-(const Matrix4P &n) const
{
  return Matrix4P(_orientation - n._orientation, _position - n._position);
}

void Matrix4P::AddMultiplied(const Matrix4P &n, float s)
{
  _orientation.AddMultiplied(n._orientation, s);
  _position += n._position * s;
}

void Matrix4P::SetDirectionAndUp(const Vector3P &d, const Vector3P &u)
{
  _orientation.SetDirectionAndUp(d, u);
  _position = ZeroVector;
}

void Matrix4P::SetInvertRotation(const Matrix4P &m)
{
  Matrix3P orientation;
  orientation.SetTransposed(m._orientation);
  Vector3P position = -(orientation * m._position);
  *this = Matrix4P(orientation, position);
}

void Matrix4P::SetInvertScaled(const Matrix4P &m)
{
  Matrix3P orientation;
  orientation.SetInvertScaled(m._orientation);
  Vector3P position = -(orientation * m._position);
  *this = Matrix4P(orientation, position);
}

bool Matrix4P::SetInvertGeneral(const Matrix4P &m)
{
  Matrix3P orientation;
  bool invertible = orientation.SetInvertGeneral(m._orientation);
  Vector3P position = -(orientation * m._position);
  *this = Matrix4P(orientation, position);
  return invertible;
}
