#include "world/CreateVehicle.h"

#include "core/AppFrameFunctions.h"
#include "objects/VehicleTypeBank.h"
#include "world/World.h"

Entity *CreateVehicle(const Vector3P &position, const char *typeName)
{
  if (!GWorld)
    return nullptr;
  Ref<EntityType> type = VehicleTypes.New(typeName);
  if (!type)
    return nullptr;
  if (type->GetCreationState() == 0)
  {
    ReportLine("Cannot create entity with abstract type %s (scope = private?)", type->GetName().Text());
    return nullptr;
  }
  // One use of the model while the object is made, so that the type's model data is there.
  type->ShapeAddRef();
  Ref<Object> object(type->CreateObject(false));
  type->ShapeRelease();
  Entity *entity = dynamic_cast<Entity *>(object.GetRef());
  if (!entity)
  {
    LogLine("Cannot create non-ai vehicle %s,%s", typeName, "");
    return nullptr;
  }
  entity->SetPosition(position);
  GWorld->AddAnimal(entity);
  return entity;
}
