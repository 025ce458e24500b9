#include "objects/EntityAI.h"

#include "ai/AIBrain.h"

void EntityAI::SetCommander(AIBrain *brain) { _commander = brain; }

void EntityAI::SetRespawnBrain(AIBrain *brain) { _respawnBrain = brain; }
