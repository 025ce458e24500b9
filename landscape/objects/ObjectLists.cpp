// The object lists of the land cells: lock handles, the streaming load of a cell's records
// from the open world file, the readiness of its data, the hand-over of unlocked lists to
// the object-list cache, and the making of the static objects the records describe.
#include "landscape/Landscape.h"

#include "core/AppFrameFunctions.h"
#include "core/Progress.h"
#include "core/QSort.h"
#include "files/FileServer.h"
#include "files/SerializeBinStream.h"
#include "objects/VehicleTypeBank.h"
#include "shapes/ShapeBank.h"
#include "shapes/TimeBudget.h"

#include <cmath>
#include <cstring>

namespace ObjectListsFile
{

// Floats of a record's transform: three orientation rows, then the position.
constexpr int32_t TransformFloats = 12;
// The first file version whose records carry shape flags, and the flags before it.
constexpr int32_t FirstVersionWithFlags = 14;
constexpr int32_t DefaultShapeFlags = 2;
// Waits of CellHasTypedObjects for the cell's bytes (each up to WaitStepMs) before it
// gives the cell up.
constexpr int32_t TypedWaitRounds = 600;
constexpr int32_t TypedWaitStepMs = 100;
// Priority of the reads that a world load waits for.
constexpr int32_t LoadPriority = 1;

// One object record of a cell.
struct Record
{
  int32_t _id = -1;
  int32_t _model = -1;
  int32_t _flags = DefaultShapeFlags;
  float _transform[TransformFloats] = {};
};

// Reads the record at the stream's position; false when the stream broke off in it. A
// negative ID is a terminator: its model index and transform are read and dropped.
bool ReadRecord(SerializeBinStream &f, int32_t version, Record &record)
{
  record._id = f.LoadInt();
  record._model = f.LoadInt();
  for (float &value : record._transform)
    f.Transfer(value);
  record._flags = DefaultShapeFlags;
  if (record._id >= 0 && version >= FirstVersionWithFlags)
    record._flags = f.LoadInt();
  return f.GetError() == 0;
}

// A model of a cell with the shape flags it is asked with.
struct ModelUse
{
  using RelocatableTag = void; // a counted string and a number
  RefString _name;
  int32_t _flags;
};

} // namespace ObjectListsFile

// --- Lock handles ---

ObjectListLock::ObjectListLock(ObjectListFull *list, bool lock, Landscape *landscape, int32_t x, int32_t z)
    : _list(list), _landscape(landscape), _x(x), _z(z)
{
  if (list && lock && landscape)
  {
    landscape->AddListLock(list);
    _locked = true;
  }
}

ObjectListLock::ObjectListLock(const ObjectListLock &other)
    : _list(other._list), _locked(other._locked), _landscape(other._landscape), _x(other._x), _z(other._z)
{
  if (_locked)
    _list->_lockCount++;
}

ObjectListLock &ObjectListLock::operator=(const ObjectListLock &other)
{
  if (this == &other)
    return *this;
  // The new lock first: assigning a handle over one of the same list never lets it go.
  if (other._locked)
    other._list->_lockCount++;
  Release();
  _list = other._list;
  _locked = other._locked;
  _landscape = other._landscape;
  _x = other._x;
  _z = other._z;
  return *this;
}

void ObjectListLock::Release()
{
  ObjectListFull *list = _list;
  bool locked = _locked;
  Landscape *landscape = _landscape;
  _list = nullptr;
  _locked = false;
  if (!list || !landscape)
    return;
  if (locked)
  {
    if (!landscape->IsStreamingObjects())
      return;
    if (list->_lockCount <= 1)
      landscape->ReleaseLastListLock(_x, _z, list);
    else
      list->_lockCount--;
    return;
  }
  // An unlocked handle may hold a list that a copy already freed: only the list the cell
  // still holds is looked at.
  if (landscape->PeekCellList(_x, _z) == list && list->_lockCount < 1 && list->Size() == 0)
    landscape->FreeObjectList(_x, _z, list);
}

// --- Locking and loading ---

void Landscape::CreateObjectRectIndex()
{
  _objectIndex = new ObjectRectIndex();
  _objectIndex->Init(_landRange > 0 ? _landRange : 1, _landRange > 0 ? _landRange : 1);
}

