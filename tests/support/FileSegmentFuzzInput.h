// Test helper for the fuzz targets that feed file segments: reads integers and a segment's
// numbers and bytes from the fuzzer's input in order.
#pragma once

#include "network/formats/MissionMessages.h"

#include <cstdint>
#include <cstring>

// Reads n little-endian bytes as an integer; 0 past the end.
inline int32_t FileSegmentFuzzInt(const uint8_t *&data, const uint8_t *end, int n)
{
  uint32_t value = 0;
  for (int i = 0; i < n && data < end; i++)
    value |= uint32_t(*data++) << (8 * i);
  return int32_t(value);
}

// Fills a segment's total size, segment count, index and offset (4 bytes each) and its
// bytes (a 2-byte length of at most 1023, cut at the end of the input).
inline void FileSegmentFuzzFields(TransferFileMessage &segment, const uint8_t *&data, const uint8_t *end)
{
  segment._totSize = FileSegmentFuzzInt(data, end, 4);
  segment._totSegments = FileSegmentFuzzInt(data, end, 4);
  segment._curSegment = FileSegmentFuzzInt(data, end, 4);
  segment._offset = FileSegmentFuzzInt(data, end, 4);
  int32_t length = FileSegmentFuzzInt(data, end, 2) & 1023;
  if (length > end - data)
    length = int32_t(end - data);
  segment._data.Resize(length);
  if (length > 0)
    std::memcpy(segment._data.Data(), data, size_t(length));
  data += length;
}
