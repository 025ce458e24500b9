// SerializeBinStream: values, strings, blocks and their compressed forms.
#include "files/SerializeBinStream.h"

#include "core/AppFrameFunctions.h"
#include "core/LzoDecompressStream.h"
#include "core/MemFunctions.h"
#include "files/LSError.h"
#include "files/Lzss.h"
#include "files/QIStream.h"
#include "files/QOStream.h"

#include <cstring>
#include <lzo/lzo1x.h>

namespace
{

// The LZO library's initialisation check, run once.
bool LzoReady()
{
  static const bool ready = lzo_init() == LZO_E_OK;
  return ready;
}

// Bytes of the LZO1X-999 compressor's work area.
constexpr size_t LzoWorkSize = 458752;
static_assert(LzoWorkSize >= LZO1X_999_MEM_COMPRESS);

// Characters of a string being loaded; the first 4096 need no heap.
using StringChars = AutoArray<char, MemAllocLocal<char, 4096>>;

// Reads characters up to a NUL, or also a 0xFF byte when stopAtFF, into chars (the end
// is not kept); false when the data ended first.
bool ReadChars(QIStream &in, StringChars &chars, bool stopAtFF)
{
  while (true)
  {
    int c = in.Get();
    if (c < 0)
      return false;
    if (c == 0 || (stopAtFF && c == 0xFF))
      return true;
    chars.Add(char(c));
  }
}

// A block from the memory object that is given back when the scope ends.
class ScratchBlock
{
  void *_data;

public:
  explicit ScratchBlock(size_t size) : _data(GMemFunctions->New(size ? size : 1)) {}
  ~ScratchBlock() { GMemFunctions->Delete(_data); }
  ScratchBlock(const ScratchBlock &) = delete;
  ScratchBlock &operator=(const ScratchBlock &) = delete;
  unsigned char *Data() const { return static_cast<unsigned char *>(_data); }
};

} // namespace

SerializeBinStream::SerializeBinStream(QIStream *in) : _in(in) {}

SerializeBinStream::SerializeBinStream(QOStream *out) : _out(out) {}

bool SerializeBinStream::CheckMagicRange(int32_t min, int32_t max)
{
  if (IsSaving())
  {
    SaveInt(max);
    _version = max;
    return true;
  }
  int32_t value = 0;
  if (!ReadInt(value))
    return false;
  _version = value;
  return min <= value && value <= max;
}

bool SerializeBinStream::ReadInt(int32_t &value)
{
  size_t available = 0;
  if (const uint8_t *in = _in ? _in->PeekBuffered(available) : nullptr; available >= 4)
  {
    // All four bytes in the current buffer: read in place.
    value = int32_t(uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24);
    _in->SkipBuffered(4);
    return true;
  }
  unsigned char bytes[4] = {};
  size_t n = _in ? _in->Read(bytes, 4) : 0;
  value = int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
  return n == 4;
}

void SerializeBinStream::Transfer(int32_t &value)
{
  if (IsSaving())
    SaveInt(value);
  else
    ReadInt(value);
}

void SerializeBinStream::Transfer(uint32_t &value)
{
  int32_t v = int32_t(value);
  Transfer(v);
  value = uint32_t(v);
}

void SerializeBinStream::Transfer(float &value)
{
  int32_t v;
  std::memcpy(&v, &value, 4);
  Transfer(v);
  std::memcpy(&value, &v, 4);
}

int32_t SerializeBinStream::LoadInt()
{
  int32_t value = 0;
  ReadInt(value);
  return value;
}

void SerializeBinStream::SaveInt(int32_t value)
{
  uint32_t v = uint32_t(value);
  unsigned char bytes[4] = {(unsigned char)v, (unsigned char)(v >> 8), (unsigned char)(v >> 16),
                            (unsigned char)(v >> 24)};
  WriteBytes(bytes, 4);
}

void SerializeBinStream::Transfer(RefString &text)
{
  if (IsSaving())
    SaveString(text);
  else
    text = LoadString();
}

RefString SerializeBinStream::LoadString()
{
  if (!_in)
    return RefString();
  StringChars chars;
  ReadChars(*_in, chars, true);
  return RefString::FromChars(chars.Data(), chars.Size());
}

void SerializeBinStream::SaveString(const RefString &text) { WriteBytes(text.Text(), uint32_t(text.GetLength()) + 1); }

void SerializeBinStream::Transfer(InternedString &text)
{
  if (IsSaving())
    SaveInternedString(text);
  else
    text = LoadInternedString();
}

InternedString SerializeBinStream::LoadInternedString()
{
  if (!_in)
    return InternedString();
  StringChars chars;
  if (!ReadChars(*_in, chars, false))
  {
    LogLine("%s", "EOF in string");
    SetError(LSUnsupportedFormat);
  }
  chars.Add(0);
  return InternedString(chars.Data());
}

void SerializeBinStream::SaveInternedString(const InternedString &text)
{
  WriteBytes(text.Text(), uint32_t(text.GetLength()) + 1);
}

void SerializeBinStream::TransferBinary(void *data, uint32_t n, bool compressed)
{
  if (IsSaving())
  {
    if (compressed)
      SaveCompressed(data, n);
    else
      WriteBytes(data, n);
  }
  else if (compressed)
    LoadCompressed(data, n);
  else
    ReadBytes(data, n);
}

