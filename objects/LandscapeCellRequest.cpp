#include "objects/LandscapeCellRequest.h"

#include "landscape/Landscape.h"

#include <algorithm>

bool IsLandCellLoaded(const Landscape &land, int32_t x, int32_t z)
{
  if (!land.IsInsideLand(x, z))
    return false;
  if (!land.IsStreamingObjects() || land.IsCellListLoaded(x, z))
    return true;
  // A cell without records has nothing to wait for.
  int64_t start = -1, end = -1;
  land.GetCellRecordRange(x, z, start, end);
  return start >= end;
}

void LandscapeCellRequest::Set(int32_t xMin, int32_t xMax, int32_t zMin, int32_t zMax)
{
  Landscape *land = GLandscape;
  if (land != _landscape)
  {
    Clear();
    _landscape = land;
  }
  int32_t range = land ? land->GetLandRange() : 0;
  xMin = std::clamp(xMin, 0, range);
  xMax = std::clamp(xMax, 0, range);
  zMin = std::clamp(zMin, 0, range);
  zMax = std::clamp(zMax, 0, range);
  if (xMin >= xMax || zMin >= zMax)
    xMin = xMax = zMin = zMax = 0;
  if (xMin == _xMin && xMax == _xMax && zMin == _zMin && zMax == _zMax)
    return;
  if (land)
  {
    for (int32_t z = _zMin; z < _zMax; z++)
      for (int32_t x = _xMin; x < _xMax; x++)
        if (!(x >= xMin && x < xMax && z >= zMin && z < zMax))
          land->ReleaseKeptCellList(x, z);
    for (int32_t z = zMin; z < zMax; z++)
      for (int32_t x = xMin; x < xMax; x++)
        if (!Covers(x, z))
          land->KeepCellListLoaded(x, z);
  }
  _xMin = xMin, _xMax = xMax, _zMin = zMin, _zMax = zMax;
}

void LandscapeCellRequest::Clear()
{
  if (Landscape *held = HeldLandscape())
    for (int32_t z = _zMin; z < _zMax; z++)
      for (int32_t x = _xMin; x < _xMax; x++)
        held->ReleaseKeptCellList(x, z);
  _xMin = _xMax = _zMin = _zMax = 0;
}

bool LandscapeCellRequest::IsComplete() const
{
  if (IsEmpty())
    return true;
  const Landscape *land = HeldLandscape();
  if (!land)
    return false;
  for (int32_t z = _zMin; z < _zMax; z++)
    for (int32_t x = _xMin; x < _xMax; x++)
      if (!IsLandCellLoaded(*land, x, z))
        return false;
  return true;
}

Landscape *LandscapeCellRequest::HeldLandscape() const
{
  return _landscape && _landscape == GLandscape ? _landscape : nullptr;
}
