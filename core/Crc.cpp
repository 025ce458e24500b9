#include "core/Crc.h"

#include <array>

namespace
{

// Eight tables for the reflected CRC: table 0 is the classic byte table, table k
// advances a byte that lies k positions further back, so eight bytes are folded
// with eight independent look-ups per loop pass.
constexpr std::array<std::array<uint32_t, 256>, 8> MakeCrc32Tables()
{
  std::array<std::array<uint32_t, 256>, 8> tables{};
  for (uint32_t i = 0; i < 256; i++)
  {
    uint32_t c = i;
    for (int k = 0; k < 8; k++)
      c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    tables[0][i] = c;
  }
  for (uint32_t i = 0; i < 256; i++)
    for (int t = 1; t < 8; t++)
      tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xFFu];
  return tables;
}

constexpr std::array<std::array<uint32_t, 256>, 8> Crc32Tables = MakeCrc32Tables();

// Little-endian 32-bit read from unaligned bytes.
inline uint32_t ReadLE32(const unsigned char *p)
{
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

} // namespace

CRCCalculator::CRCCalculator()
{
  Init();
  Reset();
}

void CRCCalculator::InitTable()
{
  for (uint32_t i = 0; i < 256; i++)
  {
    uint32_t c = i << 24;
    for (int k = 0; k < 8; k++)
      c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
    _table[i] = c;
  }
}

void CRCCalculator::Add(const void *data, size_t length)
{
  const unsigned char *p = static_cast<const unsigned char *>(data);
  uint32_t value = _value;
  for (size_t i = 0; i < length; i++)
    value = (value << 8) ^ _table[(value >> 24) ^ p[i]];
  _value = value;
}

uint32_t CRCCalculator::Compute(const void *data, size_t length)
{
  Reset();
  Add(data, length);
  return GetResult();
}

uint32_t Crc32(uint32_t crc, const void *data, uint64_t length)
{
  if (!data)
    return 0;
  const unsigned char *p = static_cast<const unsigned char *>(data);
  const auto &t = Crc32Tables;
  uint32_t c = ~crc;
  while (length >= 8)
  {
    uint32_t lo = ReadLE32(p) ^ c;
    uint32_t hi = ReadLE32(p + 4);
    c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
        t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    p += 8;
    length -= 8;
  }
  while (length--)
    c = (c >> 8) ^ t[0][(c ^ *p++) & 0xFF];
  return ~c;
}
