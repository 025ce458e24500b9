// KeyframePhase: one phase of a level's keyframe animation, the time and the vertex
// positions at that time.
// Stand-in: only holds the phase; no keyframe animation runs yet.
#pragma once

#include "core/AutoArray.h"
#include "core/Vector3P.h"

struct KeyframePhase
{
  using RelocatableTag = void;
  float _time = 0;              // phase time, 0..1
  AutoArray<Vector3P> _points; // vertex positions in model space
};
