#include "network/formats/MessageBuffer.h"

#include "core/AppFrameFunctions.h"
#include "network/formats/PredefinedStrings.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>

const Vector3P InvalidPosition(-FLT_MAX, -FLT_MAX, -FLT_MAX);

namespace
{

// Offset, factor and step of a float form: q = factor·(x − offset)·254, x = offset + q·step.
struct MessageBufferFloatForm
{
  float offset, factor, step;
};

const float MessageBufferD1 = std::bit_cast<float>(0x3B810204u);     // 1/254
const float MessageBufferD2 = std::bit_cast<float>(0x3C010204u);     // 2/254
const float MessageBufferDA = std::bit_cast<float>(0x3CCAA525u);     // 2π/254
const float MessageBufferMinusPi = std::bit_cast<float>(0xC0490FDBu); // −π
const float MessageBufferInv2Pi = std::bit_cast<float>(0x3E22F983u); // 1/(2π)
const float MessageBufferInv6400 = std::bit_cast<float>(0x3923D70Au);
const float MessageBufferInv500 = std::bit_cast<float>(0x3B03126Fu);

bool BufferGetFloatForm(int32_t compression, MessageBufferFloatForm &form)
{
  switch (compression)
  {
  case CompUnitByte:
  case CompUnitVarint: form = {0.0f, 1.0f, MessageBufferD1}; return true;
  case CompDoubleUnitByte: form = {0.0f, 0.5f, MessageBufferD2}; return true;
  case CompSignedUnitByte: form = {-1.0f, 0.5f, MessageBufferD2}; return true;
  case CompAngleByte:
  case CompAngleVarint: form = {MessageBufferMinusPi, MessageBufferInv2Pi, MessageBufferDA}; return true;
  default: return false;
  }
}

// The scaled value of a float form, in 32-bit float steps; NaN counts as 0.
float BufferScaleFloat(float x, const MessageBufferFloatForm &form)
{
  if (std::isnan(x))
    x = 0.0f;
  float t = x - form.offset;
  t = form.factor * t;
  return t * 254.0f;
}

// Rounds to the nearest integer, ties to even, saturating at lo and hi (NaN gives 0).
int32_t BufferRoundClamp(float value, int32_t lo, int32_t hi)
{
  if (std::isnan(value))
    return lo <= 0 && hi >= 0 ? 0 : lo;
  if (value <= float(lo))
    return lo;
  if (value >= float(hi))
    return hi;
  return int32_t(std::nearbyint(value));
}

// The byte of a float form.
uint8_t BufferFloatToByte(float x, const MessageBufferFloatForm &form)
{
  return uint8_t(BufferRoundClamp(BufferScaleFloat(x, form), 0, 254));
}

// The varint value of a float form, clamped to the int32 range.
int32_t BufferFloatToVarint(float x, const MessageBufferFloatForm &form)
{
  float s = BufferScaleFloat(x, form) - 127.0f;
  if (std::isnan(s))
    return 0;
  if (s >= 2147483648.0f)
    return INT32_MAX;
  if (s <= -2147483648.0f)
    return INT32_MIN;
  return int32_t(std::nearbyint(s));
}

// A coordinate of a packed form: NaN counts as the form's zero.
float BufferNoNaN(float x) { return std::isnan(x) ? 0.0f : x; }

uint32_t BufferPackUnitVector(const Vector3P &v)
{
  int32_t x = BufferRoundClamp(-1023.0f * BufferNoNaN(v.x), -1023, 1023);
  int32_t y = BufferRoundClamp(-1023.0f * BufferNoNaN(v.y), -1023, 1023);
  int32_t z = BufferRoundClamp(-511.0f * BufferNoNaN(v.z), -511, 511);
  return (uint32_t(x) & 0x7FFu) | ((uint32_t(y) & 0x7FFu) << 11) | ((uint32_t(z) & 0x3FFu) << 22);
}

// Sign-extends the bits-wide field at shift.
int32_t BufferField(uint32_t word, int shift, int bits)
{
  uint32_t value = (word >> shift) & ((1u << bits) - 1u);
  uint32_t sign = 1u << (bits - 1);
  return int32_t(value ^ sign) - int32_t(sign);
}

Vector3P BufferUnpackUnitVector(uint32_t word)
{
  return Vector3P(float(BufferField(word, 0, 11)) * (-1.0f / 1023.0f), float(BufferField(word, 11, 11)) * (-1.0f / 1023.0f),
                  float(BufferField(word, 22, 10)) * (-1.0f / 511.0f));
}

uint32_t BufferPackPosition(const Vector3P &v)
{
  if (v.x == InvalidPosition.x)
    return 0xFFFFFFFFu;
  float r = BufferNoNaN((v.x - 6400.0f) * MessageBufferInv6400);
  float u = BufferNoNaN((v.y - 500.0f) * MessageBufferInv500);
  float w = BufferNoNaN((v.z - 6400.0f) * MessageBufferInv6400);
  float t = std::fmax(std::fabs(r), std::fmax(std::fabs(u), std::fabs(w)));
  uint32_t level;
  float m;
  if (t <= 1.0f)
    level = 0, m = 1.0f;
  else if (t <= 2.0f)
    level = 1, m = 0.5f;
  else if (t <= 8.0f)
    level = 2, m = 0.125f;
  else
    level = 3, m = 0.015625f;
  int32_t x = BufferRoundClamp(-1023.0f * r * m, -1023, 1023);
  int32_t y = BufferRoundClamp(-127.0f * u * m, -127, 127);
  int32_t z = BufferRoundClamp(-1023.0f * w * m, -1023, 1023);
  return (uint32_t(x) & 0x7FFu) | ((uint32_t(y) & 0xFFu) << 11) | ((uint32_t(z) & 0x7FFu) << 19) | (level << 30);
}

Vector3P BufferUnpackPosition(uint32_t word)
{
  if (word == 0xFFFFFFFFu)
    return InvalidPosition;
  static const float scales[4] = {1.0f, 2.0f, 8.0f, 64.0f};
  float s = scales[word >> 30];
  return Vector3P(float(BufferField(word, 0, 11)) * (-1.0f / 1023.0f) * s * 6400.0f + 6400.0f,
                  float(BufferField(word, 11, 8)) * (-1.0f / 127.0f) * s * 500.0f + 500.0f,
                  float(BufferField(word, 19, 11)) * (-1.0f / 1023.0f) * s * 6400.0f + 6400.0f);
}

void BufferUnsupported(int32_t compression) { LogLine("Unsupported compression method %d", int(compression)); }
void BufferUnsupportedReport(int32_t compression) { ReportLine("Unsupported compression method %d", int(compression)); }

// The table of a string compression, or null.
const DynEnum *BufferStringTable(int32_t compression)
{
  if (compression == CompSigned)
    return &PredefinedStrings();
  if (compression == CompSecondTable)
    return &PredefinedMoves();
  return nullptr;
}

// The number of strings of a closed table.
int32_t BufferTableSize(const DynEnum &table) { return table.IsClosed() ? table.GetRowCount() - 1 : table.GetRowCount(); }

void BufferPutLE32(uint8_t *bytes, uint32_t value)
{
  bytes[0] = uint8_t(value);
  bytes[1] = uint8_t(value >> 8);
  bytes[2] = uint8_t(value >> 16);
  bytes[3] = uint8_t(value >> 24);
}

uint32_t BufferGetLE32(const uint8_t *bytes)
{
  return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}

} // namespace

