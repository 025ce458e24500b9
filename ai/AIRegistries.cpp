#include "ai/AIRegistries.h"

void LoadGroupNamingRules() {}

void ReleaseAITeamsAndAgents() {}

void ReleaseStateMachineRegistry() {}
