#include "files/FileInCache.h"

#include "files/FileRequest.h"

FileInCache::FileInCache(ReadHandleInfo *handle, uint32_t offset, uint32_t length) : _handle(handle)
{
  _key._handle = handle;
  _key._offset = offset;
  _key._length = length;
}

FileInCache::~FileInCache() = default;

uint32_t FileInCache::ComputeSize() const
{
  return uint32_t(sizeof(FileInCache)) + (_data ? _data->GetSize() : 0);
}
