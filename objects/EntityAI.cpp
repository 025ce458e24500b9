#include "objects/EntityAI.h"

#include "ai/AIBrain.h"

AIBrain *EntityAI::CommanderUnit() const { return _commander.GetLink(); }

void EntityAI::SetCommanderUnit(AIBrain *brain) { _commander = brain; }

AIBrain *EntityAI::GetRespawnBrain() const { return _respawnBrain.GetLink(); }

void EntityAI::SetRespawnBrain(AIBrain *brain) { _respawnBrain = brain; }

EntityAI *CastToEntityAI(Object *object) { return dynamic_cast<EntityAI *>(object); }
