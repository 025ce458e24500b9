// Fireplace, an object that can be lit and put out.
// Stand-in: only its place among the entities and the network identity every object has;
// no fire, light or smoke yet.
#pragma once

#include "objects/Entity.h"

class Fireplace : public Entity
{
public:
  Fireplace() = default;
};
