// A fixed table of open file descriptors that the file server hands over so that they
// are closed when the table goes; several threads may put descriptors at once.
#pragma once

#include "core/Mutex.h"

#include <cstdint>

class DescriptorSlotTable
{
public:
  static constexpr int32_t SlotCount = 256;

  // An empty table.
  DescriptorSlotTable() = default;
  DescriptorSlotTable(const DescriptorSlotTable &) = delete;
  DescriptorSlotTable &operator=(const DescriptorSlotTable &) = delete;
  // Closes every descriptor in the table.
  ~DescriptorSlotTable();

  // Stores the descriptor in the first free slot; the table owns it from now on. When
  // all slots are taken the descriptor is closed at once and the answer is false. A
  // descriptor of 0 or below cannot be stored (0 marks a free slot): false, nothing closed.
  bool Put(int descriptor);

private:
  struct Slot
  {
    int _descriptor = 0; // 0 = free
    Mutex _mutex;        // guards _descriptor
  };

  Mutex _tableMutex;         // guards _highWater
  int32_t _highWater = 0;    // leading slots ever used
  Slot _slots[SlotCount];
};