void Landscape::ResetListCaches() { _objectListCache = new ObjectListCache(); }

void Landscape::GetCellRecordRange(int32_t x, int32_t z, int64_t &start, int64_t &end) const
{
  start = end = -1;
  if (!_streamingObjects || !IsInsideLand(x, z))
    return;
  _objectIndex->GetCellRange(x, z, start, end);
}

ObjectListFull *Landscape::PeekCellList(int32_t x, int32_t z) const
{
  return IsInsideLand(x, z) ? _objectLists.Get(x, z) : nullptr;
}

ObjectListLock Landscape::LockObjectList(int32_t x, int32_t z, int32_t mode)
{
  if (!IsInsideLand(x, z))
    return ObjectListLock();
  ObjectListFull *list = _objectLists.Get(x, z);
  if (mode == LockPeek)
    return ObjectListLock(list, false, nullptr, x, z);
  if (!_streamingObjects)
    return ObjectListLock(list, false, this, x, z);
  if (list && list->_lockCount > 0)
    return ObjectListLock(list, true, this, x, z);
  bool loaded = LoadObjectList(x, z, mode != LockLoad);
  list = _objectLists.Get(x, z);
  ObjectListLock lock(list, false, this, x, z);
  // The loader's lock becomes the handle's.
  if (loaded && list)
    lock._locked = true;
  return lock;
}

bool Landscape::LoadObjectList(int32_t x, int32_t z, bool checkReady)
{
  using namespace ObjectListsFile;
  if (!_streamingObjects)
    return false;
  int64_t start = -1, end = -1;
  GetCellRecordRange(x, z, start, end);
  if (start >= end)
    return false;
  ObjectListFull *list = _objectLists.Get(x, z);
  if (list && list->_lockCount > 0)
    return true;
  if (checkReady && !PreloadObjectListData(LoadPriority, x, z, start, end))
    return false;
  TimeBudgetScope measure(ObjectListBudgetCategory);
  if (!list)
  {
    list = new ObjectListFull();
    list->SetCell(x, z, this);
    _objectLists.Set(x, z, list);
  }
  list->_lockCount++; // the loader's lock: the list stays while its objects are made
  _worldFile.SeekG(start);
  SerializeBinStream f(&_worldFile);
  const AutoArray<RefString> &names = _objectIndex->_modelNames;
  bool badModelReported = false;
  int32_t memory = 0;
  for (int64_t at = _worldFile.TellG(); at < end && f.GetError() == 0; at = _worldFile.TellG())
  {
    Record record;
    if (!ReadRecord(f, _worldVersion, record) || _worldFile.TellG() <= at)
      break;
    if (record._id < 0)
    {
      // A terminator has no shape flags (56 bytes in every version): reading goes on.
      LogLine("Terminator (%d) reached on (%d,%d)", int(record._id), int(x), int(z));
      continue;
    }
    RefString model;
    if (record._model >= 0 && record._model < names.Size())
      model = names[record._model];
    else if (!badModelReported)
    {
      badModelReported = true;
      ReportLine("Model index %d outside the model names (%d) in cell %d,%d", int(record._model),
                 int(names.Size()), int(x), int(z));
    }
    Ref<Object> object = CreateStaticObject(record._id, model, record._flags, record._transform, x, z, true);
    if (!object)
      continue;
    memory += int32_t(object->GetMemoryUsage());
    if (!object->KeepsStoredHeight())
    {
      // The object's model origin goes along with the terrain of the placement level.
      Vector3P origin = object->WorldPosition();
      if (const LODShape *shape = object->GetShape())
        origin = origin + object->GetFrame().Orientation() * (-shape->_boundingCenter);
      float d = SurfaceY(origin.x, origin.z) - SurfaceYAtPlacementLevel(origin.x, origin.z);
      Vector3P position = object->WorldPosition();
      object->SetPosition(Vector3P(position.x, position.y + d, position.z));
    }
  }
  list = _objectLists.Get(x, z);
  if (list)
  {
    list->_objectMemory = memory;
    list->Realloc(list->Size());
    list->RecalculateBounds();
  }
  return true;
}

