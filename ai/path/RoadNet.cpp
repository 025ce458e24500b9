#include "ai/path/RoadNet.h"

#include "landscape/Landscape.h"

#include <cstring>

void RoadNet::Build(const Landscape &landscape)
{
  _cells.Clear();
  const int32_t range = landscape.GetLandRange();
  for (int32_t z = 0; z < range; z++)
    for (int32_t x = 0; x < range; x++)
    {
      const ObjectListFull *list = landscape.PeekCellList(x, z);
      if (!list)
        continue;
      Cell *cell = nullptr;
      for (int32_t i = 0; i < list->Size(); i++)
      {
        Object *object = (*list)[i].GetRef();
        const LODShape *shape = object ? object->GetShape() : nullptr;
        if (!shape || std::strcmp(shape->GetClassName().Text(), "road") != 0)
          continue;
        if (!cell)
        {
          cell = &_cells.Append();
          cell->_x = x;
          cell->_z = z;
        }
        cell->_roads.Add(Ref<Object>(object));
      }
    }
}
