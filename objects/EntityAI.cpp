#include "objects/EntityAI.h"

#include "ai/AIBrain.h"

AIBrain *EntityAI::CommanderUnit() const { return _commander.GetLink(); }

void EntityAI::SetCommanderUnit(AIBrain *brain) { _commander = brain; }

EntityAI *CastToEntityAI(Object *object) { return dynamic_cast<EntityAI *>(object); }

Entity *CastToEntity(Object *object) { return dynamic_cast<Entity *>(object); }
