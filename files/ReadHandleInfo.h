// A read handle: one file opened for reading by the file server, shared by everyone who
// reads that file, kept in the server's handle cache and counted by its uses (callers that
// opened it, requests, cached pages).
#pragma once

#include "core/Lists.h"
#include "core/RefString.h"
#include "files/RequestableObject.h"

#include <cstdint>

class FileRequest;
class OverlappedOpen;

// The base of read handles. The counters belong to the server and change under its cache
// lock; the list link puts the handle in the server's handle list (oldest use first).
class ReadHandleInfo : public RequestableObject, public TLinkBidir<1>
{
  friend class FileServerST;

protected:
  RefString _name;         // the name it was opened with
  uint32_t _fileSize = 0;  // bytes when it was opened; 0 for an invalid handle
  int32_t _uses = 0;       // holders now: callers, requests and cached pages
  int32_t _cacheUses = 0;  // how many of the uses are cached pages
  bool _permanent = false; // survives FileServer::Stop with its pages

public:
  explicit ReadHandleInfo(const RefString &name) : _name(name) {}

  // Completion calls of requests owned by a handle may run on any thread.
  int32_t RequestContextIndex() override { return -1; }

  // Answers 0; no caller in this program.
  virtual int32_t ReservedQuery() = 0;
  // The descriptor (waits for the open to finish); -1 when the file did not open.
  virtual int GetFd() = 0;
  // The file's modification time in seconds (waits for the open); false without a file.
  virtual bool GetTime(uint32_t &time) = 0;
  // Whether the file opened.
  virtual bool IsValid() const = 0;
  // Starts reading the request's pages on the worker thread; true only when the read
  // finished at once.
  virtual bool StartRead(FileRequest *request, bool urgent) = 0;
  // Told when a request on the handle is queued; nothing by default.
  virtual void OnRequestQueued(FileRequest *request) { (void)request; }
  // Told when a request's read starts; nothing by default.
  virtual void OnReadStarted(FileRequest *request) { (void)request; }
  // Whether the handle reads a plain disk file.
  virtual bool IsPlainFile() const = 0;
  // The operation that opened the file.
  virtual OverlappedOpen *GetOpenOperation() const = 0;

  // The name it was opened with.
  const RefString &GetName() const { return _name; }
  // The file size in bytes when it was opened.
  uint32_t GetFileSize() const { return _fileSize; }
  // Holders now, and how many of them are cached pages.
  int32_t GetUses() const { return _uses; }
  int32_t GetCacheUses() const { return _cacheUses; }
  // Whether it survives FileServer::Stop.
  bool IsPermanent() const { return _permanent; }
};

// A disk file opened by an OverlappedOpen on the worker thread. Destroying it closes the
// descriptor.
class ReadHandleInfoNormal : public ReadHandleInfo
{
  Ref<OverlappedOpen> _open;

public:
  ReadHandleInfoNormal(const RefString &name, OverlappedOpen *open);
  ~ReadHandleInfoNormal() override;

  int32_t ReservedQuery() override { return 0; }
  int GetFd() override;
  bool GetTime(uint32_t &time) override;
  bool IsValid() const override;
  bool StartRead(FileRequest *request, bool urgent) override;
  bool IsPlainFile() const override { return true; }
  OverlappedOpen *GetOpenOperation() const override { return _open.GetRef(); }
};
