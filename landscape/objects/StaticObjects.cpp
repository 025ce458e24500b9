// The identifiers of static objects: allocating one in a cell and finding an object by it.
#include "landscape/Landscape.h"

#include "config/archive/ParamArchive.h"
#include "core/AppFrameFunctions.h"
#include "core/QSort.h"
#include "landscape/ObjectId.h"

#include <cstdio>
#include <cstring>

namespace
{

// Step between the indices tried when one is taken (odd: every index is reached).
constexpr int32_t StaticObjectsIndexStep = 211;
// Collisions allowed before a cell counts as full.
constexpr int32_t StaticObjectsRetryBudget = 2046;
// Rings of cells around the encoded cell searched for an object that is not in it.
constexpr int32_t StaticObjectsSearchRings = 4;
// The ring from which a search by plain ID counts as very large.
constexpr int32_t StaticObjectsFarRing = 10;

// The object of list whose identifier is id, or null.
Object *StaticObjectsFind(const ObjectListFull *list, int32_t id)
{
  for (int32_t i = 0; list && i < list->Size(); i++)
    if ((*list)[i] && (*list)[i]->GetObjectId() == id)
      return (*list)[i].GetRef();
  return nullptr;
}

// The object of list whose plain ID is plainId, or null.
Object *StaticObjectsFindPlain(const ObjectListFull *list, int32_t plainId)
{
  for (int32_t i = 0; list && i < list->Size(); i++)
    if ((*list)[i] && (*list)[i]->GetPlainId() == plainId)
      return (*list)[i].GetRef();
  return nullptr;
}

// Visits the cells of ring r around (x, z) (those at Chebyshev distance r) row by row: the
// first and last rows whole, the rows between at their two ends only. visit answers true
// to stop; the answer is whether it stopped.
template <class Visit> bool StaticObjectsVisitRing(int32_t x, int32_t z, int32_t r, Visit visit)
{
  for (int32_t cz = z - r; cz <= z + r; cz++)
  {
    bool edgeRow = cz == z - r || cz == z + r;
    for (int32_t cx = x - r; cx <= x + r; cx += edgeRow ? 1 : 2 * r)
      if (visit(cx, cz))
        return true;
  }
  return false;
}

// An object met by the walk over all cells, with its place in the walk.
struct StaticObjectsMet
{
  using RelocatableTag = void;
  Object *_object;
  int32_t _order;
};

// Whether the object's shape is of the forest class.
bool StaticObjectsIsForest(const Object *object)
{
  const LODShape *shape = object->GetShape();
  return shape && std::strcmp(shape->GetClassName().Text(), "forest") == 0;
}

} // namespace

void Landscape::CheckDoubleIds()
{
  AutoArray<StaticObjectsMet> met;
  for (int32_t z = 0; z < _landRange; z++)
    for (int32_t x = 0; x < _landRange; x++)
    {
      const ObjectListFull *list = _objectLists.Get(x, z);
      for (int32_t i = 0; list && i < list->Size(); i++)
        if ((*list)[i] && (*list)[i]->GetPlainId() >= 0)
          met.Add(StaticObjectsMet{(*list)[i].GetRef(), met.Size()});
    }
  // By plain ID, in the order met within one ID: the first of a run owns the ID.
  QSort(met.Data(), met.Size(),
        [](const StaticObjectsMet &a, const StaticObjectsMet &b)
        {
          int32_t ia = a._object->GetPlainId(), ib = b._object->GetPlainId();
          if (ia != ib)
            return ia < ib ? -1 : 1;
          return a._order < b._order ? -1 : (a._order > b._order ? 1 : 0);
        });
  for (int32_t begin = 0, end = 0; begin < met.Size(); begin = end)
  {
    int32_t id = met[begin]._object->GetPlainId();
    for (end = begin + 1; end < met.Size() && met[end]._object->GetPlainId() == id;)
      end++;
    if (end - begin < 2)
      continue;
    ReportLine("Double id %d detected (%dx)", int(id), int(end - begin - 1));
    Object *owner = met[begin]._object;
    for (int32_t i = begin + 1; i < end; i++)
    {
      Object *duplicate = met[i]._object;
      // A forest gives its ID up to the object that shares it.
      Object *renumbered = StaticObjectsIsForest(owner) ? owner : duplicate;
      if (renumbered == owner)
        owner = duplicate;
      renumbered->SetPlainId(++_lastObjectID);
    }
  }
}

