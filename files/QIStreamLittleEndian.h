// Little-endian numbers read from an input stream, byte by byte, for the binary file
// formats (textures, fonts). Each answers false, with the value 0, when the stream ends first.
#pragma once

#include "files/QIStream.h"

#include <cstdint>

// Reads n (1 to 4) bytes as one little-endian unsigned number.
inline bool ReadLittleEndian(QIStream &in, int n, uint32_t &value)
{
  unsigned char bytes[4] = {};
  if (in.Read(bytes, size_t(n)) != size_t(n))
  {
    value = 0;
    return false;
  }
  value = 0;
  for (int i = n - 1; i >= 0; i--)
    value = value << 8 | bytes[i];
  return true;
}

// A 16-bit unsigned number.
inline bool ReadUInt16LE(QIStream &in, uint16_t &value)
{
  uint32_t v;
  bool ok = ReadLittleEndian(in, 2, v);
  value = uint16_t(v);
  return ok;
}

// A 24-bit unsigned number.
inline bool ReadUInt24LE(QIStream &in, uint32_t &value) { return ReadLittleEndian(in, 3, value); }

// A 32-bit unsigned number.
inline bool ReadUInt32LE(QIStream &in, uint32_t &value) { return ReadLittleEndian(in, 4, value); }
