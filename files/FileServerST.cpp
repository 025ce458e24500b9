// The file server object: its construction and destruction, the per-pass update, start,
// stop, clear and shut-down, the waits, the synchronous page read, and the one place where
// file names become POSIX paths.
#include "files/FileServerST.h"

#include "core/AppFrameFunctions.h"
#include "core/GlobalAliveInterface.h"
#include "core/MemoryFreeOnDemand.h"
#include "core/ThreadBase.h"
#include "core/TimeFunctions.h"
#include "core/UnixPath.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The thread object of the thread that built the server (the main thread); it lives as
// long as the process.
MultiThread::ThreadBase *MainThreadObject = nullptr;

// The load figures: this many operations and requests, or bytes, make a full load.
const int32_t FullLoadCount = 20;
const uint32_t FullLoadBytes = 0x800000;
// The priority SubmitAllRequests gives every pending request.
const int32_t SubmitAllPriority = 100;

// Milliseconds left of a wait of timeoutMs that began at start; -1 without limit.
int32_t RemainingMs(uint32_t start, int32_t timeoutMs)
{
  if (timeoutMs < 0)
    return -1;
  int32_t left = timeoutMs - int32_t(GetTickCountMs() - start);
  return left > 0 ? left : 0;
}

} // namespace

// The process-wide server, built by static initialisation; the pointers are constant.
FileServerST TheFileServer;
FileServer *GFileServer = &TheFileServer;
QIFileServerFunctions *GFileServerFunctions = &TheFileServer;
QIFileWriteFunctions *GFileWriteFunctions = &TheFileServer;

namespace
{
// The keep-alive callback: the server's per-pass update.
void UpdateFileServer()
{
  GFileServer->Update();
}
} // namespace

FileServerST::FileServerST()
{
  _handleList.InitHead();
  for (TLinkBidir<0> &list : _ageLists)
    list.InitHead();
  _pageSize = uint32_t(GMemFunctions->PageSize());
  _frame = GlobalFrameNumber();
  RegisterFreeOnDemandLowLevel(this);
  if (!MultiThread::ThreadBase::GetCurrent() && !MainThreadObject)
    MainThreadObject = new MultiThread::RunningThread<MultiThread::ThreadBase>;
  // The worker's thread starts with the first operation, after static initialisation.
}

FileServerST::~FileServerST()
{
  Shutdown();
  Clear();
  for (int32_t index = -1; index <= 6; index++)
    while (DeferredCall *call = _deferred[index + 1])
    {
      _deferred[index + 1] = call->_next;
      delete call->_context;
      delete call;
    }
  // The main thread's object stays: the thread outlives the server, and its thread-local
  // parts may already be gone at this point of the exit.
}

uint32_t FileServerST::GetPageSize()
{
  return uint32_t(GMemFunctions->PageSize());
}

// ---- control ---------------------------------------------------------------------------

void FileServerST::Start()
{
  if (_started)
    return;
  _started = true;
  if (!_hasOwner)
  {
    _ownerThread = pthread_self();
    _hasOwner = true;
  }
  if (GAppFrameFunctions->FrameFlag16())
    GlobalAliveAddCallback(UpdateFileServer);
}

void FileServerST::Init()
{
  Start();
}

void FileServerST::Update()
{
  Process(false);
  RunDeferredHandlers(-1);
  if (IsOwnerThread())
    RunDeferredHandlers(0);
  CacheLock lock(*this);
  TrimToLimit();
}

void FileServerST::SetCacheLimit(uint32_t bytes)
{
  CacheLock lock(*this);
  _cacheLimit = bytes;
  TrimToLimit();
}

void FileServerST::SubmitAllRequests()
{
  {
    CacheLock lock(*this);
    for (Ref<FileRequest> &request : _pending)
      request->_priority = SubmitAllPriority;
    HeapRebuild();
  }
  if (IsOwnerThread())
    Process(true);
}

void FileServerST::WaitUntilIdle(bool forced)
{
  for (;;)
  {
    Process(forced);
    if (_worker.QueueCount() == 0 && _pending.IsEmpty())
      return;
    _worker.WaitForProgress(100);
  }
}

void FileServerST::WaitForAll()
{
  for (;;)
  {
    Update();
    if (_worker.QueueCount() == 0 && _pending.IsEmpty())
      return;
    _worker.WaitForProgress(100);
  }
}

