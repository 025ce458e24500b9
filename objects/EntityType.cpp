#include "objects/EntityType.h"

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
