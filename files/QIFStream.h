// Input streams over a file buffer: QIStreamDataSource reads any IFileBuffer (a disk
// file, a bank entry, a range of either) and QIFStream opens disk files for it.
#pragma once

#include "files/IFileBuffer.h"
#include "files/QIStream.h"

#include <cstdint>

class FileRequest;

// A stream over an IFileBuffer. It keeps the file server's last request for it, so that
// the request's pages stay available while the stream may read them. Copies share the
// buffer and the source and copy position, flags and error, but not the request.
class QIStreamDataSource : public QIStream
{
protected:
  Ref<IFileBuffer> _source;  // null until a source is attached
  Ref<FileRequest> _request; // the last read-ahead request made for this stream
  int64_t _bulkEnd = -1;     // where the last large read was to end; -1 after none

public:
  // "To the end" as a size.
  static constexpr uint32_t SizeToEnd = 0xFFFFFFFEu;

  QIStreamDataSource();
  QIStreamDataSource(const QIStreamDataSource &other);
  QIStreamDataSource &operator=(const QIStreamDataSource &other);
  ~QIStreamDataSource() override;

  // The source's buffer at position; the end of the data without a source.
  PosQIStreamBuffer ReadBuffer(PosQIStreamBuffer &current, int64_t position) override;
  // A read-ahead request to the source (true without one).
  bool PreRead(RequestableObject *owner, RequestContext *context, int32_t priority, int64_t start,
               int64_t size) override;
  // Has size bytes from the current position read ahead, unless the kept request covers them.
  void PreReadSequential(int64_t size) override;
  // The source's direct read (0 without a source, or when the last read-ahead request
  // covers the range: its pages are in memory already). A large read that starts where
  // the last one was to end is a bulk load going on (a texture, a sound, a whole bank
  // entry): it goes past the page cache, so that it neither costs a second copy nor pushes
  // out pages worth keeping; any other one copies what the cache holds.
  size_t ReadDirect(void *destination, int64_t position, size_t n) override;
  // The source's size (0 without one).
  int64_t GetDataSize() const override;
  QIStream *Clone() const override;

  // The source, or null.
  IFileBuffer *GetSource() const { return _source.GetRef(); }
};

// A file stream: a data-source stream opened on a disk file.
class QIFStream : public QIStreamDataSource
{
public:
  QIFStream() = default;
  QIFStream(const QIFStream &other) = default;
  QIFStream &operator=(const QIFStream &other) = default;

  // Opens the disk file name through the file server (looked up in lower case with
  // slashes), or its range [offset, offset + size) (size SizeToEnd or -1: to the end).
  void OpenFile(const char *name, uint32_t offset = 0, uint32_t size = SizeToEnd);
  // Makes buffer (or its range) the source and empties the current buffer. A missing
  // buffer, or one that reports IsError, becomes a FileBufferError: fail is set and the
  // error is LSUnknownError; otherwise fail, eof and the error are cleared.
  void AttachSource(IFileBuffer *buffer, uint32_t offset = 0, uint32_t size = SizeToEnd);
  QIStream *Clone() const override;
};
