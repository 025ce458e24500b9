// The core array operators: element count, selection by index, storing and resizing,
// joining and subtracting arrays, membership and search by value equality, and the
// nearest-index rule that turns a script number into an index or a count.
#pragma once

#include "script/GameValue.h"

#include <cstdint>

class GameState;

// Numbers of this magnitude or more are no index or count: the nearest-index rule of a
// single-precision number holds only below 2^22.
inline constexpr float MaxIndexMagnitude = 4194304.0f;
// The most elements set and resize let an array grow to (8 MB of value handles): one call
// cannot allocate without bound. Larger indices and counts are out of range (DIV_ZERO).
inline constexpr int32_t MaxScriptArraySize = 1 << 20;

// The integer nearest to value, halves going to the even neighbour, into index; false for
// NaN and for magnitudes of MaxIndexMagnitude or more, which are no index.
bool NearestIndex(float value, int32_t &index);

namespace CoreOperators
{

// count a: the number of elements.
GameValue ArrayCount(GameState *state, const GameValue &array);
// a select i (SCALAR or BOOL): a copy of element i; the empty value for i equal to the
// count; DIV_ZERO and the empty value for any other index.
GameValue ArraySelect(GameState *state, const GameValue &array, const GameValue &index);
// ArraySelect where it gives a number held in an element (BinaryOperator::_heldNumber):
// array is an array and index selects an element that holds a plain number.
bool ArraySelectNumber(const GameValue &array, float index, float &number);
// a set [index, value]: stores the value, growing the array up to MaxScriptArraySize;
// DIM, TYPE, DIV_ZERO, BAD_VAR and "Recursive array" as the checks fail.
GameValue ArraySet(GameState *state, const GameValue &array, const GameValue &pair);
// ArraySet of the pair [index, value] given as its two elements (BinaryOperator::_pair).
GameValue ArraySetPair(GameState *state, const GameValue &array, const GameValue &position, const GameValue &element);
// a resize n: exactly n elements, new ones empty; DIV_ZERO for a count out of range,
// BAD_VAR for a read-only array.
GameValue ArrayResize(GameState *state, const GameValue &array, const GameValue &count);
// a + b: a new array with copies of a's elements, then b's.
GameValue ArrayConcat(GameState *state, const GameValue &left, const GameValue &right);
// a - b: a new array with copies of a's elements that equal no element of b.
GameValue ArrayDifference(GameState *state, const GameValue &left, const GameValue &right);
// x in a: whether an element of a equals x.
GameValue ArrayIn(GameState *state, const GameValue &value, const GameValue &array);
// a find x: the index of the first element equal to x, -1 when none.
GameValue ArrayFind(GameState *state, const GameValue &array, const GameValue &value);

} // namespace CoreOperators
