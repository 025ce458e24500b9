// The file server: read handles cached by name, a page cache of 4096-byte pages aged by
// frame under a byte limit, requests for byte ranges queued by priority and joined when
// they overlap, one worker thread that performs the reads, and completion handlers run on
// the owner thread. It is one static object, reached through the global pointers.
#pragma once

#include "core/AutoArray.h"
#include "core/Links.h"
#include "core/MapStringToClass.h"
#include "core/MemoryFreeOnDemand.h"
#include "core/Mutex.h"
#include "files/FileInCache.h"
#include "files/FileRequest.h"
#include "files/FileServer.h"
#include "files/FileServerWorkerThread.h"
#include "files/QIFileServerFunctions.h"
#include "files/ReadHandleInfo.h"

#include <cstdint>
#include <pthread.h>

// Lock order: the cache lock is never held while the worker's queue lock is taken, and
// no completion handler runs while either is held.
class FileServerST : public FileServer,
                     public QIFileServerFunctions,
                     public QIFileWriteFunctions,
                     public MemoryFreeOnDemandHelper
{
public:
  using FileInCache = ::FileInCache;

  // Idle handles kept open, and the least total the handle cache is trimmed to.
  static constexpr int32_t MaxIdleHandles = 64;
  static constexpr int32_t MinHandleLimit = 512;
  // In-flight limits of non-urgent reads: requests (2 off the owner thread) and bytes.
  static constexpr int32_t MaxInFlightRequests = 64;
  static constexpr uint32_t MaxInFlightBytes = 0x80000;
  // A new request triggers submission when the heap holds more than this many.
  static constexpr int32_t MaxPendingBeforeSubmit = 50;
  // The page-cache limit until the start-up sets one.
  static constexpr uint32_t DefaultCacheLimit = 0x8000000;
  // Sequential read-ahead chunk of the synchronous read.
  static constexpr uint32_t ReadAheadChunk = 32768;

  // What the caches hold now (for diagnostics and tests).
  struct CacheStatus
  {
    int32_t _totalHandles;
    int32_t _idleHandles;
    int32_t _outsideHandles; // handles used by someone other than cached pages
    int32_t _pages[3];       // cumulative: pages used this frame, up to last frame, all
    uint32_t _bytes[3];      // the same in bytes
    int32_t _pageMapBuckets;
    int32_t _pending; // requests in the pending heap
    uint32_t _pendingBytes;
    int32_t _inFlight; // requests whose read runs
    uint32_t _inFlightBytes;
  };

  FileServerST();
  // Shuts down, drops everything and leaves the releasable-memory list.
  ~FileServerST() override;

  // FileServer
  bool PreloadFile(int32_t priority, const char *name, uint32_t start, uint32_t size) override;
  bool Preload(int32_t priority, ReadHandleInfo *handle, uint32_t start, uint32_t size) override;
  Ref<FileRequest> RequestFile(int32_t priority, const char *name, uint32_t start, uint32_t size) override;
  Ref<FileRequest> Request(RequestableObject *owner, RequestContext *context, int32_t priority,
                           ReadHandleInfo *handle, uint32_t start, uint32_t size) override;
  bool WaitForRequest(const Ref<FileRequest> &request, int32_t timeoutMs) override;
  bool IsRequestDone(const Ref<FileRequest> &request) override;
  bool IsRequestReady(const Ref<FileRequest> &request) override;
  bool WaitForCurrentRequest(int32_t timeoutMs) override;
  void SubmitAllRequests() override;
  void AttachHandler(const Ref<FileRequest> &request, RequestableObject *owner,
                     RequestContext *context) override;
  void Start() override;
  void WaitForAll() override;
  void Init() override;
  void Stop() override;
  void Update() override;
  void RunDeferredHandlers(int32_t index) override;
  float GetLoad() override;
  int32_t GetQueueStatus(uint32_t *bytes) override;
  void SetCacheLimit(uint32_t bytes) override;
  void Clear() override;
  void Shutdown() override;
  void FlushBank(QFBank *bank) override;
  bool CheckQueue() override;
  Ref<FileTimeResult> RequestFileTime(const char *name) override;
  int OpenFile(const char *name, int32_t flags, int32_t mode) override;

  // QIFileServerFunctions
  bool FlushReadHandle(const char *name) override;
  bool Request(Ref<FileRequest> &request, RequestableObject *owner, RequestContext *context, int32_t priority,
               ReadHandleInfo *handle, uint32_t start, uint32_t size) override;
  PosQIStreamBuffer Read(ReadHandleInfo *handle, uint32_t start, uint32_t size) override;
  PosQIStreamBuffer ReadFromRequest(const Ref<FileRequest> &request, ReadHandleInfo *handle,
                                    uint32_t offset) override;
  void GetRequestRange(const Ref<FileRequest> &request, ReadHandleInfo *&handle, uint32_t &start,
                       uint32_t &size) override;
  ReadHandleInfo *OpenReadHandle(const char *name) override;
  ReadHandleInfo *MakeHandlePermanent(ReadHandleInfo *handle) override;
  RefString GetHandleName(ReadHandleInfo *handle) override;
  bool CloseReadHandle(ReadHandleInfo *handle) override;
  bool CheckReadHandle(ReadHandleInfo *handle) override;
  uint32_t GetPageSize() override;
  uint32_t GetFileTime(ReadHandleInfo *handle) override;
  uint32_t GetFileSize(ReadHandleInfo *handle) override;
  uint32_t ReservedQuery() override { return 0; }
  size_t CopyCachedPages(ReadHandleInfo *handle, uint32_t start, void *destination, size_t size) override;

  // QIFileWriteFunctions
  int OpenWriteHandle(const char *name) override;
  int OpenAppendHandle(const char *name) override;

  // The releasable memory of the page cache (any thread; under the cache lock).
  uint32_t FreeOneItem() override;
  float Priority() override { return 0.92f; }
  uint32_t MemoryControlled() override;
  uint32_t BytesUsedRecently() override;
  void StartFrame() override;
  RefString GetDebugName() override { return RefString("File cache"); }
  uint32_t ReleaseGranularity() override { return 1; }

  // The page of a ready request at offset; an empty view otherwise.
  PosQIStreamBuffer GetRequestPage(const Ref<FileRequest> &request, uint32_t offset);
  // The descriptor of a valid handle, else -1.
  int GetReadHandleFd(ReadHandleInfo *handle);
  // The page-cache limit in bytes.
  uint32_t GetCacheLimit() const { return _cacheLimit; }
  // A snapshot of the caches.
  CacheStatus GetCacheStatus();
  // The worker.
  FileServerWorkerThread &GetWorker() { return _worker; }

  // Called by the request's destructor: gives back its page locks and its handle use.
  void OnRequestDestroyed(FileRequest *request);
  // The completion of a read (on the thread that updates the worker).
  void OnReadDone(FileRequest *request, OverlappedReadScatter *read);

private:
  // A handler call deferred to its context's list.
  struct DeferredCall
  {
    DeferredCall *_next;
    LLink<RequestableObject> _owner;
    RequestContext *_context; // owned
    int32_t _notDone;
  };
  using PageMap = MapStringToClass<Ref<FileInCache>, AutoArray<Ref<FileInCache>>, FileInCacheTraits>;
  // Entries locked by one scan of FileServer::Request.
  using ScanLocks = RefArray<FileInCache, MemAllocLocal<Ref<FileInCache>, 16>>;
  // Holds the cache lock; tells the memory object before taking and after leaving it.
  class CacheLock
  {
    Mutex &_lock;

  public:
    explicit CacheLock(FileServerST &server) : _lock(server._cacheLock)
    {
      GMemFunctions->BeforeLock();
      _lock.Lock();
    }
    ~CacheLock()
    {
      _lock.Unlock();
      GMemFunctions->AfterUnlock();
    }
    CacheLock(const CacheLock &) = delete;
    CacheLock &operator=(const CacheLock &) = delete;
  };

  // handle cache
  int32_t _totalHandles = 0;
  int32_t _idleHandles = 0;
  int32_t _outsideHandles = 0;
  TLinkBidir<1> _handleList; // oldest use at the head; holds one reference per handle
  // the cache lock: page cache, page locks, handle counters and list, priority changes
  Mutex _cacheLock;
  int32_t _inFlightCount = 0;
  uint32_t _inFlightBytes = 0;
  FileServerWorkerThread _worker{true};
  bool _shutDown = false;
  DeferredCall *_deferred[8] = {}; // context -1 .. 6
  bool _started = false;
  bool _hasOwner = false;
  pthread_t _ownerThread{};
  uint32_t _pageSize = 4096;
  uint32_t _cacheLimit = DefaultCacheLimit;
  // page cache: age lists 0 (this frame), 1 (last frame), 2 (older), oldest at the head
  TLinkBidir<0> _ageLists[3];
  int32_t _ageCount[3] = {}; // cumulative over lists 0..k
  uint32_t _ageBytes[3] = {};
  uint32_t _frame = 0;
  PageMap _pageMap;
  RefArray<FileRequest> _pending; // binary heap, most urgent at the root
  uint32_t _pendingBytes = 0;

  bool IsOwnerThread();

  // handles (cache lock taken inside)
  void AddUse(ReadHandleInfo *handle, bool cacheUse);
  bool ReleaseUse(ReadHandleInfo *handle, bool cacheUse);
  void TrimIdleHandles();
  bool RemoveOneIdleHandle();
  void RemoveHandle(ReadHandleInfo *handle);
  ReadHandleInfo *FindOrOpen(const char *name, bool findOnly);
  ReadHandleInfo *FirstHandle();
  ReadHandleInfo *NextHandle(ReadHandleInfo *handle);

  // pages (cache lock held)
  FileInCache *Lookup(const ReadHandleInfo *handle, uint32_t offset, uint32_t length);
  FileInCache *GetOrCreate(ReadHandleInfo *handle, uint32_t offset, uint32_t length);
  void Touch(FileInCache *entry);
  void Account(FileInCache *entry);
  void Unaccount(FileInCache *entry);
  void RemovePage(FileInCache *entry);
  uint32_t ReleaseOne();
  void TrimToLimit();
  // Every entry, oldest first (cache lock held).
  void CollectPages(RefArray<FileInCache> &pages);
  uint32_t PageLength(const ReadHandleInfo *handle, uint32_t offset) const;
  PosQIStreamBuffer ViewOf(FileInCache *entry);

  // requests
  Ref<FileRequest> LoadMissing(FileRequest *request, int32_t priority, uint32_t start, uint32_t length,
                               RequestableObject *owner, RequestContext *context);
  void AttachExisting(FileRequest *request, uint32_t start, uint32_t end);
  void WaitForPage(FileRequest *request, FileInCache *entry);
  void LockRange(FileRequest *request);
  void AddHandler(FileRequest *request, RequestableObject *owner, RequestContext *context);
  void FireHandlers(FileRequest *request, bool mayCallNow, bool done);
  void Dispatch(RequestableObject *owner, RequestContext *context, bool mayCallNow, bool done);
  void SetPriority(FileRequest *request, int32_t priority);
  void MakeUrgent(FileRequest *request);
  static bool HeapBefore(const FileRequest *a, const FileRequest *b);
  void HeapSiftUp(int32_t index);
  void HeapSiftDown(int32_t index);
  void HeapPush(FileRequest *request);
  Ref<FileRequest> HeapPopRoot();
  void HeapRebuild();
  void SubmitPending(int32_t maxPriority, int32_t maxCount, bool forced);
  void Process(bool forced);
  void StartRead(FileRequest *request, bool urgent);
  // The three below run under the cache lock and collect in ready the requests whose
  // handlers must fire once it is left.
  bool StorePage(QIStreamBufferPage *buffer, ReadHandleInfo *handle, uint32_t offset, uint32_t length,
                 FileRequest *completing, RefArray<FileRequest> &ready);
  void FailPage(ReadHandleInfo *handle, uint32_t offset, uint32_t length, FileRequest *completing,
                RefArray<FileRequest> &ready);
  void ServeWaiters(FileInCache *entry, FileRequest *completing, bool done, RefArray<FileRequest> &ready);
  void AbandonPending();
  bool WaitForRead(FileRequest *request, int32_t timeoutMs);
  void WaitUntilIdle(bool forced);
};
