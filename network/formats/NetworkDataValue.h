// The typed values of message formats: the data types and compression methods an item can
// have, the small value records that travel in messages, and the value holder that keeps an
// item's type, compression and default.
#pragma once

#include "core/AutoArray.h"
#include "core/Matrix3P.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "core/Vector3P.h"

#include <cstdint>

// What an item's value is; the number travels in format messages.
enum NetworkDataType : int32_t
{
  DataNone = -1, // an empty holder
  DataBool = 0,
  DataInteger = 1,
  DataInt64 = 2,
  DataFloat = 3,
  DataString = 4,
  DataRawBytes = 5,
  DataTime = 6,
  DataVector = 7,
  DataMatrix = 8,
  DataBoolArray = 9,
  DataIntegerArray = 10,
  DataFloatArray = 11,
  DataStringArray = 12,
  DataWeightedStringArray = 13,
  DataObject = 14,
  DataObjectArray = 15,
  DataOptionalObject = 16,
  DataNetworkId = 17,
  DataNetworkIdArray = 18,
  DataGenericValue = 19,
  DataInt64Array = 20,
  DataBlock36 = 21,
  DataRecord16Array = 22,
  DataLocalizedString = 23,
  DataLocalizedStringArray = 24,
  NDataTypes = 25
};

// How a value is written; interpreted by the data type (number 11 is not used).
enum NetworkCompression : int32_t
{
  CompNone = 0,
  CompUnsigned = 1,
  CompSigned = 2,
  CompSecondTable = 3,
  CompUnitByte = 4,
  CompDoubleUnitByte = 5,
  CompSignedUnitByte = 6,
  CompAngleByte = 7,
  CompUnitVarint = 8,
  CompAngleVarint = 9,
  CompPosition = 10,
  CompOrientation = 12
};

// The network identity of a replicated object; creator 0 means no object.
struct NetworkId
{
  int32_t creator = 0;
  int32_t id = 0;
  friend bool operator==(const NetworkId &a, const NetworkId &b) { return a.creator == b.creator && a.id == b.id; }
};

// A text that may be a string-table key (kind 1).
struct LocalizedString
{
  using RelocatableTag = void; // one string handle and a number
  RefString text;
  int32_t kind = 0;
  friend bool operator==(const LocalizedString &a, const LocalizedString &b) { return a.kind == b.kind && a.text == b.text; }
};

// One pair of a weighted string array.
struct WeightedString
{
  using RelocatableTag = void;
  RefString text;
  float weight = 0;
  friend bool operator==(const WeightedString &a, const WeightedString &b) { return a.weight == b.weight && a.text == b.text; }
};

// Opaque fixed-size blocks.
struct Block36
{
  uint8_t bytes[36] = {};
  friend bool operator==(const Block36 &a, const Block36 &b);
};
struct Record16
{
  uint8_t bytes[16] = {};
  friend bool operator==(const Record16 &a, const Record16 &b);
};

class NetworkMessage;

// The members of message data objects, by data type (14 and 16 share one, and 1 and 6).
using NetworkMessageRef = Ref<NetworkMessage>;
using RawBytes = AutoArray<uint8_t>;
using BoolArray = AutoArray<bool>;
using IntArray = AutoArray<int32_t>;
using Int64Array = AutoArray<int64_t>;
using FloatArray = AutoArray<float>;
using StringArray = AutoArray<RefString>;
using WeightedStringArray = AutoArray<WeightedString>;
using NetworkMessageArray = AutoArray<NetworkMessageRef>;
using NetworkIdArray = AutoArray<NetworkId>;
using Record16Array = AutoArray<Record16>;
using LocalizedStringArray = AutoArray<LocalizedString>;

// A data type, compression and owned storage for a value of that type (for 14 to 16 the
// embedded message type). Data type 19 has no storage.
class NetworkDataValue
{
public:
  using RelocatableTag = void; // numbers and one owned pointer

  NetworkDataValue() = default;
  NetworkDataValue(int32_t type, int32_t compression) : _type(type), _compression(compression) {}
  NetworkDataValue(const NetworkDataValue &) = delete;
  NetworkDataValue &operator=(const NetworkDataValue &) = delete;
  ~NetworkDataValue() { Free(); }