void MessageBuffer::ResetForWriting(int32_t reserve)
{
  _read = nullptr;
  _readSize = 0;
  _pos = 0;
  _written = 0;
  if (_data.Size() < reserve)
    _data.Resize(reserve);
}

void MessageBuffer::ResetForReading(const uint8_t *data, int32_t size)
{
  _read = data;
  _readSize = data && size > 0 ? size : 0;
  _pos = 0;
}

void MessageBuffer::PutRaw(const void *bytes, int32_t count)
{
  if (count <= 0)
    return;
  int32_t need = _written + count;
  if (need > _data.Size())
  {
    int32_t doubled = _data.Size() * 2;
    _data.Resize(doubled > need ? doubled : need);
  }
  uint8_t *to = _data.Data() + _written;
  const auto *from = static_cast<const uint8_t *>(bytes);
  // Most values are a few bytes: copied one by one, without a call.
  if (count <= 8)
    for (int32_t i = 0; i < count; i++)
      to[i] = from[i];
  else
    std::memcpy(to, from, size_t(count));
  _written = need;
}

bool MessageBuffer::GetRaw(void *bytes, int32_t count)
{
  if (count < 0 || count > Remaining())
    return false;
  if (count > 0)
    std::memcpy(bytes, Data() + _pos, size_t(count));
  _pos += count;
  return true;
}

