// Input byte streams: QIStream reads its bytes in buffers that a source hands out (a file,
// a bank entry, preprocessed text) and QIStrStream reads one block of memory. Every file,
// bank entry and generated text of the program is read through this interface.
#pragma once

#include "core/RefString.h"
#include "files/LSError.h"
#include "files/QIStreamBuffer.h"

#include <cstddef>
#include <cstdint>

class QOStream;
class RequestableObject;
class RequestContext;

// The input stream. Reading copies from the current buffer and asks ReadBuffer for the
// next one when it is used up; nothing is read ahead unless the source does it itself.
// Streams are used by one thread at a time and cannot be copied (Clone makes a twin).
class QIStream
{
  friend class QIPreprocessedStream; // takes over the current buffer of its inner stream

protected:
  Ref<QIStreamBuffer> _buffer; // the current buffer, null when none
  int64_t _bufferStart = 0;    // stream position of the buffer's first byte
  uint32_t _bufferSize = 0;    // valid bytes in the buffer
  uint32_t _readFromBuf = 0;   // read offset in the buffer; the position is start + offset
  bool _fail = false;          // a read stopped part-way or the source failed
  bool _eof = false;           // a read reached the end of the data
  int32_t _error = LSOK;       // LSError code

public:
  QIStream() = default;
  virtual ~QIStream() = default;
  QIStream(const QIStream &) = delete;
  QIStream &operator=(const QIStream &) = delete;

  // The buffer that holds position: current is the buffer in use (the source may release
  // it first). A buffer of size 0, or one that ends at position, means no more data.
  virtual PosQIStreamBuffer ReadBuffer(PosQIStreamBuffer &current, int64_t position) = 0;
  // Asks for [start, start + size) to be read ahead; the handler (owner, context; the
  // stream's source takes over the context) is told when it is there. True when the
  // data is available now.
  virtual bool PreRead(RequestableObject *owner, RequestContext *context, int32_t priority, int64_t start,
                       int64_t size) = 0;
  // Hints that size bytes will be read from the current position on; nothing by default.
  virtual void PreReadSequential(int64_t size) { (void)size; }
  // The total size of the data in bytes.
  virtual int64_t GetDataSize() const = 0;
  // A new stream of the same kind over the same source in the same state; the caller
  // deletes it.
  virtual QIStream *Clone() const = 0;
  // The source position for messages: the file name (empty when unknown) and the line.
  virtual void GetRequestState(RefString &file, int32_t &line) const;
  // Sets the source position for messages; nothing by default.
  virtual void DescribeSource(const RefString &file, int32_t line);
  // Copies up to n bytes from position straight into destination, bypassing the stream's
  // buffers, for large reads; answers the count (0: the source cannot, or has no more).
  // Nothing by default.
  virtual size_t ReadDirect(void *destination, int64_t position, size_t n)
  {
    (void)destination;
    (void)position;
    (void)n;
    return 0;
  }

  // Reads of at least this many bytes that the current buffer cannot serve are offered to
  // ReadDirect first.
  static constexpr size_t DirectReadMin = 65536;

  // Copies up to n bytes from the current position; answers the number copied. Reaching
  // the end sets eof, and fail as well when some bytes were copied; an end before the
  // data size (the source failed) sets fail and, when no error was set, LSDiskError.
  // What remains of a large read once the current buffer is used up goes through
  // ReadDirect when the source allows it.
  size_t Read(void *destination, size_t n);
  // The next byte (0-255), or -1 at the end of the data (eof set, fail untouched unless
  // the source failed).
  int Get()
  {
    if (_readFromBuf >= _bufferSize && !NextBuffer(false))
      return -1;
    return static_cast<unsigned char>(_buffer->GetData()[_readFromBuf++]);
  }
  // The bytes of the current buffer from the read position on, without fetching more
  // (available 0 and null when it is used up), for decoders that take runs in place.
  const uint8_t *PeekBuffered(size_t &available) const
  {
    if (!_buffer || _readFromBuf >= _bufferSize)
    {
      available = 0;
      return nullptr;
    }
    available = _bufferSize - _readFromBuf;
    return reinterpret_cast<const uint8_t *>(_buffer->GetData()) + _readFromBuf;
  }
  // Moves the read position n bytes on within the current buffer; n is at most what
  // PeekBuffered answered. Flags stay as they are.
  void SkipBuffered(size_t n) { _readFromBuf += uint32_t(n); }
  // Puts back the byte that the last successful Get returned.
  void UnGet()
  {
    if (_readFromBuf > 0)
      _readFromBuf--;
  }
  // Moves to position, clamped to 0 .. GetDataSize(). Inside the current buffer (both ends
  // included) only the offset moves and the flags stay; otherwise the buffer is given up
  // and fail and eof are cleared.
  void SeekG(int64_t position);
  // The relative form of SeekG: skips n bytes (back when negative).
  void SkipG(int64_t n) { SeekG(TellG() + n); }
  // The current position.
  int64_t TellG() const { return _bufferStart + _readFromBuf; }
  // Whether a read reached the end of the data.
  bool Eof() const { return _eof; }
  // Whether a read stopped part-way or the source failed.
  bool Fail() const { return _fail; }
  // The LSError code, LSOK when all is well.
  int32_t GetError() const { return _error; }

  // Reads one text line into buffer (size bytes, always terminated): at most size - 1
  // characters, the rest of a longer line skipped. A line ends at a line feed or a
  // carriage return with or without a line feed. False when the data ended before a
  // line end (eof is set).
  bool ReadLine(char *buffer, int32_t size);
  // Skips to the start of the next line; false when the data ended first.
  bool SkipLine();

  // Makes the stream read length bytes at data (at most 4 GiB - 1) without copying them:
  // start 0, read offset 0; flags and error stay. The memory must outlive the reading.
  // Meant for string streams.
  void InitFromMemory(const void *data, size_t length);

protected:
  // Takes over buffer, position, flags and error of other (sharing its buffer).
  void CopyStateFrom(const QIStream &other);
  // Fetches the buffer at the current position. False at the end of the data, with eof
  // set and fail as the rules above say (partial: bytes were copied by this call).
  bool NextBuffer(bool partial);
};

// A stream over one block of memory, held as its only buffer.
class QIStrStream : public QIStream
{
public:
  QIStrStream() = default;
  // Reads length bytes at data in place (see InitFromMemory).
  QIStrStream(const void *data, size_t length) { InitFromMemory(data, length); }

  // Reads what output wrote: shares its buffer with start 0 and its total length as size.
  void Init(const QOStream &output);

  // Hands back the buffer it is given: nothing follows the one block.
  PosQIStreamBuffer ReadBuffer(PosQIStreamBuffer &current, int64_t position) override;
  // The data is in memory: true; the context is destroyed.
  bool PreRead(RequestableObject *owner, RequestContext *context, int32_t priority, int64_t start,
               int64_t size) override;
  // The size of the block.
  int64_t GetDataSize() const override { return _bufferSize; }
  QIStrStream *Clone() const override;
};
