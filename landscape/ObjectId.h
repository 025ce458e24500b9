// The identifier of an object in the world (ObjectId, a signed 32-bit value): a static map
// object has a negative one that encodes the land cell the object lives in and its index
// within that cell; other objects have their plain ID + 1; 0 means none. Also the holder of
// an identifier that the landscape tracks while it lives.
#pragma once

#include "core/Lists.h"

#include <cstdint>

class Landscape;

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

// The text of an identifier: "Obj-%d,%d:%d" (cell x, z and index) for a static object,
// "Veh-%d" (the plain ID) for another, "" for 0. size is the buffer's size in bytes.
void ObjectIdText(int32_t id, char *buffer, int32_t size);

// A holder of one ObjectId. A holder of a non-zero identifier links itself into the
// landscape's list of live holders when it is made and leaves it when it is destroyed, so
// the landscape can report holders that outlive its world. Holders are never copied: the
// list points at them.
class ObjectIdAutoDestroy : public TLinkBidir<0>
{
public:
  ObjectIdAutoDestroy() = default;
  // Holds id; linked into the list of the global landscape when id is not 0 (and one exists).
  explicit ObjectIdAutoDestroy(int32_t id);
  // Holds id; linked into the list of landscape when id is not 0 and landscape is not null.
  ObjectIdAutoDestroy(int32_t id, Landscape *landscape);

  // The identifier held (0 for none).
  int32_t GetId() const { return _id; }
  // Leaves the list and holds 0 from now on.
  void Forget()
  {
    Unlink();
    _id = 0;
  }

private:
  int32_t _id = 0; // the identifier held
};
