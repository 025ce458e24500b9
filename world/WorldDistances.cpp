#include "world/World.h"

void World::GetDistances(float &viewDistance, float &terrainGrid) const
{
  float v = _viewDistHard > 0 ? _viewDistHard : _viewDistance;
  if (!(v >= 200.0f))
    v = 200.0f;
  if (v > 15000.0f)
    v = 15000.0f;
  viewDistance = v;
  terrainGrid = _terrainGridHard > 0 ? _terrainGridHard : DefaultTerrainGrid;
}
