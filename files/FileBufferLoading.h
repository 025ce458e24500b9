// A disk file as a stream source: read page by page through the file server, with
// read-ahead requests, never held whole in memory.
#pragma once

#include "files/IFileBuffer.h"

class FileBufferLoading : public IFileBuffer
{
  // One use of the file server's handle, and a reference so that the object outlives even
  // a server that drops its caches; null when the file did not open.
  Ref<ReadHandleInfo> _handle;
  uint32_t _size = 0;

public:
  // Opens the file's read handle through the file server (the name is looked up the way
  // the server looks names up: slashes, lower case).
  explicit FileBufferLoading(const char *name);
  // Gives the handle back.
  ~FileBufferLoading() override;

  bool IsError() const override { return _handle.IsNull(); }
  // Logs "Cannot return data": disk data is never held whole.
  const char *GetData() const override;
  uint32_t GetSize() const override { return _size; }
  // The page holding position: out of the kept request when it has it, else read now.
  PosQIStreamBuffer ReadBuffer(Ref<FileRequest> &request, PosQIStreamBuffer &current,
                               int64_t position) override;
  // A request to the file server into the kept reference.
  bool PreloadBuffer(Ref<FileRequest> &request, RequestableObject *owner, RequestContext *context,
                     int32_t priority, uint32_t start, uint32_t size) override;
  // Requests of 32 KiB chunks at priority 1, let go at once.
  void PreloadSequential(uint32_t start, uint32_t size) override;
  // Whether the kept request is on this file and covers the range.
  bool IsRangeRequested(const Ref<FileRequest> &request, uint32_t start, uint32_t size) override;
  ReadHandleInfo *GetHandle() const override { return _handle.GetRef(); }
  // Copies the cached pages from start on straight into the destination (the file
  // server's CopyCachedPages); pages not cached are left to the page path. Past the cache,
  // a plain disk file is read with the handle's descriptor, stopping early where the file
  // ends sooner than it did when it was opened.
  size_t ReadDirect(void *destination, uint32_t start, size_t size, bool pastCache) override;
};

// The disk file name as a buffer, or its range [offset, offset + size) (size -1 or -2: to
// the end).
Ref<IFileBuffer> CreateFileBuffer(const char *name, uint32_t offset, uint32_t size);
