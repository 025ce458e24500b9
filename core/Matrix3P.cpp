#include "core/Matrix3P.h"

#include <cmath>
#include <utility>

namespace
{

// Row r of m (elements r, r + 3, r + 6).
inline Vector3P Row(const Matrix3P &m, int r)
{
  return Vector3P(m.Get(r, 0), m.Get(r, 1), m.Get(r, 2));
}

// A matrix counts as singular when |det| <= this share of the product of its row lengths
// (the largest |det| those rows can give): its rows are then parallel to within float
// precision. The ratio does not change when a row is scaled.
const double SingularVolumeRatio = 1e-6;

// Whether the matrix with these rows is singular by SingularVolumeRatio; computed in
// double, where the products of float elements neither overflow nor underflow.
bool IsNearlySingular(const Vector3P rows[3])
{
  double e[3][3];
  double volume2 = 1;
  for (int r = 0; r < 3; r++)
  {
    e[r][0] = rows[r].x, e[r][1] = rows[r].y, e[r][2] = rows[r].z;
    volume2 *= e[r][0] * e[r][0] + e[r][1] * e[r][1] + e[r][2] * e[r][2];
  }
  double det = e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) -
               e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
               e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
  return !(det * det > SingularVolumeRatio * SingularVolumeRatio * volume2);
}

} // namespace

void Matrix3P::SetIdentity()
{
  *this = M3Identity;
}

void Matrix3P::SetZero()
{
  *this = M3Zero;
}

void Matrix3P::SetDiagonal(float x, float y, float z)
{
  *this = Matrix3P(Vector3P(x, 0, 0), Vector3P(0, y, 0), Vector3P(0, 0, z));
}

void Matrix3P::SetRotationX(float angle)
{
  float s = std::sin(angle), c = std::cos(angle);
  *this = Matrix3P(AsideVector, Vector3P(0, c, s), Vector3P(0, -s, c));
}

void Matrix3P::SetRotationY(float angle)
{
  float s = std::sin(angle), c = std::cos(angle);
  *this = Matrix3P(Vector3P(c, 0, s), UpVector, Vector3P(-s, 0, c));
}

void Matrix3P::SetRotationZ(float angle)
{
  float s = std::sin(angle), c = std::cos(angle);
  *this = Matrix3P(Vector3P(c, s, 0), Vector3P(-s, c, 0), ForwardVector);
}

void Matrix3P::SetRotationAxis(const Vector3P &axis, float angle)
{
  Vector3P q = axis.Normalized() * std::sin(angle * 0.5f);
  float w = std::cos(angle * 0.5f);
  float x = q.x, y = q.y, z = q.z;
  // Columns of the standard quaternion rotation matrix.
  _aside = Vector3P(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w));
  _up = Vector3P(2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w));
  _direction = Vector3P(2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y));
}

void Matrix3P::SetCrossProduct(const Vector3P &v)
{
  *this = Matrix3P(Vector3P(0, v.z, -v.y), Vector3P(-v.z, 0, v.x), Vector3P(v.y, -v.x, 0));
}

void Matrix3P::SetTransposed(const Matrix3P &m)
{
  Matrix3P t(Row(m, 0), Row(m, 1), Row(m, 2));
  *this = t;
}

float Matrix3P::Determinant() const
{
  return _aside.DotProduct(_up.CrossProduct(_direction));
}

float Matrix3P::Scale2() const
{
  return (_aside.SquareSize() + _up.SquareSize() + _direction.SquareSize()) * (1.0f / 3);
}

void Matrix3P::ScaleEstimates(float &mean, float &maximum) const
{
  float a2 = _aside.SquareSize(), u2 = _up.SquareSize(), d2 = _direction.SquareSize();
  mean = (a2 + u2 + d2) * (1.0f / 3);
  float dot = std::max({std::fabs(_aside.DotProduct(_up)), std::fabs(_aside.DotProduct(_direction)),
                        std::fabs(_up.DotProduct(_direction))});
  maximum = std::max({a2, u2, d2}) + 2 * dot;
}

bool Matrix3P::IsOrthogonal(Vector3P *lengths2) const
{
  float a2 = _aside.SquareSize(), u2 = _up.SquareSize();
  if (a2 == 0 || u2 == 0)
    return false;
  const float limit = 0.001f;
  float invA = InvSqrtFast(a2), invU = InvSqrtFast(u2);
  if (!(invA * std::fabs(_aside.DotProduct(_up)) < limit &&
        invA * std::fabs(_aside.DotProduct(_direction)) < limit &&
        invU * std::fabs(_up.DotProduct(_direction)) < limit))
    return false;
  if (lengths2)
    *lengths2 = Vector3P(a2, u2, _direction.SquareSize());
  return true;
}

bool Matrix3P::IsFinite() const
{
  for (int i = 0; i < 9; i++)
    if (!std::isfinite((*this)[i]))
      return false;
  return true;
}

Matrix3P &Matrix3P::operator*=(float s)
{
  _aside *= s, _up *= s, _direction *= s;
  return *this;
}

