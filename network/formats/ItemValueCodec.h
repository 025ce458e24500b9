// Whole item values on the wire, by data type: single values and arrays of every data type
// that holds no embedded message (all but 14, 15, 16 and 19), their size rules, and the
// check of an array count against the bytes that remain.
#pragma once

#include "network/formats/MessageBuffer.h"

#include <cstdint>

// Whether data type is written by the functions below.
inline bool IsPlainDataType(int32_t type)
{
  return IsKnownDataType(type) && !IsObjectDataType(type) && type != DataGenericValue;
}
// Whether data type is an array (a count, then the elements).
bool IsArrayDataType(int32_t type);

// Writes value (storage of data type) with compression.
void PutItemValue(MessageBuffer &buffer, int32_t type, int32_t compression, const void *value);
// The bytes PutItemValue writes.
int32_t SizeOfItemValue(int32_t type, int32_t compression, const void *value);
// Reads a value of data type into value. A single value that cannot be read fails and
// keeps its old value. An array reads its count first: a count that cannot be read, or that
// asks for more elements than the remaining bytes can hold, fails without touching the
// array; otherwise the array takes the count and its elements, and the first element that
// cannot be read fails the value.
bool GetItemValue(MessageBuffer &buffer, int32_t type, int32_t compression, void *value);
