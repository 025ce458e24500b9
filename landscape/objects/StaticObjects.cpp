// The identifiers of static objects: allocating one in a cell and finding an object by it.
#include "landscape/Landscape.h"

#include "core/AppFrameFunctions.h"
#include "landscape/ObjectId.h"

#include <cstring>

namespace
{

// Step between the indices tried when one is taken (odd: every index is reached).
constexpr int32_t StaticObjectsIndexStep = 211;
// Collisions allowed before a cell counts as full.
constexpr int32_t StaticObjectsRetryBudget = 2046;
// Rings of cells around the encoded cell searched for an object that is not in it.
constexpr int32_t StaticObjectsSearchRings = 4;

// The object of list whose identifier is id, or null.
Object *StaticObjectsFind(const ObjectListFull *list, int32_t id)
{
  for (int32_t i = 0; list && i < list->Size(); i++)
    if ((*list)[i] && (*list)[i]->GetObjectId() == id)
      return (*list)[i].GetRef();
  return nullptr;
}

} // namespace

int32_t Landscape::NewObjectId(int32_t plainId, int32_t x, int32_t z)
{
  if (x >= ObjectIdMaxCells || z >= ObjectIdMaxCells || x < 0 || z < 0)
  {
    FatalErrorMessage("{error} LandGrid reference exceeded the range [%d, %d], it is [%d, %d]", 1023, 1023, int(x),
                      int(z));
    return 0;
  }
  // The indices the cell's static objects hold, gathered once: the walk over the indices
  // then costs one bit test per step instead of a pass over the cell.
  uint32_t used[ObjectIdMaxPerCell / 32];
  std::memset(used, 0, sizeof(used));
  const ObjectListFull *list = IsInsideLand(x, z) ? _objectLists.Get(x, z) : nullptr;
  for (int32_t i = 0; list && i < list->Size(); i++)
  {
    int32_t id = (*list)[i] ? (*list)[i]->GetObjectId() : 0;
    if (IsStaticObjectId(id))
      used[StaticObjectIdIndex(id) >> 5] |= 1u << (StaticObjectIdIndex(id) & 31);
  }
  int32_t index = plainId & (ObjectIdMaxPerCell - 1);
  for (int32_t budget = StaticObjectsRetryBudget; (used[index >> 5] >> (index & 31)) & 1u; budget--)
  {
    if (budget <= 0)
    {
      FatalErrorMessage("Too many objects in grid rectangle %d,%d", int(x), int(z));
      return 0;
    }
    index = (index + StaticObjectsIndexStep) & (ObjectIdMaxPerCell - 1);
  }
  return MakeStaticObjectId(x, z, index);
}

Object *Landscape::GetObject(int32_t id) const
{
  char text[64];
  ObjectIdText(id, text, int32_t(sizeof(text)));
  if (!IsStaticObjectId(id))
  {
    LogLine("Object id %s is not static", text);
    return nullptr;
  }
  int32_t x = StaticObjectIdX(id), z = StaticObjectIdZ(id);
  if (!IsInsideLand(x, z))
  {
    ReportLine("Accessing static object outside landscape (%s in %d,%d)", text, int(_landRange), int(_landRange));
    return nullptr;
  }
  if (Object *found = StaticObjectsFind(_objectLists.Get(x, z), id))
    return found;
  LogLine("Object id %x (%d) not found in slot %d,%d", unsigned(id), int(StaticObjectIdIndex(id)), int(x), int(z));
  LogLine("Link cannot be resolved");
  // An object moved out of its cell may stand in a neighbouring one.
  int32_t rings = _landRange < StaticObjectsSearchRings ? _landRange : StaticObjectsSearchRings;
  for (int32_t r = 1; r <= rings; r++)
    for (int32_t cz = z - r; cz <= z + r; cz++)
    {
      bool edgeRow = cz == z - r || cz == z + r;
      for (int32_t cx = x - r; cx <= x + r; cx += edgeRow ? 1 : 2 * r)
      {
        if (!IsInsideLand(cx, cz))
          continue;
        if (Object *found = StaticObjectsFind(_objectLists.Get(cx, cz), id))
        {
          LogLine("Landscape::GetObject(ObjId) found %s in %d area", found->GetLogName().Text(), int(r));
          return found;
        }
      }
    }
  return nullptr;
}
