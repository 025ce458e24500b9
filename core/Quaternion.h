// Quaternions as rotations: the conversions between an orientation matrix and a unit
// quaternion that orientation blending (frame interpolation) works with.
#pragma once

#include "core/Matrix3P.h"

// A quaternion x·i + y·j + z·k + w; a rotation when its length is 1.
struct QuaternionP
{
  float x = 0, y = 0, z = 0, w = 1;

  float DotProduct(const QuaternionP &q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }
  float SquareSize() const { return DotProduct(*this); }
};

// The rotation of an orthonormal orientation (an orientation with scaled or skewed axes
// gives the rotation of its normalised form only approximately).
QuaternionP QuaternionFromMatrix(const Matrix3P &m);
// The orientation of a unit quaternion.
Matrix3P MatrixFromQuaternion(const QuaternionP &q);
