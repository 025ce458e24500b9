// Unit vectors packed into one 32-bit word for vertex data: 10 bits per component.
#pragma once

#include "core/Vector3P.h"

#include <cstdint>

// Packs v: each component times -511, rounded and saturated to -511..511, in 10 bits
// (x in bits 0-9, y in 10-19, z in 20-29).
uint32_t PackNormal10(const Vector3P &v);
