// The shape system's shared per-frame table: counters that the drawing of a frame fills
// and that are added to running totals when an entry is lowered.
// Stand-in: only the entries and their totals; nothing fills them yet.
#pragma once

#include <cstdint>

// The number of entries.
constexpr int32_t ShapeFrameTableSize = 8;

// Lowers entry index to value: when the entry is above value, the difference is added to
// the entry's total and the entry becomes value. An index out of range does nothing.
void LowerShapeFrameEntry(int32_t index, int32_t value);
// Sets an entry (the drawing code's counting).
void SetShapeFrameEntry(int32_t index, int32_t value);
// An entry and its total; 0 out of range.
int32_t GetShapeFrameEntry(int32_t index);
int64_t GetShapeFrameTotal(int32_t index);
