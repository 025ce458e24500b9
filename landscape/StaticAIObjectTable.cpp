#include "landscape/StaticAIObjectTable.h"

#include "core/AppFrameFunctions.h"
#include "landscape/Landscape.h"
#include "landscape/ObjectId.h"

StaticAIObject::StaticAIObject(Landscape *landscape, int32_t id, EntityAIType *type, const Vector3P &position)
    : _landscape(landscape), _id(id), _type(type), _position(position)
{
}

Object *StaticAIObject::GetObject() const { return _landscape ? _landscape->GetObject(_id) : nullptr; }

TargetMinimal *StaticAIObject::GetTarget()
{
  if (_target)
    return _target.GetRef();
  Object *object = GetObject();
  if (!object)
    return nullptr;
  // The soft link holds the object present while the target is made.
  _locks++;
  object->LockPresence();
  EntityAI *entity = dynamic_cast<EntityAI *>(object);
  if (entity)
    _target = new TargetMinimal(entity);
  else
    // Objects have no shape yet: its name and class property read empty.
    ReportLine("No AI type for object %s: %d,%d, property class='%s'", "", int(StaticObjectIdX(_id)),
               int(StaticObjectIdZ(_id)), "");
  object->UnlockPresence();
  _locks--;
  return _target.GetRef();
}

void StaticAIObjectTable::Add(Landscape *landscape, int32_t id, EntityAIType *type, const Vector3P &position)
{
  _objects.Add(StaticAIObject(landscape, id, type, position));
}

StaticAIObject *StaticAIObjectTable::Find(int32_t id)
{
  for (int32_t i = 0; i < _objects.Size(); i++)
    if (_objects[i].GetObjectId() == id)
      return &_objects[i];
  return nullptr;
}
