#include "objects/Object.h"

#include "config/archive/ParamArchive.h"
#include "core/AutoArray.h"
#include "core/MemFunctions.h"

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
    Registered().Add(this);
}

Object::~Object()
{
  AutoArray<Object *> &objects = Registered();
  for (int32_t i = 0; i < objects.Size(); i++)
    if (objects[i] == this)
    {
      objects.Delete(i);
      break;
    }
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
