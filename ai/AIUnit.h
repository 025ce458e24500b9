// AIUnit, the brain of a soldier as a member of a group: the class that join, high-command
// and leader messages name their units as.
// Stand-in: only its place as a brain and the network identity every brain has; no
// subgroup, formation or orders yet.
#pragma once

#include "ai/AIBrain.h"

class AIUnit : public AIBrain
{
public:
  AIUnit() = default;
};