bool Landscape::PreloadObjectListData(int32_t priority, int32_t x, int32_t z, int64_t start, int64_t end)
{
  using namespace ObjectListsFile;
  TimeBudgetScope measure(ObjectListBudgetCategory);
  if (start < 0 || end <= start)
    return true;
  _worldFile.SeekG(start);
  if (!_worldFile.PreRead(nullptr, nullptr, priority, start, end - start))
    return false;
  SerializeBinStream f(&_worldFile);
  const AutoArray<RefString> &names = _objectIndex->_modelNames;
  AutoArray<ModelUse> uses;
  for (int64_t at = _worldFile.TellG(); at < end && f.GetError() == 0; at = _worldFile.TellG())
  {
    Record record;
    if (!ReadRecord(f, _worldVersion, record) || _worldFile.TellG() <= at || record._id < 0)
      break;
    if (record._model >= 0 && record._model < names.Size() && !names[record._model].IsEmpty())
      uses.Add(ModelUse{names[record._model], record._flags});
  }
  QSort(uses.Data(), uses.Size(),
        [](const ModelUse &a, const ModelUse &b)
        {
          int c = std::strcmp(a._name.Text(), b._name.Text());
          if (c != 0)
            return c;
          return a._flags < b._flags ? -1 : (a._flags > b._flags ? 1 : 0);
        });
  (void)x, (void)z; // readiness depends on the records, not on the cell
  bool ready = true;
  for (int32_t i = 0; i < uses.Size(); i++)
  {
    if (i > 0 && std::strcmp(uses[i]._name.Text(), uses[i - 1]._name.Text()) == 0)
      continue;
    if (!ModelDataReady(priority, uses[i]._name, uses[i]._flags))
      ready = false;
  }
  return ready;
}

bool Landscape::ModelDataReady(int32_t priority, const RefString &model, int32_t flags)
{
  (void)priority;
  if (IsPlainLoadedModel(model, flags))
    return true;
  RefString className = ModelClassName(model.Text());
  if (VehicleTypes.AcceptsClassName(className.Text()))
  {
    Ref<EntityType> type = VehicleTypes.New(className.Text());
    if (type)
      return type->PreloadType(priority);
  }
  // The server's shape bank loads a model when it is asked for it: nothing to wait for.
  return true;
}

int32_t Landscape::PreloadObjectList(int32_t priority, int32_t x, int32_t z)
{
  if (!_streamingObjects || !IsInsideLand(x, z))
    return 1;
  int64_t start = -1, end = -1;
  GetCellRecordRange(x, z, start, end);
  ObjectListFull *list = _objectLists.Get(x, z);
  if (start >= end || (list && list->_lockCount > 0))
    return 1;
  if (GTimeBudget.Available(ObjectListBudgetCategory) <= 0)
    return 0;
  if (!PreloadObjectListData(priority, x, z, start, end))
    return 0;
  LockObjectList(x, z, LockLoad).Release();
  return 2;
}

bool Landscape::CellHasTypedObjects(int32_t x, int32_t z)
{
  using namespace ObjectListsFile;
  int64_t start = -1, end = -1;
  GetCellRecordRange(x, z, start, end);
  if (start >= end)
    return false;
  _worldFile.SeekG(start);
  int32_t round = 0;
  while (!_worldFile.PreRead(nullptr, nullptr, LoadPriority, start, end - start))
  {
    if (++round > TypedWaitRounds)
    {
      ReportLine("The objects of cell %d,%d could not be read", int(x), int(z));
      return false;
    }
    Progress::Refresh();
    if (GFileServer)
    {
      GFileServer->Update();
      GFileServer->WaitForCurrentRequest(TypedWaitStepMs);
    }
  }
  SerializeBinStream f(&_worldFile);
  const AutoArray<RefString> &names = _objectIndex->_modelNames;
  for (int64_t at = _worldFile.TellG(); at < end && f.GetError() == 0; at = _worldFile.TellG())
  {
    Record record;
    if (!ReadRecord(f, _worldVersion, record) || _worldFile.TellG() <= at || record._id < 0)
      break;
    if (record._model < 0 || record._model >= names.Size() || names[record._model].IsEmpty())
      continue;
    const RefString &model = names[record._model];
    if (IsPlainLoadedModel(model, record._flags))
      continue;
    Ref<EntityType> type = VehicleTypes.New(ModelClassName(model.Text()).Text());
    if (type && type->KeepsCellLoaded())
      return true;
  }
  return false;
}

// --- Lock counting and the cache ---

