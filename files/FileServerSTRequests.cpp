// Requests of the file server: the scan of the page cache, the load of the missing pages
// (joining requests already in flight), the pending heap and its submission, the
// completion of reads, and the handlers.
#include "files/FileServerST.h"

#include "core/AppFrameFunctions.h"
#include "core/MemoryFreeOnDemand.h"
#include "core/TimeFunctions.h"

#include <climits>
#include <cstring>
#include <functional>
#include <utility>

namespace
{
// Submission triggered by a new request takes requests up to this priority.
const int32_t SubmitOnRequestPriority = 500;
} // namespace

bool FileServerST::IsOwnerThread()
{
  return GAppFrameFunctions->FrameFlag15(_hasOwner ? uint64_t(_ownerThread) : 0);
}

Ref<FileRequest> FileServerST::Request(RequestableObject *owner, RequestContext *context, int32_t priority,
                                       ReadHandleInfo *handle, uint32_t start, uint32_t size)
{
  if (!handle || size == 0 || start >= handle->_fileSize)
  {
    if (owner)
      Dispatch(owner, context, true, true);
    else
      delete context;
    return Ref<FileRequest>();
  }
  uint32_t p = _pageSize;
  uint32_t fileSize = handle->_fileSize;
  uint32_t s = start / p * p;
  uint64_t n = (uint64_t(start - s) + size + p - 1) / p * p;
  if (n > fileSize - s)
    n = fileSize - s;
  Ref<FileRequest> request = new FileRequest(this, handle, priority, s, uint32_t(n));
  AddUse(handle, false);

  // Front and back scan: the pages already cached at both ends are locked and kept.
  ScanLocks locked;
  uint32_t a = s, m = uint32_t(n);
  {
    CacheLock lock(*this);
    while (m > 0)
    {
      uint32_t length = m < p ? m : p;
      FileInCache *entry = Lookup(handle, a, length);
      if (!entry || !entry->_data)
        break;
      entry->_locks++;
      locked.Add(entry);
      request->_pages[int32_t((a - s) / p)] = entry;
      Touch(entry);
      a += length;
      m -= length;
    }
    uint32_t length = m > 0 ? p - (p - m % p) % p : 0; // the last page of what remains
    while (m > 0)
    {
      uint32_t offset = a + m - length;
      FileInCache *entry = Lookup(handle, offset, length);
      if (!entry || !entry->_data)
        break;
      entry->_locks++;
      locked.Add(entry);
      request->_pages[int32_t((offset - s) / p)] = entry;
      Touch(entry);
      m -= length;
      length = p;
    }
  }
  Ref<FileRequest> result;
  if (m > 0)
    result = LoadMissing(request.GetRef(), priority, a, m, owner, context);
  else
  {
    {
      CacheLock lock(*this);
      LockRange(request.GetRef());
    }
    if (owner)
      Dispatch(owner, context, true, true);
    else
      delete context;
    if (!IsOwnerThread())
      result = request;
  }
  CacheLock lock(*this);
  for (Ref<FileInCache> &entry : locked)
    entry->_locks--;
  return result;
}

void FileServerST::WaitForPage(FileRequest *request, FileInCache *entry)
{
  for (const Ref<FileRequest> &waiting : entry->_waiting)
    if (waiting.GetRef() != request && request->_linked.Find(waiting) < 0)
      request->_linked.Add(waiting);
  entry->_waiting.Add(Ref<FileRequest>(request));
  request->_awaitedPages++;
}

void FileServerST::AttachExisting(FileRequest *request, uint32_t start, uint32_t end)
{
  ReadHandleInfo *handle = request->GetHandle();
  for (uint32_t offset = start; offset < end;)
  {
    uint32_t length = PageLength(handle, offset);
    FileInCache *entry = Lookup(handle, offset, length);
    if (!entry)
      return;
    request->_pages[int32_t((offset - request->_rangeStart) / _pageSize)] = entry;
    if (!entry->_data)
      WaitForPage(request, entry);
    offset += length;
  }
}

