// Mass, centre of mass and inertia of a model from the point masses of its geometry level,
// and the whole-model transform, which asks for them again.
#include "core/AppFrameFunctions.h"
#include "shapes/LODShape.h"

#include <algorithm>
#include <cmath>

namespace LODShapeMassFile
{

// A tensor whose determinant is at most this part of the cube of its largest principal
// moment has no usable general inverse.
constexpr double SingularRatio = 1e-6;
// Principal moments at most this part of the largest one count as zero.
constexpr double ZeroMomentRatio = 1e-6;
constexpr int32_t MaxJacobiSweeps = 32;

// The inverse of the symmetric tensor in its principal axes: each non-zero principal moment
// inverted, the zero ones left at 0 (a tensor of points on one line, or of one point).
Matrix3P InvertPrincipalMoments(const Matrix3P &tensor)
{
  double a[3][3], v[3][3];
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++)
    {
      a[r][c] = 0.5 * (double(tensor.Get(r, c)) + double(tensor.Get(c, r)));
      v[r][c] = r == c ? 1.0 : 0.0;
    }
  // Cyclic Jacobi rotations until the off-diagonal part vanishes.
  for (int32_t sweep = 0; sweep < MaxJacobiSweeps; sweep++)
  {
    double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
    double diagonal = a[0][0] * a[0][0] + a[1][1] * a[1][1] + a[2][2] * a[2][2];
    if (off <= 1e-24 * diagonal || off == 0)
      break;
    for (int p = 0; p < 2; p++)
      for (int q = p + 1; q < 3; q++)
      {
        if (a[p][q] == 0)
          continue;
        double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
        double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        double c = 1 / std::sqrt(t * t + 1), s = t * c;
        for (int k = 0; k < 3; k++)
        {
          double akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        for (int k = 0; k < 3; k++)
        {
          double apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
        for (int k = 0; k < 3; k++)
        {
          double vkp = v[k][p], vkq = v[k][q];
          v[k][p] = c * vkp - s * vkq;
          v[k][q] = s * vkp + c * vkq;
        }
      }
  }
  double largest = std::max({std::fabs(a[0][0]), std::fabs(a[1][1]), std::fabs(a[2][2])});
  Matrix3P inverse;
  for (int k = 0; k < 3; k++)
  {
    double moment = a[k][k];
    if (!(std::fabs(moment) > ZeroMomentRatio * largest) || moment == 0)
      continue;
    for (int r = 0; r < 3; r++)
      for (int c = 0; c < 3; c++)
        inverse.Set(r, c, inverse.Get(r, c) + float(v[r][k] * v[c][k] / moment));
  }
  return inverse;
}

// Whether the tensor is too close to singular for a general inverse.
bool IsSingular(const Matrix3P &tensor)
{
  double trace = std::fabs(double(tensor.Get(0, 0))) + std::fabs(double(tensor.Get(1, 1))) +
                 std::fabs(double(tensor.Get(2, 2)));
  double det = tensor.Determinant();
  return !(std::fabs(det) > SingularRatio * trace * trace * trace) || !std::isfinite(det);
}

} // namespace LODShapeMassFile

void LODShape::CalculateMass()
{
  using namespace LODShapeMassFile;
  Shape *level = Level(_geometryLevel);
  if (!level)
    return;
  bool mapped = level->_pointToVertex.Size() > 0;
  int32_t points = mapped ? level->_pointToVertex.Size() : level->NVertex();
  if (points != _vertexMasses.Size())
  {
    // Also after a successful calculation, which consumed the masses.
    ReportLine("CalculateMass %s", _name.Text());
    LogLine("%s", "Cannot recalculate mass");
    return;
  }
  const VertexTableData *data = level->GetData();
  auto position = [&](int32_t i) {
    int32_t vertex = mapped ? level->_pointToVertex[i] : i;
    return data && vertex < data->_pos.Size() ? data->_pos[vertex] : Vector3P();
  };
  float total = 0;
  Vector3P weighted;
  for (int32_t i = 0; i < points; i++)
  {
    total += _vertexMasses[i];
    weighted += position(i) * _vertexMasses[i];
  }
  _centerOfMass = total > 0 ? weighted * (1.0f / total) : Vector3P();
  Matrix3P tensor, cross;
  for (int32_t i = 0; i < points; i++)
  {
    cross.SetCrossProduct(position(i) - _centerOfMass);
    tensor.AddMultiplied(cross * cross, -_vertexMasses[i]);
  }
  _mass = total;
  if (total > 0)
  {
    _inertia = tensor;
    if (IsSingular(tensor) || !_invInertia.SetInvertGeneral(tensor) || !_invInertia.IsFinite())
    {
      // Points on one line (or one point) have zero principal moments: only the others are
      // inverted, so that no infinite value is stored.
      LogLine("Singular inertia of %s: inverted along its principal axes only", _name.Text());
      _invInertia = InvertPrincipalMoments(tensor);
    }
    _invMass = 1 / total;
  }
  else
  {
    _inertia = _invInertia = M3Identity;
    _invMass = 1;
  }
  _vertexMasses.Clear();
}

void LODShape::Transform(const Matrix4P &transform, bool recomputeMass)
{
  // The centring is undone first, so every level moves as it was modelled.
  for (int32_t i = 0; i < _levelCount; i++)
  {
    Shape *level = Level(i);
    if (!level)
      continue;
    if (VertexTableData *data = level->GetData())
      for (Vector3P &p : data->_pos)
        p = transform * (p + _boundingCenter);
    for (KeyframePhase &phase : level->_keyframes)
      for (Vector3P &p : phase._points)
        p = transform * (p + _boundingCenter);
    level->CalculateFacePlanes(true);
  }
  _boundingCenter = Vector3P();
  CalculateMinMax(true);
  if (recomputeMass)
    CalculateMass();
}
