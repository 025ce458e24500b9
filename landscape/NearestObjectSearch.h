// NearestObjectSearch, the nearest static object of the landscape's cells around a point
// that a filter accepts.
#pragma once

#include "core/Vector3P.h"

class Landscape;
class Object;

// Accepts or refuses an object.
using ObjectSearchFilter = bool (*)(Object *object);

// The object nearest to position within radius metres (horizontal distance: x and z only)
// that filter accepts, or null; only the land cells that the radius touches are visited,
// clamped into the grid.
Object *NearestObjectSearch(const Landscape &landscape, const Vector3P &position, float radius,
                            ObjectSearchFilter filter);
