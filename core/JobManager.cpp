#include "core/JobManager.h"

#include "core/AppFrameFunctions.h"
#include "core/FormatString.h"
#include "core/TimeFunctions.h"

#include <algorithm>

#include <unistd.h>

namespace
{

// The stack of a job-manager thread in bytes.
const size_t JobThreadStackSize = 65536;
// The highest value the option cpucount= can store.
const int32_t MaxProcessorSetting = 31;
// The most job-manager threads.
const int32_t MaxJobThreads = 30;

// The processor count given by cpucount=; 0 leaves it to detection.
std::atomic<int32_t> ProcessorSetting{0};

// Whether due time a comes before due time b; ticks wrap, so their signed difference decides.
inline bool DueBefore(const Job *a, const Job *b)
{
  return TickDifference(a->GetDueTime(), b->GetDueTime()) < 0;
}

// Holds a POSIX mutex for the lifetime of the object.
class PosixLock
{
  pthread_mutex_t &_mutex;

public:
  explicit PosixLock(pthread_mutex_t &mutex) : _mutex(mutex) { pthread_mutex_lock(&_mutex); }
  ~PosixLock() { pthread_mutex_unlock(&_mutex); }
  PosixLock(const PosixLock &) = delete;
  PosixLock &operator=(const PosixLock &) = delete;
};

// Whether the state is one in which a job sits in the heap or runs.
inline bool IsBusy(int32_t state)
{
  return state == Job::StateQueued || state == Job::StateRunning;
}

} // namespace

JobManager GJobManager;

// ---- JobQueue

JobQueue::JobQueue() : _submitted(0x7FFFFFFF, 0)
{
  pthread_mutex_init(&_mutex, nullptr);
  InitMonotonicCondition(&_notBusy);
}

JobQueue::~JobQueue()
{
  CancelAll();
  pthread_cond_destroy(&_notBusy);
  pthread_mutex_destroy(&_mutex);
}

bool JobQueue::Claim(Job *job, bool setDueTime, uint32_t dueTime)
{
  if (IsBusy(job->GetState()))
    return false;
  if (setDueTime)
    job->_dueTime.store(dueTime, std::memory_order_release);
  return true;
}

bool JobQueue::Push(Job *job, bool setDueTime, uint32_t dueTime)
{
  PosixLock lock(_mutex);
  if (!Claim(job, setDueTime, dueTime))
    return false;
  job->_state.store(Job::StateQueued, std::memory_order_release);
  SiftUp(_heap.Add(job));
  // Still under the lock, so the count never runs ahead of the heap for long.
  _submitted.Unlock();
  return true;
}

bool JobQueue::PopFirst(JobManagerThread *worker)
{
  PosixLock lock(_mutex);
  if (_heap.Size() == 0)
    return false;
  Job *job = _heap[0];
  int32_t last = _heap.Size() - 1;
  _heap[0] = _heap[last];
  _heap.Delete(last);
  if (last > 0)
    SiftDown(0);
  worker->_current = job;
  job->_worker.store(worker->_index, std::memory_order_release);
  job->_state.store(Job::StateRunning, std::memory_order_release);
  return true;
}

bool JobQueue::RemoveQueued(Job *job)
{
  PosixLock lock(_mutex);
  int32_t at = _heap.Find(job);
  if (at < 0)
    return false;
  // The count of the removed job; when another thread took it first, a worker wakes to an
  // empty heap and waits again.
  _submitted.Wait(0);
  job->_state.store(Job::StateCanceled, std::memory_order_release);
  int32_t last = _heap.Size() - 1;
  _heap[at] = _heap[last];
  _heap.Delete(last);
  if (at < last)
    Place(at);
  pthread_cond_broadcast(&_notBusy);
  return true;
}

void JobQueue::CancelAll()
{
  PosixLock lock(_mutex);
  for (Job *job : _heap)
  {
    _submitted.Wait(0);
    job->_state.store(Job::StateCanceled, std::memory_order_release);
  }
  _heap.Clear();
  pthread_cond_broadcast(&_notBusy);
}

