// The data of one file, or of part of one, as a source for input streams: a block in
// memory, a range of another buffer, or the placeholder of a file that could not be
// opened (the disk file read through the file server is FileBufferLoading).
#pragma once

#include "core/RefCount.h"
#include "files/QIStreamBuffer.h"

#include <cstddef>
#include <cstdint>

class FileRequest;
class ReadHandleInfo;
class RequestableObject;
class RequestContext;

// A file's data. The request reference is the one a stream keeps: the buffer makes its
// read-ahead requests into it and reads finished pages out of it. Sizes and offsets are
// 32-bit; size arguments of 0xFFFFFFFF or 0xFFFFFFFE (-1, -2) mean "to the end".
class IFileBuffer : public RefCount
{
public:
  // Whether the buffer has no usable data.
  virtual bool IsError() const = 0;
  // The whole data in memory, or null.
  virtual const char *GetData() const = 0;
  // The size of the data in bytes.
  virtual uint32_t GetSize() const = 0;
  // The buffer holding position (current is released first); size 0, or a buffer ending at
  // position, means the end of the data. By default a copy of at most 64 KiB of GetData.
  virtual PosQIStreamBuffer ReadBuffer(Ref<FileRequest> &request, PosQIStreamBuffer &current,
                                       int64_t position);
  // Asks for [start, start + size) to be read ahead; the handler (owner, context, which the
  // buffer takes over) is told when it is there. True when available now; request
  // receives the file server's request.
  virtual bool PreloadBuffer(Ref<FileRequest> &request, RequestableObject *owner, RequestContext *context,
                             int32_t priority, uint32_t start, uint32_t size) = 0;
  // Has [start, start + size) read ahead; nothing by default.
  virtual void PreloadSequential(uint32_t start, uint32_t size)
  {
    (void)start;
    (void)size;
  }
  // Whether the kept request covers [start, start + size); false by default.
  virtual bool IsRangeRequested(const Ref<FileRequest> &request, uint32_t start, uint32_t size)
  {
    (void)request;
    (void)start;
    (void)size;
    return false;
  }
  // The file server's read handle behind the data, or null.
  virtual ReadHandleInfo *GetHandle() const { return nullptr; }
  // Copies up to size bytes from start straight into destination, for large reads that
  // need no buffer of their own; answers the count, 0 when the buffer cannot. pastCache
  // lets a file's bytes come from the disk without going through the page cache (a bulk
  // read that goes on where the last one ended). By default a copy out of GetData when the
  // data is in memory.
  virtual size_t ReadDirect(void *destination, uint32_t start, size_t size, bool pastCache);

  // Copies up to size bytes from start; answers the count.
  size_t Read(void *destination, uint32_t start, uint32_t size);
};

// A block in memory (an unpacked bank entry), owned and filled by its maker.
class FileBufferMemory : public IFileBuffer
{
  char *_data;
  uint32_t _size;

public:
  // A block of size bytes, uninitialised: the maker fills GetWritableData.
  explicit FileBufferMemory(uint32_t size);
  ~FileBufferMemory() override;

  char *GetWritableData() { return _data; }
  bool IsError() const override { return false; }
  const char *GetData() const override { return _data; }
  uint32_t GetSize() const override { return _size; }
  // The data is in memory: true; the context is destroyed.
  bool PreloadBuffer(Ref<FileRequest> &request, RequestableObject *owner, RequestContext *context,
                     int32_t priority, uint32_t start, uint32_t size) override;
};

// A range of another buffer (a stored bank entry inside its bank file). Readers never see
// bytes outside the range.
class FileBufferSub : public IFileBuffer
{
  Ref<IFileBuffer> _buffer;
  uint32_t _offset;
  uint32_t _size;

  // A position or range start of the range, in the viewed buffer.
  uint32_t Outer(uint32_t position) const { return _offset + (position < _size ? position : _size); }
  // A length from position on, clipped to the range.
  uint32_t Clip(uint32_t position, uint32_t length) const;

public:
  // The range [offset, offset + size) of buffer; offset is clipped to the buffer's size and
  // size to what remains after it.
  FileBufferSub(IFileBuffer *buffer, uint32_t offset, uint32_t size);

  bool IsError() const override { return _buffer->IsError(); }
  const char *GetData() const override;
  uint32_t GetSize() const override { return _size; }
  PosQIStreamBuffer ReadBuffer(Ref<FileRequest> &request, PosQIStreamBuffer &current,
                               int64_t position) override;
  bool PreloadBuffer(Ref<FileRequest> &request, RequestableObject *owner, RequestContext *context,
                     int32_t priority, uint32_t start, uint32_t size) override;
  void PreloadSequential(uint32_t start, uint32_t size) override;
  bool IsRangeRequested(const Ref<FileRequest> &request, uint32_t start, uint32_t size) override;
  // The viewed buffer's direct read, clipped to the range.
  size_t ReadDirect(void *destination, uint32_t start, size_t size, bool pastCache) override;
};

// The data of a file that could not be opened: none.
class FileBufferError : public IFileBuffer
{
public:
  bool IsError() const override { return true; }
  const char *GetData() const override { return nullptr; }
  uint32_t GetSize() const override { return 0; }
  // The end of the data.
  PosQIStreamBuffer ReadBuffer(Ref<FileRequest> &request, PosQIStreamBuffer &current,
                               int64_t position) override;
  // Nothing to read: true; the context is destroyed.
  bool PreloadBuffer(Ref<FileRequest> &request, RequestableObject *owner, RequestContext *context,
                     int32_t priority, uint32_t start, uint32_t size) override;
};

// The buffer itself when [offset, offset + size) covers all of it (offset 0, size -1, -2
// or at least its size); otherwise a FileBufferSub over the range.
Ref<IFileBuffer> SubFileBuffer(IFileBuffer *buffer, uint32_t offset, uint32_t size);
