#include "app/engine/DiagGraph.h"

void FpsGraph::GetPoint(int32_t line, int32_t j, float &width, float &value) const
{
  (void)line;
  if (j < 0 || j >= PointCount)
  {
    width = value = 0;
    return;
  }
  float duration = float(_durations[PointCount - 1 - j]);
  width = duration;
  value = duration;
}
