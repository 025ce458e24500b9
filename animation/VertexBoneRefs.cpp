#include "animation/VertexBoneRefs.h"

#include "core/AppFrameFunctions.h"

#include <cmath>

void VertexBoneRefs::Normalize()
{
  int32_t count = _count < 0 ? 0 : _count > MaxRefs ? MaxRefs : _count;
  if (count == 0)
    return;
  if (count == 1)
  {
    _refs[0]._weight = 255;
    return;
  }
  int32_t sum = 0;
  for (int32_t i = 0; i < count; i++)
    sum += _refs[i]._weight;
  if (sum == 255)
    return;
  if (sum == 0)
  {
    LogLine("%s", "Sum zero");
    return;
  }
  // Single precision, ties to even, as the weights were always rescaled.
  float factor = 255.0f / float(sum);
  int32_t others = 0;
  int32_t largest = 1;
  for (int32_t i = 1; i < count; i++)
  {
    float scaled = std::nearbyint(float(_refs[i]._weight) * factor);
    scaled = scaled < 0.0f ? 0.0f : scaled > 255.0f ? 255.0f : scaled;
    _refs[i]._weight = uint8_t(scaled);
    others += int32_t(scaled);
    if (_refs[i]._weight > _refs[largest]._weight)
      largest = i;
  }
  // Rounding may give the other pairs more than 255 together (a first weight of 0 and
  // halves rounded up): the first pair then gets 0 and the largest other pair gives up the
  // excess, so the record still adds up to 255 instead of wrapping the first weight.
  if (others > 255)
  {
    _refs[largest]._weight = uint8_t(_refs[largest]._weight - (others - 255));
    others = 255;
  }
  _refs[0]._weight = uint8_t(255 - others);
}
