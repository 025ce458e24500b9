// Frames and visual states: an object's place in the world (orientation, position, scale)
// with its update rules, and the reference-counted form an object owns and that drawing
// interpolates between two moments.
#pragma once

#include "core/Matrix4P.h"
#include "core/RefCount.h"

// An orientation, a position and a scale. A frame whose maximum scale is negative is not
// tracked: its axes are taken to be orthogonal and of equal length, its scale is the
// length of the direction axis, and it inverts by transposition. Once the maximum scale
// is tracked (non-negative) it stays tracked.
class FrameBase
{
public:
  FrameBase() = default;
  virtual ~FrameBase() = default;

  // Sets the position (metres).
  virtual void SetPosition(const Vector3P &position);
  // Copies orientation and position; the untracked update while untracked, else the full
  // scale computation.
  virtual void SetTransform(const Matrix4P &transform);
  // Copies orientation and position; always the full computation (the frame becomes tracked).
  virtual void SetTransformPossiblySkewed(const Matrix4P &transform);
  // Copies orientation and position; an untracked frame stays untracked while the new
  // orientation is orthogonal with equal axes, otherwise the full computation.
  virtual void SetPositionAndOrientation(const Matrix4P &transform);
  // Copies the orientation; the untracked update while untracked, else the full computation.
  virtual void SetOrientationUniform(const Matrix3P &orientation);
  // Copies the orientation; always the full computation.
  virtual void SetOrientation(const Matrix3P &orientation);
  // An orthonormal orientation from a direction and an up vector; scale 1 (and maximum
  // scale 1 when tracked).
  virtual void SetDirectionAndUp(const Vector3P &direction, const Vector3P &up);
  // Orientation s times the identity (any rotation is lost); scale s (and maximum scale s
  // when tracked).
  virtual void SetScale(float s);
  // The inverse transform: by transposition for an untracked frame, the general inverse
  // for a tracked one.
  virtual Matrix4P CalculateInvTransform() const;

  const Matrix4P &Transform() const { return _transform; }
  const Matrix3P &Orientation() const { return _transform.Orientation(); }
  const Vector3P &Position() const { return _transform.Position(); }
  const Vector3P &Direction() const { return _transform.Orientation().Direction(); }
  float Scale() const { return _scale; }
  // Upper bound of how much the frame stretches a vector; negative when not tracked.
  float MaxScale() const { return _maxScale; }
  bool IsScaleTracked() const { return _maxScale >= 0; }

protected:
  // scale := |direction|; the maximum scale is left untracked.
  void UntrackedScaleUpdate();
  // scale := root mean square of the axis lengths; maximum scale := the bound from the
  // largest axis and the largest skew (the frame becomes tracked).
  void FullScaleUpdate();
  // The untracked update while untracked, else the full computation.
  void ScaleUpdate();

  Matrix4P _transform = M4Identity; // a model point p maps to aside·p.x + up·p.y + direction·p.z + position
  float _scale = 1;                 // the frame's scale
  float _maxScale = -1;             // negative: not tracked
};

// The visual state an object owns: a counted frame that drawing can interpolate.
class ObjectVisualState : public FrameBase, public RefCount
{
public:
  ObjectVisualState() = default;
  explicit ObjectVisualState(const FrameBase &frame) : FrameBase(frame) {}

  // A new state (count 0) between other (t = 0, the earlier state) and this one (t = 1):
  // the position blended linearly; the orientation blended through quaternions when both
  // frames are unscaled, else copied from this frame; the result has scale 1, untracked.
  virtual ObjectVisualState *Interpolate(const ObjectVisualState &other, float t) const;
};
