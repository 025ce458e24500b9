// The file server's two caches: read handles by name, and pages by (handle, offset, length)
// aged in three frame lists under a byte limit.
#include "files/FileServerST.h"

#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"
#include "files/QFBank.h"
#include "files/QFBankFunctions.h"

#include <sys/stat.h>

namespace
{
// The largest file size the server works with: page offsets plus a page stay in 32 bits.
const int64_t MaxFileSize = 0xFFFFF000;

// Whether two names open the same path: ASCII case and the two separators are alike,
// as they are once the name becomes a path.
bool SameFileName(const char *a, const char *b)
{
  for (;; a++, b++)
  {
    char x = *a == '\\' ? '/' : FoldAscii(*a);
    char y = *b == '\\' ? '/' : FoldAscii(*b);
    if (x != y)
      return false;
    if (x == 0)
      return true;
  }
}
} // namespace

// ---- handles ---------------------------------------------------------------------------

ReadHandleInfo *FileServerST::FirstHandle()
{
  TLinkBidir<1> *link = _handleList.Next();
  return link == &_handleList ? nullptr : static_cast<ReadHandleInfo *>(link);
}

ReadHandleInfo *FileServerST::NextHandle(ReadHandleInfo *handle)
{
  TLinkBidir<1> *link = static_cast<TLinkBidir<1> *>(handle)->Next();
  return link == &_handleList ? nullptr : static_cast<ReadHandleInfo *>(link);
}

void FileServerST::AddUse(ReadHandleInfo *handle, bool cacheUse)
{
  if (!handle)
    return;
  CacheLock lock(*this);
  // Only handles in the list are counted; one dropped by Clear keeps its uses alone.
  bool listed = static_cast<TLinkBidir<1> *>(handle)->IsLinked();
  bool outside = handle->_uses > handle->_cacheUses;
  if (handle->_uses == 0 && listed)
    _idleHandles--;
  handle->_uses++;
  if (cacheUse)
    handle->_cacheUses++;
  if (!cacheUse && !outside && handle->_uses > handle->_cacheUses && listed)
    _outsideHandles++;
}

bool FileServerST::ReleaseUse(ReadHandleInfo *handle, bool cacheUse)
{
  if (!handle)
    return true;
  CacheLock lock(*this);
  if (!handle->IsValid())
  {
    LogLine("%s", "Invalid _handle closed");
    return true;
  }
  bool listed = static_cast<TLinkBidir<1> *>(handle)->IsLinked();
  bool outside = handle->_uses > handle->_cacheUses;
  handle->_uses--;
  if (cacheUse)
    handle->_cacheUses--;
  if (!cacheUse && outside && handle->_uses <= handle->_cacheUses && listed)
    _outsideHandles--;
  if (handle->_uses != 0)
    return false;
  if (listed)
  {
    _idleHandles++;
    handle->TLinkBidir<1>::Unlink();
    handle->TLinkBidir<1>::InsertBefore(&_handleList);
    TrimIdleHandles();
  }
  return true;
}

void FileServerST::RemoveHandle(ReadHandleInfo *handle)
{
  CacheLock lock(*this);
  _totalHandles--;
  if (handle->_uses == 0)
    _idleHandles--;
  else if (handle->_uses > handle->_cacheUses)
    _outsideHandles--;
  handle->TLinkBidir<1>::Unlink();
  handle->Release(); // the list's reference: closes the file when nobody else holds it
}

void FileServerST::TrimIdleHandles()
{
  CacheLock lock(*this);
  while (_idleHandles > MaxIdleHandles)
  {
    bool removed = false;
    for (ReadHandleInfo *handle = FirstHandle(); handle && _idleHandles > MaxIdleHandles;)
    {
      ReadHandleInfo *next = NextHandle(handle);
      if (handle->_uses == 0)
      {
        RemoveHandle(handle);
        removed = true;
      }
      handle = next;
    }
    if (!removed)
    {
      LogLine("%s", "Handle cache corrupt");
      return;
    }
  }
}

bool FileServerST::RemoveOneIdleHandle()
{
  CacheLock lock(*this);
  for (ReadHandleInfo *handle = FirstHandle(); handle; handle = NextHandle(handle))
  {
    if (handle->_uses != handle->_cacheUses)
      continue;
    if (handle->_uses != 0)
      return false;
    RemoveHandle(handle);
    return true;
  }
  return false;
}

