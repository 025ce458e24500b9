// Detector, a trigger of the mission: an area that activates when its condition holds.
// Stand-in: only its place among the entities and the network identity every object has;
// no area, condition or statements yet.
#pragma once

#include "objects/Entity.h"

class Detector : public Entity
{
public:
  Detector() = default;
};