bool JobQueue::StartInline(Job *job, bool setDueTime, uint32_t dueTime)
{
  PosixLock lock(_mutex);
  if (!Claim(job, setDueTime, dueTime))
    return false;
  job->_worker.store(-1, std::memory_order_release);
  job->_state.store(Job::StateRunning, std::memory_order_release);
  return true;
}

void JobQueue::Finish(Job *job, JobManagerThread *worker, bool complete)
{
  PosixLock lock(_mutex);
  if (worker)
    worker->_current = nullptr;
  // Taking the request and clearing it is one step, so a request raised meanwhile is either
  // seen here or raised on the next run.
  int32_t request = job->_request.exchange(Job::RequestNone, std::memory_order_acq_rel);
  if (complete && request == Job::RequestSuspend)
    request = Job::RequestNone;
  job->_worker.store(-1, std::memory_order_release);
  int32_t state = request == Job::RequestSuspend  ? Job::StateSuspended
                  : request == Job::RequestCancel ? Job::StateCanceled
                                                  : Job::StateDone;
  job->_state.store(state, std::memory_order_release);
  pthread_cond_broadcast(&_notBusy);
}

bool JobQueue::CancelSuspended(Job *job)
{
  PosixLock lock(_mutex);
  if (job->GetState() != Job::StateSuspended)
    return false;
  job->_state.store(Job::StateCanceled, std::memory_order_release);
  pthread_cond_broadcast(&_notBusy);
  return true;
}

bool JobQueue::CancelRunning(JobManagerThread *worker, Job *job)
{
  PosixLock lock(_mutex);
  Job *current = worker->_current;
  if (!current || (job && current != job))
    return false;
  int32_t request = current->_request.load(std::memory_order_acquire);
  while (request < Job::RequestCancel &&
         !current->_request.compare_exchange_weak(request, Job::RequestCancel, std::memory_order_acq_rel))
  {
  }
  while (worker->_current == current)
    pthread_cond_wait(&_notBusy, &_mutex);
  return true;
}

void JobQueue::WaitWhileBusy(Job *job)
{
  PosixLock lock(_mutex);
  while (IsBusy(job->GetState()))
    pthread_cond_wait(&_notBusy, &_mutex);
}

void JobQueue::SiftUp(int32_t at)
{
  Job *job = _heap[at];
  while (at > 0)
  {
    int32_t parent = (at - 1) / 2;
    if (!DueBefore(job, _heap[parent]))
      break;
    _heap[at] = _heap[parent];
    at = parent;
  }
  _heap[at] = job;
}

void JobQueue::SiftDown(int32_t at)
{
  Job *job = _heap[at];
  int32_t n = _heap.Size();
  for (;;)
  {
    int32_t child = 2 * at + 1;
    if (child >= n)
      break;
    if (child + 1 < n && DueBefore(_heap[child + 1], _heap[child]))
      child++;
    if (!DueBefore(_heap[child], job))
      break;
    _heap[at] = _heap[child];
    at = child;
  }
  _heap[at] = job;
}

void JobQueue::Place(int32_t at)
{
  if (at > 0 && DueBefore(_heap[at], _heap[(at - 1) / 2]))
    SiftUp(at);
  else
    SiftDown(at);
}

// ---- JobManagerThread

JobManagerThread::~JobManagerThread()
{
  Stop();
}

bool JobManagerThread::Create(int32_t index, JobQueue *queue)
{
  _index = index;
  _queue = queue;
  RefString name = FormatString("Job#%d", index + 1);
  _thread = CreateThreadObject(JobThreadStackSize, &WorkerLoop, this, index + 1, name.Text());
  // The object comes back even when its thread could not start; a worker without a thread
  // would never serve the queue.
  if (!_thread->IsRunning())
  {
    ReportLine("Cannot create job manager thread");
    delete _thread;
    _thread = nullptr;
    return false;
  }
  return true;
}

