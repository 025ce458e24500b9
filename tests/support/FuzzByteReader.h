// Test helper for fuzz targets that build their input from bytes: reads them in order,
// 0 once they are used up.
#pragma once

#include <cstddef>
#include <cstdint>

class FuzzByteReader
{
public:
  FuzzByteReader(const uint8_t *data, size_t size) : _data(data), _size(size) {}
  uint8_t Next() { return _at < _size ? _data[_at++] : 0; }
  // A coordinate in eighths from -16 to 15.875.
  float Coordinate() { return float(int8_t(Next())) * 0.125f; }

private:
  const uint8_t *_data;
  size_t _size;
  size_t _at = 0;
};
