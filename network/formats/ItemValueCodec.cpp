#include "network/formats/ItemValueCodec.h"

namespace
{

// The fewest bytes one element of an array of data type can take on the wire.
int32_t ItemCodecMinElementBytes(int32_t type, int32_t compression)
{
  switch (type)
  {
  case DataIntegerArray: return compression == CompNone ? 4 : 1;
  case DataFloatArray: return compression == CompNone || compression == CompSigned ? 4 : 1;
  case DataWeightedStringArray: return 5;
  case DataNetworkIdArray: return 2;
  case DataInt64Array: return 8;
  case DataRecord16Array: return 16;
  case DataLocalizedStringArray: return 2;
  default: return 1;
  }
}

// Reads the count of an array: false when it cannot be read or cannot fit in what remains.
bool ItemCodecGetCount(MessageBuffer &buffer, int32_t type, int32_t compression, int32_t &count)
{
  uint32_t n;
  if (!buffer.GetVarUInt(n))
    return false;
  int64_t need = int64_t(n) * ItemCodecMinElementBytes(type, compression);
  if (need > buffer.Remaining())
    return false;
  count = int32_t(n);
  return true;
}

template <class T, class Put> void ItemCodecPutArray(MessageBuffer &buffer, const AutoArray<T> &array, Put put)
{
  buffer.PutVarUInt(uint32_t(array.Size()));
  for (const T &element : array)
    put(element);
}

template <class T, class Size> int32_t ItemCodecSizeArray(const AutoArray<T> &array, Size size)
{
  int32_t total = SizeOfVarUInt(uint32_t(array.Size()));
  for (const T &element : array)
    total += size(element);
  return total;
}

template <class T, class Get>
bool ItemCodecGetArray(MessageBuffer &buffer, int32_t type, int32_t compression, AutoArray<T> &array, Get get)
{
  int32_t count;
  if (!ItemCodecGetCount(buffer, type, compression, count))
    return false;
  array.Resize(count);
  for (T &element : array)
    if (!get(element))
      return false;
  return true;
}

} // namespace

bool IsArrayDataType(int32_t type)
{
  switch (type)
  {
  case DataRawBytes:
  case DataBoolArray:
  case DataIntegerArray:
  case DataFloatArray:
  case DataStringArray:
  case DataWeightedStringArray:
  case DataObjectArray:
  case DataNetworkIdArray:
  case DataInt64Array:
  case DataRecord16Array:
  case DataLocalizedStringArray: return true;
  default: return false;
  }
}

void PutItemValue(MessageBuffer &b, int32_t type, int32_t c, const void *value)
{
  switch (type)
  {
  case DataBool: b.PutBool(*static_cast<const bool *>(value), c); return;
  case DataInteger: b.PutInt(*static_cast<const int32_t *>(value), c); return;
  case DataInt64: b.PutInt64(*static_cast<const int64_t *>(value), c); return;
  case DataFloat: b.PutFloat(*static_cast<const float *>(value), c); return;
  case DataString: b.PutString(*static_cast<const RefString *>(value), c); return;
  case DataRawBytes:
    ItemCodecPutArray(b, *static_cast<const RawBytes *>(value), [&](uint8_t v) { b.PutByte(v, c); });
    return;
  case DataTime: b.PutTime(*static_cast<const int32_t *>(value), c); return;
  case DataVector: b.PutVector(*static_cast<const Vector3P *>(value), c); return;
  case DataMatrix: b.PutMatrix(*static_cast<const Matrix3P *>(value), c); return;
  case DataBoolArray:
    ItemCodecPutArray(b, *static_cast<const BoolArray *>(value), [&](bool v) { b.PutBool(v, c); });
    return;
  case DataIntegerArray:
    ItemCodecPutArray(b, *static_cast<const IntArray *>(value), [&](int32_t v) { b.PutInt(v, c); });
    return;
  case DataFloatArray:
    ItemCodecPutArray(b, *static_cast<const FloatArray *>(value), [&](float v) { b.PutFloat(v, c); });
    return;
  case DataStringArray:
    ItemCodecPutArray(b, *static_cast<const StringArray *>(value), [&](const RefString &v) { b.PutString(v, c); });
    return;
  case DataWeightedStringArray:
    ItemCodecPutArray(b, *static_cast<const WeightedStringArray *>(value), [&](const WeightedString &v) {
      b.PutString(v.text, c);
      b.PutFloat(v.weight, c);
    });
    return;
  case DataNetworkId: b.PutNetworkId(*static_cast<const NetworkId *>(value), c); return;
  case DataNetworkIdArray:
    ItemCodecPutArray(b, *static_cast<const NetworkIdArray *>(value), [&](const NetworkId &v) { b.PutNetworkId(v, c); });
    return;
  case DataInt64Array:
    ItemCodecPutArray(b, *static_cast<const Int64Array *>(value), [&](int64_t v) { b.PutInt64(v, c); });
    return;
  case DataBlock36: b.PutBlock36(*static_cast<const Block36 *>(value), c); return;
  case DataRecord16Array:
    ItemCodecPutArray(b, *static_cast<const Record16Array *>(value), [&](const Record16 &v) { b.PutRecord16(v, c); });
    return;
  case DataLocalizedString: b.PutLocalizedString(*static_cast<const LocalizedString *>(value), c); return;
  case DataLocalizedStringArray:
    ItemCodecPutArray(b, *static_cast<const LocalizedStringArray *>(value),
                      [&](const LocalizedString &v) { b.PutLocalizedString(v, c); });
    return;
  default: return;
  }
}