void Landscape::AddListLock(ObjectListFull *list)
{
  if (!list || !_streamingObjects)
    return;
  list->_lockCount++;
  if (!ObjectListCache::IsCached(list))
    return;
  // The cache's reference passes to the new holder.
  _objectListCache->Remove(list);
  list->_lockCount--;
}

void Landscape::ReleaseLastListLock(int32_t x, int32_t z, ObjectListFull *list)
{
  int64_t start = -1, end = -1;
  GetCellRecordRange(x, z, start, end);
  if (start < end && _objectListCache)
  {
    // The count of 1 becomes the cache's reference.
    _objectListCache->Add(list, list->GetMemoryUsage());
    list->_lockCount = 1;
    return;
  }
  list->_lockCount = 0;
  int32_t cx = -1, cz = -1;
  list->ReleaseStaticObjects(cx, cz);
  if (list->_lockCount < 1 && list->Size() == 0)
    FreeObjectList(x, z, list);
}

void Landscape::LockCellList(int32_t x, int32_t z)
{
  if (_streamingObjects && IsInsideLand(x, z))
    AddListLock(_objectLists.Get(x, z));
}

void Landscape::UnlockCellList(int32_t x, int32_t z)
{
  ObjectListFull *list = _streamingObjects && IsInsideLand(x, z) ? _objectLists.Get(x, z) : nullptr;
  if (!list || list->_lockCount <= 0)
    return;
  if (list->_lockCount == 1)
    ReleaseLastListLock(x, z, list);
  else
    list->_lockCount--;
}

void Landscape::KeepCellListLoaded(int32_t x, int32_t z)
{
  if (!_streamingObjects)
    return;
  ObjectListLock lock = LockObjectList(x, z, LockLoad);
  ObjectListFull *list = lock.GetList();
  if (list && list->CountStaticObjects() > 0)
    list->_lockCount++;
}

void Landscape::ReleaseKeptCellList(int32_t x, int32_t z)
{
  ObjectListFull *list = _streamingObjects && IsInsideLand(x, z) ? _objectLists.Get(x, z) : nullptr;
  if (list && list->CountStaticObjects() > 0)
    UnlockCellList(x, z);
}

bool Landscape::IsCellListLoaded(int32_t x, int32_t z) const
{
  if (!_streamingObjects)
    return true;
  const ObjectListFull *list = IsInsideLand(x, z) ? _objectLists.Get(x, z) : nullptr;
  return list && list->_lockCount > 0;
}

// --- Static objects ---

Ref<Object> Landscape::CreateStaticObject(int32_t plainId, const RefString &model, int32_t shapeFlags,
                                          const float transform[12], int32_t x, int32_t z, bool noBounds)
{
  Ref<LODShapeWithShadow> shape;
  if (!model.IsEmpty())
  {
    shape = GShapeBank().New(model.Text(), shapeFlags);
    if (!shape)
    {
      // Peers compute the same identifiers: the object stays, without a shape.
      bool reported = false;
      for (int32_t i = 0; i < _missingModels.Size() && !reported; i++)
        reported = _missingModels[i] == model;
      if (!reported)
      {
        _missingModels.Add(model);
        ReportLine("Cannot load model %s of static objects", model.Text());
      }
    }
  }
  for (int32_t i = 0; i < 12; i++)
    if (!std::isfinite(transform[i]))
    {
      ReportLine("Object %d in cell %d,%d has a broken transform", int(plainId), int(x), int(z));
      return Ref<Object>();
    }
  int32_t id = NewObjectId(plainId, x, z);
  if (id == 0)
    return Ref<Object>();
  Ref<Object> object(new Object(shape.GetRef(), ObjectIdPair{plainId, id}));
  if (object->GetKind() != 1 && object->GetKind() != 2)
    object->SetKind(1);
  Matrix3P orientation(Vector3P(transform[0], transform[1], transform[2]),
                       Vector3P(transform[3], transform[4], transform[5]),
                       Vector3P(transform[6], transform[7], transform[8]));
  // A world-file transform may be scaled or skewed.
  object->SetTransformPossiblySkewed(Matrix4P(orientation, Vector3P(transform[9], transform[10], transform[11])));
  object->PlaceInLandscape(this);
  CellList(x, z).Add(object, noBounds);
  return object;
}