void MessageBuffer::PutU32(uint32_t value)
{
  uint8_t bytes[4];
  BufferPutLE32(bytes, value);
  PutRaw(bytes, 4);
}

bool MessageBuffer::GetU32(uint32_t &value)
{
  uint8_t bytes[4];
  if (!GetRaw(bytes, 4))
    return false;
  value = BufferGetLE32(bytes);
  return true;
}

void MessageBuffer::PutVarUInt(uint32_t value)
{
  uint8_t bytes[5];
  int32_t n = 0;
  while (value >= 0x80u)
  {
    bytes[n++] = uint8_t(value | 0x80u);
    value >>= 7;
  }
  bytes[n++] = uint8_t(value);
  PutRaw(bytes, n);
}

bool MessageBuffer::GetVarUInt(uint32_t &value)
{
  // Bytes are consumed one by one; a varint longer than five bytes is malformed.
  uint32_t result = 0;
  for (int32_t n = 0; n < 5; n++)
  {
    if (_pos >= Size())
      return false;
    uint8_t byte = Data()[_pos++];
    result |= uint32_t(byte & 0x7Fu) << (7 * n);
    if ((byte & 0x80u) == 0)
    {
      value = result;
      return true;
    }
  }
  return false;
}

void MessageBuffer::PutVarInt(int32_t value)
{
  uint32_t v = uint32_t(value);
  PutVarUInt(value >= 0 ? 2u * v : 1u - 2u * v);
}

bool MessageBuffer::GetVarInt(int32_t &value)
{
  uint32_t u;
  if (!GetVarUInt(u))
    return false;
  // -2147483648 maps to 1 (1 − 2v wraps); every other odd u is a negative −(u >> 1).
  if (u == 1u)
    value = INT32_MIN;
  else if (u & 1u)
    value = -int32_t(u >> 1);
  else
    value = int32_t(u >> 1);
  return true;
}

void MessageBuffer::PutBool(bool value, int32_t compression)
{
  if (compression != CompNone && compression != CompSigned)
    return BufferUnsupported(compression);
  PutU8(value ? 1 : 0);
}

bool MessageBuffer::GetBool(bool &value, int32_t compression)
{
  if (compression != CompNone && compression != CompSigned)
    return BufferUnsupported(compression), false;
  uint8_t byte;
  if (!GetU8(byte))
    return false;
  if (byte > 1)
  {
    ReportLine("Received %d, expected bool", int(byte));
    value = true;
    return false;
  }
  value = byte != 0;
  return true;
}

void MessageBuffer::PutByte(uint8_t value, int32_t compression)
{
  if (compression != CompNone && compression != CompSigned)
    return BufferUnsupported(compression);
  PutU8(value);
}

bool MessageBuffer::GetByte(uint8_t &value, int32_t compression)
{
  if (compression != CompNone && compression != CompSigned)
    return BufferUnsupported(compression), false;
  return GetU8(value);
}