void Matrix3P::SetMultiplyScalar(const Matrix3P &m, float s)
{
  *this = Matrix3P(m._aside * s, m._up * s, m._direction * s);
}

Matrix3P Matrix3P::Add(const Matrix3P &n) const
{
  return Matrix3P(_aside + n._aside, _up + n._up, _direction + n._direction);
}

void Matrix3P::SetAdd(const Matrix3P &a, const Matrix3P &b)
{
  *this = a.Add(b);
}

Matrix3P &Matrix3P::operator+=(const Matrix3P &n)
{
  _aside += n._aside, _up += n._up, _direction += n._direction;
  return *this;
}

Matrix3P &Matrix3P::operator-=(const Matrix3P &n)
{
  _aside -= n._aside, _up -= n._up, _direction -= n._direction;
  return *this;
}

Matrix3P Matrix3P::operator-(const Matrix3P &n) const
{
  return Matrix3P(_aside - n._aside, _up - n._up, _direction - n._direction);
}

void Matrix3P::AddMultiplied(const Matrix3P &n, float s)
{
  _aside += n._aside * s, _up += n._up * s, _direction += n._direction * s;
}

void Matrix3P::SetDirectionAndUp(const Vector3P &d, const Vector3P &u)
{
  Vector3P direction = d.Normalized();
  Vector3P up = (u - direction * u.DotProduct(direction)).Normalized();
  *this = Matrix3P(up.CrossProduct(direction), up, direction);
}

void Matrix3P::SetUpAndDirection(const Vector3P &u, const Vector3P &d)
{
  Vector3P up = u.Normalized();
  Vector3P direction = (d - up * d.DotProduct(up)).Normalized();
  *this = Matrix3P(up.CrossProduct(direction), up, direction);
}

void Matrix3P::SetDirectionAndAside(const Vector3P &d, const Vector3P &a)
{
  Vector3P direction = d.Normalized();
  Vector3P aside = (a - direction * a.DotProduct(direction)).Normalized();
  *this = Matrix3P(aside, direction.CrossProduct(aside), direction);
}

void Matrix3P::SetUpAndAside(const Vector3P &u, const Vector3P &a)
{
  Vector3P up = u.Normalized();
  Vector3P aside = (a - up * a.DotProduct(up)).Normalized();
  *this = Matrix3P(aside, up, aside.CrossProduct(up));
}

void Matrix3P::Orthonormalize()
{
  SetDirectionAndUp(_direction, _up);
}

void Matrix3P::SetInvertScaled(const Matrix3P &m)
{
  Matrix3P inverse;
  for (int c = 0; c < 3; c++)
  {
    Vector3P row = Row(m, c);
    inverse.Axis(c) = row * (1.0f / row.SquareSize());
  }
  *this = inverse;
}

bool Matrix3P::SetInvertGeneral(const Matrix3P &m)
{
  // Products of the rows with each other: when every off-diagonal one is negligible
  // against its row's squared length, the rows are orthogonal and the scaled inverse is exact.
  Vector3P rows[3] = {Row(m, 0), Row(m, 1), Row(m, 2)};
  bool orthogonal = true;
  for (int i = 0; i < 3 && orthogonal; i++)
  {
    float limit = 1e-6f * std::fabs(rows[i].SquareSize());
    for (int j = 0; j < 3; j++)
      if (j != i && !(std::fabs(rows[i].DotProduct(rows[j])) < limit))
        orthogonal = false;
  }
  if (orthogonal)
  {
    SetInvertScaled(m);
    return true;
  }

  // Gauss-Jordan elimination on the rows of a copy, the result starting as the identity.
  float a[3][3], b[3][3];
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++)
    {
      a[r][c] = m.Get(r, c);
      b[r][c] = r == c ? 1.0f : 0.0f;
    }
  bool pivotMissing = false;
  for (int j = 0; j < 3; j++)
  {
    int pivotRow = j;
    for (int i = j + 1; i < 3; i++)
      if (std::fabs(a[i][j]) > std::fabs(a[pivotRow][j]))
        pivotRow = i;
    float pivot = a[pivotRow][j];
    if (pivot == 0)
    {
      pivotMissing = true;
      continue;
    }
    if (pivotRow != j)
      for (int c = 0; c < 3; c++)
      {
        std::swap(a[pivotRow][c], a[j][c]);
        std::swap(b[pivotRow][c], b[j][c]);
      }
    for (int c = 0; c < 3; c++)
    {
      a[j][c] /= pivot;
      b[j][c] /= pivot;
    }
    for (int i = 0; i < 3; i++)
    {
      if (i == j)
        continue;
      float f = a[i][j];
      for (int c = 0; c < 3; c++)
      {
        a[i][c] -= f * a[j][c];
        b[i][c] -= f * b[j][c];
      }
    }
  }

  bool singular = pivotMissing || IsNearlySingular(rows);
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++)
      Set(r, c, b[r][c]);
  return !singular;
}
