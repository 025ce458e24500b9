#include "network/formats/NetworkDataValue.h"

#include "core/AppFrameFunctions.h"
#include "core/MemFunctions.h"

#include <cstring>
#include <new>
#include <type_traits>

bool operator==(const Block36 &a, const Block36 &b) { return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0; }
bool operator==(const Record16 &a, const Record16 &b) { return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0; }

namespace
{

// Calls visit with a null pointer of the storage type of data type; false for 19 and
// unknown numbers.
template <class Visit> bool VisitDataValueType(int32_t type, Visit &&visit)
{
  switch (type)
  {
  case DataBool: visit(static_cast<bool *>(nullptr)); return true;
  case DataInteger:
  case DataTime:
  case DataObject:
  case DataObjectArray:
  case DataOptionalObject: visit(static_cast<int32_t *>(nullptr)); return true;
  case DataInt64: visit(static_cast<int64_t *>(nullptr)); return true;
  case DataFloat: visit(static_cast<float *>(nullptr)); return true;
  case DataString: visit(static_cast<RefString *>(nullptr)); return true;
  case DataRawBytes: visit(static_cast<RawBytes *>(nullptr)); return true;
  case DataVector: visit(static_cast<Vector3P *>(nullptr)); return true;
  case DataMatrix: visit(static_cast<Matrix3P *>(nullptr)); return true;
  case DataBoolArray: visit(static_cast<BoolArray *>(nullptr)); return true;
  case DataIntegerArray: visit(static_cast<IntArray *>(nullptr)); return true;
  case DataFloatArray: visit(static_cast<FloatArray *>(nullptr)); return true;
  case DataStringArray: visit(static_cast<StringArray *>(nullptr)); return true;
  case DataWeightedStringArray: visit(static_cast<WeightedStringArray *>(nullptr)); return true;
  case DataNetworkId: visit(static_cast<NetworkId *>(nullptr)); return true;
  case DataNetworkIdArray: visit(static_cast<NetworkIdArray *>(nullptr)); return true;
  case DataInt64Array: visit(static_cast<Int64Array *>(nullptr)); return true;
  case DataBlock36: visit(static_cast<Block36 *>(nullptr)); return true;
  case DataRecord16Array: visit(static_cast<Record16Array *>(nullptr)); return true;
  case DataLocalizedString: visit(static_cast<LocalizedString *>(nullptr)); return true;
  case DataLocalizedStringArray: visit(static_cast<LocalizedStringArray *>(nullptr)); return true;
  default: return false;
  }
}

} // namespace

bool ConstructDataValue(int32_t type, void *memory)
{
  return VisitDataValueType(type, [memory](auto *typed) { new (memory) std::remove_pointer_t<decltype(typed)>(); });
}

void DestroyDataValue(int32_t type, void *memory)
{
  VisitDataValueType(type, [memory](auto *typed) {
    using T = std::remove_pointer_t<decltype(typed)>;
    static_cast<T *>(memory)->~T();
  });
}

void CopyDataValue(int32_t type, void *target, const void *source)
{
  VisitDataValueType(type, [target, source](auto *typed) {
    using T = std::remove_pointer_t<decltype(typed)>;
    *static_cast<T *>(target) = *static_cast<const T *>(source);
  });
}

size_t DataValueSize(int32_t type)
{
  size_t size = 0;
  VisitDataValueType(type, [&size](auto *typed) { size = sizeof(*typed); });
  return size;
}

void NetworkDataValue::Alloc()
{
  size_t size = DataValueSize(_type);
  if (size == 0)
  {
    LogLine("%s", "Unsupported type");
    return;
  }
  void *memory = MemAllocChecked(size);
  ConstructDataValue(_type, memory);
  _storage = memory;
}

void NetworkDataValue::Free()
{
  if (!_storage)
    return;
  // A holder only gets storage for a known type; the type is not changed while it has some.
  DestroyDataValue(_type, _storage);
  GMemFunctions->Delete(_storage);
  _storage = nullptr;
}

void NetworkDataValue::Copy(const NetworkDataValue &source)
{
  Free();
  _type = source._type;
  _compression = source._compression;
  if (DataValueSize(_type) == 0)
  {
    LogLine("%s", "Unsupported type");
    return;
  }
  Alloc();
  if (source._storage)
    CopyDataValue(_type, _storage, source._storage);
}

int32_t *NetworkDataValue::GetObjectRef()
{
  if (!IsObjectDataType(_type) || !_storage)
    return static_cast<int32_t *>(Unexpected());
  return static_cast<int32_t *>(_storage);
}

void *NetworkDataValue::Unexpected()
{
  LogLine("%s", "Unexpected type");
  return nullptr;
}
