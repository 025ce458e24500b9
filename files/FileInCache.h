// One cached page of a file: the file server's page cache keys it by (handle, offset,
// length), finds it through a hash map and ages it in three frame lists.
#pragma once

#include "core/AutoArray.h"
#include "core/Lists.h"
#include "files/QIStreamBuffer.h"
#include "files/ReadHandleInfo.h"

#include <cstdint>

class FileRequest;

// The key of a page: the handle (by identity), the page offset (a multiple of the page
// size) and the length (the page size, or what is left of the file for its last page).
struct FileInCacheKey
{
  const ReadHandleInfo *_handle = nullptr;
  uint32_t _offset = 0;
  uint32_t _length = 0;
};

// A page entry. Everything in it is guarded by the server's cache lock.
// Its link holds the place in the age lists, the bytes accounted for it (the entry object
// plus its data block) and the frame of its last use.
class FileInCache : public RefCount, public LinkBidirWithFrameStore
{
  friend class FileServerST;
  friend class FileRequest;

  FileInCacheKey _key;
  Ref<ReadHandleInfo> _handle;    // keeps the keyed handle alive
  Ref<QIStreamBufferPage> _data;  // null while the page is being read
  RefArray<FileRequest> _waiting; // requests that wait for the data
  int32_t _locks = 0;             // page locks held by requests

public:
  FileInCache(ReadHandleInfo *handle, uint32_t offset, uint32_t length);
  ~FileInCache() override;

  const FileInCacheKey &GetKey() const { return _key; }
  // The data, or null while it is being read.
  QIStreamBufferPage *GetData() const { return _data.GetRef(); }
  // The bytes the entry accounts for now: itself plus its data block.
  uint32_t ComputeSize() const;
  // Page locks held by requests.
  int32_t GetLocks() const { return _locks; }
};

// How the page map sees its entries.
struct FileInCacheTraits
{
  using KeyType = FileInCacheKey;
  static const FileInCacheKey &GetKey(const Ref<FileInCache> &entry) { return entry->GetKey(); }
  // ((offset >> 12) + the handle's identity) modulo the bucket count, unsigned.
  static uint32_t CalculateHashValue(const FileInCacheKey &key, int32_t buckets)
  {
    uint32_t identity = uint32_t(reinterpret_cast<uintptr_t>(key._handle));
    return ((key._offset >> 12) + identity) % uint32_t(buckets);
  }
  static int CmpKey(const FileInCacheKey &a, const FileInCacheKey &b)
  {
    return a._handle == b._handle && a._offset == b._offset && a._length == b._length ? 0 : 1;
  }
};