void FileServerST::CollectPages(RefArray<FileInCache> &pages)
{
  for (int list = 2; list >= 0; list--)
    for (TLinkBidir<0> *link = _ageLists[list].Next(); link != &_ageLists[list]; link = link->Next())
      pages.Add(static_cast<FileInCache *>(link));
}

void FileServerST::Stop()
{
  WaitUntilIdle(true);
  {
    CacheLock lock(*this);
    RefArray<FileInCache> pages;
    CollectPages(pages);
    for (Ref<FileInCache> &page : pages)
      if (page->_waiting.IsEmpty() && page->_locks == 0 && !page->_handle->_permanent)
        RemovePage(page.GetRef());
    for (ReadHandleInfo *handle = FirstHandle(); handle;)
    {
      ReadHandleInfo *next = NextHandle(handle);
      if (handle->_uses == 0 && !handle->_permanent)
        RemoveHandle(handle);
      handle = next;
    }
  }
  if (IsOwnerThread() && _started)
    GlobalAliveRemoveCallback(UpdateFileServer);
  _started = false;
}

void FileServerST::Clear()
{
  AbandonPending();
  while (_worker.QueueCount() > 0)
  {
    _worker.Update();
    if (_worker.QueueCount() > 0)
      _worker.WaitForProgress(100);
  }
  CacheLock lock(*this);
  RefArray<FileInCache> pages;
  CollectPages(pages);
  for (Ref<FileInCache> &page : pages)
  {
    page->_waiting.Clear();
    RemovePage(page.GetRef());
  }
  _pageMap.Clear(true);
  while (ReadHandleInfo *handle = FirstHandle())
  {
    handle->TLinkBidir<1>::Unlink();
    handle->Release();
  }
  _totalHandles = 0;
  _idleHandles = 0;
  _outsideHandles = 0;
}

void FileServerST::Shutdown()
{
  if (_shutDown)
    return;
  _shutDown = true;
  while (_worker.QueueCount() > 0)
  {
    _worker.Update();
    if (_worker.QueueCount() > 0)
      _worker.WaitForProgress(100);
  }
  _worker.Stop();
  AbandonPending();
  RunDeferredHandlers(-1);
}

bool FileServerST::CheckQueue()
{
  return _worker.CheckOwners();
}

float FileServerST::GetLoad()
{
  int32_t count = _worker.QueueCount() + _pending.Size();
  uint32_t bytes = _pendingBytes + _inFlightBytes;
  if (count >= FullLoadCount || bytes >= FullLoadBytes)
    return 1.0f;
  float byBytes = float(bytes) / float(FullLoadBytes);
  float byCount = float(count) / float(FullLoadCount);
  return byBytes > byCount ? byBytes : byCount;
}

int32_t FileServerST::GetQueueStatus(uint32_t *bytes)
{
  if (bytes)
    *bytes = _pendingBytes + _inFlightBytes;
  return _worker.QueueCount() + _pending.Size();
}

Ref<FileTimeResult> FileServerST::RequestFileTime(const char *name)
{
  Ref<FileTimeResult> result = new FileTimeResult;
  _worker.Submit(new OverlappedGetFileTime(this, RefString(name), result.GetRef()), false);
  return result;
}

// ---- requests by name, waiting, pages out of requests ----------------------------------

Ref<FileRequest> FileServerST::RequestFile(int32_t priority, const char *name, uint32_t start, uint32_t size)
{
  ReadHandleInfo *handle = OpenReadHandle(name);
  if (!CheckReadHandle(handle))
    return Ref<FileRequest>();
  uint32_t fileSize = handle->_fileSize;
  if (start > fileSize)
    start = fileSize;
  if (size > fileSize - start)
    size = fileSize - start;
  Ref<FileRequest> request = Request(nullptr, nullptr, priority, handle, start, size);
  CloseReadHandle(handle);
  return request;
}

bool FileServerST::Preload(int32_t priority, ReadHandleInfo *handle, uint32_t start, uint32_t size)
{
  return IsRequestDone(Request(nullptr, nullptr, priority, handle, start, size));
}

