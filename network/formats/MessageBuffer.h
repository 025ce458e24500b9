// The bytes of one encoded message with a read or write position, and the wire form of
// every item value: variable-length integers, the float, vector, position and orientation
// forms, strings by the predefined tables. Size rules predict what each writer emits.
#pragma once

#include "core/AutoArray.h"
#include "core/Matrix3P.h"
#include "core/RefString.h"
#include "core/Vector3P.h"
#include "network/formats/NetworkDataValue.h"

#include <cstdint>

// The vector that means "no position": every coordinate the most negative finite float.
extern const Vector3P InvalidPosition;

class MessageBuffer
{
public:
  // An empty buffer for writing.
  MessageBuffer() = default;
  // A buffer that reads size bytes at data, which it does not own.
  MessageBuffer(const uint8_t *data, int32_t size) : _read(data), _readSize(size > 0 ? size : 0) {}
  MessageBuffer(const MessageBuffer &) = delete;
  MessageBuffer &operator=(const MessageBuffer &) = delete;

  // Empties a writing buffer (keeping its storage) and makes room for bytes.
  void ResetForWriting(int32_t reserve);
  // Makes a buffer read size bytes at data (not owned), from position 0.
  void ResetForReading(const uint8_t *data, int32_t size);

  // The bytes (written or read) and their count.
  const uint8_t *Data() const { return _read ? _read : _data.Data(); }
  int32_t Size() const { return _read ? _readSize : _written; }
  // The read position.
  int32_t GetPos() const { return _pos; }
  // Bytes between the read position and the end.
  int32_t Remaining() const { return Size() - _pos; }

  // Raw forms.
  void PutRaw(const void *bytes, int32_t count);
  bool GetRaw(void *bytes, int32_t count);
  void PutU8(uint8_t value) { PutRaw(&value, 1); }
  bool GetU8(uint8_t &value) { return GetRaw(&value, 1); }
  void PutU32(uint32_t value);
  bool GetU32(uint32_t &value);
  // Variable-length integers: 7 bits per byte, low group first, at most five bytes.
  void PutVarUInt(uint32_t value);
  bool GetVarUInt(uint32_t &value);
  void PutVarInt(int32_t value);
  bool GetVarInt(int32_t &value);

  // Values with a compression; an unaccepted compression gives "Unsupported compression
  // method %d" and writes or reads nothing. A failed read leaves the destination unchanged.
  void PutBool(bool value, int32_t compression);
  bool GetBool(bool &value, int32_t compression);
  void PutByte(uint8_t value, int32_t compression);
  bool GetByte(uint8_t &value, int32_t compression);
  void PutInt(int32_t value, int32_t compression);
  bool GetInt(int32_t &value, int32_t compression);
  void PutInt64(int64_t value, int32_t compression);
  bool GetInt64(int64_t &value, int32_t compression);
  void PutRecord16(const Record16 &value, int32_t compression);
  bool GetRecord16(Record16 &value, int32_t compression);
  void PutBlock36(const Block36 &value, int32_t compression);
  bool GetBlock36(Block36 &value, int32_t compression);
  void PutTime(int32_t value, int32_t compression);
  bool GetTime(int32_t &value, int32_t compression);
  void PutNetworkId(const NetworkId &value, int32_t compression);
  bool GetNetworkId(NetworkId &value, int32_t compression);
  void PutString(const RefString &value, int32_t compression);
  bool GetString(RefString &value, int32_t compression);
  bool GetPlainString(RefString &value);
  void PutLocalizedString(const LocalizedString &value, int32_t compression);
  bool GetLocalizedString(LocalizedString &value, int32_t compression);
  void PutFloat(float value, int32_t compression);
  bool GetFloat(float &value, int32_t compression);
  void PutVector(const Vector3P &value, int32_t compression);
  bool GetVector(Vector3P &value, int32_t compression);
  void PutMatrix(const Matrix3P &value, int32_t compression);
  bool GetMatrix(Matrix3P &value, int32_t compression);

private:
  AutoArray<uint8_t> _data;       // room for written bytes (its count is the room)
  int32_t _written = 0;           // bytes written
  const uint8_t *_read = nullptr; // bytes read without owning them
  int32_t _readSize = 0;
  int32_t _pos = 0; // read position
};

// The 10-byte orientation form of a matrix, and back.
void CompressOrientation(uint8_t bytes[10], const Matrix3P &matrix);
void DecompressOrientation(Matrix3P &matrix, const uint8_t bytes[10]);

// Size rules: the bytes the writers emit for a value and compression (0 for an unaccepted
// compression, with the writer's line).
int32_t SizeOfVarUInt(uint32_t value);
int32_t SizeOfVarInt(int32_t value);
int32_t SizeOfBool(int32_t compression);
int32_t SizeOfByte(int32_t compression);
int32_t SizeOfInt(int32_t value, int32_t compression);
int32_t SizeOfInt64(int32_t compression);
int32_t SizeOfRecord16(int32_t compression);
int32_t SizeOfBlock36(int32_t compression);
int32_t SizeOfTime(int32_t compression);
int32_t SizeOfNetworkId(const NetworkId &value, int32_t compression);
int32_t SizeOfString(const RefString &value, int32_t compression);
int32_t SizeOfLocalizedString(const LocalizedString &value, int32_t compression);
int32_t SizeOfFloat(float value, int32_t compression);
int32_t SizeOfVector(int32_t compression);
int32_t SizeOfMatrix(int32_t compression);