void MessageBuffer::PutInt(int32_t value, int32_t compression)
{
  switch (compression)
  {
  case CompNone: PutU32(uint32_t(value)); return;
  case CompUnsigned: PutVarUInt(uint32_t(value)); return;
  case CompSigned: PutVarInt(value); return;
  default: BufferUnsupported(compression);
  }
}

bool MessageBuffer::GetInt(int32_t &value, int32_t compression)
{
  switch (compression)
  {
  case CompNone:
  {
    uint32_t v;
    if (!GetU32(v))
      return false;
    value = int32_t(v);
    return true;
  }
  case CompUnsigned:
  {
    uint32_t v;
    if (!GetVarUInt(v))
      return false;
    value = int32_t(v);
    return true;
  }
  case CompSigned: return GetVarInt(value);
  default: BufferUnsupported(compression); return false;
  }
}

void MessageBuffer::PutInt64(int64_t value, int32_t compression)
{
  if (compression != CompNone)
    return BufferUnsupported(compression);
  PutU32(uint32_t(uint64_t(value)));
  PutU32(uint32_t(uint64_t(value) >> 32));
}

bool MessageBuffer::GetInt64(int64_t &value, int32_t compression)
{
  if (compression != CompNone)
    return BufferUnsupported(compression), false;
  uint8_t bytes[8];
  if (!GetRaw(bytes, 8))
    return false;
  value = int64_t(uint64_t(BufferGetLE32(bytes)) | (uint64_t(BufferGetLE32(bytes + 4)) << 32));
  return true;
}

void MessageBuffer::PutRecord16(const Record16 &value, int32_t compression)
{
  if (compression != CompNone)
    return BufferUnsupported(compression);
  PutRaw(value.bytes, 16);
}

bool MessageBuffer::GetRecord16(Record16 &value, int32_t compression)
{
  if (compression != CompNone)
    return BufferUnsupported(compression), false;
  return GetRaw(value.bytes, 16);
}

void MessageBuffer::PutBlock36(const Block36 &value, int32_t compression)
{
  if (compression != CompNone)
    return BufferUnsupported(compression);
  PutRaw(value.bytes, 36);
}

bool MessageBuffer::GetBlock36(Block36 &value, int32_t compression)
{
  if (compression != CompNone)
    return BufferUnsupported(compression), false;
  return GetRaw(value.bytes, 36);
}

void MessageBuffer::PutTime(int32_t value, int32_t compression)
{
  if (compression != CompNone && compression != CompSigned)
    return BufferUnsupported(compression);
  PutU32(uint32_t(value));
}

bool MessageBuffer::GetTime(int32_t &value, int32_t compression)
{
  if (compression != CompNone && compression != CompSigned)
    return BufferUnsupported(compression), false;
  uint32_t v;
  if (!GetU32(v))
    return false;
  value = int32_t(v);
  return true;
}

void MessageBuffer::PutNetworkId(const NetworkId &value, int32_t compression)
{
  if (compression != CompNone && compression != CompSigned)
    return BufferUnsupported(compression);
  PutVarUInt(uint32_t(value.creator));
  PutVarUInt(uint32_t(value.id));
}

bool MessageBuffer::GetNetworkId(NetworkId &value, int32_t compression)
{
  if (compression != CompNone && compression != CompSigned)
    return BufferUnsupported(compression), false;
  uint32_t creator, id;
  if (!GetVarUInt(creator) || !GetVarUInt(id))
    return false;
  value.creator = int32_t(creator);
  value.id = int32_t(id);
  return true;
}

void MessageBuffer::PutString(const RefString &value, int32_t compression)
{
  if (compression != CompNone && compression != CompSigned && compression != CompSecondTable)
    return BufferUnsupported(compression);
  if (const DynEnum *table = BufferStringTable(compression))
  {
    int32_t index = value.IsEmpty() ? -1 : table->GetValue(value.Text());
    PutVarUInt(uint32_t(index + 1));
    if (index >= 0)
      return;
  }
  PutRaw(value.Text(), value.GetLength() + 1);
}

