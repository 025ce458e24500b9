// Transport, a vehicle that carries a crew and passengers: the class that get-in, get-out and
// change-position requests name their vehicle as.
// Stand-in: only its place among the AI-capable entities and the network identity every
// object has; no crew positions, cargo or driving yet.
#pragma once

#include "objects/EntityAI.h"

class Transport : public EntityAI
{
public:
  Transport() = default;
};
