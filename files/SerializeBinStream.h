// The two-way transfer object of the binary file formats: the same transfer code loads
// (over an input stream) and saves (over an output stream) 32-bit values, strings, raw
// blocks and arrays, checks magic numbers and version ranges, and stores blocks of 1024
// bytes or more compressed (LZSS with its byte sum, or LZO1X when the format's version
// says so).
#pragma once

#include "core/AutoArray.h"
#include "core/InternedString.h"
#include "core/RefString.h"

#include <bit>
#include <cstdint>
#include <type_traits>

class QIStream;
class QOStream;

class SerializeBinStream
{
public:
  // Blocks of at least this many bytes are stored compressed when the transfer asks.
  static constexpr uint32_t CompressThreshold = 1024;
  // The largest block or array that a load accepts, in bytes.
  static constexpr uint64_t MaxBlockSize = uint64_t(1) << 30;
  // Bounds of the unpacked size of a compressed block per stored byte: LZSS turns 17
  // bytes into at most 144, LZO1X one byte of a long count into 255.
  static constexpr uint64_t MaxLzssExpansion = 9;
  static constexpr uint64_t MaxLzoExpansion = 256;

  // A loading object over in (not owned).
  explicit SerializeBinStream(QIStream *in);
  // A saving object over out (not owned).
  explicit SerializeBinStream(QOStream *out);
  SerializeBinStream(const SerializeBinStream &) = delete;
  SerializeBinStream &operator=(const SerializeBinStream &) = delete;

  // Whether the object reads.
  bool IsLoading() const { return _in != nullptr; }
  // Whether the object writes.
  bool IsSaving() const { return _out != nullptr; }
  // The input stream (null when saving) and the output stream (null when loading).
  QIStream *GetLoadStream() const { return _in; }
  QOStream *GetSaveStream() const { return _out; }

  // The error code: 0, 4 (LSUnsupportedFormat) for a damaged compressed block, an
  // unterminated string or a size the data cannot hold, or a code a format set.
  int32_t GetError() const { return _error; }
  // Records an error; the first non-zero code stays.
  void SetError(int32_t error)
  {
    if (_error == 0)
      _error = error;
  }
  // The format's context word (0 at construction).
  int32_t GetContext() const { return _context; }
  void SetContext(int32_t context) { _context = context; }
  // The version stored by CheckMagicRange, -1 before.
  int32_t GetVersion() const { return _version; }
  // Sets the version for formats whose version is read elsewhere.
  void SetVersion(int32_t version) { _version = version; }
  // Whether blocks of 1024 bytes or more are LZO1X instead of LZSS; formats set it from
  // their version before they transfer compressed blocks.
  bool GetUseLZO() const { return _useLZO; }
  void SetUseLZO(bool useLZO) { _useLZO = useLZO; }

  // Loading: reads a 32-bit value, stores it as the version and answers whether
  // min <= value <= max (false when 4 bytes cannot be read). Saving: writes max, stores it
  // as the version and answers true.
  bool CheckMagicRange(int32_t min, int32_t max);

  // Transfers a 32-bit value, little-endian. A short read leaves eof and fail on the input
  // for the format to check; the missing bytes read as 0.
  void Transfer(int32_t &value);
  void Transfer(uint32_t &value);
  void Transfer(float &value);
  // Loads or saves a 32-bit value.
  int32_t LoadInt();
  void SaveInt(int32_t value);

  // Transfers a string: its characters and a NUL. Loading stops at a NUL, a 0xFF byte or
  // the end of the data (no error); nothing read gives the empty string.
  void Transfer(RefString &text);
  RefString LoadString();
  void SaveString(const RefString &text);
  // Transfers an interned string. Loading stops at a NUL; the end of the data first logs
  // "EOF in string" and sets error 4, keeping the characters read.
  void Transfer(InternedString &text);
  InternedString LoadInternedString();
  void SaveInternedString(const InternedString &text);

