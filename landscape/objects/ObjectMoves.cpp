// Moving objects between the landscape's cell lists and taking them out of the grid, with
// the searches for an object that is not where its position says it should be.
#include "landscape/Landscape.h"

#include "core/AppFrameFunctions.h"
#include "script/GameValue.h"
#include "shapes/ShapeBank.h"

namespace ObjectMovesDetail
{
// The index of object in list (compared by identity), or -1.
int32_t IndexIn(const ObjectListFull *list, const Object *object)
{
  for (int32_t i = 0; list && i < list->Size(); i++)
    if ((*list)[i].GetRef() == object)
      return i;
  return -1;
}

bool HasStaticShape(const Object *object) { return (object->GetFlags() & ObjectListFull::StaticShapeFlag) != 0; }

// The 12 values of a transform as a static object's record holds them: orientation rows,
// then position.
void TransformValues(const Matrix4P &transform, float out[12])
{
  const Matrix3P &m = transform.Orientation();
  const Vector3P rows[3] = {m.Aside(), m.Up(), m.Direction()};
  for (int32_t r = 0; r < 3; r++)
    out[r * 3] = rows[r].x, out[r * 3 + 1] = rows[r].y, out[r * 3 + 2] = rows[r].z;
  out[9] = transform.Position().x, out[10] = transform.Position().y, out[11] = transform.Position().z;
}
} // namespace ObjectMovesDetail

bool Landscape::TakeOutOfCell(int32_t x, int32_t z, const Object *object)
{
  ObjectListFull *list = PeekCellList(x, z);
  int32_t index = ObjectMovesDetail::IndexIn(list, object);
  if (index < 0)
    return false;
  list->Remove(index);
  if (list->_lockCount < 1 && list->Size() == 0)
    FreeObjectList(x, z, list);
  return true;
}

bool Landscape::FindObjectCell(const Object *object, int32_t x, int32_t z, const ObjectListFull *skip,
                               int32_t &foundX, int32_t &foundZ) const
{
  auto clamp = [&](int32_t v) { return v < 0 ? 0 : (v > _landRangeMask ? _landRangeMask : v); };
  auto holds = [&](int32_t cx, int32_t cz)
  {
    const ObjectListFull *list = PeekCellList(cx, cz);
    if (!list || list == skip || ObjectMovesDetail::IndexIn(list, object) < 0)
      return false;
    foundX = cx, foundZ = cz;
    return true;
  };
  for (int32_t dz = -1; dz <= 1; dz++)
    for (int32_t dx = -1; dx <= 1; dx++)
      if (holds(clamp(x + dx), clamp(z + dz)))
        return true;
  // Objects moved without the landscape being told: every cell.
  for (int32_t cz = 0; cz < _landRange; cz++)
    for (int32_t cx = 0; cx < _landRange; cx++)
      if (holds(cx, cz))
        return true;
  return false;
}

void Landscape::RecalculateCellBounds(int32_t x, int32_t z)
{
  if (ObjectListFull *list = PeekCellList(x, z))
    list->RecalculateBounds();
}

void Landscape::RemoveObject(Object *object)
{
  if (!object)
    return;
  Ref<Object> keep(object);
  int32_t id = object->GetObjectId();
  if (IsStaticObjectId(id))
  {
    if (TakeOutOfCell(StaticObjectIdX(id), StaticObjectIdZ(id), object))
      return;
    LogLine("ObjId object was moved");
  }
  int32_t x = LandCellClamped(object->WorldPosition().x);
  int32_t z = LandCellClamped(object->WorldPosition().z);
  if (TakeOutOfCell(x, z, object))
    return;
  int32_t fx = 0, fz = 0;
  if (FindObjectCell(object, x, z, PeekCellList(x, z), fx, fz))
    TakeOutOfCell(fx, fz, object);
}

bool Landscape::SetFrameForMove(Object *object, const Matrix3P &orientation, const Vector3P &position,
                                int32_t &oldX, int32_t &oldZ, int32_t &newX, int32_t &newZ)
{
  int32_t id = object->GetObjectId();
  // A static object stays in the cell its identifier encodes.
  bool isStatic = IsStaticObjectId(id);
  oldX = isStatic ? StaticObjectIdX(id) : LandCellClamped(object->WorldPosition().x);
  oldZ = isStatic ? StaticObjectIdZ(id) : LandCellClamped(object->WorldPosition().z);
  newX = isStatic ? oldX : LandCellClamped(position.x);
  newZ = isStatic ? oldZ : LandCellClamped(position.z);
  object->SetTransform(Matrix4P(orientation, position));
  if (oldX != newX || oldZ != newZ)
    return true;
  if (ObjectMovesDetail::HasStaticShape(object))
    RecalculateCellBounds(newX, newZ);
  return false;
}

