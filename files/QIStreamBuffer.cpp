#include "files/QIStreamBuffer.h"

#include "core/MemFunctions.h"
#include "core/Mutex.h"

#include <cstring>

QIStreamBuffer::QIStreamBuffer(uint32_t size) : _size(size)
{
  if (size > 0)
    _data = static_cast<char *>(MemAllocChecked(size));
}

QIStreamBuffer::~QIStreamBuffer()
{
  if (_data)
    GMemFunctions->Delete(_data);
}

void QIStreamBuffer::Resize(uint32_t size, uint32_t keep)
{
  if (size == _size)
    return;
  if (keep > size)
    keep = size;
  if (keep > _size)
    keep = _size;
  char *data = size > 0 ? static_cast<char *>(MemAllocChecked(size)) : nullptr;
  if (keep > 0)
    std::memcpy(data, _data, keep);
  if (_data)
    GMemFunctions->Delete(_data);
  _data = data;
  _size = size;
}

QIStreamBufferTemp::QIStreamBufferTemp(const void *data, uint32_t size)
{
  _data = static_cast<char *>(const_cast<void *>(data));
  _size = data ? size : 0;
}

QIStreamBufferTemp::~QIStreamBufferTemp()
{
  // The memory belongs to somebody else.
  _data = nullptr;
  _size = 0;
}

namespace
{

// The list of live pages. It is never destroyed, so pages that die during exit still find it.
struct LivePageList
{
  Mutex _lock;
  TLinkBidir<0> _head;
  int32_t _count = 0;

  LivePageList() { _head.InitHead(); }
};

LivePageList &LivePages()
{
  static NoDestroy<LivePageList> list;
  return list._value;
}

} // namespace

QIStreamBufferPage::QIStreamBufferPage()
{
  size_t pageSize = GMemFunctions->PageSize();
  _data = static_cast<char *>(GMemFunctions->NewPage(pageSize, pageSize));
  _size = _data ? uint32_t(pageSize) : 0;
  LivePageList &list = LivePages();
  ScopeLock<Mutex> lock(list._lock);
  InsertBefore(&list._head);
  list._count++;
}

QIStreamBufferPage::~QIStreamBufferPage()
{
  if (_data)
    GMemFunctions->DeletePage(_data, _size);
  _data = nullptr;
  _size = 0;
  LivePageList &list = LivePages();
  ScopeLock<Mutex> lock(list._lock);
  Unlink();
  list._count--;
}

int32_t QIStreamBufferPage::CountLive()
{
  LivePageList &list = LivePages();
  ScopeLock<Mutex> lock(list._lock);
  return list._count;
}