  // Transfers n bytes at data; compressed blocks go through LoadCompressed/SaveCompressed.
  void TransferBinary(void *data, uint32_t n, bool compressed = false);
  // Loads n bytes: below 1024 as they are, otherwise LZO1X (with the flag) or LZSS; a
  // damaged block sets error 4 ("Error in SerializeBinStream decoding" is reported for
  // LZSS) and destination holds what was decoded.
  void LoadCompressed(void *destination, uint32_t n);
  // Saves n bytes in the form LoadCompressed reads.
  void SaveCompressed(const void *source, uint32_t n);
  // Moves past a stored block of n bytes without keeping it (a compressed one is decoded
  // and checked).
  void SkipBinary(uint32_t n, bool compressed);
  // Saves the bytes another output stream wrote (its first GetLength bytes).
  void SaveStream(const QOStream &stream, bool compressed);

  // Transfers an array: a 32-bit element count, then the elements' bytes as one block.
  // Loading checks the count against the data that remains (allowing for compression) and
  // MaxBlockSize before anything is allocated; a count that cannot fit logs, sets error 4
  // and leaves the array empty. Elements are stored as the little-endian host holds them,
  // so element types are plain numbers or records of them.
  template <class T, class Allocator> void TransferArray(AutoArray<T, Allocator> &array, bool compressed = false);
  // Transfers an array of 32-bit values element by element (never compressed): a count,
  // then each value. Loading bounds the count by the data that remains; a count that
  // cannot fit logs, sets error 4 and leaves the array empty.
  void TransferIntArray(AutoArray<int32_t> &array);
  // Loading: whether n more bytes can still come from the input; logs and sets error 4
  // when not. Formats bound the counts they read with it before allocating.
  bool CheckRemaining(uint64_t n) { return CheckBlockSize(n, false); }

  // The read position (input's buffer start + offset); without an input logs "File is not
  // readable" and answers 0.
  int64_t TellG() const;
  // The write position; without an output logs "File is not writeable" and answers 0.
  uint32_t TellP() const;
  // Moves the read position (clamped to the data size); without an input logs "Cannot
  // SeekG on output stream".
  void SeekG(int64_t position);
  // Moves the write position; without an output logs "Cannot SeekP on input stream".
  void SeekP(uint32_t position);
  // Writes -1 as a 32-bit value to be filled in later; answers its position.
  uint32_t ReserveInt();
  // Writes value at position and comes back to the current write position.
  void PatchInt(uint32_t position, int32_t value);
  // PatchInt with the current write position as the value.
  void PatchOffset(uint32_t position);
  // Hints the input that n bytes will be read from here on.
  void PreReadSequential(int64_t n);

private:
  // Whether a block of n bytes that the input is about to deliver can be there: at most
  // MaxBlockSize and no more than the remaining data can unpack to. Logs and sets error 4
  // when not.
  bool CheckBlockSize(uint64_t n, bool compressed);
  // Reads a 32-bit value; false (value 0 from the missing bytes) on a short read.
  bool ReadInt(int32_t &value);
  void ReadBytes(void *data, uint32_t n);
  void WriteBytes(const void *data, uint32_t n);

  QIStream *_in = nullptr;  // the input (not owned); null when saving
  QOStream *_out = nullptr; // the output (not owned); null when loading
  int32_t _error = 0;       // LSError code or a format's own
  int32_t _context = 0;     // for the formats' use
  int32_t _version = -1;    // set by CheckMagicRange
  bool _useLZO = false;     // compressed blocks are LZO1X
};

template <class T, class Allocator>
void SerializeBinStream::TransferArray(AutoArray<T, Allocator> &array, bool compressed)
{
  static_assert(std::is_trivially_copyable_v<T>, "arrays are stored as the bytes of their elements");
  static_assert(std::endian::native == std::endian::little, "stored arrays are little-endian");
  if (IsSaving())
  {
    SaveInt(array.Size());
    TransferBinary(array.Data(), uint32_t(uint64_t(array.Size()) * sizeof(T)), compressed);
    return;
  }
  array.Clear();
  int32_t count = 0;
  if (!ReadInt(count))
    return;
  // A negative count reads as a huge one, which no data holds (MaxBlockSize < 2^31).
  uint64_t bytes = uint64_t(uint32_t(count)) * sizeof(T);
  if (!CheckBlockSize(bytes, compressed))
    return;
  array.Resize(int32_t(count));
  TransferBinary(array.Data(), uint32_t(bytes), compressed);
}