ReadHandleInfo *FileServerST::FindOrOpen(const char *name, bool findOnly)
{
  {
    CacheLock lock(*this);
    for (ReadHandleInfo *handle = FirstHandle(); handle; handle = NextHandle(handle))
    {
      if (!SameFileName(handle->_name.Text(), name))
        continue;
      // A file that failed to open keeps failing under its name until its handle goes.
      if (handle->IsValid())
        AddUse(handle, false);
      handle->TLinkBidir<1>::Unlink();
      handle->TLinkBidir<1>::InsertBefore(&_handleList);
      return handle;
    }
  }
  if (findOnly)
    return nullptr;
  // The open runs on the worker; its queue lock must not be taken under the cache lock.
  Ref<OverlappedOpen> open = new OverlappedOpen(this, RefString(name), 0, 0400);
  _worker.Submit(open.GetRef(), true);
  ReadHandleInfoNormal *handle = new ReadHandleInfoNormal(RefString(name), open.GetRef());
  if (!open->IsCompleted())
    _worker.WaitForOperation(open.GetRef(), -1);
  int fd = open->GetFd();
  int64_t size = 0;
  struct stat status;
  if (fd != -1 && fstat(fd, &status) == 0)
    size = status.st_size < MaxFileSize ? status.st_size : MaxFileSize;
  handle->_fileSize = uint32_t(size);
  CacheLock lock(*this);
  handle->AddRef(); // the list's reference
  handle->TLinkBidir<1>::InsertBefore(&_handleList);
  _totalHandles++;
  if (handle->IsValid())
  {
    handle->_uses = 1;
    _outsideHandles++;
  }
  else
  {
    _idleHandles++;
    TrimIdleHandles();
  }
  return handle;
}

ReadHandleInfo *FileServerST::OpenReadHandle(const char *name)
{
  if (!name)
    return nullptr;
  if (!_started)
    Start();
  {
    CacheLock lock(*this);
    int32_t limit =
        _outsideHandles + MaxIdleHandles > MinHandleLimit ? _outsideHandles + MaxIdleHandles : MinHandleLimit;
    while (_totalHandles > limit && RemoveOneIdleHandle())
    {
    }
  }
  return FindOrOpen(name, false);
}

bool FileServerST::CloseReadHandle(ReadHandleInfo *handle)
{
  if (!handle || !handle->IsValid())
    return false;
  return ReleaseUse(handle, false);
}

bool FileServerST::CheckReadHandle(ReadHandleInfo *handle)
{
  return handle && handle->IsValid();
}

ReadHandleInfo *FileServerST::MakeHandlePermanent(ReadHandleInfo *handle)
{
  if (handle)
    handle->_permanent = true;
  return handle;
}

RefString FileServerST::GetHandleName(ReadHandleInfo *handle)
{
  return handle ? handle->_name : RefString();
}

uint32_t FileServerST::GetFileSize(ReadHandleInfo *handle)
{
  return CheckReadHandle(handle) ? handle->_fileSize : 0;
}

int FileServerST::GetReadHandleFd(ReadHandleInfo *handle)
{
  return CheckReadHandle(handle) ? handle->GetFd() : -1;
}

uint32_t FileServerST::GetFileTime(ReadHandleInfo *handle)
{
  uint32_t time = 0;
  if (!CheckReadHandle(handle) || !handle->GetTime(time))
    return 0;
  return time;
}

bool FileServerST::FlushReadHandle(const char *name)
{
  if (!name)
    return true;
  GlobalBankFunctions->ReleaseFile(name);
  ReadHandleInfo *found = FindOrOpen(name, true);
  if (!found)
    return true;
  Ref<ReadHandleInfo> handle(found);
  // Let every read of the file finish first.
  for (;;)
  {
    Ref<FileRequest> request;
    for (const Ref<FileRequest> &pending : _pending)
      if (pending->GetHandle() == found)
      {
        request = pending;
        break;
      }
    if (!request)
      request = _worker.FindRequestOfHandle(found);
    if (!request)
      break;
    WaitForRead(request.GetRef(), -1);
    if (request->IsQueued() || (request->_readOperation && !request->_readOperation->IsCompleted()))
      _worker.WaitForProgress(1);
  }
  {
    CacheLock lock(*this);
    RefArray<FileInCache> pages;
    for (int list = 2; list >= 0; list--)
      for (TLinkBidir<0> *link = _ageLists[list].Next(); link != &_ageLists[list]; link = link->Next())
        if (static_cast<FileInCache *>(link)->_key._handle == found)
          pages.Add(static_cast<FileInCache *>(link));
    for (Ref<FileInCache> &page : pages)
      RemovePage(page.GetRef());
  }
  if (found->IsValid())
    ReleaseUse(found, false);
  CacheLock lock(*this);
  if (found->_uses == 0)
  {
    if (static_cast<TLinkBidir<1> *>(found)->IsLinked())
      RemoveHandle(found);
    return true;
  }
  LogLine("Flushing file %s not possible - still open", found->_name.Text());
  return false;
}

// ---- pages -----------------------------------------------------------------------------

uint32_t FileServerST::PageLength(const ReadHandleInfo *handle, uint32_t offset) const
{
  uint32_t left = handle->_fileSize - offset;
  return left < _pageSize ? left : _pageSize;
}

FileInCache *FileServerST::Lookup(const ReadHandleInfo *handle, uint32_t offset, uint32_t length)
{
  FileInCacheKey key;
  key._handle = handle;
  key._offset = offset;
  key._length = length;
  const Ref<FileInCache> &found = _pageMap.Find(key);
  return PageMap::IsNull(found) ? nullptr : found.GetRef();
}