bool MessageBuffer::GetPlainString(RefString &value)
{
  if (Remaining() <= 0)
    return false;
  const uint8_t *start = Data() + _pos;
  const void *end = std::memchr(start, 0, size_t(Remaining()));
  if (!end)
    return false;
  int32_t length = int32_t(static_cast<const uint8_t *>(end) - start);
  value = RefString::FromChars(reinterpret_cast<const char *>(start), length);
  _pos += length + 1;
  return true;
}

bool MessageBuffer::GetString(RefString &value, int32_t compression)
{
  const DynEnum *table = BufferStringTable(compression);
  if (!table)
  {
    if (compression != CompNone)
      return BufferUnsupported(compression), false;
    return GetPlainString(value);
  }
  uint32_t b;
  if (!GetVarUInt(b))
    return false;
  if (int32_t(b) <= 0)
    return GetPlainString(value);
  int32_t index = int32_t(b) - 1;
  int32_t size = BufferTableSize(*table);
  if (index >= size)
  {
    ReportLine("String id out of range %d / %d", int(index), int(size - 1));
    value = RefString();
    return false;
  }
  value = table->GetName(index);
  return true;
}

void MessageBuffer::PutLocalizedString(const LocalizedString &value, int32_t compression)
{
  if (compression != CompNone && compression != CompSigned && compression != CompSecondTable)
    return BufferUnsupported(compression);
  PutVarUInt(uint32_t(value.kind));
  PutString(value.text, compression);
}

bool MessageBuffer::GetLocalizedString(LocalizedString &value, int32_t compression)
{
  if (compression != CompNone && compression != CompSigned && compression != CompSecondTable)
    return BufferUnsupported(compression), false;
  int32_t start = _pos;
  uint32_t kind;
  RefString text;
  if (!GetVarUInt(kind) || !GetString(text, compression))
  {
    // A text that cannot be read leaves the position where the value began.
    if (_pos < Size())
      _pos = start;
    return false;
  }
  value.kind = int32_t(kind);
  value.text = text;
  return true;
}

void MessageBuffer::PutFloat(float value, int32_t compression)
{
  MessageBufferFloatForm form;
  if (compression == CompNone || compression == CompSigned)
    return PutU32(std::bit_cast<uint32_t>(value));
  if (!BufferGetFloatForm(compression, form))
    return BufferUnsupported(compression);
  if (compression == CompUnitVarint || compression == CompAngleVarint)
    return PutVarInt(BufferFloatToVarint(value, form));
  PutU8(BufferFloatToByte(value, form));
}

bool MessageBuffer::GetFloat(float &value, int32_t compression)
{
  MessageBufferFloatForm form;
  if (compression == CompNone || compression == CompSigned)
  {
    uint32_t bits;
    if (!GetU32(bits))
      return false;
    value = std::bit_cast<float>(bits);
    return true;
  }
  if (!BufferGetFloatForm(compression, form))
    return BufferUnsupported(compression), false;
  if (compression == CompUnitVarint || compression == CompAngleVarint)
  {
    int32_t s;
    if (!GetVarInt(s))
      return false;
    value = float(int64_t(s) + 127) * form.step + form.offset;
    return true;
  }
  uint8_t byte;
  if (!GetU8(byte))
    return false;
  value = form.offset + float(byte) * form.step;
  return true;
}

void MessageBuffer::PutVector(const Vector3P &value, int32_t compression)
{
  switch (compression)
  {
  case CompNone:
  case CompSigned:
    PutFloat(value.x, CompNone);
    PutFloat(value.y, CompNone);
    PutFloat(value.z, CompNone);
    return;
  case CompUnitByte: PutU32(BufferPackUnitVector(value)); return;
  case CompPosition: PutU32(BufferPackPosition(value)); return;
  default: BufferUnsupported(compression);
  }
}

