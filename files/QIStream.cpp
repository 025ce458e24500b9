#include "files/QIStream.h"

#include "files/QOStream.h"
#include "files/RequestableObject.h"
#include "files/TextLines.h"

#include <cstring>
#include <utility>

void QIStream::GetRequestState(RefString &file, int32_t &line) const
{
  file = RefString();
  line = 1;
}

void QIStream::DescribeSource(const RefString &file, int32_t line)
{
  (void)file;
  (void)line;
}

bool QIStream::NextBuffer(bool partial)
{
  int64_t position = _bufferStart + _readFromBuf;
  PosQIStreamBuffer current(nullptr, _bufferStart, _bufferSize);
  current._buffer = std::move(_buffer);
  PosQIStreamBuffer next = ReadBuffer(current, position);
  // A source must hand out a buffer that really holds the position; anything else is
  // taken as the end of its data, so no byte outside a buffer is ever read.
  bool holds = next._start <= position && position <= next._start + int64_t(next._size) &&
               (next._size == 0 || next.HasData());
  if (holds)
  {
    _buffer = std::move(next._buffer);
    _bufferStart = next._start;
    _bufferSize = next._size;
    _readFromBuf = uint32_t(position - next._start);
    if (_readFromBuf < _bufferSize)
      return true;
  }
  else
  {
    _buffer.Free();
    _bufferStart = position;
    _bufferSize = 0;
    _readFromBuf = 0;
  }
  _eof = true;
  if (partial)
    _fail = true;
  if (position < GetDataSize())
  {
    // The data goes on, but the source could not give it.
    _fail = true;
    if (_error == LSOK)
      _error = LSDiskError;
  }
  return false;
}

size_t QIStream::Read(void *destination, size_t n)
{
  char *out = static_cast<char *>(destination);
  size_t done = 0;
  while (done < n)
  {
    if (_readFromBuf >= _bufferSize && n - done >= DirectReadMin)
    {
      int64_t position = _bufferStart + _readFromBuf;
      size_t direct = ReadDirect(out + done, position, n - done);
      if (direct > 0)
      {
        // The bytes went past the buffer: the next read starts without one.
        _buffer.Free();
        _bufferStart = position + int64_t(direct);
        _bufferSize = 0;
        _readFromBuf = 0;
        done += direct;
        continue;
      }
    }
    if (_readFromBuf >= _bufferSize && !NextBuffer(done > 0))
      break;
    size_t chunk = _bufferSize - _readFromBuf;
    if (chunk > n - done)
      chunk = n - done;
    std::memcpy(out + done, _buffer->GetData() + _readFromBuf, chunk);
    _readFromBuf += uint32_t(chunk);
    done += chunk;
  }
  return done;
}

void QIStream::SeekG(int64_t position)
{
  int64_t size = GetDataSize();
  if (position > size)
    position = size;
  if (position < 0)
    position = 0;
  if (_bufferStart <= position && position <= _bufferStart + int64_t(_bufferSize))
  {
    _readFromBuf = uint32_t(position - _bufferStart);
    return;
  }
  _buffer.Free();
  _bufferStart = position;
  _bufferSize = 0;
  _readFromBuf = 0;
  _fail = false;
  _eof = false;
}

bool QIStream::ReadLine(char *buffer, int32_t size)
{
  return ReadTextLine(*this, buffer, size);
}

bool QIStream::SkipLine()
{
  return SkipTextLine(*this);
}

void QIStream::InitFromMemory(const void *data, size_t length)
{
  if (length > UINT32_MAX)
    length = UINT32_MAX;
  _buffer = new QIStreamBufferTemp(data, uint32_t(length));
  _bufferStart = 0;
  _bufferSize = _buffer->GetSize();
  _readFromBuf = 0;
}

void QIStream::CopyStateFrom(const QIStream &other)
{
  _buffer = other._buffer;
  _bufferStart = other._bufferStart;
  _bufferSize = other._bufferSize;
  _readFromBuf = other._readFromBuf;
  _fail = other._fail;
  _eof = other._eof;
  _error = other._error;
}

void QIStrStream::Init(const QOStream &output)
{
  _buffer = output.GetBuffer();
  _bufferStart = 0;
  _bufferSize = output.GetLength();
  _readFromBuf = 0;
}

PosQIStreamBuffer QIStrStream::ReadBuffer(PosQIStreamBuffer &current, int64_t position)
{
  (void)position;
  return std::move(current);
}

bool QIStrStream::PreRead(RequestableObject *owner, RequestContext *context, int32_t priority, int64_t start,
                          int64_t size)
{
  (void)owner;
  (void)priority;
  (void)start;
  (void)size;
  delete context;
  return true;
}

QIStrStream *QIStrStream::Clone() const
{
  QIStrStream *clone = new QIStrStream;
  clone->CopyStateFrom(*this);
  return clone;
}
