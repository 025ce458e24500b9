// A request of the file server: a page-aligned byte range of one file that a caller asked
// for, the pages it loads itself and the pages it waits for, its priority, and the
// handlers to tell when everything is there. Also the result of a file-time request.
#pragma once

#include "core/AutoArray.h"
#include "core/Links.h"
#include "core/Mutex.h"
#include "core/RefString.h"
#include "files/FileInCache.h"
#include "files/QIStreamBuffer.h"
#include "files/ReadHandleInfo.h"
#include "files/RequestableObject.h"

#include <atomic>
#include <cstdint>

class FileServerST;
class OverlappedReadScatter;

// A completion handler: the owner by weak link and the context it owns.
struct RequestHandler
{
  using RelocatableTag = void; // a link and a pointer, nothing points at it

  LLink<RequestableObject> _owner;
  RequestContext *_context = nullptr;

  RequestHandler(RequestableObject *owner, RequestContext *context) : _owner(owner), _context(context) {}
  RequestHandler(RequestHandler &&other) noexcept : _owner(other._owner), _context(other._context)
  {
    other._context = nullptr;
  }
  RequestHandler(const RequestHandler &) = delete;
  RequestHandler &operator=(const RequestHandler &) = delete;
  ~RequestHandler() { delete _context; }
};

// The request. Its fields belong to the server (owner thread, cache lock); the worker
// reads the range, the page buffers and the priority while it reads.
class FileRequest : public RefCount
{
  friend class FileServerST;
  friend class OverlappedReadScatter;

  Ref<ReadHandleInfo> _handle; // the file; the request holds one use of it
  uint32_t _readOffset = 0;    // the bytes the worker reads
  uint32_t _readSize = 0;
  uint32_t _loadStart = 0; // the page-aligned part this request loads itself
  uint32_t _loadLength = 0;
  int32_t _rangeLocks = 0;       // times every page of the range was locked (0 or 1)
  int32_t _pageLocks = 0;        // single page locks held
  RefArray<FileRequest> _linked; // requests that load pages this one waits for
  uint32_t _rangeStart = 0;      // the page-aligned range asked for
  uint32_t _rangeEnd = 0;
  std::atomic<int32_t> _priority; // smaller is more urgent; 0 urgent
  uint32_t _created = 0;          // monotonic millisecond tick at creation
  AutoArray<RequestHandler> _handlers;
  FileServerST *_server;
  RefArray<QIStreamBufferPage> _pageBuffers;       // one per page read
  int32_t _awaitedPages = 0;                       // pages of the range without data that it waits for
  RefArray<FileInCache> _pages;                    // one slot per page of the range, in page order
  bool _queued = false;                            // in the pending heap
  bool _readStarted = false;                       // its read completed at least once
  bool _failed = false;                            // a page of the range could not be read
  OverlappedReadScatter *_readOperation = nullptr; // the read in progress or done; cleared when it dies

public:
  // A request of handle's range [start, start + length) (page-aligned) at priority; takes
  // one use of the handle.
  FileRequest(FileServerST *server, ReadHandleInfo *handle, int32_t priority, uint32_t start,
              uint32_t length);
  // Unlocks its pages and gives the handle use back.
  ~FileRequest() override;

  ReadHandleInfo *GetHandle() const { return _handle.GetRef(); }
  int32_t GetPriority() const { return _priority.load(std::memory_order_relaxed); }
  uint32_t GetRangeStart() const { return _rangeStart; }
  uint32_t GetRangeEnd() const { return _rangeEnd; }
  uint32_t GetLoadStart() const { return _loadStart; }
  uint32_t GetLoadLength() const { return _loadLength; }
  uint32_t GetReadOffset() const { return _readOffset; }
  uint32_t GetReadSize() const { return _readSize; }
  // Whether it waits in the pending heap.
  bool IsQueued() const { return _queued; }
  // Whether no page of its range is awaited any more.
  bool IsReady() const { return _awaitedPages <= 0; }
  // Whether some page of its range could not be read (the handlers were told not done).
  bool HasFailed() const { return _failed; }
  // Pages of the range without data that it still waits for.
  int32_t GetAwaitedPages() const { return _awaitedPages; }
  // The requests whose reads it waits for.
  const RefArray<FileRequest> &GetLinked() const { return _linked; }
  // "(P%d) %x:%x:%s/%s": priority, load start, load length, file name and bank entry.
  RefString Describe() const;
};

// The modification time of a file, read on the worker thread.
class FileTimeResult : public RefCount
{
  mutable Mutex _mutex; // guards the fields below
  uint32_t _time = 0;   // seconds; 0 when the file cannot be opened
  uint32_t _state = 0;  // 0 pending, StateDone when the time is there

public:
  static constexpr uint32_t StateDone = 0x80000000u;

  // Whether the time is there.
  bool IsDone() const;
  // The time in seconds (0 while pending or when the file cannot be opened).
  uint32_t GetTime() const;
  // Stores the time and marks the result done (worker thread).
  void SetTime(uint32_t time);
};