bool FileServerST::PreloadFile(int32_t priority, const char *name, uint32_t start, uint32_t size)
{
  return IsRequestDone(RequestFile(priority, name, start, size));
}

bool FileServerST::IsRequestReady(const Ref<FileRequest> &request)
{
  return !request || request->_awaitedPages <= 0;
}

bool FileServerST::IsRequestDone(const Ref<FileRequest> &reference)
{
  if (!reference)
    return true;
  Ref<FileRequest> request = reference;
  if (request->_queued)
  {
    Process(false);
    if (request->_queued)
      return false;
  }
  if (request->_readOperation && !request->_readOperation->IsDone())
    return false;
  if (request->_awaitedPages <= 0)
    return true;
  Process(false);
  return request->_awaitedPages <= 0;
}

bool FileServerST::WaitForRead(FileRequest *request, int32_t timeoutMs)
{
  Ref<FileRequest> keep(request);
  MakeUrgent(request);
  for (const Ref<FileRequest> &linked : request->_linked)
    MakeUrgent(linked.GetRef());
  _worker.PromoteRequest(request);
  for (const Ref<FileRequest> &linked : request->_linked)
    _worker.PromoteRequest(linked.GetRef());
  SubmitPending(UrgentPriority, INT_MAX, false);
  if (request->_readOperation && !request->_readOperation->IsCompleted() &&
      !_worker.WaitForOperation(request->_readOperation, timeoutMs))
    return false;
  _worker.Update();
  return true;
}

bool FileServerST::WaitForRequest(const Ref<FileRequest> &reference, int32_t timeoutMs)
{
  if (!reference)
    return true;
  Ref<FileRequest> request = reference;
  uint32_t start = GetTickCountMs();
  if (request->_readSize > 0 && !WaitForRead(request.GetRef(), timeoutMs))
    return false;
  RefArray<FileRequest> visited;
  for (;;)
  {
    Process(false);
    if (request->_awaitedPages <= 0)
      return true;
    Ref<FileRequest> next;
    for (const Ref<FileRequest> &linked : request->_linked)
      if (visited.Find(linked) < 0)
      {
        next = linked;
        break;
      }
    if (next)
    {
      visited.Add(next);
      if (!WaitForRead(next.GetRef(), RemainingMs(start, timeoutMs)))
        return false;
      continue;
    }
    int32_t left = RemainingMs(start, timeoutMs);
    if (left == 0)
      return false;
    _worker.WaitForProgress(left < 0 || left > 100 ? 100 : uint32_t(left));
  }
}

bool FileServerST::WaitForCurrentRequest(int32_t timeoutMs)
{
  Process(false);
  Ref<FileRequest> request = _worker.CurrentRequest();
  return !request || WaitForRequest(request, timeoutMs);
}

PosQIStreamBuffer FileServerST::GetRequestPage(const Ref<FileRequest> &request, uint32_t offset)
{
  if (!request || request->_awaitedPages > 0 || offset < request->_rangeStart)
    return PosQIStreamBuffer();
  int32_t index = int32_t((offset - request->_rangeStart) / _pageSize);
  if (index >= request->_pages.Size() || !request->_pages[index])
    return PosQIStreamBuffer();
  CacheLock lock(*this);
  return ViewOf(request->_pages[index].GetRef());
}

PosQIStreamBuffer FileServerST::ReadFromRequest(const Ref<FileRequest> &request, ReadHandleInfo *handle,
                                                uint32_t offset)
{
  // A request kept from another file must not answer for this one.
  if (!request || (handle && request->GetHandle() != handle))
    return PosQIStreamBuffer();
  Ref<FileRequest> copy = request;
  return GetRequestPage(copy, offset);
}

void FileServerST::GetRequestRange(const Ref<FileRequest> &request, ReadHandleInfo *&handle, uint32_t &start,
                                   uint32_t &size)
{
  if (!request)
  {
    handle = nullptr;
    start = 0;
    size = 0;
    return;
  }
  handle = request->GetHandle();
  start = request->_rangeStart;
  size = request->_rangeEnd - request->_rangeStart;
}