Ref<FileRequest> FileServerST::LoadMissing(FileRequest *request, int32_t priority, uint32_t start,
                                           uint32_t length, RequestableObject *owner, RequestContext *context)
{
  ReadHandleInfo *handle = request->GetHandle();
  uint32_t p = _pageSize;
  uint32_t a = start, m = length;
  {
    CacheLock lock(*this);
    // Pages that have an entry (with data or being loaded) are not loaded again.
    while (m > 0)
    {
      uint32_t pageLength = m < p ? m : p;
      if (!Lookup(handle, a, pageLength))
        break;
      a += pageLength;
      m -= pageLength;
    }
    if (m == 0)
    {
      // Everything is being loaded: join a request that loads the whole range, if any.
      for (uint32_t offset = start; offset < start + length; offset += PageLength(handle, offset))
      {
        FileInCache *entry = Lookup(handle, offset, PageLength(handle, offset));
        if (!entry)
          continue;
        for (const Ref<FileRequest> &waiting : entry->_waiting)
        {
          FileRequest *other = waiting.GetRef();
          if (other->GetHandle() != handle || other->_rangeStart > request->_rangeStart ||
              other->_rangeEnd < request->_rangeEnd || other->_loadStart > start ||
              uint64_t(other->_loadStart) + other->_loadLength < uint64_t(start) + length)
            continue;
          if (priority < other->GetPriority())
            SetPriority(other, priority);
          AddHandler(other, owner, context);
          return Ref<FileRequest>(other);
        }
      }
      AttachExisting(request, start, start + length);
      LockRange(request);
      AddHandler(request, owner, context);
      return Ref<FileRequest>(request);
    }
    AttachExisting(request, start, a);
    // Back trim: pages at the end that have an entry.
    uint32_t end = a + m;
    while (m > 0)
    {
      uint32_t last = a + (m - 1) / p * p;
      FileInCache *entry = Lookup(handle, last, end - last);
      if (!entry)
        break;
      request->_pages[int32_t((last - request->_rangeStart) / p)] = entry;
      if (!entry->_data)
        WaitForPage(request, entry);
      m -= end - last;
      end = last;
    }
    request->_readOffset = a;
    request->_readSize = m;
    request->_loadStart = a;
    request->_loadLength = m;
    request->_priority = priority;
    request->_created = GetTickCountMs();
    request->_queued = true;
    handle->OnRequestQueued(request);
    for (uint32_t offset = a; offset < a + m;)
    {
      uint32_t pageLength = PageLength(handle, offset);
      FileInCache *entry = GetOrCreate(handle, offset, pageLength);
      request->_pages[int32_t((offset - request->_rangeStart) / p)] = entry;
      if (!entry->_data)
      {
        request->_awaitedPages++;
        entry->_waiting.Add(Ref<FileRequest>(request));
      }
      offset += pageLength;
    }
    LockRange(request);
    AddHandler(request, owner, context);
    HeapPush(request);
    _pendingBytes += m;
  }
  if (_pending.Size() > MaxPendingBeforeSubmit || priority < 1)
    SubmitPending(SubmitOnRequestPriority, INT_MAX, false);
  return Ref<FileRequest>(request);
}

void FileServerST::LockRange(FileRequest *request)
{
  CacheLock lock(*this);
  for (Ref<FileInCache> &entry : request->_pages)
    if (entry)
    {
      entry->_locks++;
      request->_pageLocks++;
    }
  request->_rangeLocks++;
}

void FileServerST::OnRequestDestroyed(FileRequest *request)
{
  {
    CacheLock lock(*this);
    // The entries the request locked, found through its own slots: an entry removed and
    // made anew under the same key never loses a lock it did not get.
    while (request->_rangeLocks > 0)
    {
      for (Ref<FileInCache> &entry : request->_pages)
        if (entry)
        {
          entry->_locks--;
          request->_pageLocks--;
        }
      request->_rangeLocks--;
    }
  }
  if (request->_handle)
    ReleaseUse(request->_handle.GetRef(), false);
}

void FileServerST::AddHandler(FileRequest *request, RequestableObject *owner, RequestContext *context)
{
  if (!owner && !context)
    return;
  request->_handlers.Add(RequestHandler(owner, context));
}

