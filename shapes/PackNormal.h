// Unit vectors packed into one 32-bit word for vertex data: 10 bits per component.
#pragma once

#include "core/Vector3P.h"

#include <cstdint>

// A packed normal: three signed 10-bit fields, x in bits 0-9, y in 10-19, z in 20-29, bits
// 30-31 zero. The stored vector is minus the normal.
using PackedNormal = uint32_t;

// Packs v: each component times -511, rounded and saturated to -511..511 (NaN packs as 0).
PackedNormal PackNormal10(const Vector3P &v);
// Unpacks a packed normal: each field sign-extended and multiplied by -1/511.
Vector3P UnpackNormal10(PackedNormal packed);
