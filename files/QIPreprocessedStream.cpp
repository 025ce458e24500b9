#include "files/QIPreprocessedStream.h"

#include "core/AppFrameFunctions.h"
#include "files/RequestableObject.h"

#include <cstdint>
#include <cstring>
#include <utility>

QIPreprocessedStream::QIPreprocessedStream(QIStrStream *inner) : _inner(inner)
{
  if (!inner)
    return;
  _innerBuffer = inner->_buffer;
  _innerStart = inner->_bufferStart;
  _innerSize = inner->_bufferSize;
}

QIPreprocessedStream::~QIPreprocessedStream()
{
  delete _inner;
}

PosQIStreamBuffer QIPreprocessedStream::ReadBuffer(PosQIStreamBuffer &current, int64_t position)
{
  bool atEnd = position == current._start + int64_t(current._size);
  current._buffer.Free();
  if (!_inner || !atEnd)
    return PosQIStreamBuffer(nullptr, position, 0);
  if (_lineEnded)
  {
    // A line directive may set the count to the top of the range: it stays there.
    if (_line < INT32_MAX)
      _line++;
    _lineEnded = false;
  }
  if (_innerStart + int64_t(_innerSize) <= position)
  {
    PosQIStreamBuffer inner(_innerBuffer.GetRef(), _innerStart, _innerSize);
    PosQIStreamBuffer next = _inner->ReadBuffer(inner, position);
    _innerBuffer = std::move(next._buffer);
    _innerStart = next._start;
    _innerSize = next._size;
    if (_innerStart + int64_t(_innerSize) <= position || _innerStart > position || !_innerBuffer)
      return PosQIStreamBuffer(_innerBuffer.GetRef(), _innerStart, _innerSize);
  }
  const char *data = _innerBuffer->GetData();
  uint32_t from = uint32_t(position - _innerStart);
  const void *lineFeed = std::memchr(data + from, '\n', _innerSize - from);
  if (!lineFeed)
    return PosQIStreamBuffer(_innerBuffer.GetRef(), _innerStart, _innerSize);
  _lineEnded = true;
  uint32_t cut = uint32_t(static_cast<const char *>(lineFeed) - data) + 1;
  return PosQIStreamBuffer(_innerBuffer.GetRef(), _innerStart, cut);
}

bool QIPreprocessedStream::PreRead(RequestableObject *owner, RequestContext *context, int32_t priority,
                                   int64_t start, int64_t size)
{
  if (_inner)
    return _inner->PreRead(owner, context, priority, start, size);
  delete context;
  return true;
}

int64_t QIPreprocessedStream::GetDataSize() const
{
  return _inner ? _inner->GetDataSize() : 0;
}

QIStream *QIPreprocessedStream::Clone() const
{
  LogLine("Not tested");
  QIPreprocessedStream *clone = new QIPreprocessedStream(_inner ? _inner->Clone() : nullptr);
  clone->CopyStateFrom(*this);
  clone->_innerBuffer = _innerBuffer;
  clone->_innerStart = _innerStart;
  clone->_innerSize = _innerSize;
  clone->_file = _file;
  clone->_line = _line;
  clone->_lineEnded = _lineEnded;
  return clone;
}

void QIPreprocessedStream::GetRequestState(RefString &file, int32_t &line) const
{
  file = _file;
  line = _line;
}

void QIPreprocessedStream::DescribeSource(const RefString &file, int32_t line)
{
  _file = file;
  _line = line;
}