int32_t JobManagerThread::WorkerLoop(void *argument)
{
  JobManagerThread *worker = static_cast<JobManagerThread *>(argument);
  JobQueue *queue = worker->_queue;
  MultiThread::IBlocker *blockers[2] = {&worker->_stop, queue->GetSubmitSemaphore()};
  for (;;)
  {
    // Anything but a queued job (the stop event, a failed wait) ends the thread.
    if (MultiThread::WaitForMultipleBlockers(blockers, 2, false, WaitInfinite) != 2)
      return 0;
    if (!queue->PopFirst(worker))
      continue;
    Job *job = worker->_current;
    bool complete = job->Process();
    queue->Finish(job, worker, complete);
  }
}

void JobManagerThread::CancelCurrent()
{
  if (_queue)
    _queue->CancelRunning(this, nullptr);
}

bool JobManagerThread::CancelIfRunning(Job *job)
{
  return _queue && _queue->CancelRunning(this, job);
}

void JobManagerThread::Stop()
{
  if (!_thread)
    return;
  _stop.Set();
  CancelCurrent();
  _thread->Join(WaitInfinite);
  delete _thread;
  _thread = nullptr;
}

// ---- JobManager

JobManager::~JobManager()
{
  _queue.CancelAll();
  _threads.Clear();
}

bool JobManager::Queue(Job *job, bool setDueTime, uint32_t dueTime)
{
  if (_threads.Size() > 0)
    return _queue.Push(job, setDueTime, dueTime);
  // No job threads: the work runs now, on the caller's thread.
  if (!_queue.StartInline(job, setDueTime, dueTime))
    return false;
  bool complete = job->Process();
  _queue.Finish(job, nullptr, complete);
  return true;
}

// ---- Functions

void SetProcessorCount(int32_t count)
{
  ProcessorSetting.store(std::min(count, MaxProcessorSetting));
}

int32_t GetProcessorCount()
{
  int32_t setting = ProcessorSetting.load();
  if (setting > 0)
    return setting;
  long online = sysconf(_SC_NPROCESSORS_ONLN);
  if (online <= 0)
    return 1;
  return online > INT32_MAX ? INT32_MAX : static_cast<int32_t>(online);
}

int32_t JobThreadsForProcessors(int32_t processors)
{
  if (processors <= 1)
    return 0;
  return std::clamp(processors - 2, 1, MaxJobThreads);
}

void StartJobThreads(JobManager &jobManager)
{
  if (jobManager._threads.Size() > 0)
    return;
  int32_t count = JobThreadsForProcessors(GetProcessorCount());
  if (count == 0)
    return;
  jobManager._threads.Reserve(count, count);
  for (int32_t i = 0; i < count; i++)
  {
    Ref<JobManagerThread> worker = new JobManagerThread;
    if (worker->Create(i, &jobManager._queue))
      jobManager._threads.Add(worker);
  }
}

void StopJobThreads(JobManager &jobManager)
{
  jobManager._queue.CancelAll();
  jobManager._threads.Clear();
}

bool SubmitJob(JobManager &jobManager, Job *job, uint32_t delayMs)
{
  return jobManager.Queue(job, true, GetTickCountMs() + delayMs);
}

bool ResubmitJob(JobManager &jobManager, Job *job)
{
  return jobManager.Queue(job, false, 0);
}

void CancelJob(JobManager &jobManager, Job *job)
{
  switch (job->GetState())
  {
  case Job::StateQueued:
    if (jobManager._queue.RemoveQueued(job))
      return;
    // A worker has just taken it: cancel it there.
    [[fallthrough]];
  case Job::StateRunning:
    for (Ref<JobManagerThread> &worker : jobManager._threads)
      if (worker->CancelIfRunning(job))
        return;
    return;
  case Job::StateSuspended:
    jobManager._queue.CancelSuspended(job);
    return;
  default:
    return;
  }
}

void WaitForJob(JobManager &jobManager, Job *job)
{
  jobManager._queue.WaitWhileBusy(job);
}

void CancelAllJobs(JobManager &jobManager)
{
  jobManager._queue.CancelAll();
  for (Ref<JobManagerThread> &worker : jobManager._threads)
    worker->CancelCurrent();
}

void RunMicroJobs(JobManager &, void *context, int, IMicroJob *const *jobs, int32_t count)
{
  for (int32_t i = 0; i < count; i++)
    jobs[i]->Process(context, 0);
}
