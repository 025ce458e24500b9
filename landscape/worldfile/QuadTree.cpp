#include "landscape/worldfile/QuadTree.h"

void QuadTreeReportOutOfRange(bool xAxis, int32_t coordinate, int32_t side)
{
  if (xAxis)
    LogLine("x (%d) out of range <0, %d)", int(coordinate), int(side));
  else
    LogLine("y (%d) out of range <0, %d)", int(coordinate), int(side));
}