int32_t SizeOfItemValue(int32_t type, int32_t c, const void *value)
{
  switch (type)
  {
  case DataBool: return SizeOfBool(c);
  case DataInteger: return SizeOfInt(*static_cast<const int32_t *>(value), c);
  case DataInt64: return SizeOfInt64(c);
  case DataFloat: return SizeOfFloat(*static_cast<const float *>(value), c);
  case DataString: return SizeOfString(*static_cast<const RefString *>(value), c);
  case DataRawBytes: return ItemCodecSizeArray(*static_cast<const RawBytes *>(value), [&](uint8_t) { return SizeOfByte(c); });
  case DataTime: return SizeOfTime(c);
  case DataVector: return SizeOfVector(c);
  case DataMatrix: return SizeOfMatrix(c);
  case DataBoolArray: return ItemCodecSizeArray(*static_cast<const BoolArray *>(value), [&](bool) { return SizeOfBool(c); });
  case DataIntegerArray:
    return ItemCodecSizeArray(*static_cast<const IntArray *>(value), [&](int32_t v) { return SizeOfInt(v, c); });
  case DataFloatArray:
    return ItemCodecSizeArray(*static_cast<const FloatArray *>(value), [&](float v) { return SizeOfFloat(v, c); });
  case DataStringArray:
    return ItemCodecSizeArray(*static_cast<const StringArray *>(value), [&](const RefString &v) { return SizeOfString(v, c); });
  case DataWeightedStringArray:
    return ItemCodecSizeArray(*static_cast<const WeightedStringArray *>(value),
                              [&](const WeightedString &v) { return SizeOfString(v.text, c) + SizeOfFloat(v.weight, c); });
  case DataNetworkId: return SizeOfNetworkId(*static_cast<const NetworkId *>(value), c);
  case DataNetworkIdArray:
    return ItemCodecSizeArray(*static_cast<const NetworkIdArray *>(value), [&](const NetworkId &v) { return SizeOfNetworkId(v, c); });
  case DataInt64Array: return ItemCodecSizeArray(*static_cast<const Int64Array *>(value), [&](int64_t) { return SizeOfInt64(c); });
  case DataBlock36: return SizeOfBlock36(c);
  case DataRecord16Array:
    return ItemCodecSizeArray(*static_cast<const Record16Array *>(value), [&](const Record16 &) { return SizeOfRecord16(c); });
  case DataLocalizedString: return SizeOfLocalizedString(*static_cast<const LocalizedString *>(value), c);
  case DataLocalizedStringArray:
    return ItemCodecSizeArray(*static_cast<const LocalizedStringArray *>(value),
                              [&](const LocalizedString &v) { return SizeOfLocalizedString(v, c); });
  default: return 0;
  }
}

bool GetItemValue(MessageBuffer &b, int32_t type, int32_t c, void *value)
{
  switch (type)
  {
  case DataBool: return b.GetBool(*static_cast<bool *>(value), c);
  case DataInteger: return b.GetInt(*static_cast<int32_t *>(value), c);
  case DataInt64: return b.GetInt64(*static_cast<int64_t *>(value), c);
  case DataFloat: return b.GetFloat(*static_cast<float *>(value), c);
  case DataString: return b.GetString(*static_cast<RefString *>(value), c);
  case DataRawBytes:
    return ItemCodecGetArray(b, type, c, *static_cast<RawBytes *>(value), [&](uint8_t &v) { return b.GetByte(v, c); });
  case DataTime: return b.GetTime(*static_cast<int32_t *>(value), c);
  case DataVector: return b.GetVector(*static_cast<Vector3P *>(value), c);
  case DataMatrix: return b.GetMatrix(*static_cast<Matrix3P *>(value), c);
  case DataBoolArray:
    return ItemCodecGetArray(b, type, c, *static_cast<BoolArray *>(value), [&](bool &v) { return b.GetBool(v, c); });
  case DataIntegerArray:
    return ItemCodecGetArray(b, type, c, *static_cast<IntArray *>(value), [&](int32_t &v) { return b.GetInt(v, c); });
  case DataFloatArray:
    return ItemCodecGetArray(b, type, c, *static_cast<FloatArray *>(value), [&](float &v) { return b.GetFloat(v, c); });
  case DataStringArray:
    return ItemCodecGetArray(b, type, c, *static_cast<StringArray *>(value), [&](RefString &v) { return b.GetString(v, c); });
  case DataWeightedStringArray:
    return ItemCodecGetArray(b, type, c, *static_cast<WeightedStringArray *>(value),
                             [&](WeightedString &v) { return b.GetString(v.text, c) && b.GetFloat(v.weight, c); });
  case DataNetworkId: return b.GetNetworkId(*static_cast<NetworkId *>(value), c);
  case DataNetworkIdArray:
    return ItemCodecGetArray(b, type, c, *static_cast<NetworkIdArray *>(value), [&](NetworkId &v) { return b.GetNetworkId(v, c); });
  case DataInt64Array:
    return ItemCodecGetArray(b, type, c, *static_cast<Int64Array *>(value), [&](int64_t &v) { return b.GetInt64(v, c); });
  case DataBlock36: return b.GetBlock36(*static_cast<Block36 *>(value), c);
  case DataRecord16Array:
    return ItemCodecGetArray(b, type, c, *static_cast<Record16Array *>(value), [&](Record16 &v) { return b.GetRecord16(v, c); });
  case DataLocalizedString: return b.GetLocalizedString(*static_cast<LocalizedString *>(value), c);
  case DataLocalizedStringArray:
    return ItemCodecGetArray(b, type, c, *static_cast<LocalizedStringArray *>(value),
                             [&](LocalizedString &v) { return b.GetLocalizedString(v, c); });
  default: return false;
  }
}