void Landscape::MoveObjectTo(Object *object, const Vector3P &position)
{
  if (!object)
    return;
  Ref<Object> keep(object);
  int32_t oldX, oldZ, newX, newZ;
  if (!SetFrameForMove(object, object->GetFrame().Orientation(), position, oldX, oldZ, newX, newZ))
    return;
  int32_t fx = oldX, fz = oldZ;
  if (ObjectMovesDetail::IndexIn(PeekCellList(oldX, oldZ), object) < 0 &&
      !FindObjectCell(object, oldX, oldZ, PeekCellList(oldX, oldZ), fx, fz))
    return;
  ObjectListFull &target = CellList(newX, newZ);
  if (&target == PeekCellList(fx, fz))
    return; // it already sits in the list of its new cell
  target.Add(keep);
  TakeOutOfCell(fx, fz, object);
}

void Landscape::MoveObject(Object *object, const Matrix4P &transform)
{
  if (!object)
    return;
  Ref<Object> keep(object);
  int32_t oldX, oldZ, newX, newZ;
  if (!SetFrameForMove(object, transform.Orientation(), transform.Position(), oldX, oldZ, newX, newZ))
    return;
  // The new list first, so that the object lands there even when no list held it. The
  // searches leave the new list out: they would find the entry just added.
  ObjectListFull &target = CellList(newX, newZ);
  if (ObjectMovesDetail::IndexIn(&target, object) >= 0)
    return; // it already sits in the list of its new cell
  target.Add(keep);
  if (TakeOutOfCell(oldX, oldZ, object))
    return;
  int32_t fx = 0, fz = 0;
  if (FindObjectCell(object, oldX, oldZ, &target, fx, fz))
  {
    TakeOutOfCell(fx, fz, object);
    ReportLine("  found in (%d,%d).", int(fx), int(fz));
  }
}

void Landscape::MoveObjectRecreating(Object *object, const Matrix4P &transform)
{
  if (!object)
    return;
  int32_t id = object->GetObjectId();
  if (!IsStaticObjectId(id))
  {
    MoveObject(object, transform);
    return;
  }
  Ref<Object> keep(object);
  int32_t newX = LandCellClamped(transform.Position().x), newZ = LandCellClamped(transform.Position().z);
  if (newX == StaticObjectIdX(id) && newZ == StaticObjectIdZ(id))
  {
    int32_t ox, oz, nx, nz; // a static object keeps its cell
    SetFrameForMove(object, transform.Orientation(), transform.Position(), ox, oz, nx, nz);
    return;
  }
  float values[12];
  ObjectMovesDetail::TransformValues(transform, values);
  RefString model = object->GetShape() ? object->GetShape()->GetName() : RefString();
  // The flags the shape was loaded with (a world-file model's without a shape).
  int32_t shapeFlags = object->GetShape() ? object->GetShape()->_remarks : 2;
  Ref<Object> recreated = CreateStaticObject(object->GetPlainId(), model, shapeFlags, values, newX, newZ, false);
  if (recreated)
  {
    recreated->SetKind(object->GetKind());
    recreated->SetFlags(object->GetFlags());
    recreated->SetTypeBits(object->GetTypeBits());
  }
  DeleteEditedObject(object);
}

void Landscape::MoveObjectKeepOrientation(Object *object, const Vector3P &position)
{
  if (object)
    MoveObjectRecreating(object, Matrix4P(object->GetFrame().Orientation(), position));
}

void Landscape::DeleteEditedObject(Object *object)
{
  SetSelectionVariable(GameValue(GameArrayType()));
  // The server's scene keeps no items for objects: nothing to drop there.
  RemoveObject(object);
}

void Landscape::DeleteObjectById(int32_t plainId, const Vector3P &position)
{
  LockedSoftLink<Object> found = FindObjectNear(plainId, position);
  if (Object *object = found.GetLink())
    DeleteEditedObject(object);
}

void Landscape::MoveObjectById(int32_t plainId, const Vector3P &position, const Matrix4P &transform)
{
  LockedSoftLink<Object> found = FindObjectNear(plainId, position);
  if (Object *object = found.GetLink())
    MoveObjectRecreating(object, transform);
}

void Landscape::ReplaceObjectShape(int32_t plainId, const Vector3P &position, const char *model)
{
  LockedSoftLink<Object> found = FindObjectNear(plainId, position);
  Object *old = found.GetLink();
  if (!old)
    return;
  Matrix4P frame = old->GetFrame();
  RemoveObject(old);
  Ref<LODShapeWithShadow> shape = GShapeBank().New(model ? model : "", 2);
  Ref<Object> object(new Object(shape.GetRef(), ObjectIdPair{plainId, plainId + 1}));
  object->SetTransformPossiblySkewed(frame);
  AddObject(object.GetRef());
}

void Landscape::RecalculateAllListBounds()
{
  for (int32_t z = 0; z < _landRange; z++)
    for (int32_t x = 0; x < _landRange; x++)
      RecalculateCellBounds(x, z);
}
