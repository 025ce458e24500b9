#include "files/ReadHandleInfo.h"

#include "files/FileServerWorkerThread.h"
#include "files/Overlapped.h"

#include <sys/stat.h>

ReadHandleInfoNormal::ReadHandleInfoNormal(const RefString &name, OverlappedOpen *open)
    : ReadHandleInfo(name), _open(open)
{
}

ReadHandleInfoNormal::~ReadHandleInfoNormal()
{
  if (_open)
    _open->CloseDescriptor();
}

int ReadHandleInfoNormal::GetFd()
{
  if (!_open)
    return -1;
  if (!_open->IsDone() && _open->GetOwner())
    _open->GetOwner()->WaitForOperation(_open.GetRef(), -1);
  return _open->GetFd();
}

bool ReadHandleInfoNormal::GetTime(uint32_t &time)
{
  int fd = GetFd();
  struct stat status;
  if (fd < 0 || fstat(fd, &status) != 0)
    return false;
  time = uint32_t(status.st_mtime);
  return true;
}

bool ReadHandleInfoNormal::IsValid() const
{
  return _open && _open->GetFd() != -1;
}

bool ReadHandleInfoNormal::StartRead(FileRequest *request, bool urgent)
{
  OverlappedReadScatter *read = new OverlappedReadScatter(_open.GetRef(), request);
  _open->GetOwner()->Submit(read, urgent);
  return false;
}