void Landscape::ResetObjects()
{
  // What the data preload gathered names the objects' shapes of before the reset.
  if (_preloadState)
    _preloadState->Clear();
  for (int32_t z = 0; z < _landRange; z++)
    for (int32_t x = 0; x < _landRange; x++)
    {
      ObjectListFull *list = _objectLists.Get(x, z);
      if (!list)
        continue;
      // Objects from the world file go back to their intact state; everything placed
      // later leaves the cell.
      for (int32_t i = 0; i < list->Size();)
      {
        Object *object = (*list)[i].GetRef();
        uint8_t kind = object ? object->GetKind() : 0;
        if (kind == 1 || kind == 2)
        {
          object->ResetStatus();
          i++;
        }
        else
          list->Remove(i);
      }
      list->Realloc(list->Size());
      if (list->_lockCount == 0 && list->Size() == 0)
        _objectLists.Set(x, z, nullptr);
    }
  ClearNonPrimaryIds();
}

void Landscape::ClearNonPrimaryIds()
{
  for (int32_t z = 0; z < _landRange; z++)
    for (int32_t x = 0; x < _landRange; x++)
    {
      ObjectListFull *list = _objectLists.Get(x, z);
      for (int32_t i = 0; list && i < list->Size(); i++)
      {
        Object *object = (*list)[i].GetRef();
        if (object && object->GetKind() != 1 && object->GetKind() != 2)
          object->SetPlainId(-1);
      }
    }
  _lastObjectID = _lastObjectIDAtLoad;
}

int32_t Landscape::NewObjectId(int32_t plainId, int32_t x, int32_t z)
{
  if (x >= ObjectIdMaxCells || z >= ObjectIdMaxCells || x < 0 || z < 0)
  {
    // Fatal while the program starts; a cell streamed later only loses the object.
    if (IsFrameReady())
      ReportLine("{error} LandGrid reference exceeded the range [%d, %d], it is [%d, %d]", 1023, 1023, int(x), int(z));
    else
      FatalErrorMessage("{error} LandGrid reference exceeded the range [%d, %d], it is [%d, %d]", 1023, 1023,
                        int(x), int(z));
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
      if (IsFrameReady())
        ReportLine("Too many objects in grid rectangle %d,%d", int(x), int(z));
      else
        FatalErrorMessage("Too many objects in grid rectangle %d,%d", int(x), int(z));
      return 0;
    }
    index = (index + StaticObjectsIndexStep) & (ObjectIdMaxPerCell - 1);
  }
  return MakeStaticObjectId(x, z, index);
}

Object *Landscape::GetObject(int32_t id)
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
  {
    // A streamed cell is loaded by the lock.
    ObjectListLock lock = LockObjectList(x, z, LockLoad);
    if (Object *found = StaticObjectsFind(lock.GetList(), id))
      return found;
  }
  LogLine("Object id %x (%d) not found in slot %d,%d", unsigned(id), int(StaticObjectIdIndex(id)), int(x), int(z));
  LogLine("Link cannot be resolved");
  // An object moved out of its cell may stand in a neighbouring one.
  int32_t rings = _landRange < StaticObjectsSearchRings ? _landRange : StaticObjectsSearchRings;
  Object *found = nullptr;
  for (int32_t r = 1; r <= rings && !found; r++)
    StaticObjectsVisitRing(x, z, r,
                           [&](int32_t cx, int32_t cz)
                           {
                             if (!IsInsideLand(cx, cz))
                               return false;
                             ObjectListLock lock = LockObjectList(cx, cz, LockLoad);
                             found = StaticObjectsFind(lock.GetList(), id);
                             if (found)
                               LogLine("Landscape::GetObject(ObjId) found %s in %d area",
                                       found->GetLogName().Text(), int(r));
                             return found != nullptr;
                           });
  return found;
}

LockedSoftLink<Object> Landscape::FindObjectByPlainId(int32_t plainId, int32_t x, int32_t z)
{
  {
    ObjectListLock lock = LockObjectList(x, z, LockLoad);
    if (Object *found = StaticObjectsFindPlain(lock.GetList(), plainId))
      return LockedSoftLink<Object>(found);
  }
  // The link is made while the cell that holds the object is still locked.
  for (int32_t r = 1; r <= _landRange; r++)
  {
    if (r == StaticObjectsFarRing)
      ReportLine("Performance warning: Very large search for %d (>%.0f m)", int(plainId),
                 double(_landGrid * float(StaticObjectsFarRing)));
    ObjectListLock holder;
    Object *found = nullptr;
    StaticObjectsVisitRing(x, z, r,
                           [&](int32_t cx, int32_t cz)
                           {
                             if (!IsInsideLand(cx, cz))
                               return false;
                             ObjectListLock lock = LockObjectList(cx, cz, LockLoad);
                             found = StaticObjectsFindPlain(lock.GetList(), plainId);
                             if (found)
                               holder = lock;
                             return found != nullptr;
                           });
    if (!found)
      continue;
    if (r >= StaticObjectsFarRing)
      ReportLine("Performance warning: Search for %s was very large (%.0f m)", found->GetLogName().Text(),
                 double(float(r) * _landGrid));
    return LockedSoftLink<Object>(found);
  }
  if (_landRange + 1 >= StaticObjectsFarRing)
    ReportLine("Performance warning: Unsucessfull search for %d was very large (%.0f m)", int(plainId),
               double(float(_landRange + 1) * _landGrid));
  return LockedSoftLink<Object>();
}

