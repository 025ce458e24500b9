// The file server's interface: asynchronous, prioritized reads of byte ranges of files,
// waiting and polling, the per-pass update, the cache limit and the start, stop and
// shut-down. One server object exists (FileServerST), reached through GFileServer.
#pragma once

#include "core/RefCount.h"

#include <cstdint>

class FileRequest;
class FileTimeResult;
class QFBank;
class ReadHandleInfo;
class RequestableObject;
class RequestContext;

// Priorities: smaller is more urgent. 0 is urgent (ignores the in-flight limits); above
// BackgroundPriority a request waits BackgroundDelayMs after its creation unless
// submission is forced. Time-outs are milliseconds; a negative one waits without limit.
class FileServer : public RefCount
{
public:
  static constexpr int32_t UrgentPriority = 0;
  static constexpr int32_t BackgroundPriority = 10000;
  static constexpr uint32_t BackgroundDelayMs = 1000;

  // The server is a static object: it starts with a reference of its own and is never
  // deleted through its count.
  FileServer() : RefCount(1) {}

  // Requests [start, start + size) of the file name; true when it is there already.
  virtual bool PreloadFile(int32_t priority, const char *name, uint32_t start, uint32_t size) = 0;
  // Requests [start, start + size) of the handle's file; true when it is there already.
  virtual bool Preload(int32_t priority, ReadHandleInfo *handle, uint32_t start, uint32_t size) = 0;
  // Requests [start, start + size) of the file name without handler; null when nothing
  // is left to wait for or the file cannot be opened.
  virtual Ref<FileRequest> RequestFile(int32_t priority, const char *name, uint32_t start, uint32_t size) = 0;
  // Requests [start, start + size) of the handle's file. With an owner, (owner, context)
  // becomes a handler, told when every page is there; the server takes over the context.
  // Null when nothing is left to wait for (the handler was then called or queued).
  virtual Ref<FileRequest> Request(RequestableObject *owner, RequestContext *context, int32_t priority,
                                   ReadHandleInfo *handle, uint32_t start, uint32_t size) = 0;
  // Makes the request urgent and processes until it is ready; false when the time-out
  // passed first. True for null.
  virtual bool WaitForRequest(const Ref<FileRequest> &request, int32_t timeoutMs) = 0;
  // Whether the request is finished (processing when it is not); true for null.
  virtual bool IsRequestDone(const Ref<FileRequest> &request) = 0;
  // Whether no page of the request is awaited any more; true for null.
  virtual bool IsRequestReady(const Ref<FileRequest> &request) = 0;
  // Processes once, then waits for the request the worker is reading, if any.
  virtual bool WaitForCurrentRequest(int32_t timeoutMs) = 0;
  // Puts every pending request at priority 100 (so reads go in file and offset order)
  // and submits them all.
  virtual void SubmitAllRequests() = 0;
  // Adds a handler to the request; logs for a null request.
  virtual void AttachHandler(const Ref<FileRequest> &request, RequestableObject *owner,
                             RequestContext *context) = 0;
  // Records the owner thread and registers the update as a keep-alive callback (once).
  virtual void Start() = 0;
  // Nothing: the start-up names its preload list ("preload.ini").
  virtual void LoadPreloadList(const char *name) { (void)name; }
  // Nothing: the start-up names its disc layout list ("dvd.ini").
  virtual void LoadDiscLayout(const char *name) { (void)name; }
  // Nothing: told when the world switches landscape.
  virtual void OnLandscapeChanged() {}
  // Updates until no operation and no request is left.
  virtual void WaitForAll() = 0;
  // Starts the server.
  virtual void Init() = 0;
  // Finishes every request, drops the pages and handles nobody needs (permanent ones
  // stay) and leaves the keep-alive list.
  virtual void Stop() = 0;
  // The per-pass step: completions, submissions, deferred handlers, cache trim.
  virtual void Update() = 0;
  // Runs the handlers deferred to a context (-1 to 6).
  virtual void RunDeferredHandlers(int32_t index) = 0;
  // How busy the server is, 0 to 1.
  virtual float GetLoad() { return 0; }
  // Operations and requests waiting; their bytes through bytes when given.
  virtual int32_t GetQueueStatus(uint32_t *bytes)
  {
    if (bytes)
      *bytes = 0;
    return 0;
  }
  // Sets the page-cache limit in bytes and trims the cache to it.
  virtual void SetCacheLimit(uint32_t bytes) = 0;
  // Drops every request, page and handle.
  virtual void Clear() = 0;
  // Finishes the queued operations and stops the worker (once).
  virtual void Shutdown() {}
  // Drops the cached pages of the files the bank reads through.
  virtual void FlushBank(QFBank *bank) = 0;
  // Whether the worker's queue is consistent.
  virtual bool CheckQueue() { return true; }
  // Reads the modification time of a file on the worker thread.
  virtual Ref<FileTimeResult> RequestFileTime(const char *name) = 0;
  // Opens a file: the name in the program's form becomes a POSIX path (slashes, lower
  // case); a created file gets mode & ~umask. The descriptor, -1 on failure.
  virtual int OpenFile(const char *name, int32_t flags, int32_t mode) = 0;
};

// The server object.
extern FileServer *GFileServer;
