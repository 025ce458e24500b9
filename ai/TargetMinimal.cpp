#include "ai/TargetMinimal.h"

TargetMinimal::TargetMinimal(EntityAI *entity) : _entity(entity)
{
  if (entity)
    entity->LockPresence();
}

TargetMinimal::~TargetMinimal()
{
  if (EntityAI *entity = _entity.GetLink())
    entity->UnlockPresence();
}
