// RoadNet, the road network of the landscape: per road cell the road objects and whether
// roads are enabled there. The landscape owns one and makes a new, empty one whenever its
// grid is set up again.
// Stand-in: a world file's block of the network is kept as bytes; built from the landscape
// it only lists the road objects per land cell.
#pragma once

#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "files/SerializeBinStream.h"

#include <cstdint>

class Landscape;
class Object;

class RoadNet
{
public:
  // Road cells per side.
  static constexpr int RoadCells = 256;

  // The road objects of one land cell.
  struct Cell
  {
    using RelocatableTag = void; // numbers and handles
    int32_t _x = 0, _z = 0;
    AutoArray<Ref<Object>> _roads;
    bool _roadsEnabled = true;
  };

  // Transfers the network in its block form: an int32 byte count, then those bytes. A
  // count the data cannot hold sets the stream's error and leaves the network empty.
  void SerializeBin(SerializeBinStream &f) { f.TransferArray(_data); }
  // The bytes of the block as read (empty for a network without roads).
  const AutoArray<uint8_t> &GetData() const { return _data; }
  // Builds the network from the road objects (shape class "road") of the landscape's cells
  // as their lists stand (nothing is loaded).
  void Build(const Landscape &landscape);
  // The cells that hold roads.
  const AutoArray<Cell> &GetCells() const { return _cells; }

private:
  AutoArray<uint8_t> _data; // the block's bytes, kept for the writer
  AutoArray<Cell> _cells;   // cells with road objects
};
