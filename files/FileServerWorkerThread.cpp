#include "files/FileServerWorkerThread.h"

#include "core/AppFrameFunctions.h"
#include "core/MemFunctions.h"
#include "core/ThreadFunctions.h"
#include "core/TimeFunctions.h"
#include "files/FileRequest.h"

#include <utility>

namespace
{
// Longest single sleep of a waiting thread; it then looks again, so a wake-up taken by
// another waiter costs at most this long.
const uint32_t ProgressSliceMs = 100;
// How long a read at a new file position waits for urgent work first.
const uint32_t SeekWaitMs = 2;
} // namespace

int32_t FileServerWorkerThread::ThrRunnable::Run()
{
  return _worker->Loop();
}

FileServerWorkerThread::FileServerWorkerThread(bool startOnSubmit)
    : _startOnSubmit(startOnSubmit), _thread(this)
{
}

FileServerWorkerThread::~FileServerWorkerThread()
{
  Stop();
}

bool FileServerWorkerThread::StartThread()
{
  ScopeLock<Mutex> lock(_queueLock);
  if (_threadStarted || _stopped)
    return _threadStarted;
  _threadStarted = _thread.Start();
  ThreadStartedHook();
  return _threadStarted;
}

IOverlapped *FileServerWorkerThread::Submit(IOverlapped *operation, bool urgent)
{
  operation->_owner = this;
  if (_stopped)
  {
    // No thread any more: the work is done here, and the next update completes it.
    operation->Perform(_last);
    ScopeLock<Mutex> lock(_queueLock);
    _queue.Insert(_doneCount, Ref<IOverlapped>(operation));
    _doneCount++;
    _takenCount++;
    return operation;
  }
  if (_startOnSubmit && !_threadStarted)
    StartThread();
  _queueLock.Lock();
  int32_t index = _queue.Add(Ref<IOverlapped>(operation));
  if (urgent)
    Promote(index, _takenCount);
  _queueLock.Unlock();
  if (urgent)
    _urgent.Unlock();
  _work.Unlock();
  return operation;
}

int32_t FileServerWorkerThread::PromoteTarget(int32_t index, int32_t floor) const
{
  const IOverlapped *moved = _queue[index].GetRef();
  for (int32_t j = index - 1; j >= floor; j--)
    if (moved->DependsOn(_queue[j].GetRef()))
      return j + 1;
  return floor;
}

int32_t FileServerWorkerThread::Promote(int32_t index, int32_t floor)
{
  for (int32_t i = floor; i < index; i++)
  {
    FileRequest *request = _queue[i]->GetRequest();
    if (request && request->GetPriority() == 0)
      floor = i + 1; // never ahead of urgent work already waiting
  }
  if (floor >= index)
    return index;
  int32_t target = PromoteTarget(index, floor);
  for (int32_t k = index; k > target; k--)
    std::swap(_queue[k], _queue[k - 1]);
  return target;
}

void FileServerWorkerThread::PromoteRequest(FileRequest *request)
{
  ScopeLock<Mutex> lock(_queueLock);
  int32_t floor = _takenCount;
  for (; floor < _queue.Size(); floor++)
  {
    FileRequest *other = _queue[floor]->GetRequest();
    if (other && other->GetPriority() != 0)
      break;
  }
  int32_t lower = floor;
  for (int32_t k = lower; k < _queue.Size(); k++)
  {
    if (_queue[k]->GetRequest() != request)
      continue;
    int32_t target = PromoteTarget(k, lower);
    for (int32_t m = k; m > target; m--)
      std::swap(_queue[m], _queue[m - 1]);
    lower = target + 1; // the request's own operations keep their order
  }
}

int32_t FileServerWorkerThread::Loop()
{
  for (;;)
  {
    MultiThread::IBlocker *wake[2] = {&_work, &_terminate};
    if (MultiThread::WaitForMultipleBlockers(wake, 2, false, WaitInfinite) != 1)
      break;
    _queueLock.Lock();
    if (_takenCount >= _queue.Size())
    {
      _queueLock.Unlock();
      continue;
    }
    IOverlapped *operation = _queue[_takenCount].GetRef();
    FileRequest *request = operation->GetRequest();
    if (_seekWait < 1 && request && request->GetPriority() > 0 && operation->NeedsSeek(_last))
    {
      // A read at a new position: give urgent work a short chance to arrive first.
      _queueLock.Unlock();
      MultiThread::IBlocker *urgent[1] = {&_urgent};
      MultiThread::WaitForMultipleBlockers(urgent, 1, false, SeekWaitMs);
      _queueLock.Lock();
      _seekWait++;
      operation = _queue[_takenCount].GetRef();
      request = operation->GetRequest();
    }
    if ((!request || request->GetPriority() == 0) && _seekWait > 0)
      _seekWait--;
    _takenCount++;
    _queueLock.Unlock();
    if (operation->Perform(_last))
    {
      _queueLock.Lock();
      _doneCount++;
      _queueLock.Unlock();
      _progress.Set();
      continue;
    }
    // It cannot run now: let the owner thread do its part, then take it again.
    _blocked.Set();
    _progress.Set();
    MultiThread::IBlocker *resume[2] = {&_unblocked, &_terminate};
    if (MultiThread::WaitForMultipleBlockers(resume, 2, false, WaitInfinite) != 1)
      return 0;
    _work.Unlock();
    _queueLock.Lock();
    _takenCount--;
    _queueLock.Unlock();
  }
  GMemFunctions->OnThreadEnd();
  return 0;
}

