#include "world/CreateVehicle.h"

#include "objects/VehicleTypeBank.h"
#include "world/World.h"

Entity *CreateVehicle(const Vector3P &position, const char *typeName)
{
  if (!GWorld)
    return nullptr;
  Ref<EntityType> type = VehicleTypes.New(typeName);
  if (!type)
    return nullptr;
  Ref<Entity> entity(type->CreateEntity());
  if (!entity)
    return nullptr;
  entity->SetPosition(position);
  GWorld->AddAnimal(entity.GetRef());
  return entity.GetRef();
}
