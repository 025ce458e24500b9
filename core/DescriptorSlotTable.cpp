#include "core/DescriptorSlotTable.h"

#include <unistd.h>

DescriptorSlotTable::~DescriptorSlotTable()
{
  for (int32_t i = 0; i < _highWater; i++)
    if (_slots[i]._descriptor != 0)
      close(_slots[i]._descriptor);
}

bool DescriptorSlotTable::Put(int descriptor)
{
  if (descriptor <= 0)
    return false;
  for (int32_t i = 0; i < SlotCount; i++)
  {
    Slot &slot = _slots[i];
    ScopeLock<Mutex> slotLock(slot._mutex);
    if (slot._descriptor != 0)
      continue;
    slot._descriptor = descriptor;
    ScopeLock<Mutex> tableLock(_tableMutex);
    if (_highWater < i + 1)
      _highWater = i + 1;
    return true;
  }
  close(descriptor);
  return false;
}
