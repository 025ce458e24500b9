// ConvexComponent: one convex solid of a special shape level (geometry, view geometry),
// bounded by planes in model coordinates; segments are tested against it.
#pragma once

#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "core/Vector3P.h"

// A bounding plane: the points p with normal·p + d <= 0 are on the inner side.
struct ConvexPlane
{
  using RelocatableTag = void;
  Vector3P normal; // outward, unit length
  float d = 0;     // offset along the normal
};

class ConvexComponent : public RefCount
{
public:
  // Adds a bounding plane.
  void AddPlane(const Vector3P &normal, float d);
  // Whether the segment from a to b meets the solid; t receives the fraction of the segment
  // at which it enters (0 when a is inside). A segment of length 0 meets nothing.
  bool IntersectSegment(const Vector3P &a, const Vector3P &b, float &t) const;

private:
  AutoArray<ConvexPlane> _planes;
};

// The convex components of one shape level.
class ConvexComponents : public RefCount
{
public:
  void Add(ConvexComponent *component) { _components.Add(Ref<ConvexComponent>(component)); }
  int32_t Size() const { return _components.Size(); }
  const ConvexComponent &operator[](int32_t index) const { return *_components[index]; }

private:
  RefArray<ConvexComponent> _components;
};
