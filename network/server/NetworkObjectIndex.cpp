#include "network/server/NetworkObjectIndex.h"

uint32_t NetworkObjectIndex::Hash(const NetworkId &id)
{
  uint32_t h = uint32_t(id.creator) * 0x9E3779B1u ^ uint32_t(id.id) * 0x85EBCA6Bu;
  return h ^ (h >> 15);
}

int32_t NetworkObjectIndex::Find(const AutoArray<Ref<NetworkObjectInfo>> &records, const NetworkId &id) const
{
  int32_t size = _slots.Size();
  if (size == 0)
    return -1;
  uint32_t mask = uint32_t(size - 1);
  for (uint32_t slot = Hash(id) & mask;; slot = (slot + 1) & mask)
  {
    int32_t entry = _slots[int32_t(slot)];
    if (entry == 0)
      return -1;
    int32_t position = entry - 1;
    if (position < records.Size() && records[position]->_id == id)
      return position;
  }
}

void NetworkObjectIndex::Insert(const NetworkId &id, int32_t position)
{
  uint32_t mask = uint32_t(_slots.Size() - 1);
  uint32_t slot = Hash(id) & mask;
  while (_slots[int32_t(slot)] != 0)
    slot = (slot + 1) & mask;
  _slots[int32_t(slot)] = position + 1;
  _used++;
}

void NetworkObjectIndex::Add(const AutoArray<Ref<NetworkObjectInfo>> &records, int32_t position)
{
  // At most half full, so every probe ends at an empty slot soon.
  if ((_used + 1) * 2 > _slots.Size())
  {
    Rebuild(records);
    return;
  }
  Insert(records[position]->_id, position);
}

void NetworkObjectIndex::Rebuild(const AutoArray<Ref<NetworkObjectInfo>> &records)
{
  int32_t size = 16;
  while (size < records.Size() * 4)
    size *= 2;
  _slots.Resize(size);
  for (int32_t i = 0; i < size; i++)
    _slots[i] = 0;
  _used = 0;
  for (int32_t i = 0; i < records.Size(); i++)
    Insert(records[i]->_id, i);
}
