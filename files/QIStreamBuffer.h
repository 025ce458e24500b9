// The blocks of bytes that input streams read from: a counted block shared between streams
// and caches, a view of memory owned elsewhere, and the page-sized block that the file
// server reads into; PosQIStreamBuffer is a block placed at its position in a stream.
#pragma once

#include "core/Lists.h"
#include "core/RefCount.h"

#include <cstdint>

// A block of bytes shared by reference. Built with a size it owns a block from the global
// memory object (running out of memory is fatal); built without one it is empty.
class QIStreamBuffer : public RefCount
{
protected:
  char *_data = nullptr; // the bytes; null when empty
  uint32_t _size = 0;    // bytes in the block

public:
  QIStreamBuffer() = default;
  explicit QIStreamBuffer(uint32_t size);
  ~QIStreamBuffer() override;
  QIStreamBuffer(const QIStreamBuffer &) = delete;
  QIStreamBuffer &operator=(const QIStreamBuffer &) = delete;

  // The bytes (null when empty).
  char *GetData() const { return _data; }
  // The size of the block in bytes.
  uint32_t GetSize() const { return _size; }
  // Gives the block the new size, keeping its first keep bytes (at most both sizes);
  // nothing when the size is unchanged. The kept bytes are copied into a new block.
  void Resize(uint32_t size, uint32_t keep);
};

// A view of memory that somebody else owns and that must outlive the view; frees nothing.
class QIStreamBufferTemp : public QIStreamBuffer
{
public:
  QIStreamBufferTemp(const void *data, uint32_t size);
  ~QIStreamBufferTemp() override;
};

// One memory page (MemFunctions::PageSize bytes, page-aligned block) for the file server.
// When no block can be had the page is empty (size 0). Every live page is in one list
// of instances, guarded by its own lock since pages are made and freed on several threads.
class QIStreamBufferPage : public QIStreamBuffer, public TLinkBidir<0>
{
public:
  QIStreamBufferPage();
  ~QIStreamBufferPage() override;

  // The number of pages alive now.
  static int32_t CountLive();
};

// A block placed in a stream: the buffer, the stream position of its first byte and the
// number of valid bytes in it (0: no data here).
struct PosQIStreamBuffer
{
  Ref<QIStreamBuffer> _buffer;
  int64_t _start = 0;
  uint32_t _size = 0;

  PosQIStreamBuffer() = default;
  PosQIStreamBuffer(QIStreamBuffer *buffer, int64_t start, uint32_t size)
      : _buffer(buffer), _start(start), _size(size)
  {
  }
  // Whether the view holds bytes: a buffer with at least size bytes, size above 0.
  bool HasData() const { return _size > 0 && _buffer && _buffer->GetData() && _buffer->GetSize() >= _size; }
};