void FileServerST::Account(FileInCache *entry)
{
  entry->SetStored(int32_t(entry->ComputeSize()), int32_t(_frame));
  entry->TLinkBidir<0>::InsertBefore(&_ageLists[0]);
  for (int k = 0; k < 3; k++)
  {
    _ageCount[k]++;
    _ageBytes[k] += uint32_t(entry->GetStoredSize());
  }
}

void FileServerST::Unaccount(FileInCache *entry)
{
  uint32_t age = entry->FramesSinceStamp(int32_t(_frame));
  for (uint32_t k = age < 2 ? age : 2; k < 3; k++)
  {
    _ageCount[k]--;
    _ageBytes[k] -= uint32_t(entry->GetStoredSize());
  }
  entry->TLinkBidir<0>::Unlink();
}

void FileServerST::Touch(FileInCache *entry)
{
  if (entry->GetFrameStamp() == int32_t(_frame))
  {
    entry->TLinkBidir<0>::Unlink();
    entry->TLinkBidir<0>::InsertBefore(&_ageLists[0]);
    return;
  }
  Unaccount(entry);
  Account(entry);
}

FileInCache *FileServerST::GetOrCreate(ReadHandleInfo *handle, uint32_t offset, uint32_t length)
{
  FileInCache *entry = Lookup(handle, offset, length);
  if (entry)
    return entry;
  entry = new FileInCache(handle, offset, length);
  entry->AddRef(); // the age list's reference
  Account(entry);
  _pageMap.Insert(Ref<FileInCache>(entry));
  AddUse(handle, true);
  return entry;
}

void FileServerST::RemovePage(FileInCache *entry)
{
  Ref<FileInCache> keep(entry);
  ReleaseUse(entry->_handle.GetRef(), true);
  Unaccount(entry);
  entry->ClearStored();
  entry->Release(); // the age list's reference
  _pageMap.Remove(entry->_key);
}

uint32_t FileServerST::ReleaseOne()
{
  for (int list = 2; list >= 0; list--)
    for (TLinkBidir<0> *link = _ageLists[list].Next(); link != &_ageLists[list]; link = link->Next())
    {
      FileInCache *entry = static_cast<FileInCache *>(link);
      if (entry->_waiting.Size() > 0 || entry->_locks > 0)
        continue;
      uint32_t size = uint32_t(entry->GetStoredSize());
      RemovePage(entry);
      return size;
    }
  return 0;
}

void FileServerST::TrimToLimit()
{
  while (_ageBytes[2] > _cacheLimit && _ageCount[2] >= 2)
    if (ReleaseOne() == 0)
      break;
}

PosQIStreamBuffer FileServerST::ViewOf(FileInCache *entry)
{
  return PosQIStreamBuffer(entry->_data.GetRef(), entry->_key._offset, entry->_key._length);
}

uint32_t FileServerST::FreeOneItem()
{
  CacheLock lock(*this);
  return ReleaseOne();
}

uint32_t FileServerST::MemoryControlled()
{
  CacheLock lock(*this);
  return _ageBytes[2];
}

uint32_t FileServerST::BytesUsedRecently()
{
  CacheLock lock(*this);
  return _ageBytes[1];
}

void FileServerST::StartFrame()
{
  CacheLock lock(*this);
  _ageLists[1].MoveListBefore(&_ageLists[2]);
  _ageLists[0].MoveListBefore(&_ageLists[1]);
  _ageCount[1] = _ageCount[0];
  _ageBytes[1] = _ageBytes[0];
  _frame++;
  _ageCount[0] = 0;
  _ageBytes[0] = 0;
}

void FileServerST::FlushBank(QFBank *bank)
{
  if (!bank)
    return;
  CacheLock lock(*this);
  RefArray<FileInCache> pages;
  for (int list = 2; list >= 0; list--)
    for (TLinkBidir<0> *link = _ageLists[list].Next(); link != &_ageLists[list]; link = link->Next())
      if (bank->UsesHandle(static_cast<FileInCache *>(link)->_handle.GetRef()))
        pages.Add(static_cast<FileInCache *>(link));
  for (Ref<FileInCache> &page : pages)
    RemovePage(page.GetRef());
}

FileServerST::CacheStatus FileServerST::GetCacheStatus()
{
  CacheLock lock(*this);
  CacheStatus status;
  status._totalHandles = _totalHandles;
  status._idleHandles = _idleHandles;
  status._outsideHandles = _outsideHandles;
  for (int k = 0; k < 3; k++)
  {
    status._pages[k] = _ageCount[k];
    status._bytes[k] = _ageBytes[k];
  }
  status._pageMapBuckets = _pageMap.BucketCount();
  status._pending = _pending.Size();
  status._pendingBytes = _pendingBytes;
  status._inFlight = _inFlightCount;
  status._inFlightBytes = _inFlightBytes;
  return status;
}
