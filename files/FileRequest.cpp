#include "files/FileRequest.h"

#include "core/FormatString.h"
#include "core/TimeFunctions.h"
#include "files/FileServerST.h"

FileRequest::FileRequest(FileServerST *server, ReadHandleInfo *handle, int32_t priority, uint32_t start,
                         uint32_t length)
    : _handle(handle), _loadStart(start), _rangeStart(start), _rangeEnd(start + length), _priority(priority),
      _created(GetTickCountMs()), _server(server)
{
  uint32_t pageSize = server->GetPageSize();
  _pages.Resize(int32_t((uint64_t(length) + pageSize - 1) / pageSize));
}

FileRequest::~FileRequest()
{
  _server->OnRequestDestroyed(this);
}

RefString FileRequest::Describe() const
{
  // The bank entry behind a range is not known to the server: that part stays empty.
  return FormatString("(P%d) %x:%x:%s/%s", GetPriority(), _loadStart, _loadLength,
                      _handle ? _handle->GetName().Text() : "", "");
}

bool FileTimeResult::IsDone() const
{
  ScopeLock<Mutex> lock(_mutex);
  return _state == StateDone;
}

uint32_t FileTimeResult::GetTime() const
{
  ScopeLock<Mutex> lock(_mutex);
  return _time;
}

void FileTimeResult::SetTime(uint32_t time)
{
  ScopeLock<Mutex> lock(_mutex);
  _time = time;
  if (_state == 0)
    _state = StateDone;
}