void SerializeBinStream::LoadCompressed(void *destination, uint32_t n)
{
  if (!_in)
    return;
  if (n < CompressThreshold)
  {
    ReadBytes(destination, n);
    return;
  }
  if (_useLZO)
  {
    size_t length = n;
    if (!LzoReady() ||
        LzoDecompressStream(*_in, static_cast<uint8_t *>(destination), &length, nullptr) != LzoOk || length != n)
      SetError(LSUnsupportedFormat);
    return;
  }
  char ring[LzssRingSize];
  if (!LzssDecompress(ring, destination, n, *_in))
  {
    ReportLine("%s", "Error in SerializeBinStream decoding");
    SetError(LSUnsupportedFormat);
  }
}

void SerializeBinStream::SaveCompressed(const void *source, uint32_t n)
{
  if (!_out)
    return;
  if (n < CompressThreshold)
  {
    WriteBytes(source, n);
    return;
  }
  if (!_useLZO)
  {
    LzssCompressMemory(*_out, source, n);
    return;
  }
  if (!LzoReady())
  {
    SetError(LSUnsupportedFormat);
    return;
  }
  size_t room = size_t(n) + n / 16 + 67;
  ScratchBlock packed(room);
  ScratchBlock work(LzoWorkSize);
  lzo_uint length = room;
  if (!packed.Data() || !work.Data() ||
      lzo1x_999_compress(static_cast<const unsigned char *>(source), n, packed.Data(), &length, work.Data()) !=
          LZO_E_OK)
  {
    SetError(LSUnsupportedFormat);
    return;
  }
  WriteBytes(packed.Data(), uint32_t(length));
}

void SerializeBinStream::SkipBinary(uint32_t n, bool compressed)
{
  if (!_in)
    return;
  if (compressed && n >= CompressThreshold)
  {
    if (_useLZO)
    {
      // The scratch area is sized from the caller's count: only what the data can hold.
      if (!CheckBlockSize(n, true))
        return;
      ScratchBlock scratch(n);
      if (!scratch.Data())
      {
        SetError(LSUnsupportedFormat);
        return;
      }
      LoadCompressed(scratch.Data(), n);
      return;
    }
    char ring[LzssRingSize];
    if (!LzssVerify(ring, n, *_in))
    {
      ReportLine("%s", "Error in SerializeBinStream decoding");
      SetError(LSUnsupportedFormat);
    }
    return;
  }
  _in->SkipG(n);
}

void SerializeBinStream::SaveStream(const QOStream &stream, bool compressed)
{
  const char *data = stream.GetBuffer()->GetData();
  uint32_t n = stream.GetLength();
  if (compressed)
    SaveCompressed(data, n);
  else
    WriteBytes(data, n);
}

int64_t SerializeBinStream::TellG() const
{
  if (!_in)
  {
    LogLine("%s", "File is not readable");
    return 0;
  }
  return _in->TellG();
}

uint32_t SerializeBinStream::TellP() const
{
  if (!_out)
  {
    LogLine("%s", "File is not writeable");
    return 0;
  }
  return _out->TellP();
}

void SerializeBinStream::SeekG(int64_t position)
{
  if (!_in)
  {
    LogLine("%s", "Cannot SeekG on output stream");
    return;
  }
  _in->SeekG(position);
}

void SerializeBinStream::SeekP(uint32_t position)
{
  if (!_out)
  {
    LogLine("%s", "Cannot SeekP on input stream");
    return;
  }
  _out->SeekP(position);
}

uint32_t SerializeBinStream::ReserveInt()
{
  uint32_t position = TellP();
  SaveInt(-1);
  return position;
}

void SerializeBinStream::PatchInt(uint32_t position, int32_t value)
{
  if (!_out)
    return;
  uint32_t current = _out->TellP();
  _out->SeekP(position);
  SaveInt(value);
  _out->SeekP(current);
}

void SerializeBinStream::PatchOffset(uint32_t position) { PatchInt(position, int32_t(TellP())); }

void SerializeBinStream::PreReadSequential(int64_t n)
{
  if (_in)
    _in->PreReadSequential(n);
}

bool SerializeBinStream::CheckBlockSize(uint64_t n, bool compressed)
{
  int64_t remaining = _in ? _in->GetDataSize() - _in->TellG() : 0;
  if (remaining < 0)
    remaining = 0;
  uint64_t expansion = 1;
  if (compressed && n >= CompressThreshold)
    expansion = _useLZO ? MaxLzoExpansion : MaxLzssExpansion;
  if (n <= MaxBlockSize && n <= uint64_t(remaining) * expansion)
    return true;
  LogLine("Block of %llu B cannot come from the %lld B of data left", (unsigned long long)n, (long long)remaining);
  SetError(LSUnsupportedFormat);
  return false;
}

void SerializeBinStream::ReadBytes(void *data, uint32_t n)
{
  if (_in)
    _in->Read(data, n);
}

void SerializeBinStream::WriteBytes(const void *data, uint32_t n)
{
  if (_out)
    _out->Write(data, n);
}

void SerializeBinStream::TransferIntArray(AutoArray<int32_t> &array)
{
  if (IsSaving())
  {
    SaveInt(array.Size());
    for (int32_t value : array)
      SaveInt(value);
    return;
  }
  array.Clear();
  int32_t count = 0;
  if (!ReadInt(count))
    return;
  if (!CheckBlockSize(uint64_t(uint32_t(count)) * 4, false))
    return;
  array.Realloc(count);
  for (int32_t i = 0; i < count; i++)
  {
    int32_t value = 0;
    if (!ReadInt(value))
    {
      SetError(4);
      array.Clear();
      return;
    }
    array.Add(value);
  }
}