bool MessageBuffer::GetVector(Vector3P &value, int32_t compression)
{
  uint32_t word;
  switch (compression)
  {
  case CompNone:
  case CompSigned:
  {
    uint8_t bytes[12];
    if (!GetRaw(bytes, 12))
      return false;
    value = Vector3P(std::bit_cast<float>(BufferGetLE32(bytes)), std::bit_cast<float>(BufferGetLE32(bytes + 4)),
                     std::bit_cast<float>(BufferGetLE32(bytes + 8)));
    return true;
  }
  case CompUnitByte:
    if (!GetU32(word))
      return false;
    value = BufferUnpackUnitVector(word);
    return true;
  case CompPosition:
    if (!GetU32(word))
      return false;
    value = BufferUnpackPosition(word);
    return true;
  default: BufferUnsupported(compression); return false;
  }
}

void MessageBuffer::PutMatrix(const Matrix3P &value, int32_t compression)
{
  switch (compression)
  {
  case CompNone:
  case CompSigned:
    for (int32_t c = 0; c < 3; c++)
      PutVector(value.Axis(c), CompNone);
    return;
  case CompOrientation:
  {
    uint8_t bytes[10];
    CompressOrientation(bytes, value);
    PutRaw(bytes, 10);
    return;
  }
  default: BufferUnsupported(compression);
  }
}

bool MessageBuffer::GetMatrix(Matrix3P &value, int32_t compression)
{
  switch (compression)
  {
  case CompNone:
  case CompSigned:
  {
    uint8_t bytes[36];
    if (!GetRaw(bytes, 36))
      return false;
    for (int32_t i = 0; i < 9; i++)
      value.Set(i % 3, i / 3, std::bit_cast<float>(BufferGetLE32(bytes + 4 * i)));
    return true;
  }
  case CompOrientation:
  {
    uint8_t bytes[10];
    if (!GetRaw(bytes, 10))
      return false;
    DecompressOrientation(value, bytes);
    return true;
  }
  default: BufferUnsupported(compression); return false;
  }
}

void CompressOrientation(uint8_t bytes[10], const Matrix3P &matrix)
{
  std::memset(bytes, 0, 10);
  const Vector3P &up = matrix.Up();
  const Vector3P &direction = matrix.Direction();
  if (!(direction.SquareSize() >= 0.25f))
    return;
  int32_t values[4] = {BufferRoundClamp(up.x * 16384.0f, -16384, 16384), BufferRoundClamp(up.y * 16384.0f, -16384, 16384),
                       BufferRoundClamp(direction.x * 16384.0f, -16384, 16384),
                       BufferRoundClamp(direction.y * 16384.0f, -16384, 16384)};
  for (int32_t i = 0; i < 4; i++)
  {
    bytes[2 * i] = uint8_t(uint32_t(values[i]));
    bytes[2 * i + 1] = uint8_t(uint32_t(values[i]) >> 8);
  }
  bytes[8] = up.z >= 0 ? 1 : 0xFF;
  bytes[9] = direction.z >= 0 ? 1 : 0xFF;
}

namespace
{

// One axis of the orientation form: two 16-bit components and the sign of the third.
Vector3P BufferOrientationAxis(const uint8_t *pair, uint8_t signByte)
{
  float a = float(int16_t(uint16_t(pair[0] | (pair[1] << 8)))) / 16384.0f;
  float b = float(int16_t(uint16_t(pair[2] | (pair[3] << 8)))) / 16384.0f;
  float rest = 1.0f - a * a - b * b;
  float sign = float(int8_t(signByte));
  return Vector3P(a, b, sign * (rest > 0 ? std::sqrt(rest) : 0.0f));
}

} // namespace

void DecompressOrientation(Matrix3P &matrix, const uint8_t bytes[10])
{
  if (bytes[8] == 0)
  {
    matrix.SetIdentity();
    return;
  }
  Vector3P up = BufferOrientationAxis(bytes, bytes[8]);
  Vector3P direction = BufferOrientationAxis(bytes + 4, bytes[9]);
  matrix.SetDirectionAndUp(direction, up);
}

