#include "core/Quaternion.h"

#include <cmath>

QuaternionP QuaternionFromMatrix(const Matrix3P &m)
{
  // The largest of the four diagonal combinations is taken as the divisor, which keeps
  // the result accurate for rotations near 180 degrees.
  float m00 = m.Get(0, 0), m11 = m.Get(1, 1), m22 = m.Get(2, 2);
  float trace = m00 + m11 + m22;
  QuaternionP q;
  if (trace > 0)
  {
    float s = std::sqrt(trace + 1.0f) * 2;
    q.w = 0.25f * s;
    q.x = (m.Get(2, 1) - m.Get(1, 2)) / s;
    q.y = (m.Get(0, 2) - m.Get(2, 0)) / s;
    q.z = (m.Get(1, 0) - m.Get(0, 1)) / s;
  }
  else if (m00 > m11 && m00 > m22)
  {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q.w = (m.Get(2, 1) - m.Get(1, 2)) / s;
    q.x = 0.25f * s;
    q.y = (m.Get(0, 1) + m.Get(1, 0)) / s;
    q.z = (m.Get(0, 2) + m.Get(2, 0)) / s;
  }
  else if (m11 > m22)
  {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q.w = (m.Get(0, 2) - m.Get(2, 0)) / s;
    q.x = (m.Get(0, 1) + m.Get(1, 0)) / s;
    q.y = 0.25f * s;
    q.z = (m.Get(1, 2) + m.Get(2, 1)) / s;
  }
  else
  {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q.w = (m.Get(1, 0) - m.Get(0, 1)) / s;
    q.x = (m.Get(0, 2) + m.Get(2, 0)) / s;
    q.y = (m.Get(1, 2) + m.Get(2, 1)) / s;
    q.z = 0.25f * s;
  }
  return q;
}

Matrix3P MatrixFromQuaternion(const QuaternionP &q)
{
  float x = q.x, y = q.y, z = q.z, w = q.w;
  return Matrix3P(Vector3P(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w)),
                  Vector3P(2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w)),
                  Vector3P(2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)));
}