  int32_t GetType() const { return _type; }
  int32_t GetCompression() const { return _compression; }
  // Sets type and compression of a holder without storage.
  void SetType(int32_t type, int32_t compression)
  {
    _type = type;
    _compression = compression;
  }
  // Whether the holder has storage.
  bool HasStorage() const { return _storage != nullptr; }
  // The storage, untyped (the encoder walks it by data type); null without storage.
  void *GetStorage() { return _storage; }
  const void *GetStorage() const { return _storage; }

  // Allocates zeroed or empty storage for the data type; "Unsupported type" for 19 and
  // numbers outside 0 to 24 (no storage then). Callers call it on holders without storage.
  void Alloc();
  // Releases the storage; the holder keeps its type and compression.
  void Free();
  // Takes source's type and compression and a copy of its value (strings shared).
  void Copy(const NetworkDataValue &source);

  // Typed accessors: the storage when the data type matches, else "Unexpected type" and null.
  bool *GetBool() { return Typed<bool>(DataBool); }
  int32_t *GetInt() { return Typed<int32_t>(DataInteger); }
  int64_t *GetInt64() { return Typed<int64_t>(DataInt64); }
  float *GetFloat() { return Typed<float>(DataFloat); }
  RefString *GetString() { return Typed<RefString>(DataString); }
  RawBytes *GetRawBytes() { return Typed<RawBytes>(DataRawBytes); }
  int32_t *GetTime() { return Typed<int32_t>(DataTime); }
  Vector3P *GetVector() { return Typed<Vector3P>(DataVector); }
  Matrix3P *GetMatrix() { return Typed<Matrix3P>(DataMatrix); }
  BoolArray *GetBoolArray() { return Typed<BoolArray>(DataBoolArray); }
  IntArray *GetIntArray() { return Typed<IntArray>(DataIntegerArray); }
  FloatArray *GetFloatArray() { return Typed<FloatArray>(DataFloatArray); }
  StringArray *GetStringArray() { return Typed<StringArray>(DataStringArray); }
  WeightedStringArray *GetWeightedStringArray() { return Typed<WeightedStringArray>(DataWeightedStringArray); }
  int32_t *GetObjectRef();
  NetworkId *GetNetworkIdRef() { return Typed<NetworkId>(DataNetworkId); }
  NetworkIdArray *GetNetworkIdArray() { return Typed<NetworkIdArray>(DataNetworkIdArray); }
  Int64Array *GetInt64Array() { return Typed<Int64Array>(DataInt64Array); }
  Block36 *GetBlock36() { return Typed<Block36>(DataBlock36); }
  Record16Array *GetRecord16Array() { return Typed<Record16Array>(DataRecord16Array); }
  LocalizedString *GetLocalizedString() { return Typed<LocalizedString>(DataLocalizedString); }
  LocalizedStringArray *GetLocalizedStringArray() { return Typed<LocalizedStringArray>(DataLocalizedStringArray); }
  const bool *GetBool() const { return const_cast<NetworkDataValue *>(this)->GetBool(); }
  const int32_t *GetInt() const { return const_cast<NetworkDataValue *>(this)->GetInt(); }
  const float *GetFloat() const { return const_cast<NetworkDataValue *>(this)->GetFloat(); }
  const RefString *GetString() const { return const_cast<NetworkDataValue *>(this)->GetString(); }
  const int32_t *GetObjectRef() const { return const_cast<NetworkDataValue *>(this)->GetObjectRef(); }

private:
  template <class T> T *Typed(int32_t type)
  {
    if (_type != type || !_storage)
      return static_cast<T *>(Unexpected());
    return static_cast<T *>(_storage);
  }
  static void *Unexpected();

  int32_t _type = DataNone;      // a NetworkDataType number, -1 for none
  int32_t _compression = CompNone; // a NetworkCompression number
  void *_storage = nullptr;      // owned storage of the data type
};

// Whether data type is a number this system knows (0 to 24).
inline bool IsKnownDataType(int32_t type) { return type >= 0 && type < NDataTypes; }
// Whether data type is one of the embedded-object types 14 to 16.
inline bool IsObjectDataType(int32_t type) { return type >= DataObject && type <= DataOptionalObject; }

// Storage for a value of data type at memory (placement construction) and its release;
// false for 19 and unknown numbers. Used by the holder and by decoding into temporaries.
bool ConstructDataValue(int32_t type, void *memory);
void DestroyDataValue(int32_t type, void *memory);
// Copies a value of data type (strings shared, arrays element by element).
void CopyDataValue(int32_t type, void *target, const void *source);
// The bytes a value of data type occupies (0 for 19 and unknown numbers).
size_t DataValueSize(int32_t type);