void FileServerST::FireHandlers(FileRequest *request, bool mayCallNow, bool done)
{
  if (request->_handlers.IsEmpty())
    return;
  AutoArray<RequestHandler> handlers(std::move(request->_handlers));
  for (RequestHandler &handler : handlers)
  {
    RequestableObject *owner = handler._owner.GetLink();
    if (!owner)
      continue; // its context goes with the array
    RequestContext *context = handler._context;
    handler._context = nullptr;
    Dispatch(owner, context, mayCallNow, done);
  }
}

void FileServerST::Dispatch(RequestableObject *owner, RequestContext *context, bool mayCallNow, bool done)
{
  int32_t index = owner->RequestContextIndex();
  if ((mayCallNow && (index == -1 || (index == 0 && IsOwnerThread()))) || owner->DoneAtOnce())
  {
    owner->RequestDone(context, done ? 0 : 1);
    delete context;
    return;
  }
  if (index < -1 || index > 6)
    index = 0;
  DeferredCall *call =
      new DeferredCall{_deferred[index + 1], LLink<RequestableObject>(owner), context, done ? 0 : 1};
  _deferred[index + 1] = call;
}

void FileServerST::RunDeferredHandlers(int32_t index)
{
  if (index < -1 || index > 6)
    return;
  DeferredCall *list = _deferred[index + 1];
  _deferred[index + 1] = nullptr;
  DeferredCall *ordered = nullptr; // the calls in the order they were queued
  while (list)
  {
    DeferredCall *next = list->_next;
    list->_next = ordered;
    ordered = list;
    list = next;
  }
  while (ordered)
  {
    DeferredCall *call = ordered;
    ordered = call->_next;
    if (RequestableObject *owner = call->_owner.GetLink())
      owner->RequestDone(call->_context, call->_notDone);
    delete call->_context;
    delete call;
  }
}

void FileServerST::AttachHandler(const Ref<FileRequest> &request, RequestableObject *owner,
                                 RequestContext *context)
{
  if (!request)
  {
    LogLine("%s", "No handler can be attached to a NULL request");
    delete context;
    return;
  }
  AddHandler(request.GetRef(), owner, context);
  // A request that has finished fires no more: tell the handler now.
  if (!request->_queued && request->_awaitedPages <= 0 &&
      (!request->_readOperation || request->_readOperation->IsCompleted()))
    FireHandlers(request.GetRef(), true, !request->_failed);
}

bool FileServerST::Request(Ref<FileRequest> &request, RequestableObject *owner, RequestContext *context,
                           int32_t priority, ReadHandleInfo *handle, uint32_t start, uint32_t size)
{
  FileRequest *kept = request.GetRef();
  if (kept && kept->GetHandle() == handle && start >= kept->_loadStart &&
      uint64_t(start) + size <= uint64_t(kept->_loadStart) + kept->_loadLength)
  {
    if (priority < kept->GetPriority())
    {
      CacheLock lock(*this);
      SetPriority(kept, priority);
    }
    bool attached = false;
    for (const RequestHandler &handler : kept->_handlers)
      attached = attached || (handler._owner.GetLink() == owner && handler._context == context);
    if (!attached && (owner || context))
      AttachHandler(request, owner, context);
  }
  else
    request = Request(owner, context, priority, handle, start, size);
  return IsRequestDone(request);
}

void FileServerST::SetPriority(FileRequest *request, int32_t priority)
{
  CacheLock lock(*this);
  request->_priority = priority;
  if (!request->_queued)
    return;
  int32_t index = _pending.Find(Ref<FileRequest>(request));
  if (index >= 0)
  {
    HeapSiftUp(index);
    HeapSiftDown(_pending.Find(Ref<FileRequest>(request)));
  }
}

void FileServerST::MakeUrgent(FileRequest *request)
{
  if (request->_queued)
    SetPriority(request, UrgentPriority);
  else
    request->_priority = UrgentPriority;
}