void FileServerWorkerThread::Update()
{
  if (_blocked.Wait(0))
  {
    // The owner thread's hook for a blocked operation does nothing in this program; the
    // worker simply tries again.
    _unblocked.Set();
  }
  RefArray<IOverlapped, MemAllocLocal<Ref<IOverlapped>, 32>> finished;
  _queueLock.Lock();
  if (_doneCount > 0)
  {
    for (int32_t i = 0; i < _doneCount; i++)
      finished.Add(std::move(_queue[i]));
    _queue.Delete(0, _doneCount);
    _takenCount -= _doneCount;
    _doneCount = 0;
  }
  _queueLock.Unlock();
  for (Ref<IOverlapped> &operation : finished)
  {
    operation->OnDone();
    operation->_completed = true;
  }
}

bool FileServerWorkerThread::WaitForOperation(IOverlapped *operation, int32_t timeoutMs)
{
  Ref<IOverlapped> keep(operation); // the update below may drop the queue's reference
  uint32_t start = GetTickCountMs();
  for (;;)
  {
    Update();
    if (operation->IsCompleted())
      return true;
    uint32_t slice = ProgressSliceMs;
    if (timeoutMs >= 0)
    {
      int32_t left = timeoutMs - int32_t(GetTickCountMs() - start);
      if (left <= 0)
        return false;
      if (uint32_t(left) < slice)
        slice = uint32_t(left);
    }
    WaitForProgress(slice);
  }
}

void FileServerWorkerThread::WaitForProgress(uint32_t timeoutMs)
{
  _progress.Wait(timeoutMs);
}

void FileServerWorkerThread::Stop()
{
  if (_stopped)
    return;
  _stopped = true;
  if (_thread.IsRunning())
  {
    _terminate.Set();
    _thread.Join(WaitInfinite);
  }
  // Operations that the thread did not take are performed here, so nobody waits forever.
  for (;;)
  {
    _queueLock.Lock();
    _takenCount = _doneCount;
    IOverlapped *operation = _doneCount < _queue.Size() ? _queue[_doneCount].GetRef() : nullptr;
    _queueLock.Unlock();
    if (!operation)
      break;
    operation->Perform(_last);
    _queueLock.Lock();
    _doneCount++;
    _takenCount = _doneCount;
    _queueLock.Unlock();
  }
  Update();
}

bool FileServerWorkerThread::CheckOwners()
{
  ScopeLock<Mutex> lock(_queueLock);
  for (const Ref<IOverlapped> &operation : _queue)
  {
    if (operation->_owner != this)
    {
      ReportLine("Corrupt owner for %p", static_cast<void *>(operation.GetRef()));
      return false;
    }
  }
  return true;
}

int32_t FileServerWorkerThread::QueueCount()
{
  ScopeLock<Mutex> lock(_queueLock);
  return _queue.Size();
}

Ref<FileRequest> FileServerWorkerThread::CurrentRequest()
{
  ScopeLock<Mutex> lock(_queueLock);
  if (_doneCount >= _queue.Size())
    return Ref<FileRequest>();
  return Ref<FileRequest>(_queue[_doneCount]->GetRequest());
}

Ref<FileRequest> FileServerWorkerThread::FindRequestOfHandle(const ReadHandleInfo *handle)
{
  ScopeLock<Mutex> lock(_queueLock);
  for (const Ref<IOverlapped> &operation : _queue)
  {
    FileRequest *request = operation->GetRequest();
    if (request && request->GetHandle() == handle)
      return Ref<FileRequest>(request);
  }
  return Ref<FileRequest>();
}

int32_t FileServerWorkerThread::QueueIndexOf(const IOverlapped *operation)
{
  ScopeLock<Mutex> lock(_queueLock);
  for (int32_t i = 0; i < _queue.Size(); i++)
    if (_queue[i].GetRef() == operation)
      return i;
  return -1;
}
