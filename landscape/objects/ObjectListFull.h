// ObjectListFull, the object list of one land cell, owned by the landscape's grid of
// object lists (a cell without objects has none), and ObjectListLock, the handle through
// which a reader holds a cell's list.
#pragma once

#include "core/AutoArray.h"
#include "landscape/objects/CacheContainer.h"
#include "objects/Object.h"

#include <utility>

// One run of consecutive static objects of a list that share a shape: the index just after
// its last object and the largest feature value among them.
struct ObjectShapeGroup
{
  using RelocatableTag = void; // two plain numbers
  int32_t _end = 0;
  float _maxFeature = 0;
};

class Landscape;

class ObjectListFull : public RefArray<Object>, public CacheLink, public CacheEntryState
{
public:
  ObjectListFull() = default;
  ObjectListFull(const ObjectListFull &) = delete;
  ObjectListFull &operator=(const ObjectListFull &) = delete;

  // Appends an object: one without the static-shape flag is counted as non-static, one with
  // it grows the box and radius unless noBounds (a loader recalculates them at the end);
  // roadway objects are counted. Returns the index.
  int32_t Add(const Ref<Object> &object, bool noBounds = false)
  {
    Ref<Object> copy(object);
    return Add(std::move(copy), noBounds);
  }
  int32_t Add(Ref<Object> &&object, bool noBounds = false);
  // Removes the object at index, keeping the order of the others; removing a static-shape
  // object shrinks the bounds to the objects left.
  void Remove(int32_t index);
  // Releases every object and zeroes the counters and the shape groups.
  void Clear();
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
  // Whether the object's shape radius times its scale exceeds LargeObjectRadius.
  static bool IsLargeObject(const Object *object);
  static constexpr float LargeObjectRadius = 0.2f; // metres
  // Number of large objects.
  int32_t CountLargeObjects() const;
  // The cell its identifier encodes of the first static object, or (-1, -1) without one.
  void FirstStaticCell(int32_t &x, int32_t &z) const;
  // Recounts the objects without the static-shape flag and the roadway objects.
  int32_t CountNonStatic() const;
  int32_t CountRoadways() const;
  // Bytes counted for the list: the objects' memory, 4 per reserved slot and 96.
  int32_t GetMemoryUsage() const { return _objectMemory + 4 * MaxSize() + 96; }

  // Grows the box, radius and largest feature value by object (invisible and shapeless
  // objects add nothing).
  void AddToBounds(const Object *object);
  // Rebuilds box, radius and largest feature value from the static-shape objects, then
  // sorts the objects and rebuilds the shape groups.
  void RecalculateBounds();
  // Sorts the objects (static ones first, larger feature values first, one shape together)
  // and rebuilds the runs of static objects that share a shape.
  void BuildShapeGroups();

  // The land cell whose grid slot holds the list (-1, -1 for a list outside a grid): sets
  // the centre of the cell (its height from landscape's terrain, 50 m without one), an
  // empty box and a radius of one cell.
  void SetCell(int32_t x, int32_t z, const Landscape *landscape);
  // Whether the box holds nothing.
  bool IsBoxEmpty() const { return _bboxMin.x > _bboxMax.x; }

  int32_t _cellX = -1, _cellZ = -1;
  Vector3P _bboxMin = Vector3P(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
  Vector3P _bboxMax = Vector3P(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f);
  Vector3P _center;         // centre of the cell on the terrain
  float _radius = 1e10f;    // around _center, covering the objects' bounding spheres
  float _landGrid = 0;      // cell size the radius starts from (0 outside a grid)
  int32_t _nNonStatic = 0;  // objects without the static-shape flag
  int32_t _nRoadways = 0;   // objects whose shape has a roadway level and a scaled radius above 0.2
  float _maxFeature = 0;    // largest feature value among the objects added to the bounds
  int32_t _objectMemory = 0; // memory estimate of the objects the last load created, in bytes
  AutoArray<ObjectShapeGroup> _shapeGroups;

  // The object flag that marks a static shape.
  static constexpr uint8_t StaticShapeFlag = 4;

private:
  void ResetBox();
  static bool IsRoadwayObject(const Object *object);
};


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