bool FileServerST::HeapBefore(const FileRequest *a, const FileRequest *b)
{
  int32_t pa = a->GetPriority(), pb = b->GetPriority();
  if (pa != pb)
    return pa < pb;
  if (a->GetHandle() != b->GetHandle())
    return std::less<const ReadHandleInfo *>()(a->GetHandle(), b->GetHandle());
  return a->_readOffset < b->_readOffset;
}

void FileServerST::HeapSiftUp(int32_t index)
{
  while (index > 0)
  {
    int32_t parent = (index - 1) / 2;
    if (!HeapBefore(_pending[index].GetRef(), _pending[parent].GetRef()))
      return;
    std::swap(_pending[index], _pending[parent]);
    index = parent;
  }
}

void FileServerST::HeapSiftDown(int32_t index)
{
  for (;;)
  {
    int32_t first = index;
    int32_t left = 2 * index + 1, right = left + 1;
    if (left < _pending.Size() && HeapBefore(_pending[left].GetRef(), _pending[first].GetRef()))
      first = left;
    if (right < _pending.Size() && HeapBefore(_pending[right].GetRef(), _pending[first].GetRef()))
      first = right;
    if (first == index)
      return;
    std::swap(_pending[index], _pending[first]);
    index = first;
  }
}

void FileServerST::HeapPush(FileRequest *request)
{
  HeapSiftUp(_pending.Add(Ref<FileRequest>(request)));
}

Ref<FileRequest> FileServerST::HeapPopRoot()
{
  Ref<FileRequest> root = std::move(_pending[0]);
  int32_t last = _pending.Size() - 1;
  if (last > 0)
    _pending[0] = std::move(_pending[last]);
  _pending.Delete(last);
  if (last > 0)
    HeapSiftDown(0);
  return root;
}

void FileServerST::HeapRebuild()
{
  for (int32_t i = _pending.Size() / 2 - 1; i >= 0; i--)
    HeapSiftDown(i);
}

void FileServerST::SubmitPending(int32_t maxPriority, int32_t maxCount, bool forced)
{
  for (int32_t taken = 0; taken < maxCount && !_pending.IsEmpty(); taken++)
  {
    int32_t limit = IsOwnerThread() ? MaxInFlightRequests : 2;
    if (maxPriority != 0 && (_inFlightCount > limit || _inFlightBytes > MaxInFlightBytes))
      return;
    FileRequest *root = _pending[0].GetRef();
    int32_t priority = root->GetPriority();
    if (priority > maxPriority)
      return;
    if (!forced && priority > BackgroundPriority && GetTickCountMs() - root->_created < BackgroundDelayMs)
      return;
    Ref<FileRequest> request;
    {
      CacheLock lock(*this);
      request = HeapPopRoot();
    }
    _pendingBytes -= request->_readSize;
    StartRead(request.GetRef(), priority == UrgentPriority);
  }
}

void FileServerST::Process(bool forced)
{
  _worker.Update();
  SubmitPending(INT32_MAX, INT_MAX, forced);
}

void FileServerST::StartRead(FileRequest *request, bool urgent)
{
  request->_queued = false;
  if (request->_readSize == 0)
    return;
  int32_t pages = int32_t((uint64_t(request->_readSize) + _pageSize - 1) / _pageSize);
  while (request->_pageBuffers.Size() < pages)
  {
    Ref<QIStreamBufferPage> page = new QIStreamBufferPage;
    if (page->GetData() && page->GetSize() >= _pageSize)
    {
      request->_pageBuffers.Add(std::move(page));
      continue;
    }
    if (FreeOnDemandLowLevel(2 * _pageSize) == 0 && FreeOneItem() == 0)
    {
      FatalErrorMessage("%s", "Fatal error: Out of memory in the file operation");
      std::abort(); // the fatal channel may return (tests); the read cannot go on
    }
  }
  request->GetHandle()->OnReadStarted(request);
  _inFlightCount++;
  _inFlightBytes += request->_readSize;
  if (request->GetHandle()->StartRead(request, urgent))
    OnReadDone(request, nullptr);
}

