#include "files/QIFStream.h"

#include "files/FileBufferLoading.h"
#include "files/FileRequest.h"
#include "files/RequestableObject.h"

namespace
{
uint32_t ClampTo32(int64_t value)
{
  return value < 0 ? 0 : value > int64_t(UINT32_MAX) ? UINT32_MAX : uint32_t(value);
}
} // namespace

QIStreamDataSource::QIStreamDataSource() = default;

QIStreamDataSource::QIStreamDataSource(const QIStreamDataSource &other) : QIStream()
{
  CopyStateFrom(other);
  _source = other._source;
}

QIStreamDataSource &QIStreamDataSource::operator=(const QIStreamDataSource &other)
{
  if (this != &other)
  {
    CopyStateFrom(other);
    _source = other._source;
    _bulkEnd = -1;
  }
  return *this;
}

QIStreamDataSource::~QIStreamDataSource() = default;

PosQIStreamBuffer QIStreamDataSource::ReadBuffer(PosQIStreamBuffer &current, int64_t position)
{
  if (!_source)
  {
    current._buffer.Free();
    return PosQIStreamBuffer(nullptr, position, 0);
  }
  return _source->ReadBuffer(_request, current, position);
}

bool QIStreamDataSource::PreRead(RequestableObject *owner, RequestContext *context, int32_t priority,
                                 int64_t start, int64_t size)
{
  if (!_source)
  {
    delete context;
    return true;
  }
  return _source->PreloadBuffer(_request, owner, context, priority, ClampTo32(start), ClampTo32(size));
}

void QIStreamDataSource::PreReadSequential(int64_t size)
{
  if (!_source)
    return;
  uint32_t start = ClampTo32(TellG());
  uint32_t length = ClampTo32(size);
  if (!_source->IsRangeRequested(_request, start, length))
    _source->PreloadSequential(start, length);
}

size_t QIStreamDataSource::ReadDirect(void *destination, int64_t position, size_t n)
{
  if (!_source || position < 0 || position >= int64_t(UINT32_MAX))
    return 0;
  uint32_t start = uint32_t(position);
  uint32_t length = n < size_t(UINT32_MAX) ? uint32_t(n) : UINT32_MAX;
  bool continued = position == _bulkEnd;
  _bulkEnd = position + int64_t(n);
  if (_request && _source->IsRangeRequested(_request, start, length))
    return 0;
  return _source->ReadDirect(destination, start, length, continued);
}

int64_t QIStreamDataSource::GetDataSize() const
{
  return _source ? _source->GetSize() : 0;
}

QIStream *QIStreamDataSource::Clone() const
{
  return new QIStreamDataSource(*this);
}

void QIFStream::OpenFile(const char *name, uint32_t offset, uint32_t size)
{
  Ref<IFileBuffer> file = new FileBufferLoading(name);
  AttachSource(file.GetRef(), offset, size);
}

void QIFStream::AttachSource(IFileBuffer *buffer, uint32_t offset, uint32_t size)
{
  _buffer.Free();
  _bufferStart = 0;
  _bufferSize = 0;
  _readFromBuf = 0;
  _request.Free(); // a request of the previous source answers nothing for this one
  _bulkEnd = -1;
  _error = LSUnknownError;
  if (!buffer || buffer->IsError())
  {
    _source = new FileBufferError;
    _fail = true;
    return;
  }
  _source = SubFileBuffer(buffer, offset, size);
  _fail = false;
  _eof = false;
  _error = LSOK;
}

QIStream *QIFStream::Clone() const
{
  return new QIFStream(*this);
}
