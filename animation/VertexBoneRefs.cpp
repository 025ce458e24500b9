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
  int32_t others = 0;
  for (int32_t i = 1; i < count; i++)
  {
    long scaled = std::lround(255.0 * _refs[i]._weight / sum);
    scaled = scaled < 0 ? 0 : scaled > 255 ? 255 : scaled;
    _refs[i]._weight = uint8_t(scaled);
    others += int32_t(scaled);
  }
  _refs[0]._weight = uint8_t(255 - others);
}
