// MapObjectListFull, the map-drawing objects of one land cell, owned by the landscape's
// grid of map-object lists (a cell without map objects has none).
// Stand-in: holds no map objects yet; no world file fills the grid.
#pragma once

class MapObjectListFull
{
};
