// The object collision queries over the landscape's object grid (Landscape::ObjectCollision
// and Landscape::ObjectCollisionLine): the box tests that reject whole cells, and the records
// each query builds once and hands to its per-object tests.
#pragma once

#include "core/Vector3P.h"
#include "objects/CollisionInfo.h"
#include "objects/ObjectVisualState.h"

#include <cstdint>

class Object;

// Whether the sphere reaches the box: the squared distance from centre to the box (per axis
// the amount by which the centre lies outside the box's half-extent) is at most radius².
bool SphereTouchesBox(const Vector3P &boxMin, const Vector3P &boxMax, const Vector3P &centre, float radius);
// Whether the segment from a to b touches the box, by separating axes: the three box axes and
// the three cross products of a box axis with the segment's direction.
bool SegmentTouchesBox(const Vector3P &boxMin, const Vector3P &boxMax, const Vector3P &a, const Vector3P &b);

// What Landscape::ObjectCollision tests every object against.
struct ObjectCollisionQuery
{
  Object *with = nullptr;    // the moving object (not counted)
  FrameBase frame;           // its new frame: the caller's transform, scale |direction|, untracked
  uint8_t contactMethod = 0; // handed on to Object::Intersect
  bool skipStatic = false;   // static objects, held vehicles and AI persons are not tested
};

// What Landscape::ObjectCollisionLine tests every object against.
struct LineCollisionQuery
{
  const Object *ignore1 = nullptr; // never reported, nor its attachments (may be null)
  const Object *ignore2 = nullptr; // never reported (may be null)
  Vector3P begin, end;             // the segment (world space)
  float radius = 0;                // its thickness in metres
  int32_t kind1 = LineNone;        // the line kind asked for (LineKind)
  int32_t kind2 = LineNone;        // the fallback for objects kind1 does not admit
  Vector3P centre;                 // midpoint of the segment
  float halfLength = 0;            // half its length in metres
};

// Whether the line kind admits the object: fire kinds its IsFireVisible, the sight kind its
// IsSightVisible, the collision kind its IsCollisionEnabled; LineNone and unknown kinds never.
bool LineKindAdmits(int32_t kind, const Object &object);
