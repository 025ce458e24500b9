// The identifier of a static map object: a negative 32-bit value that encodes the land cell
// the object lives in and its index within that cell; identifiers of other objects are
// positive, 0 means none.
#pragma once

#include <cstdint>

// The identifier of the object with index (0 .. 2047) in land cell (x, z) (each 0 .. 1023):
// bit 31 set, bits 21-30 the cell's z, bits 11-20 its x, bits 0-10 the index.
constexpr int32_t MakeStaticObjectId(int32_t x, int32_t z, int32_t index)
{
  return int32_t(0x80000000u | (uint32_t(z & 0x3ff) << 21) | (uint32_t(x & 0x3ff) << 11) | uint32_t(index & 0x7ff));
}
// Whether the identifier names a static map object.
constexpr bool IsStaticObjectId(int32_t id) { return id < 0; }
// The land cell column, row and index within the cell of a static object's identifier.
constexpr int32_t StaticObjectIdX(int32_t id) { return int32_t((uint32_t(id) >> 11) & 0x3ff); }
constexpr int32_t StaticObjectIdZ(int32_t id) { return int32_t((uint32_t(id) >> 21) & 0x3ff); }
constexpr int32_t StaticObjectIdIndex(int32_t id) { return int32_t(uint32_t(id) & 0x7ff); }
// Land cells per side that an identifier can address, and objects per cell.
constexpr int32_t ObjectIdMaxCells = 1024;
constexpr int32_t ObjectIdMaxPerCell = 2048;
