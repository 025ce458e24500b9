#include "network/transport/DatagramHeader.h"

#include "core/Crc.h"

// The CRC of the datagram with its crc field read as zero.
static uint32_t DatagramHeaderCrc(const uint8_t *datagram, uint32_t length)
{
  static const uint8_t zero[4] = {0, 0, 0, 0};
  uint32_t crc = Crc32(0, datagram, DatagramCrcOffset);
  crc = Crc32(crc, zero, 4);
  return Crc32(crc, datagram + DatagramCrcOffset + 4, length - DatagramCrcOffset - 4);
}

void StampDatagramCrc(uint8_t *datagram)
{
  uint32_t length = ReadLE16(datagram + DatagramLengthOffset);
  if (length < DatagramHeaderSize)
    return;
  WriteLE32(datagram + DatagramCrcOffset, DatagramHeaderCrc(datagram, length));
}

bool CheckDatagram(const uint8_t *datagram, uint32_t size)
{
  if (!datagram || size < DatagramHeaderSize || size > DatagramMaxSize)
    return false;
  if (ReadLE16(datagram + DatagramLengthOffset) != size)
    return false;
  return DatagramHeaderCrc(datagram, size) == ReadLE32(datagram + DatagramCrcOffset);
}
