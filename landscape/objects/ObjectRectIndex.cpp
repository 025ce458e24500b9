#include "landscape/objects/ObjectRectIndex.h"

ObjectRectIndex::ObjectRectIndex() { Init(1, 1); }

ObjectRectIndex::~ObjectRectIndex()
{
  _recordOffsets.Clear();
  _modelNames.Clear();
}

void ObjectRectIndex::Init(int32_t w, int32_t h)
{
  _recordOffsets.Dim(w, h);
  Reset();
}

void ObjectRectIndex::Reset()
{
  _recordOffsets.Fill(-1);
  _endOfBlock = -1;
  _modelNames.Clear();
}

bool ObjectRectIndex::GetRecordRange(int32_t x, int32_t z, int32_t &start, int32_t &end) const
{
  int32_t value = -1, next = -1;
  bool later = _recordOffsets.GetWithNext(x, z, value, next);
  start = value;
  if (later)
    end = next;
  return later;
}

void ObjectRectIndex::GetCellRange(int32_t x, int32_t z, int64_t &start, int64_t &end) const
{
  int32_t s = -1, e = -1;
  if (!GetRecordRange(x, z, s, e))
    e = int32_t(_endOfBlock);
  start = s;
  end = e;
  // A damaged index must not send the reader outside the objects block.
  if (start < 0 || end > _endOfBlock)
    end = start;
}

bool ObjectRectIndex::IsOrdered() const
{
  int32_t previous = -1;
  const int32_t sideX = _recordOffsets.GetSideX();
  for (int32_t x = 0, z = 0; x < sideX;)
  {
    if (x < _recordOffsets.GetXRange() && z < _recordOffsets.GetZRange())
    {
      int32_t value = _recordOffsets.Get(x, z);
      if (value < previous || value > _endOfBlock)
        return false;
      previous = value;
    }
    _recordOffsets.Next(x, z);
  }
  return true;
}
