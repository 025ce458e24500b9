// Mine, an explosive laid in the world that a request may arm or disarm.
// Stand-in: only its place among the entities and the network identity every object has;
// no activation state or explosion yet.
#pragma once

#include "objects/Entity.h"

class Mine : public Entity
{
public:
  Mine() = default;
};
