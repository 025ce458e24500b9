// ObjectRectIndex: where the object records of each land cell lie in the open world file,
// with the model-name table the records index into. The landscape holds one while its
// object lists stream from the file.
#pragma once

#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "landscape/worldfile/QuadTree.h"

#include <cstdint>

class ObjectRectIndex : public RefCount
{
public:
  // No names, a 1 x 1 offset tree holding -1, no end of block.
  ObjectRectIndex();
  ~ObjectRectIndex() override;
  ObjectRectIndex(const ObjectRectIndex &) = delete;
  ObjectRectIndex &operator=(const ObjectRectIndex &) = delete;

  // Sizes the offset tree to w x h cells, every cell -1, no end of block, no names.
  void Init(int32_t w, int32_t h);
  // The same without new dimensions.
  void Reset();
  // The record range [start, end) of cell (x, z): start is the cell's offset; end is the
  // offset of the next cell in the tree's cell order when that cell starts a new leaf (the
  // cell's own offset when it does not: no records), answered with true; false when no
  // later cell exists (the caller then takes the end of block).
  bool GetRecordRange(int32_t x, int32_t z, int32_t &start, int32_t &end) const;
  // The record range with the end of block filled in where no later cell exists; empty
  // (start >= end) for a cell without records, a negative offset, or a range that would
  // reach beyond the end of block.
  void GetCellRange(int32_t x, int32_t z, int64_t &start, int64_t &end) const;
  // Whether the offsets rise in cell order and none lies beyond the end of block.
  bool IsOrdered() const;

  AutoArray<RefString> _modelNames; // the model-name table; a record's model index points here
  QuadTree<int32_t> _recordOffsets; // file position of each cell's first record, -1 for none
  int64_t _endOfBlock = -1;         // file position just after the last object record
};