int32_t SizeOfVarUInt(uint32_t value)
{
  int32_t n = 1;
  while (value >= 0x80u)
  {
    value >>= 7;
    n++;
  }
  return n;
}

int32_t SizeOfVarInt(int32_t value)
{
  uint32_t v = uint32_t(value);
  return SizeOfVarUInt(value >= 0 ? 2u * v : 1u - 2u * v);
}

int32_t SizeOfBool(int32_t compression)
{
  if (compression == CompNone || compression == CompSigned)
    return 1;
  return BufferUnsupported(compression), 0;
}

int32_t SizeOfByte(int32_t compression) { return SizeOfBool(compression); }

int32_t SizeOfInt(int32_t value, int32_t compression)
{
  switch (compression)
  {
  case CompNone: return 4;
  case CompUnsigned: return SizeOfVarUInt(uint32_t(value));
  case CompSigned: return SizeOfVarInt(value);
  default: BufferUnsupportedReport(compression); return 0;
  }
}

int32_t SizeOfInt64(int32_t compression)
{
  if (compression == CompNone)
    return 8;
  return BufferUnsupported(compression), 0;
}

int32_t SizeOfRecord16(int32_t compression)
{
  if (compression == CompNone)
    return 16;
  return BufferUnsupported(compression), 0;
}

int32_t SizeOfBlock36(int32_t compression)
{
  if (compression == CompNone)
    return 36;
  return BufferUnsupported(compression), 0;
}

int32_t SizeOfTime(int32_t compression)
{
  if (compression == CompNone || compression == CompSigned)
    return 4;
  return BufferUnsupportedReport(compression), 0;
}

int32_t SizeOfNetworkId(const NetworkId &value, int32_t compression)
{
  if (compression == CompNone || compression == CompSigned)
    return SizeOfVarUInt(uint32_t(value.creator)) + SizeOfVarUInt(uint32_t(value.id));
  return BufferUnsupportedReport(compression), 0;
}

int32_t SizeOfString(const RefString &value, int32_t compression)
{
  if (compression != CompNone && compression != CompSigned && compression != CompSecondTable)
    return BufferUnsupportedReport(compression), 0;
  if (const DynEnum *table = BufferStringTable(compression))
  {
    int32_t index = value.IsEmpty() ? -1 : table->GetValue(value.Text());
    if (index >= 0)
      return SizeOfVarUInt(uint32_t(index + 1));
    return value.GetLength() + 2;
  }
  return value.GetLength() + 1;
}

int32_t SizeOfLocalizedString(const LocalizedString &value, int32_t compression)
{
  if (compression != CompNone && compression != CompSigned && compression != CompSecondTable)
    return BufferUnsupportedReport(compression), 0;
  return SizeOfVarUInt(uint32_t(value.kind)) + SizeOfString(value.text, compression);
}

int32_t SizeOfFloat(float value, int32_t compression)
{
  MessageBufferFloatForm form;
  if (compression == CompNone || compression == CompSigned)
    return 4;
  if (!BufferGetFloatForm(compression, form))
    return BufferUnsupported(compression), 0;
  if (compression == CompUnitVarint || compression == CompAngleVarint)
    return SizeOfVarInt(BufferFloatToVarint(value, form));
  return 1;
}

int32_t SizeOfVector(int32_t compression)
{
  switch (compression)
  {
  case CompNone:
  case CompSigned: return 12;
  case CompUnitByte:
  case CompPosition: return 4;
  default: BufferUnsupportedReport(compression); return 0;
  }
}

int32_t SizeOfMatrix(int32_t compression)
{
  switch (compression)
  {
  case CompNone:
  case CompSigned: return 36;
  case CompOrientation: return 10;
  default: BufferUnsupportedReport(compression); return 0;
  }
}
