#include "files/FileBufferLoading.h"

#include "core/AppFrameFunctions.h"
#include "files/FileRequest.h"
#include "files/QIFileServerFunctions.h"
#include "files/ReadHandleInfo.h"
#include "files/RequestableObject.h"

#include <cerrno>
#include <unistd.h>

namespace
{
// The read-ahead chunk: the page size doubled until it reaches this.
const uint32_t SequentialChunk = 32768;
} // namespace

FileBufferLoading::FileBufferLoading(const char *name)
{
  ReadHandleInfo *handle = GFileServerFunctions->OpenReadHandle(name);
  if (!GFileServerFunctions->CheckReadHandle(handle))
    return;
  _handle = handle;
  _size = GFileServerFunctions->GetFileSize(handle);
}

FileBufferLoading::~FileBufferLoading()
{
  if (_handle)
    GFileServerFunctions->CloseReadHandle(_handle.GetRef());
}

const char *FileBufferLoading::GetData() const
{
  LogLine("%s", "Cannot return data");
  return nullptr;
}

PosQIStreamBuffer FileBufferLoading::ReadBuffer(Ref<FileRequest> &request, PosQIStreamBuffer &current,
                                                int64_t position)
{
  current._buffer.Free();
  if (position > int64_t(_size))
    position = _size;
  if (position < 0)
    position = 0;
  uint32_t pageSize = GFileServerFunctions->GetPageSize();
  uint32_t pageStart = uint32_t(position) / pageSize * pageSize;
  if (!_handle || pageStart >= _size)
    return PosQIStreamBuffer(nullptr, pageStart, 0);
  PosQIStreamBuffer page = GFileServerFunctions->ReadFromRequest(request, _handle.GetRef(), pageStart);
  if (page.HasData())
    return page;
  uint32_t length = _size - pageStart < pageSize ? _size - pageStart : pageSize;
  return GFileServerFunctions->Read(_handle.GetRef(), pageStart, length);
}

size_t FileBufferLoading::ReadDirect(void *destination, uint32_t start, size_t size, bool pastCache)
{
  if (!_handle || start >= _size)
    return 0;
  size_t length = size < size_t(_size - start) ? size : size_t(_size - start);
  if (!pastCache)
    return GFileServerFunctions->CopyCachedPages(_handle.GetRef(), start, destination, length);
  if (!_handle->IsPlainFile() || !GFileServerFunctions->CheckReadHandle(_handle.GetRef()))
    return 0;
  int fd = _handle->GetFd();
  if (fd < 0)
    return 0;
  char *out = static_cast<char *>(destination);
  size_t done = 0;
  while (done < length)
  {
    ssize_t got = pread(fd, out + done, length - done, off_t(start) + off_t(done));
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    done += size_t(got);
  }
  return done;
}

bool FileBufferLoading::PreloadBuffer(Ref<FileRequest> &request, RequestableObject *owner,
                                      RequestContext *context, int32_t priority, uint32_t start,
                                      uint32_t size)
{
  if (!_handle)
  {
    delete context;
    return true;
  }
  if (start > _size)
    start = _size;
  if (size > _size - start)
    size = _size - start;
  return GFileServerFunctions->Request(request, owner, context, priority, _handle.GetRef(), start, size);
}

void FileBufferLoading::PreloadSequential(uint32_t start, uint32_t size)
{
  if (!_handle)
    return;
  uint32_t chunk = GFileServerFunctions->GetPageSize();
  while (chunk < SequentialChunk)
    chunk *= 2;
  if (start > _size)
    start = _size;
  if (size > _size - start)
    size = _size - start;
  for (uint32_t done = 0; done < size;)
  {
    uint32_t length = size - done < chunk ? size - done : chunk;
    Ref<FileRequest> request; // let go at once: the pages land in the cache
    GFileServerFunctions->Request(request, nullptr, nullptr, 1, _handle.GetRef(), start + done, length);
    done += length;
  }
}

bool FileBufferLoading::IsRangeRequested(const Ref<FileRequest> &request, uint32_t start, uint32_t size)
{
  ReadHandleInfo *handle = nullptr;
  uint32_t requestStart = 0, requestSize = 0;
  GFileServerFunctions->GetRequestRange(request, handle, requestStart, requestSize);
  return handle && handle == _handle.GetRef() && start >= requestStart &&
         uint64_t(start) + size <= uint64_t(requestStart) + requestSize;
}

Ref<IFileBuffer> CreateFileBuffer(const char *name, uint32_t offset, uint32_t size)
{
  Ref<IFileBuffer> file = new FileBufferLoading(name);
  return SubFileBuffer(file.GetRef(), offset, size);
}
