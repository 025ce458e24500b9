#include "ui/multiplayer/FixedItemsPool.h"

int32_t WeaponsPool::TransferMsg(NetworkMessageContext &) { return 0; }

int32_t MagazinesPool::TransferMsg(NetworkMessageContext &) { return 0; }

void FixedItemsPool::Clear()
{
  _weaponsPool.Clear();
  _magazinesPool.Clear();
}

FixedItemsPool &GetFixedItemsPool()
{
  static FixedItemsPool pool;
  return pool;
}

void ClearItemPools() { GetFixedItemsPool().Clear(); }
