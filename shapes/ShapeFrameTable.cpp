#include "shapes/ShapeFrameTable.h"

namespace
{

int32_t Entries[ShapeFrameTableSize] = {};
int64_t Totals[ShapeFrameTableSize] = {};

bool InRange(int32_t index) { return index >= 0 && index < ShapeFrameTableSize; }

} // namespace

void LowerShapeFrameEntry(int32_t index, int32_t value)
{
  if (!InRange(index) || Entries[index] <= value)
    return;
  Totals[index] += int64_t(Entries[index]) - value;
  Entries[index] = value;
}

void SetShapeFrameEntry(int32_t index, int32_t value)
{
  if (InRange(index))
    Entries[index] = value;
}

int32_t GetShapeFrameEntry(int32_t index) { return InRange(index) ? Entries[index] : 0; }

int64_t GetShapeFrameTotal(int32_t index) { return InRange(index) ? Totals[index] : 0; }
