// The entity creation that the script command "createVehicle" uses: an entity of a type
// name at a position, placed into the world.
// Stand-in: no type has a brain yet, so nothing is refused; the entity joins the world's
// animals.
#pragma once

#include "core/Vector3P.h"

class Entity;

// A new entity of the type at position, in the world's lists; null when the type bank has
// no such type or no world exists.
Entity *CreateVehicle(const Vector3P &position, const char *typeName);
