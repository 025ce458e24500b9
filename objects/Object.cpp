#include "objects/Object.h"

#include "config/archive/ParamArchive.h"
#include "core/AutoArray.h"
#include "core/AppFrameFunctions.h"
#include "core/MemFunctions.h"
#include "landscape/Landscape.h"
#include "landscape/ObjectId.h"

#include <cstdio>

namespace
{

// The objects that have an identifier, for resolving saved links.
AutoArray<Object *> &Registered()
{
  static NoDestroy<AutoArray<Object *>> objects;
  return objects._value;
}

} // namespace

Object::Object(int32_t id) : _id(id)
{
  if (_id != 0)
  {
    _registry._index = Registered().Size();
    Registered().Add(this);
  }
}

void Object::LockPresence()
{
  _presenceLocks++;
  if (IsStaticObjectId(_id) && GLandscape)
    GLandscape->LockCellList(StaticObjectIdX(_id), StaticObjectIdZ(_id));
}

void Object::UnlockPresence()
{
  if (_presenceLocks <= 0)
    return;
  _presenceLocks--;
  if (IsStaticObjectId(_id) && GLandscape)
    GLandscape->UnlockCellList(StaticObjectIdX(_id), StaticObjectIdZ(_id));
}

Object::~Object()
{
  // The last registered object takes the leaving one's place, so leaving costs the same
  // however many objects there are.
  int32_t index = _registry._index;
  if (index < 0)
    return;
  AutoArray<Object *> &objects = Registered();
  int32_t last = objects.Size() - 1;
  if (index != last)
  {
    objects[index] = objects[last];
    objects[index]->_registry._index = index;
  }
  objects.Delete(last);
}

NetworkId Object::GetNetworkId() const
{
  if (_networkId.creator != 0)
    return _networkId;
  if (_kind != 1 && _kind != 2)
    LogLine("Type is not primary for object %s", GetLogName().Text());
  return NetworkId{1, _id};
}

RefString Object::GetLogName() const
{
  // The shape's file name without its folders.
  const char *shape = "<no shape>";
  if (LODShape *lod = _shape.GetRef(); lod && lod->GetName().Text())
  {
    shape = lod->GetName().Text();
    for (const char *c = shape; *c; c++)
      if (*c == '\\' || *c == '/')
        shape = c + 1;
  }
  char text[512];
  if (_plainId < 0)
    std::snprintf(text, sizeof text, "NOID %s", shape);
  else
    std::snprintf(text, sizeof text, "%d: %s", int(_plainId), shape);
  return RefString(text);
}

int32_t Object::SaveRef(ParamArchive &archive) { return archive.SerializeInt("oid", _id, 0); }

Object *Object::LoadRef(ParamArchive &archive)
{
  int32_t id = 0;
  if (archive.SerializeIntDefVal("oid", id, 0, 0) != 0 || id == 0)
    return nullptr;
  for (Object *object : Registered())
    if (object->GetObjectId() == id)
      return object;
  return nullptr;
}

int32_t Object::GetViewGeometryLevel(int32_t cameraType) const
{
  LODShape *shape = _shape.GetRef();
  int32_t level = GetInsideLevel(cameraType);
  if (!shape || level < 0 || level >= shape->NLevels())
    return LODShape::NoLevel;
  float resolution = shape->Resolution(level);
  if (resolution != 1000.0f && resolution != 1100.0f && resolution != 1200.0f)
    return LODShape::NoLevel;
  return shape->FindViewGeometryLevel(resolution);
}

void Object::OwnSegmentTest(AutoArray<SegmentHit> &hits, const Vector3P &begin, const Vector3P &end,
                            const ConvexComponents &components) const
{
  Matrix3P inverse;
  if (!inverse.SetInvertGeneral(_orientation))
    return;
  Vector3P a = inverse * (begin - _position);
  Vector3P b = inverse * (end - _position);
  for (int32_t i = 0; i < components.Size(); i++)
  {
    float t;
    if (components[i].IntersectSegment(a, b, t))
    {
      SegmentHit &hit = hits.Append();
      hit.object = const_cast<Object *>(this);
      hit.t = t;
    }
  }
}
