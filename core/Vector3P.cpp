#include "core/Vector3P.h"

#include "core/Matrix3P.h"

float Vector3P::NormalizeSize()
{
  float size2 = SquareSize();
  if (size2 <= MathSmallestNormal)
    return 0;
  float size = std::sqrt(size2);
  *this *= 1.0f / size;
  return size;
}

void Vector3P::SetMultiplyTransposed(const Vector3P &v, const Matrix3P &m)
{
  *this = Vector3P(v.DotProduct(m.Aside()), v.DotProduct(m.Up()), v.DotProduct(m.Direction()));
}