int32_t Landscape::FindObjectIdByPlainId(int32_t plainId, int32_t x, int32_t z)
{
  ObjectListLock lock = LockObjectList(x, z, LockLoad);
  LockedSoftLink<Object> link = FindObjectByPlainId(plainId, x, z);
  return link.GetLink() ? link.GetLink()->GetObjectId() : 0;
}

LockedSoftLink<Object> Landscape::FindObjectNear(int32_t plainId, const Vector3P &position)
{
  return FindObjectByPlainId(plainId, LandCellClamped(position.x), LandCellClamped(position.z));
}

int32_t Landscape::FindObjectIdNear(int32_t plainId, const Vector3P &position)
{
  return FindObjectIdByPlainId(plainId, LandCellClamped(position.x), LandCellClamped(position.z));
}

int32_t Landscape::SerializeRainState(ParamArchive &archive)
{
  if (int32_t error = archive.SerializeFloat("rainDensity", _weather._rainDensity, 1))
    return error;
  if (int32_t error = archive.SerializeFloat("rainDensityWanted", _weather._rainDensityWanted, 1))
    return error;
  if (int32_t error = archive.SerializeFloat("rainDensitySpeed", _weather._rainDensitySpeed, 1))
    return error;
  return archive.SerializeTime("rainNextChange", _weather._rainNextChange, 1);
}

int32_t Landscape::Serialize(ParamArchive &archive)
{
  if (int32_t error = archive.SerializeIntDefVal("lastObjectID", _lastObjectID, 1, -1))
    return error;
  ParamArchive objects;
  if (archive.IsSaving())
  {
    AutoArray<Object *> changed;
    for (int32_t z = 0; z < _landRange; z++)
      for (int32_t x = 0; x < _landRange; x++)
      {
        const ObjectListFull *list = _objectLists.Get(x, z);
        for (int32_t i = 0; list && i < list->Size(); i++)
        {
          Object *object = (*list)[i].GetRef();
          if (object && (object->GetKind() == 1 || object->GetKind() == 2) && object->NeedsSaving())
            changed.Add(object);
        }
      }
    if (archive.GetArVersion() >= 1 && archive.OpenSubclass("Objects", objects))
    {
      int32_t items = changed.Size();
      int32_t error = objects.SerializeInt("items", items, 1);
      for (int32_t i = 0; error == 0 && i < items; i++)
      {
        char name[32];
        std::snprintf(name, sizeof(name), "Item%d", int(i));
        ParamArchive item;
        if (!objects.OpenSubclass(name, item))
          continue;
        int32_t oid = changed[i]->GetObjectId();
        error = item.SerializeInt("oid", oid, 1);
        if (error == 0)
          error = changed[i]->Serialize(item);
        objects.CloseSubclass(item);
      }
      archive.CloseSubclass(objects);
      if (error)
        return error;
    }
    return SerializeRainState(archive);
  }
  if (!archive.OpenSubclass("Objects", objects))
    return archive.GetPass() == 2 ? 0 : SerializeRainState(archive);
  int32_t items = 0;
  int32_t pass = objects.GetPass();
  objects.SetPass(1);
  int32_t error = objects.SerializeInt("items", items, 1);
  objects.SetPass(pass);
  for (int32_t i = 0; error == 0 && i < items; i++)
  {
    char name[32];
    std::snprintf(name, sizeof(name), "Item%d", int(i));
    ParamArchive item;
    if (!objects.OpenSubclass(name, item))
      continue;
    int32_t oid = 0;
    int32_t itemPass = item.GetPass();
    item.SetPass(1);
    error = item.SerializeInt("oid", oid, 1);
    item.SetPass(itemPass);
    // Only static objects are archived here; any other identifier names nothing.
    Object *object = error == 0 && IsStaticObjectId(oid) ? GetObject(oid) : nullptr;
    if (object)
      error = object->Serialize(item);
    objects.CloseSubclass(item);
  }
  archive.CloseSubclass(objects);
  if (error)
    return error;
  return SerializeRainState(archive);
}
