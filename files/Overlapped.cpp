#include "files/Overlapped.h"

#include "core/FormatString.h"
#include "files/FileRequest.h"
#include "files/FileServerST.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Page blocks handed to one system call at most.
const int32_t MaxVectorPerCall = 256;
} // namespace

OverlappedOpen::OverlappedOpen(FileServer *server, const RefString &name, int32_t flags, int32_t mode)
    : _server(server), _name(name), _flags(flags), _mode(mode)
{
}

RefString OverlappedOpen::Describe() const
{
  return FormatString("open %s", _name.Text());
}

bool OverlappedOpen::Perform(FilePosition &last)
{
  _fd = _server->OpenFile(_name.Text(), _flags, _mode);
  if (_fd == -1)
    _error = errno == ENOENT ? 2 : -1;
  last = FilePosition();
  _done.store(true, std::memory_order_release);
  return true;
}

void OverlappedOpen::CloseDescriptor()
{
  if (IsDone() && _fd >= 0)
  {
    close(_fd);
    _fd = -1;
  }
}

OverlappedReadScatter::OverlappedReadScatter(OverlappedOpen *open, FileRequest *request)
    : _server(request->_server), _open(open), _request(request), _pageSize(request->_server->GetPageSize())
{
  _readSize = (request->_readSize + _pageSize - 1) / _pageSize * _pageSize;
  request->_readOperation = this;
}

OverlappedReadScatter::~OverlappedReadScatter()
{
  if (_request && _request->_readOperation == this)
    _request->_readOperation = nullptr;
}

int OverlappedReadScatter::GetFd() const
{
  return _open->GetFd();
}

RefString OverlappedReadScatter::GetName() const
{
  return _open->GetName();
}

RefString OverlappedReadScatter::Describe() const
{
  return _request->Describe();
}

bool OverlappedReadScatter::DependsOn(const IOverlapped *other) const
{
  return other == this || _open->DependsOn(other);
}

bool OverlappedReadScatter::Perform(FilePosition &last)
{
  int fd = _open->GetFd();
  uint32_t offset = _request->_readOffset;
  uint32_t size = _request->_readSize;
  RefArray<QIStreamBufferPage> &pages = _request->_pageBuffers;
  _bytesDone = 0;
  _error = fd < 0 ? EBADF : 0;
  while (_error == 0 && _bytesDone < size)
  {
    // One vector of page blocks from the first byte not read yet.
    _scratch.Resize(0);
    for (uint32_t at = _bytesDone; at < size && _scratch.Size() < MaxVectorPerCall;)
    {
      uint32_t index = at / _pageSize, inPage = at % _pageSize;
      uint32_t length = _pageSize - inPage < size - at ? _pageSize - inPage : size - at;
      if (int32_t(index) >= pages.Size() || !pages[int32_t(index)]->GetData() ||
          pages[int32_t(index)]->GetSize() < _pageSize)
        break;
      iovec &piece = _scratch.Append();
      piece.iov_base = pages[int32_t(index)]->GetData() + inPage;
      piece.iov_len = length;
      at += length;
    }
    if (_scratch.IsEmpty())
    {
      _error = ENOMEM;
      break;
    }
    ssize_t got = preadv(fd, _scratch.Data(), _scratch.Size(), off_t(offset) + _bytesDone);
    if (got < 0)
    {
      if (errno != EINTR)
        _error = errno;
      continue;
    }
    if (got == 0)
    {
      _error = -1; // the file is shorter than when it was opened
      break;
    }
    _bytesDone += uint32_t(got);
  }
  // Nothing uninitialised leaves this read: what was not read is zero.
  for (int32_t i = 0; i < pages.Size(); i++)
  {
    uint64_t pageStart = uint64_t(i) * _pageSize;
    uint64_t valid = _bytesDone > pageStart ? _bytesDone - pageStart : 0;
    if (valid < pages[i]->GetSize() && pages[i]->GetData())
      std::memset(pages[i]->GetData() + valid, 0, pages[i]->GetSize() - size_t(valid));
  }
  last._fd = fd;
  last._offset = offset + _bytesDone;
  _done.store(true, std::memory_order_release);
  return true;
}

void OverlappedReadScatter::OnDone()
{
  _server->OnReadDone(_request.GetRef(), this);
}

bool OverlappedReadScatter::NeedsSeek(const FilePosition &last) const
{
  return last._fd != _open->GetFd() || last._offset != _request->_readOffset;
}

OverlappedGetFileTime::OverlappedGetFileTime(FileServer *server, const RefString &name,
                                             FileTimeResult *result)
    : _server(server), _name(name), _result(result)
{
}

OverlappedGetFileTime::~OverlappedGetFileTime() = default;

RefString OverlappedGetFileTime::Describe() const
{
  return FormatString("time %s", _name.Text());
}

bool OverlappedGetFileTime::Perform(FilePosition &last)
{
  int fd = _server->OpenFile(_name.Text(), 0, 0400);
  _time = 0;
  if (fd >= 0)
  {
    struct stat status;
    if (fstat(fd, &status) == 0)
      _time = uint32_t(status.st_mtime);
    close(fd);
  }
  _result->SetTime(_time);
  last = FilePosition();
  _done.store(true, std::memory_order_release);
  return true;
}
