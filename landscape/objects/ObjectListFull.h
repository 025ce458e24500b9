// ObjectListFull, the object list of one land cell, owned by the landscape's grid of
// object lists (a cell without objects has none), and ObjectListLock, the handle through
// which a reader holds a cell's list.
// Stand-in: lists are resident; a lock only points at the list the cell holds and counts
// nothing yet.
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
  // Bytes counted for the list: the objects' memory, 4 per reserved slot and 96.
  int32_t GetMemoryUsage() const { return _objectMemory + 4 * MaxSize() + 96; }

  int32_t _nRoadways = 0;    // objects of the list whose shape has a roadway level
  int32_t _objectMemory = 0; // memory estimate of the objects the last load created, in bytes

private:
  void CountRoadway(const Object *object, int32_t delta)
  {
    if (object && object->GetShape() && object->GetShape()->_roadwayLevel >= 0)
      _nRoadways += delta;
  }
};

// The handle of a locked object list: the list while held, null once released or when
// the cell has none.
class ObjectListLock
{
public:
  ObjectListLock() = default;
  explicit ObjectListLock(ObjectListFull *list) : _list(list) {}
  // The list held, or null.
  ObjectListFull *GetList() const { return _list; }
  // Gives the list back; the handle holds nothing afterwards.
  void Release() { _list = nullptr; }

private:
  ObjectListFull *_list = nullptr;
};
