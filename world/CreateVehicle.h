// The entity creation that the script command "createVehicle" uses: an entity of a type
// name at a position, placed into the world.
// Stand-in: no type has a brain yet; the entity joins the world's animals.
#pragma once

#include "core/Vector3P.h"

class Entity;

// A new entity of the type at position, in the world's lists; null when the type bank has
// no such type, the type is abstract ("Cannot create entity with abstract type %s (scope =
// private?)"), its simulation makes no entity ("Cannot create non-ai vehicle %s,%s") or no
// world exists.
Entity *CreateVehicle(const Vector3P &position, const char *typeName);