void FileServerST::ServeWaiters(FileInCache *entry, FileRequest *completing, bool done,
                                RefArray<FileRequest> &ready)
{
  for (Ref<FileRequest> &waiting : entry->_waiting)
  {
    FileRequest *other = waiting.GetRef();
    if (!done)
      other->_failed = true;
    if (--other->_awaitedPages == 0)
      ready.Add(waiting);
    if (other != completing)
    {
      int32_t index = other->_linked.Find(Ref<FileRequest>(completing));
      if (index >= 0)
        other->_linked.Delete(index);
    }
  }
  entry->_waiting.Clear();
}

bool FileServerST::StorePage(QIStreamBufferPage *buffer, ReadHandleInfo *handle, uint32_t offset,
                             uint32_t length, FileRequest *completing, RefArray<FileRequest> &ready)
{
  FileInCache *entry = Lookup(handle, offset, length);
  if (!entry)
  {
    LogLine("%s", "Item should be already created");
    entry = new FileInCache(handle, offset, length);
    entry->_data = buffer;
    entry->AddRef(); // the age list's reference
    Account(entry);
    _pageMap.Insert(Ref<FileInCache>(entry));
    AddUse(handle, true);
    return false;
  }
  if (entry->_data)
  {
    Touch(entry);
    return false;
  }
  Unaccount(entry);
  entry->_data = buffer;
  Account(entry);
  ServeWaiters(entry, completing, true, ready);
  return true;
}

void FileServerST::FailPage(ReadHandleInfo *handle, uint32_t offset, uint32_t length, FileRequest *completing,
                            RefArray<FileRequest> &ready)
{
  completing->_failed = true;
  FileInCache *entry = Lookup(handle, offset, length);
  if (!entry || entry->_data)
    return;
  // The waiters finish as not done, and the entry goes: no stale bytes are ever cached.
  ServeWaiters(entry, completing, false, ready);
  RemovePage(entry);
}

void FileServerST::OnReadDone(FileRequest *request, OverlappedReadScatter *read)
{
  _inFlightCount--;
  _inFlightBytes -= request->_readSize;
  request->_readStarted = true;
  uint32_t bytes = read ? read->GetBytesDone() : request->_readSize;
  ReadHandleInfo *handle = request->GetHandle();
  RefArray<FileRequest> ready; // their handlers fire after the lock is left
  bool failed = false;
  {
    CacheLock lock(*this);
    for (uint32_t done = 0, i = 0; done < request->_loadLength; i++)
    {
      uint32_t length = request->_loadLength - done < _pageSize ? request->_loadLength - done : _pageSize;
      uint32_t offset = request->_loadStart + done;
      if (done + length <= bytes && int32_t(i) < request->_pageBuffers.Size())
        StorePage(request->_pageBuffers[int32_t(i)].GetRef(), handle, offset, length, request, ready);
      else
      {
        FailPage(handle, offset, length, request, ready);
        failed = true;
      }
      done += length;
    }
  }
  if (failed)
  {
    int32_t error = read ? read->GetError() : 0;
    LogLine("Cannot read %s: %s", request->Describe().Text(),
            error > 0 ? std::strerror(error) : "the file is shorter than when it was opened");
  }
  if (request->_awaitedPages <= 0)
    ready.Add(Ref<FileRequest>(request));
  for (Ref<FileRequest> &waiting : ready)
    FireHandlers(waiting.GetRef(), false, !waiting->_failed);
}

void FileServerST::AbandonPending()
{
  RefArray<FileRequest> ready;
  while (!_pending.IsEmpty())
  {
    Ref<FileRequest> request;
    {
      CacheLock lock(*this);
      request = HeapPopRoot();
      request->_queued = false;
      for (uint32_t done = 0; done < request->_loadLength;)
      {
        uint32_t length = request->_loadLength - done < _pageSize ? request->_loadLength - done : _pageSize;
        FailPage(request->GetHandle(), request->_loadStart + done, length, request.GetRef(), ready);
        done += length;
      }
    }
    if (request->_awaitedPages <= 0)
      ready.Add(request);
  }
  _pendingBytes = 0;
  for (Ref<FileRequest> &waiting : ready)
    FireHandlers(waiting.GetRef(), false, !waiting->_failed);
}
