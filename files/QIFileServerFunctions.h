// The two interfaces through which the rest of the program reaches the file server:
// QIFileServerFunctions for reading (read handles, requests, pages, sizes, times,
// flushing) and QIFileWriteFunctions for opening files to write. Both are answered by the
// one server object (FileServerST) through the global pointers below.
#pragma once

#include "core/RefString.h"
#include "files/QIStreamBuffer.h"

#include <cstddef>
#include <cstdint>

class FileRequest;
class FileTimeResult;
class ReadHandleInfo;
class RequestableObject;
class RequestContext;

// Reading through the file server. A read handle is a ReadHandleInfo pointer (null: none);
// a request reference is a Ref<FileRequest> that the caller keeps while it may use the
// request's pages. All of it runs on the server's owner thread (the main thread).
class QIFileServerFunctions
{
public:
  virtual ~QIFileServerFunctions() = default;

  // Drops the read handle and every cached page of the file name, so that the file can be
  // rewritten or deleted. False (logged) when the handle is still in use by someone.
  virtual bool FlushReadHandle(const char *name) = 0;
  // Asks for [start, start + size) of the handle's file; the reference keeps a request
  // that already loads the range, else receives a new one. The handler (owner, context;
  // the server takes over the context) is told when the pages are there. True when done.
  virtual bool Request(Ref<FileRequest> &request, RequestableObject *owner, RequestContext *context,
                       int32_t priority, ReadHandleInfo *handle, uint32_t start, uint32_t size) = 0;
  // Reads one page (start a multiple of the page size, size the page's length) at once,
  // waiting for the disk; an empty view when it cannot be read.
  virtual PosQIStreamBuffer Read(ReadHandleInfo *handle, uint32_t start, uint32_t size) = 0;
  // The page at offset out of a finished request; an empty view otherwise.
  virtual PosQIStreamBuffer ReadFromRequest(const Ref<FileRequest> &request, ReadHandleInfo *handle,
                                            uint32_t offset) = 0;
  // The handle and byte range of the request (all zero for none).
  virtual void GetRequestRange(const Ref<FileRequest> &request, ReadHandleInfo *&handle, uint32_t &start,
                               uint32_t &size) = 0;
  // Opens (or finds) the read handle of a file; may answer an invalid handle, which
  // CheckReadHandle tells. A valid handle is given back with CloseReadHandle.
  virtual ReadHandleInfo *OpenReadHandle(const char *name) = 0;
  // Marks the handle permanent: it and its pages survive FileServer::Stop. Answers it.
  virtual ReadHandleInfo *MakeHandlePermanent(ReadHandleInfo *handle) = 0;
  // The name the handle was opened with (empty for null).
  virtual RefString GetHandleName(ReadHandleInfo *handle) = 0;
  // Gives back one use of a valid handle; true when nobody uses it any more.
  virtual bool CloseReadHandle(ReadHandleInfo *handle) = 0;
  // Whether the handle is not null and its file opened.
  virtual bool CheckReadHandle(ReadHandleInfo *handle) = 0;
  // The page size in bytes (4096).
  virtual uint32_t GetPageSize() = 0;
  // The modification time of a valid handle's file in seconds, else 0.
  virtual uint32_t GetFileTime(ReadHandleInfo *handle) = 0;
  // Reads the modification time of a file on the worker thread; the result tells when.
  virtual Ref<FileTimeResult> RequestFileTime(const char *name) = 0;
  // The file size of a valid handle in bytes (as it was when opened), else 0.
  virtual uint32_t GetFileSize(ReadHandleInfo *handle) = 0;
  // Answers 0; kept for callers of the interface.
  virtual uint32_t ReservedQuery() = 0;
  // Copies the handle's file from start on straight out of the cached pages into
  // destination, at most size bytes and only as far as the pages run on without a gap
  // (each page counts as used); answers the bytes copied. A long read of cached data
  // then costs one lock instead of one per page. 0 by default.
  virtual size_t CopyCachedPages(ReadHandleInfo *handle, uint32_t start, void *destination, size_t size)
  {
    (void)handle;
    (void)start;
    (void)destination;
    (void)size;
    return 0;
  }
};

// Opening files to write. The caller writes and closes the descriptor itself.
class QIFileWriteFunctions
{
public:
  virtual ~QIFileWriteFunctions() = default;

  // Opens a file write-only, creating it (with the mode the umask gives) or emptying it;
  // -1 on failure.
  virtual int OpenWriteHandle(const char *name) = 0;
  // Opens a file write-only for appending, creating it (mode as the umask gives); -1 on
  // failure.
  virtual int OpenAppendHandle(const char *name) = 0;
};

// The server object as the reading and the writing interface.
extern QIFileServerFunctions *GFileServerFunctions;
extern QIFileWriteFunctions *GFileWriteFunctions;
