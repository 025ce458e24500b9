// Output byte streams: QOStream writes through a buffer that its kind empties (a file) or
// grows (memory, QOStrStream). Every output stream starts with a 64 KiB buffer.
#pragma once

#include "files/QIStreamBuffer.h"

#include <cstddef>
#include <cstdint>

// The output stream: Write and Put append at the write position, SeekP moves it.
class QOStream
{
protected:
  Ref<QIStreamBuffer> _buffer; // never null
  uint32_t _bufferOffset = 0;  // write offset in the buffer
  uint32_t _bufferUsed = 0;    // highest offset written since the buffer was last emptied
  uint32_t _bufferStart = 0;   // stream position of the buffer's first byte
  uint32_t _totalLength = 0;   // highest stream position written

public:
  // Bytes of the buffer every output stream starts with.
  static constexpr uint32_t DefaultBufferSize = 65536;

  QOStream();
  virtual ~QOStream() = default;
  QOStream(const QOStream &) = delete;
  QOStream &operator=(const QOStream &) = delete;

  // Finishes the output; nothing by default.
  virtual void Close() {}
  // Whether writing failed; false by default.
  virtual bool Fail() const { return false; }
  // Makes room when the buffer is full: a memory stream grows to size bytes, a file
  // stream writes its buffer out.
  virtual void Flush(uint32_t size) = 0;
  // Moves the write position.
  virtual void SeekP(uint32_t position) = 0;

  // Appends n bytes at the write position; bytes skipped over by a seek past the end of
  // the written data read as zeros.
  void Write(const void *data, size_t n);
  // Appends one byte.
  void Put(char c)
  {
    if (_bufferOffset < _buffer->GetSize() && _bufferOffset <= _bufferUsed)
    {
      _buffer->GetData()[_bufferOffset++] = c;
      if (_bufferUsed < _bufferOffset)
        _bufferUsed = _bufferOffset;
      if (_totalLength < _bufferStart + _bufferOffset)
        _totalLength = _bufferStart + _bufferOffset;
      return;
    }
    Write(&c, 1);
  }
  // The write position.
  uint32_t TellP() const { return _bufferStart + _bufferOffset; }
  // The buffer (a memory stream's data is its first GetLength bytes).
  const Ref<QIStreamBuffer> &GetBuffer() const { return _buffer; }
  // The highest stream position written.
  uint32_t GetLength() const { return _totalLength; }
};

// An output stream into memory: the written bytes are the buffer's first GetLength bytes.
class QOStrStream : public QOStream
{
public:
  QOStrStream() = default;

  // Grows the buffer to size bytes, keeping what was written.
  void Flush(uint32_t size) override;
  // Moves the write position anywhere; a later write grows the buffer as needed.
  void SeekP(uint32_t position) override { _bufferOffset = position - _bufferStart; }

  // The written bytes.
  const char *GetData() const { return _buffer->GetData(); }
};
