// Test helper: the objects block of a streamed world file and its per-cell offsets, laid
// out in the offset tree's cell order (every cell's records together, offsets rising), for
// WorldFileWriter; and the landscape loaded from such a file held in memory.
#pragma once

#include "files/IFileBuffer.h"
#include "landscape/Landscape.h"
#include "landscape/worldfile/QuadTree.h"
#include "tests/support/WorldFileWriter.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// One object record: plain ID (negative: a terminator), model index, position, flags.
struct StreamedRecord
{
  int32_t _id;
  int32_t _model;
  float _x, _y, _z;
  int32_t _flags = 2;
};

struct StreamedWorldBuilder
{
  int32_t _landRange = 8;
  float _landGrid = 50;
  std::vector<std::vector<StreamedRecord>> _cells; // records per cell, x fastest

  explicit StreamedWorldBuilder(int32_t landRange = 8, float landGrid = 50)
      : _landRange(landRange), _landGrid(landGrid), _cells(size_t(landRange) * size_t(landRange))
  {
  }

  std::vector<StreamedRecord> &Cell(int32_t x, int32_t z) { return _cells[size_t(x) + size_t(z) * size_t(_landRange)]; }
  // A record placed at the centre of cell (x, z) (plus dx, dz metres).
  void Add(int32_t x, int32_t z, int32_t id, int32_t model, float dx = 0, float dz = 0)
  {
    Cell(x, z).push_back({id, model, (float(x) + 0.5f) * _landGrid + dx, 0, (float(z) + 0.5f) * _landGrid + dz});
  }

  // The bytes of one record as a file of version 14 or later stores it (the world file
  // writer's record encoder).
  static void Record(std::string &out, const StreamedRecord &r)
  {
    QOStrStream bytes;
    SerializeBinStream f(&bytes);
    const float m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, r._x, r._y, r._z};
    WorldFileSaveObjectRecord(f, r._id, r._model, m, true, r._flags);
    out.append(bytes.GetData(), bytes.GetLength());
  }

  // Fills the writer's objects block and offsets (version 24 unless the writer says other).
  void Fill(WorldFileWriter &w) const
  {
    w._landRange = _landRange;
    w._landGrid = _landGrid;
    if (w._terrainRange < _landRange)
      w._terrainRange = _landRange;
    if (w._version == 3)
      w._version = 24;
    size_t cells = size_t(_landRange) * size_t(_landRange);
    w._objectOffsets.assign(cells, -1);
    w._objectsBlock.clear();
    QuadTree<int32_t> order;
    order.Dim(_landRange, _landRange);
    for (int32_t x = 0, z = 0; x < order.GetSideX();)
    {
      if (x < _landRange && z < _landRange)
      {
        size_t i = size_t(x) + size_t(z) * size_t(_landRange);
        w._objectOffsets[i] = int32_t(w._objectsBlock.size());
        for (const StreamedRecord &r : _cells[i])
          Record(w._objectsBlock, r);
      }
      order.Next(x, z);
    }
  }
};

// Reads bytes as the landscape's open world file (kept in memory) and loads it.
inline bool LoadStreamedWorld(Landscape &land, const std::string &bytes)
{
  FileBufferMemory *buffer = new FileBufferMemory(uint32_t(bytes.size()));
  if (!bytes.empty())
    std::memcpy(buffer->GetWritableData(), bytes.data(), bytes.size());
  land.GetWorldFile() = QIFStreamB();
  land.GetWorldFile().AttachSource(buffer);
  return land.LoadWorldStream(land.GetWorldFile(), nullptr);
}
