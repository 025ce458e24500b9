// The two CRC-32 checksums: CRCCalculator (MSB-first, polynomial 0x04C11DB7, known as
// CRC-32/BZIP2) for file checksums, and Crc32 (reflected, the zlib and Ethernet one)
// for the network and data code.
#pragma once

#include <cstddef>
#include <cstdint>

// Incremental MSB-first CRC-32: Reset, Add any number of times, then complement the
// running value (GetResult does that). Holds its own 256-entry table.
class CRCCalculator
{
public:
  // Fills the table and resets the running value, so a new calculator is ready to use.
  CRCCalculator();

  // Fills the table (InitTable).
  void Init() { InitTable(); }
  // Builds the 256 entries for the polynomial 0x04C11DB7, most significant bit first.
  void InitTable();
  // Starts a new checksum: running value = 0xFFFFFFFF.
  void Reset() { _value = 0xFFFFFFFFu; }
  // Folds the bytes into the running value.
  void Add(const void *data, size_t length);
  // Folds one byte (taken as 0..255) into the running value.
  void AddByte(int c)
  {
    _value = (_value << 8) ^ _table[(_value >> 24) ^ (static_cast<uint32_t>(c) & 0xFFu)];
  }
  // The running value; its complement is the checksum of the bytes added since Reset.
  uint32_t GetValue() const { return _value; }
  // The checksum of the bytes added since Reset (the complemented running value).
  uint32_t GetResult() const { return ~_value; }
  // Reset, Add, and return the checksum of the bytes.
  uint32_t Compute(const void *data, size_t length);

private:
  uint32_t _table[256];
  uint32_t _value;
};

// Reflected CRC-32 (polynomial 0xEDB88320, value complemented on entry and exit).
// Start with crc = 0; passing a previous result continues that checksum over more bytes.
// A null data pointer returns 0.
uint32_t Crc32(uint32_t crc, const void *data, uint64_t length);
