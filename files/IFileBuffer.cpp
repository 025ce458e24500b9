#include "files/IFileBuffer.h"

#include "core/MemFunctions.h"
#include "files/FileRequest.h"
#include "files/RequestableObject.h"

#include <cstring>
#include <utility>

namespace
{
// The largest copy a memory buffer hands out at once.
const uint32_t MaxMemoryCopy = 65536;
} // namespace

PosQIStreamBuffer IFileBuffer::ReadBuffer(Ref<FileRequest> &request, PosQIStreamBuffer &current,
                                          int64_t position)
{
  (void)request;
  current._buffer.Free();
  uint32_t size = GetSize();
  const char *data = GetData();
  if (position < 0 || position >= int64_t(size) || !data)
    return PosQIStreamBuffer(nullptr, position, 0);
  uint32_t length = size - uint32_t(position) < MaxMemoryCopy ? size - uint32_t(position) : MaxMemoryCopy;
  QIStreamBuffer *copy = new QIStreamBuffer(length);
  std::memcpy(copy->GetData(), data + position, length);
  return PosQIStreamBuffer(copy, position, length);
}

size_t IFileBuffer::Read(void *destination, uint32_t start, uint32_t size)
{
  char *out = static_cast<char *>(destination);
  size_t done = 0;
  Ref<FileRequest> request;
  int64_t position = start;
  while (done < size)
  {
    PosQIStreamBuffer current;
    PosQIStreamBuffer got = ReadBuffer(request, current, position);
    if (!got.HasData() || got._start > position || position >= got._start + int64_t(got._size))
      break;
    uint32_t from = uint32_t(position - got._start);
    size_t chunk = got._size - from;
    if (chunk > size - done)
      chunk = size - done;
    std::memcpy(out + done, got._buffer->GetData() + from, chunk);
    done += chunk;
    position += int64_t(chunk);
  }
  return done;
}

size_t IFileBuffer::ReadDirect(void *destination, uint32_t start, size_t size, bool pastCache)
{
  (void)pastCache;
  uint32_t total = GetSize();
  if (start >= total)
    return 0;
  const char *data = GetData();
  if (!data)
    return 0;
  size_t length = size < size_t(total - start) ? size : size_t(total - start);
  std::memcpy(destination, data + start, length);
  return length;
}

FileBufferMemory::FileBufferMemory(uint32_t size)
    : _data(static_cast<char *>(MemAllocChecked(size ? size : 1))), _size(size)
{
}

FileBufferMemory::~FileBufferMemory()
{
  GMemFunctions->Delete(_data);
}

bool FileBufferMemory::PreloadBuffer(Ref<FileRequest> &, RequestableObject *, RequestContext *context,
                                     int32_t, uint32_t, uint32_t)
{
  delete context;
  return true;
}

FileBufferSub::FileBufferSub(IFileBuffer *buffer, uint32_t offset, uint32_t size) : _buffer(buffer)
{
  uint32_t total = buffer->GetSize();
  _offset = offset < total ? offset : total;
  _size = size < total - _offset ? size : total - _offset;
}

uint32_t FileBufferSub::Clip(uint32_t position, uint32_t length) const
{
  uint32_t from = position < _size ? position : _size;
  return length < _size - from ? length : _size - from;
}

const char *FileBufferSub::GetData() const
{
  const char *data = _buffer->GetData();
  return data ? data + _offset : nullptr;
}

PosQIStreamBuffer FileBufferSub::ReadBuffer(Ref<FileRequest> &request, PosQIStreamBuffer &current,
                                            int64_t position)
{
  current._buffer.Free();
  uint32_t inner = Outer(position < 0 ? 0 : position > int64_t(_size) ? _size : uint32_t(position));
  PosQIStreamBuffer got = _buffer->ReadBuffer(request, current, inner);
  // Shift into the range and cut what lies beyond its end.
  int64_t end = int64_t(_offset) + _size;
  int64_t gotEnd = got._start + got._size;
  uint32_t size = gotEnd > end ? (end > got._start ? uint32_t(end - got._start) : 0) : got._size;
  return PosQIStreamBuffer(got._buffer.GetRef(), got._start - _offset, size);
}

bool FileBufferSub::PreloadBuffer(Ref<FileRequest> &request, RequestableObject *owner,
                                  RequestContext *context, int32_t priority, uint32_t start, uint32_t size)
{
  return _buffer->PreloadBuffer(request, owner, context, priority, Outer(start), Clip(start, size));
}

void FileBufferSub::PreloadSequential(uint32_t start, uint32_t size)
{
  _buffer->PreloadSequential(Outer(start), Clip(start, size));
}

bool FileBufferSub::IsRangeRequested(const Ref<FileRequest> &request, uint32_t start, uint32_t size)
{
  return _buffer->IsRangeRequested(request, Outer(start), Clip(start, size));
}

size_t FileBufferSub::ReadDirect(void *destination, uint32_t start, size_t size, bool pastCache)
{
  if (start >= _size)
    return 0;
  uint32_t length = size < size_t(_size - start) ? uint32_t(size) : _size - start;
  return _buffer->ReadDirect(destination, _offset + start, length, pastCache);
}

PosQIStreamBuffer FileBufferError::ReadBuffer(Ref<FileRequest> &, PosQIStreamBuffer &current,
                                              int64_t position)
{
  current._buffer.Free();
  return PosQIStreamBuffer(nullptr, position, 0);
}

bool FileBufferError::PreloadBuffer(Ref<FileRequest> &, RequestableObject *, RequestContext *context, int32_t,
                                    uint32_t, uint32_t)
{
  delete context;
  return true;
}

Ref<IFileBuffer> SubFileBuffer(IFileBuffer *buffer, uint32_t offset, uint32_t size)
{
  if (!buffer)
    return Ref<IFileBuffer>();
  if (offset == 0 && size >= buffer->GetSize())
    return Ref<IFileBuffer>(buffer);
  return Ref<IFileBuffer>(new FileBufferSub(buffer, offset, size));
}