PosQIStreamBuffer FileServerST::Read(ReadHandleInfo *handle, uint32_t start, uint32_t size)
{
  if (!CheckReadHandle(handle) || size == 0)
    return PosQIStreamBuffer();
  bool exists;
  {
    CacheLock lock(*this);
    FileInCache *entry = Lookup(handle, start, size);
    if (entry && entry->_data)
    {
      Touch(entry);
      return ViewOf(entry);
    }
    exists = entry != nullptr;
  }
  Ref<FileRequest> request;
  if (exists)
    request = Request(nullptr, nullptr, 1, handle, start, size);
  else
  {
    uint32_t chunk =
        (_pageSize > ReadAheadChunk ? _pageSize : ReadAheadChunk + _pageSize - 1) / _pageSize * _pageSize;
    request = Request(nullptr, nullptr, 1, handle, start, size > chunk ? size : chunk);
    if (uint64_t(start) + chunk < handle->_fileSize)
      Request(nullptr, nullptr, 2, handle, start + chunk, chunk);
  }
  if (request)
  {
    WaitForRequest(request, -1);
    if (start >= request->_rangeStart && uint64_t(start) + size <= request->_rangeEnd)
    {
      CacheLock lock(*this);
      FileInCache *entry = request->_pages[int32_t((start - request->_rangeStart) / _pageSize)].GetRef();
      if (entry && entry->_data)
        return ViewOf(entry);
    }
    LogLine("Result not found in the request %s", request->Describe().Text());
    uint32_t index = start >= request->_loadStart ? (start - request->_loadStart) / _pageSize : UINT32_MAX;
    // The request's own buffer of the page, unless its read failed (then it holds no data).
    if (!request->_failed && start >= request->_loadStart &&
        uint64_t(start) + size <= uint64_t(request->_loadStart) + request->_loadLength &&
        index < uint32_t(request->_pageBuffers.Size()))
      return PosQIStreamBuffer(request->_pageBuffers[int32_t(index)].GetRef(), start, size);
    CacheLock lock(*this);
    FileInCache *entry = Lookup(handle, start, size);
    if (entry && entry->_data)
      return ViewOf(entry);
    LogLine("%s", "Request not satisfied");
  }
  CacheLock lock(*this);
  FileInCache *entry = Lookup(handle, start, size);
  if (entry && entry->_data)
    return ViewOf(entry);
  LogLine("%s", "Request failed, attempting New fallback");
  return PosQIStreamBuffer();
}

size_t FileServerST::CopyCachedPages(ReadHandleInfo *handle, uint32_t start, void *destination, size_t size)
{
  if (!CheckReadHandle(handle) || size == 0)
    return 0;
  uint32_t fileSize = handle->_fileSize;
  if (start >= fileSize)
    return 0;
  if (size > fileSize - start)
    size = fileSize - start;
  char *out = static_cast<char *>(destination);
  size_t done = 0;
  CacheLock lock(*this);
  while (done < size)
  {
    // Pages are keyed by their start and length; the last page of the file is short.
    uint32_t position = start + uint32_t(done);
    uint32_t pageStart = position / _pageSize * _pageSize;
    uint32_t length = fileSize - pageStart < _pageSize ? fileSize - pageStart : _pageSize;
    FileInCache *entry = Lookup(handle, pageStart, length);
    if (!entry || !entry->_data)
      break;
    uint32_t from = position - pageStart;
    size_t chunk = length - from < size - done ? length - from : size - done;
    std::memcpy(out + done, entry->_data->GetData() + from, chunk);
    Touch(entry);
    done += chunk;
  }
  return done;
}

// ---- file names at the operating-system boundary ---------------------------------------

int FileServerST::OpenFile(const char *name, int32_t flags, int32_t mode)
{
  // A name too long for the path buffer is refused rather than cut: a cut name may name
  // another file.
  UnixPath path(name);
  if (!path.IsUsable())
  {
    errno = path.IsValid() ? ENOENT : ENAMETOOLONG;
    return -1;
  }
  int fd;
  do
    fd = open(path.Text(), flags | O_CLOEXEC, mode);
  while (fd == -1 && errno == EINTR);
  return fd;
}

int FileServerST::OpenWriteHandle(const char *name)
{
  // A new file gets the mode the user's umask gives it (0644 under umask 022).
  return OpenFile(name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
}

int FileServerST::OpenAppendHandle(const char *name)
{
  return OpenFile(name, O_WRONLY | O_CREAT | O_APPEND, 0666);
}
