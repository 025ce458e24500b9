#include "network/DownloadContexts.h"

#include "core/AutoArray.h"
#include "core/WaitDeadline.h"

#include <cstdlib>
#include <cstring>

namespace DownloadContextsFile
{
// Workers whose records were destroyed while they ran; touched by the main thread only.
AutoArray<DownloadRunnable *> &Abandoned()
{
  static AutoArray<DownloadRunnable *> workers;
  return workers;
}

bool IsHttpAddress(const RefString &url) { return std::strncmp(url.Text(), "http://", 7) == 0; }
} // namespace DownloadContextsFile

DownloadToMemContext::~DownloadToMemContext() { std::free(_result); }

void DownloadToMemContext::Download()
{
  std::free(_result);
  _result = nullptr;
  _size = 0;
  if (!DownloadContextsFile::IsHttpAddress(_url))
    return;
  _result = DownloadToMemory(_url.Text(), _size, _proxy.IsEmpty() ? nullptr : _proxy.Text(), _limits);
}

void *DownloadToMemContext::TakeResult(size_t &size)
{
  void *result = _result;
  size = result ? _size : 0;
  _result = nullptr;
  _size = 0;
  return result;
}

void DownloadToFileContext::Download()
{
  if (!DownloadContextsFile::IsHttpAddress(_url))
    return;
  DownloadToFile(_url.Text(), _file.Text(), _proxy.IsEmpty() ? nullptr : _proxy.Text(), _limits);
}

int32_t DownloadRunnable::Run()
{
  _context->Download();
  return 0;
}

DownloadRunnable *StartDownload(DownloadContext *context)
{
  auto *worker = new DownloadRunnable(context);
  if (worker->Start())
    return worker;
  delete worker;
  context->Download();
  return nullptr;
}

void AbandonDownload(DownloadRunnable *worker)
{
  if (!worker)
    return;
  if (worker->Join(0))
  {
    delete worker;
    return;
  }
  DownloadContextsFile::Abandoned().Add(worker);
}

void ReapDownloads(bool wait)
{
  AutoArray<DownloadRunnable *> &workers = DownloadContextsFile::Abandoned();
  for (int32_t i = 0; i < workers.Size();)
  {
    if (workers[i]->Join(wait ? WaitInfinite : 0))
    {
      delete workers[i];
      workers.Delete(i, 1);
    }
    else
      i++;
  }
}

int32_t GetAbandonedDownloadCount() { return DownloadContextsFile::Abandoned().Size(); }
