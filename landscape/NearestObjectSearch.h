// The filter record of the landscape's nearest-object searches by type, and the search for
// the nearest object that a plain predicate accepts.
#pragma once

#include "core/Vector3P.h"

#include <cstdint>

class Landscape;
class Object;

// What a search by type accepts: objects sharing a bit with typeMask, other than skip; in
// the inside mode only objects whose bounding sphere holds the point.
struct NearestObjectFilterRecord
{
  const Object *skip = nullptr;
  bool inside = false;
  uint32_t typeMask = 0;
};

// The filter of the searches by type; data is a NearestObjectFilterRecord.
bool NearestObjectFilter(Object *object, float distance2, const void *data);

// Accepts or refuses an object.
using ObjectSearchFilter = bool (*)(Object *object);

// The object nearest to position within radius metres (horizontal distance: x and z only)
// that filter accepts (none: any), or null; runs on Landscape::NearestObject.
Object *NearestObjectSearch(const Landscape &landscape, const Vector3P &position, float radius,
                            ObjectSearchFilter filter);
