// ObjectListFull, the object list of one land cell, owned by the landscape's grid of
// object lists (a cell without objects has none), and ObjectListLock, the handle through
// which a reader holds a cell's list.
// Stand-in: the objects and their roadway counter; no use counts or cache links yet, so a
// lock only points at the list the cell holds.
#pragma once

#include "core/AutoArray.h"
#include "objects/Object.h"

#include <utility>

class ObjectListFull : public RefArray<Object>
{
public:
  // Appends an object, counting it among the roadway objects when its shape has a
  // roadway level.
  int32_t Add(const Ref<Object> &object)
  {
    CountRoadway(object.GetRef());
    return RefArray<Object>::Add(object);
  }
  int32_t Add(Ref<Object> &&object)
  {
    CountRoadway(object.GetRef());
    return RefArray<Object>::Add(std::move(object));
  }

  int32_t _nRoadways = 0; // objects of the list whose shape has a roadway level

private:
  void CountRoadway(const Object *object)
  {
    if (object && object->GetShape() && object->GetShape()->_roadwayLevel >= 0)
      _nRoadways++;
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
