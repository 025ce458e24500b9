// The blocking file operations of the file server, each an object queued to the worker
// thread: opening a file for reading, reading the pages of a request, reading a file's
// modification time. The worker performs them; the owner thread runs their completions.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"

#include <atomic>
#include <cstdint>
#include <sys/uio.h>

class FileRequest;
class FileServer;
class FileServerST;
class FileServerWorkerThread;
class FileTimeResult;

// Where the worker's last read ended: the descriptor and the file offset.
struct FilePosition
{
  int _fd = 0;
  uint32_t _offset = 0;
};

// An operation of the worker.
class IOverlapped : public RefCount
{
  friend class FileServerWorkerThread;

  FileServerWorkerThread *_owner = nullptr; // the worker it was submitted to
  bool _completed = false;                  // its completion has run (on the thread that updates the worker)

protected:
  std::atomic<bool> _done{false}; // set (release) by the worker once performed

public:
  // The descriptor the operation works on.
  virtual int GetFd() const = 0;
  // The file name.
  virtual RefString GetName() const = 0;
  // A text for diagnostics.
  virtual RefString Describe() const = 0;
  // The request it serves, or null.
  virtual FileRequest *GetRequest() const { return nullptr; }
  // What the owner thread is handed when the operation cannot run yet; 0.
  virtual uint32_t GetBlockedInfo() const { return 0; }
  // Whether it has been performed; its results may be read once this is true.
  bool IsDone() const { return _done.load(std::memory_order_acquire); }
  // Whether this operation must not run before other (true for itself).
  virtual bool DependsOn(const IOverlapped *other) const { return other == this; }
  // Does the work on the worker thread; false when it cannot run now.
  virtual bool Perform(FilePosition &last) = 0;
  // The completion, on the thread that updates the worker; nothing by default.
  virtual void OnDone() {}
  // Whether it does not continue where the last read ended; false by default.
  virtual bool NeedsSeek(const FilePosition &last) const
  {
    (void)last;
    return false;
  }
  // The worker it was submitted to, or null.
  FileServerWorkerThread *GetOwner() const { return _owner; }
  // Whether its completion has run; read on the thread that updates the worker.
  bool IsCompleted() const { return _completed; }
};

// Opens a file through FileServer::OpenFile.
class OverlappedOpen : public IOverlapped
{
  FileServer *_server;
  RefString _name;
  int32_t _flags;     // open flags, 0 = read-only
  int32_t _mode;      // 0400 for reading
  int _fd = -1;       // -1 after a failed open
  int32_t _error = 0; // 0; 2 when the file does not exist; -1 otherwise

public:
  OverlappedOpen(FileServer *server, const RefString &name, int32_t flags, int32_t mode);

  // The descriptor, -1 when the open failed or has not happened.
  int GetFd() const override { return IsDone() ? _fd : -1; }
  RefString GetName() const override { return _name; }
  // "open " and the name.
  RefString Describe() const override;
  bool Perform(FilePosition &last) override;
  // The error of a failed open: 2 for a missing file, -1 otherwise.
  int32_t GetError() const { return _error; }
  // Closes the descriptor (the handle that owned it is going); the operation keeps -1.
  void CloseDescriptor();
};

// Reads the pages of a request into its page buffers, checking every result: interrupted
// and partial reads continue, and what cannot be read is zero-filled and reported, so
// the completion keeps those pages out of the cache.
class OverlappedReadScatter : public IOverlapped
{
  FileServerST *_server;
  Ref<OverlappedOpen> _open;
  Ref<FileRequest> _request;
  uint32_t _pageSize;
  uint32_t _readSize;        // the request's read size rounded up to whole pages
  AutoArray<iovec> _scratch; // the vector of page blocks for one system call
  int32_t _error = 0;        // errno of a failed read, or -1 when the file ended early
  uint32_t _bytesDone = 0;   // bytes read from the read offset on, without a gap

public:
  // The read of request's pages from the file that open opened; becomes the request's
  // read operation.
  OverlappedReadScatter(OverlappedOpen *open, FileRequest *request);
  // Tells the request that its read operation is gone.
  ~OverlappedReadScatter() override;

  int GetFd() const override;
  RefString GetName() const override;
  // The request's description.
  RefString Describe() const override;
  FileRequest *GetRequest() const override { return _request.GetRef(); }
  // The page size.
  uint32_t GetBlockedInfo() const override { return _pageSize; }
  // True for itself and for the open of its file.
  bool DependsOn(const IOverlapped *other) const override;
  bool Perform(FilePosition &last) override;
  // The request's completion.
  void OnDone() override;
  bool NeedsSeek(const FilePosition &last) const override;

  // Bytes read from the read offset on before the first failure (the read size when all
  // went well).
  uint32_t GetBytesDone() const { return _bytesDone; }
  // 0 when every byte was read; else errno of the failed read, or -1 when the file ended.
  int32_t GetError() const { return _error; }
};

// Reads a file's modification time into a FileTimeResult.
class OverlappedGetFileTime : public IOverlapped
{
  FileServer *_server;
  RefString _name;
  uint32_t _time = 0;
  Ref<FileTimeResult> _result;

public:
  OverlappedGetFileTime(FileServer *server, const RefString &name, FileTimeResult *result);
  ~OverlappedGetFileTime() override;

  int GetFd() const override { return 0; }
  RefString GetName() const override { return _name; }
  // "time " and the name.
  RefString Describe() const override;
  bool Perform(FilePosition &last) override;
};
