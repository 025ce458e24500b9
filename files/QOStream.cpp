#include "files/QOStream.h"

#include "core/AppFrameFunctions.h"

#include <cstring>

QOStream::QOStream() : _buffer(new QIStreamBuffer(DefaultBufferSize)) {}

void QOStream::Write(const void *data, size_t n)
{
  const char *in = static_cast<const char *>(data);
  while (n > 0)
  {
    uint64_t wanted = uint64_t(_bufferOffset) + n;
    if (_buffer->GetSize() < wanted)
    {
      uint64_t size = _buffer->GetSize() > 0 ? _buffer->GetSize() : DefaultBufferSize;
      while (size < wanted)
        size *= 2;
      Flush(size > UINT32_MAX ? UINT32_MAX : uint32_t(size));
    }
    uint32_t room = _buffer->GetSize() > _bufferOffset ? _buffer->GetSize() - _bufferOffset : 0;
    if (room == 0)
    {
      LogLine("Output stream cannot grow beyond %u bytes", _buffer->GetSize());
      break;
    }
    char *out = _buffer->GetData();
    if (_bufferOffset > _bufferUsed)
      std::memset(out + _bufferUsed, 0, _bufferOffset - _bufferUsed); // the gap left by a seek
    uint32_t chunk = n < room ? uint32_t(n) : room;
    std::memcpy(out + _bufferOffset, in, chunk);
    in += chunk;
    n -= chunk;
    _bufferOffset += chunk;
    if (_bufferUsed < _bufferOffset)
      _bufferUsed = _bufferOffset;
  }
  if (_totalLength < _bufferStart + _bufferOffset)
    _totalLength = _bufferStart + _bufferOffset;
}

void QOStrStream::Flush(uint32_t size)
{
  _buffer->Resize(size, _totalLength);
}
