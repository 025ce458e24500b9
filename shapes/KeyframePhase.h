// KeyframePhase: one phase of a level's keyframe animation, the time and the vertex
// positions at that time.
#pragma once

#include "core/AutoArray.h"
#include "core/Vector3P.h"

class SerializeBinStream;

struct KeyframePhase
{
  using RelocatableTag = void;
  float _time = 0;              // phase time, 0..1
  AutoArray<Vector3P> _points; // vertex positions in model space

  // Loads or saves the time, the position count and the positions; false when the load
  // ran out of data or the count cannot fit.
  bool SerializeBinary(SerializeBinStream &stream);
};
