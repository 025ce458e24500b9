// Reading a vector from config: an array of exactly three numbers.
#pragma once

#include "core/Vector3P.h"

class ParamEntry;

// The vector (item 0, item 1, item 2) of an array entry of exactly three items, and true;
// otherwise the zero vector and false.
bool GetVector(const ParamEntry &entry, Vector3P &vector);
