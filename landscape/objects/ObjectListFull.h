// ObjectListFull, the object list of one land cell, owned by the landscape's grid of
// object lists (a cell without objects has none), and ObjectListLock, the handle through
// which a reader holds a cell's list.
// Stand-in: a list keeps no box, radius or shape groups yet.
#pragma once

#include "core/AutoArray.h"
#include "landscape/objects/CacheContainer.h"
#include "objects/Object.h"

#include <utility>

class ObjectListFull : public RefArray<Object>, public CacheLink, public CacheEntryState
{
public:
  ObjectListFull() = default;
  ObjectListFull(const ObjectListFull &) = delete;
  ObjectListFull &operator=(const ObjectListFull &) = delete;

  // Appends an object, counting it among the roadway objects when its shape has a
  // roadway level.
  int32_t Add(const Ref<Object> &object)
  {
    CountRoadway(object.GetRef(), 1);
    return RefArray<Object>::Add(object);
  }
  int32_t Add(Ref<Object> &&object)
  {
    CountRoadway(object.GetRef(), 1);
    return RefArray<Object>::Add(std::move(object));
  }
  // Removes the object at index.
  void Remove(int32_t index)
  {
    CountRoadway((*this)[index].GetRef(), -1);
    RefArray<Object>::Delete(index, 1);
  }
  // Takes out the objects that the world file provides (kind 1 or 2), keeping the others;
  // x and z receive the cell named by their identifiers (left alone when none had one).
  void ReleaseStaticObjects(int32_t &x, int32_t &z);
  // Number of static objects (negative identifiers).
  int32_t CountStaticObjects() const
  {
    int32_t count = 0;
    for (int32_t i = 0; i < Size(); i++)
      count += (*this)[i] && (*this)[i]->GetObjectId() < 0;
    return count;
  }
  // Bytes counted for the list: the objects' memory, 4 per reserved slot and 96.
  int32_t GetMemoryUsage() const { return _objectMemory + 4 * MaxSize() + 96; }

  // The land cell whose grid slot holds the list (-1, -1 for a list outside a grid).
  void SetCell(int32_t x, int32_t z)
  {
    _cellX = x;
    _cellZ = z;
  }
  int32_t _cellX = -1, _cellZ = -1;
  int32_t _nRoadways = 0;    // objects of the list whose shape has a roadway level
  int32_t _objectMemory = 0; // memory estimate of the objects the last load created, in bytes

private:
  void CountRoadway(const Object *object, int32_t delta)
  {
    if (object && object->GetShape() && object->GetShape()->_roadwayLevel >= 0)
      _nRoadways += delta;
  }
};

class Landscape;

// The handle through which a reader holds a cell's object list. A locked handle holds one
// of the list's locks (streaming worlds count them; resident worlds do not) and gives it
// back when released or destroyed; a peek handle has no landscape and its release does
// nothing. Handles are values: a copy of a locked handle takes a lock of its own.
class ObjectListLock
{
public:
  ObjectListLock() = default;
  // A handle on list of cell (x, z); when lock is asked and the list exists, the landscape
  // takes a lock for it (AddListLock). landscape may be null (a peek handle).
  ObjectListLock(ObjectListFull *list, bool lock, Landscape *landscape, int32_t x, int32_t z);
  ObjectListLock(const ObjectListLock &other);
  ObjectListLock &operator=(const ObjectListLock &other);
  ~ObjectListLock() { Release(); }

  // The list held, or null.
  ObjectListFull *GetList() const { return _list; }
  // Whether the handle holds one of the list's locks.
  bool IsLocked() const { return _locked; }
  // Gives the lock back (the last lock of a streamed list parks it in the cache); an
  // unlocked handle frees an empty, unheld list of its cell. The handle holds nothing
  // afterwards.
  void Release();

private:
  friend class Landscape; // a loaded list's loader lock passes to the handle
  ObjectListFull *_list = nullptr;
  bool _locked = false;
  Landscape *_landscape = nullptr;
  int32_t _x = 0, _z = 0;
};
