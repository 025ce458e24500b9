#include "objects/EntityType.h"

#include "objects/Entity.h"

EntityType::EntityType(const char *name) : _name(name ? name : "") {}

EntityType::~EntityType() = default;

bool EntityType::IsKindOf(const EntityType *type) const
{
  if (!type)
    return false;
  for (const EntityType *t = this; t; t = t->GetParent())
    if (t == type)
      return true;
  return false;
}

const SoundPars &EntityType::GetFlyBySound(float) const { return EmptySoundPars(); }

const SoundPars &EntityType::GetSupersonicCrackNear() const { return EmptySoundPars(); }

const SoundPars &EntityType::GetSupersonicCrackFar() const { return EmptySoundPars(); }

Entity *EntityType::CreateEntity()
{
  return new Entity(this, 0);
}

const SoundPars &EmptySoundPars()
{
  static const SoundPars empty;
  return empty;
}
