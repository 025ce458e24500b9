// The index of the server's object records by NetworkId: an open-addressing table of
// positions in the record list, so each received update finds its record in constant time
// while the list keeps its order.
#pragma once

#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "network/server/NetworkObjectInfo.h"

#include <cstdint>

class NetworkObjectIndex
{
public:
  // The position of id in records, or -1.
  int32_t Find(const AutoArray<Ref<NetworkObjectInfo>> &records, const NetworkId &id) const;
  // Records that position holds id (appended to records).
  void Add(const AutoArray<Ref<NetworkObjectInfo>> &records, int32_t position);
  // Builds the index again from records (after removals).
  void Rebuild(const AutoArray<Ref<NetworkObjectInfo>> &records);

private:
  static uint32_t Hash(const NetworkId &id);
  void Insert(const NetworkId &id, int32_t position);

  AutoArray<int32_t> _slots; // position + 1 of a record; 0 empty; size a power of two
  int32_t _used = 0;
};
