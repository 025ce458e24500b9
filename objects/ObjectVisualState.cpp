#include "objects/ObjectVisualState.h"

#include "core/Quaternion.h"
#include "core/ScalarMath.h"

#include <cfloat>
#include <cmath>

namespace ObjectVisualStateDetail
{

// |v| through the fast inverse square root; 0 for a (nearly) zero vector.
float FastLength(const Vector3P &v)
{
  float size2 = v.SquareSize();
  return size2 <= FLT_MIN ? 0.0f : size2 * InvSqrtFast(size2);
}

// Whether the orientation has orthogonal axes of (nearly) equal length.
bool IsOrthogonalWithEqualAxes(const Matrix3P &m)
{
  Vector3P lengths2;
  if (!m.IsOrthogonal(&lengths2))
    return false;
  const float limit = 0.001f;
  return std::fabs(lengths2.x - lengths2.y) <= limit && std::fabs(lengths2.x - lengths2.z) <= limit;
}

// A frame counts as unscaled when untracked or of scale 1 (within 0.001).
bool IsUnscaled(const FrameBase &frame) { return frame.MaxScale() < 0 || std::fabs(frame.Scale() - 1) < 0.001f; }

} // namespace ObjectVisualStateDetail

void FrameBase::SetPosition(const Vector3P &position) { _transform.SetPosition(position); }

void FrameBase::SetTransform(const Matrix4P &transform)
{
  _transform = transform;
  ScaleUpdate();
}

void FrameBase::SetTransformPossiblySkewed(const Matrix4P &transform)
{
  _transform = transform;
  FullScaleUpdate();
}

void FrameBase::SetPositionAndOrientation(const Matrix4P &transform)
{
  _transform = transform;
  if (_maxScale < 0 && ObjectVisualStateDetail::IsOrthogonalWithEqualAxes(transform.Orientation()))
    UntrackedScaleUpdate();
  else
    FullScaleUpdate();
}

void FrameBase::SetOrientationUniform(const Matrix3P &orientation)
{
  _transform.SetOrientation(orientation);
  ScaleUpdate();
}

void FrameBase::SetOrientation(const Matrix3P &orientation)
{
  _transform.SetOrientation(orientation);
  FullScaleUpdate();
}

void FrameBase::SetDirectionAndUp(const Vector3P &direction, const Vector3P &up)
{
  Matrix3P orientation;
  orientation.SetDirectionAndUp(direction, up);
  _transform.SetOrientation(orientation);
  _scale = 1;
  if (_maxScale >= 0)
    _maxScale = 1;
}

void FrameBase::SetScale(float s)
{
  Matrix3P orientation;
  orientation.SetDiagonal(s, s, s);
  _transform.SetOrientation(orientation);
  _scale = s;
  if (_maxScale >= 0)
    _maxScale = s;
}

Matrix4P FrameBase::CalculateInvTransform() const
{
  Matrix4P inverse;
  if (_maxScale < 0)
    inverse.SetInvertScaled(_transform);
  else
    inverse.SetInvertGeneral(_transform);
  return inverse;
}

void FrameBase::UntrackedScaleUpdate() { _scale = ObjectVisualStateDetail::FastLength(_transform.Orientation().Direction()); }

void FrameBase::FullScaleUpdate()
{
  float mean2, max2;
  _transform.Orientation().ScaleEstimates(mean2, max2);
  _scale = std::sqrt(mean2);
  _maxScale = std::sqrt(max2);
}

void FrameBase::ScaleUpdate()
{
  if (_maxScale < 0)
    UntrackedScaleUpdate();
  else
    FullScaleUpdate();
}

ObjectVisualState *ObjectVisualState::Interpolate(const ObjectVisualState &other, float t) const
{
  ObjectVisualState *result = new ObjectVisualState();
  result->SetPosition(other.Position() + (Position() - other.Position()) * t);
  if (ObjectVisualStateDetail::IsUnscaled(*this) && ObjectVisualStateDetail::IsUnscaled(other))
  {
    QuaternionP from = QuaternionFromMatrix(other.Orientation());
    QuaternionP to = QuaternionFromMatrix(Orientation());
    // q and -q are the same rotation: blend along the shorter arc.
    if (from.DotProduct(to) < 0)
      to = QuaternionP{-to.x, -to.y, -to.z, -to.w};
    QuaternionP q{from.x + t * (to.x - from.x), from.y + t * (to.y - from.y), from.z + t * (to.z - from.z),
                  from.w + t * (to.w - from.w)};
    float size2 = q.SquareSize();
    if (size2 > FLT_MIN)
    {
      float inv = InvSqrtFast(size2);
      q = QuaternionP{q.x * inv, q.y * inv, q.z * inv, q.w * inv};
      result->_transform.SetOrientation(MatrixFromQuaternion(q));
    }
    else
      result->_transform.SetOrientation(Orientation());
  }
  else
    result->_transform.SetOrientation(Orientation());
  return result;
}
