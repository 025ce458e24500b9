// The background downloads of the server's pending players: a squad page into memory and a
// squad picture into a file, each on a worker thread. A context holds what its download
// needs and what it yields; the worker shares the context by reference and writes nothing
// else, so a record that gives up its download never waits for it: the worker is handed
// to a list of finishing workers, reaped each frame and joined at shut-down. Every
// download is bounded by its caps and its deadline.
#pragma once

#include "core/RefCount.h"
#include "core/RefString.h"
#include "core/ThreadBase.h"
#include "files/HttpRequest.h"

#include <cstddef>
#include <cstdint>

// A download's arguments and its result.
class DownloadContext : public RefCount
{
public:
  RefString _url;      // what to fetch; only "http://" addresses are fetched
  RefString _proxy;    // "host" or "host:port"; empty for a direct connection
  HttpLimits _limits;  // body cap and deadline
  // Carries out the download on the calling thread.
  virtual void Download() = 0;
};

// Downloads into a block of memory.
class DownloadToMemContext : public DownloadContext
{
public:
  ~DownloadToMemContext() override;
  // Fetches _url; the previous result is freed first.
  void Download() override;
  // Hands the result over (malloc'd, to be freed with free) and forgets it; null with size
  // 0 when the download failed.
  void *TakeResult(size_t &size);

private:
  void *_result = nullptr; // written by the download only
  size_t _size = 0;
};

// Downloads into a file.
class DownloadToFileContext : public DownloadContext
{
public:
  RefString _file; // where to write it (program form, relative)
  // Fetches _url into _file; whether it worked is not used.
  void Download() override;
};

// The worker thread of one download.
class DownloadRunnable : public MultiThread::ThreadBase
{
public:
  // Thread priority value and stack size in bytes (name resolution and the HTTP client's
  // buffers need more than the smallest stacks).
  static constexpr int32_t Priority = 2;
  static constexpr uint32_t StackSize = 256 * 1024;

  explicit DownloadRunnable(DownloadContext *context) : ThreadBase(Priority, StackSize), _context(context) {}
  ~DownloadRunnable() override { JoinOnDestroy(); }
  // Runs the context's download; 0.
  int32_t Run() override;
  DownloadContext *GetContext() const { return _context.GetRef(); }

private:
  Ref<DownloadContext> _context;
};

// Starts the download of context on a worker (or, when no thread can be started, runs it
// at once on the calling thread). The worker, or null when it ran at once.
DownloadRunnable *StartDownload(DownloadContext *context);
// Takes a worker whose owner no longer waits for it: deleted once it has ended.
void AbandonDownload(DownloadRunnable *worker);
// Deletes the abandoned workers that have ended; with wait, waits for every one (each ends
// by its deadline). Main thread only.
void ReapDownloads(bool wait);
// The number of abandoned workers not yet deleted.
int32_t GetAbandonedDownloadCount();
