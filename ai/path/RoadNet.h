// RoadNet, the road network of the landscape: per road cell the road objects and whether
// roads are enabled there. The landscape owns one and makes a new, empty one whenever its
// grid is set up again.
// Stand-in: holds no roads yet; its block of a world file is kept as bytes.
#pragma once

#include "core/AutoArray.h"
#include "files/SerializeBinStream.h"

#include <cstdint>

class RoadNet
{
public:
  // Road cells per side.
  static constexpr int RoadCells = 256;

  // Transfers the network in its block form: an int32 byte count, then those bytes. A
  // count the data cannot hold sets the stream's error and leaves the network empty.
  void SerializeBin(SerializeBinStream &f) { f.TransferArray(_data); }
  // The bytes of the block as read (empty for a network without roads).
  const AutoArray<uint8_t> &GetData() const { return _data; }

private:
  AutoArray<uint8_t> _data; // the block's bytes, kept for the writer
};
