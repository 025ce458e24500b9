// The job system: long computations that the simulation can wait for (path-search maps,
// exposure maps, shadow maps) run as jobs on worker threads, taken from one queue in the order
// of their due times. Owners poll a job's state, ask it to suspend or cancel, and resubmit it.
#pragma once

#include "core/AutoArray.h"
#include "core/Blocker.h"
#include "core/RefCount.h"
#include "core/ThreadObject.h"

#include <atomic>
#include <cstdint>
#include <pthread.h>

class JobQueue;
class JobManagerThread;
class JobManager;

// The base of background work; owners derive from it and supply Process. Every field is read
// and written by several threads and is atomic; state changes happen under the queue's lock.
class Job
{
public:
  // The life of a job.
  enum State : int32_t
  {
    StateIdle = 0,      // never submitted
    StateQueued = 1,    // waiting for its due time and a free worker
    StateRunning = 2,   // Process runs on a worker
    StateSuspended = 3, // Process gave up on a suspend request; resubmit to go on
    StateCanceled = 4,  // canceled before or while it ran
    StateDone = 5,      // Process finished
  };
  // What the owner asks of a running job.
  enum Request : int32_t
  {
    RequestNone = 0,
    RequestSuspend = 1,
    RequestCancel = 2,
  };

  Job() = default;
  virtual ~Job() = default;
  Job(const Job &) = delete;
  Job &operator=(const Job &) = delete;

  // Does the work; true when it is complete. A long job checks GetRequest while it works and
  // returns false as soon as it is not RequestNone.
  virtual bool Process() = 0;

  // The state (State); owners treat queued and running as busy and done as finished.
  int32_t GetState() const { return _state.load(std::memory_order_acquire); }
  // The request (Request) the running job should obey.
  int32_t GetRequest() const { return _request.load(std::memory_order_acquire); }
  // Asks the job to suspend when nothing else is asked of it; false when another request stands.
  bool AskToSuspend()
  {
    int32_t none = RequestNone;
    return _request.compare_exchange_strong(none, RequestSuspend, std::memory_order_acq_rel);
  }
  // The index of the worker that runs the job, -1 when none.
  int32_t GetWorker() const { return _worker.load(std::memory_order_acquire); }
  // The tick (GetTickCountMs, milliseconds) from which the job should run.
  uint32_t GetDueTime() const { return _dueTime.load(std::memory_order_acquire); }

private:
  friend class JobQueue;
  friend class JobManagerThread;
  friend class JobManager;

  std::atomic<int32_t> _state{StateIdle};
  std::atomic<int32_t> _request{RequestNone};
  std::atomic<int32_t> _worker{-1};
  std::atomic<uint32_t> _dueTime{0}; // milliseconds of the tick; compared wrap-safe
};

// A piece of work run by RunMicroJobs.
class IMicroJob
{
public:
  virtual ~IMicroJob() = default;
  // Does the work with the caller's context; threadIndex is 0 on the calling thread.
  virtual void Process(void *context, int threadIndex) = 0;
};

// The jobs waiting to run, a min-heap on the due time. One lock guards the heap, every job's
// state change and each worker's current job, and a condition tells waiters that a job has
// stopped being busy. A semaphore counts the queued jobs and wakes the workers.
class JobQueue
{
public:
  JobQueue();
  // Cancels what is queued (CancelAll) and frees the heap.
  ~JobQueue();
  JobQueue(const JobQueue &) = delete;
  JobQueue &operator=(const JobQueue &) = delete;

  // Queues the job (state queued), with the due time dueTime when setDueTime is given, and wakes
  // one worker. False, with nothing changed, when the job is already queued or running: it must
  // never sit in the heap twice.
  bool Push(Job *job, bool setDueTime, uint32_t dueTime);
  // Takes the earliest job as the worker's current job (state running, the worker's index);
  // false when the heap is empty.
  bool PopFirst(JobManagerThread *worker);
  // Takes a queued job out of the heap and marks it canceled; false when it is not queued.
  bool RemoveQueued(Job *job);
  // Marks every queued job canceled and empties the heap.
  void CancelAll();
  // Marks the job running on the calling thread instead of a worker (no job threads); false,
  // with nothing changed, when it is already queued or running.
  bool StartInline(Job *job, bool setDueTime, uint32_t dueTime);
  // Ends a running job once Process has returned (complete is its answer): done, suspended or
  // canceled by its request, and tells the waiters. worker is the worker that ran it, null for an inline run.
  void Finish(Job *job, JobManagerThread *worker, bool complete);
  // Marks a suspended job canceled; false when it is no longer suspended.
  bool CancelSuspended(Job *job);
  // Raises the request of the worker's current job to cancel, when it is job (or any job for
  // null), and waits until Process has returned and the job is marked. False when the worker
  // was not running it.
  bool CancelRunning(JobManagerThread *worker, Job *job);
  // Waits until the job is neither queued nor running.
  void WaitWhileBusy(Job *job);
  // The semaphore whose count is the number of queued jobs.
  MultiThread::IBlocker *GetSubmitSemaphore() { return &_submitted; }

private:
  // With the lock held: false when the job is queued or running; otherwise sets the due time
  // when setDueTime is given.
  bool Claim(Job *job, bool setDueTime, uint32_t dueTime);
  void SiftUp(int32_t at);
  void SiftDown(int32_t at);
  void Place(int32_t at); // restores the heap around an element put at a given index

  AutoArray<Job *> _heap;                   // ordered by due time, earliest at 0; the jobs are not owned
  pthread_mutex_t _mutex;                   // guards the heap, job states and workers' current jobs
  pthread_cond_t _notBusy;                  // broadcast when a job stops being queued or running
  MultiThread::SemaphoreBlocker _submitted; // one count per queued job
};

// One job-manager thread: waits for queued jobs and runs them one at a time.
class JobManagerThread : public RefCount
{
public:
  JobManagerThread() = default;
  // Stops the thread (Stop).
  ~JobManagerThread() override;

  // Starts the thread named "Job#<index + 1>" with a 64 KiB stack, serving queue. False, with the
  // line "Cannot create job manager thread" reported, when no thread could be made.
  bool Create(int32_t index, JobQueue *queue);
  // Cancels the job the worker runs, waiting until its Process has returned; nothing when idle.
  void CancelCurrent();
  // Cancels job when this worker runs it, waiting until its Process has returned; false when
  // the worker does not run it.
  bool CancelIfRunning(Job *job);
  // Tells the thread to end, cancels its job and joins the thread.
  void Stop();
  // The 0-based index.
  int32_t GetIndex() const { return _index; }

private:
  friend class JobQueue;
  // The body of the thread: waits for a job or the stop event, runs the job, reports its end.
  static int32_t WorkerLoop(void *worker);

  int32_t _index = -1;
  ThreadObject *_thread = nullptr;                              // owned; null until created and after Stop
  MultiThread::EventBlocker _stop{MultiThread::EventAutoReset}; // set to end the loop
  JobQueue *_queue = nullptr;                                   // the queue served
  Job *_current = nullptr; // the running job; guarded by the queue's lock
};

// The process-wide job system: the queue and its worker threads.
class JobManager
{
public:
  JobManager() = default;
  // Cancels every queued job, then stops and joins every worker.
  ~JobManager();
  JobManager(const JobManager &) = delete;
  JobManager &operator=(const JobManager &) = delete;

  // The number of job-manager threads; owners run their work inline when it is 0.
  int32_t GetThreadCount() const { return _threads.Size(); }

private:
  friend void StartJobThreads(JobManager &jobManager);
  friend void StopJobThreads(JobManager &jobManager);
  friend bool SubmitJob(JobManager &jobManager, Job *job, uint32_t delayMs);
  friend bool ResubmitJob(JobManager &jobManager, Job *job);
  friend void CancelJob(JobManager &jobManager, Job *job);
  friend void WaitForJob(JobManager &jobManager, Job *job);
  friend void CancelAllJobs(JobManager &jobManager);

  // Queues the job (see JobQueue::Push), or runs it at once on the calling thread when there
  // are no workers.
  bool Queue(Job *job, bool setDueTime, uint32_t dueTime);

  AutoArray<Ref<JobManagerThread>> _threads; // the workers
  JobQueue _queue;
};

// The process-wide job manager.
extern JobManager GJobManager;

// Stores the processor count of the option cpucount= (at most 31); 0 or below leaves the
// count to detection.
void SetProcessorCount(int32_t count);
// The processor count: the option's value when it is above 0, else the processors online
// (1 when that cannot be told).
int32_t GetProcessorCount();
// The number of job-manager threads for a processor count: none below 2, otherwise the count
// less 2, at least 1 and at most 30.
int32_t JobThreadsForProcessors(int32_t processors);

// Starts the job-manager threads for GetProcessorCount; does nothing when they are started.
void StartJobThreads(JobManager &jobManager);
// Cancels every queued job, then stops and joins every job-manager thread (the program's
// shut-down, so that no worker outlives it); jobs submitted afterwards run inline.
void StopJobThreads(JobManager &jobManager);
// Queues the job (state queued) with the due time now + delayMs. Queued jobs run in the order of
// their due times as workers become free; a free worker takes the earliest job at once. Without
// job threads the job runs at once on the calling thread. False when the job is already queued
// or running.
bool SubmitJob(JobManager &jobManager, Job *job, uint32_t delayMs);
// Queues the job again with the due time it has (after a suspend). Without job threads the job
// runs at once on the calling thread. False when the job is already queued or running.
bool ResubmitJob(JobManager &jobManager, Job *job);
// Cancels the job: a queued job never runs; a running one is asked to cancel and the call
// returns after its Process has returned; a suspended one is marked canceled. Idle, canceled and
// done jobs are left as they are.
void CancelJob(JobManager &jobManager, Job *job);
// Waits until the job is neither queued nor running; returns at once for any other state.
void WaitForJob(JobManager &jobManager, Job *job);
// Cancels every queued job and the job of every worker.
void CancelAllJobs(JobManager &jobManager);
// Runs each of the count micro jobs once, in order, on the calling thread (micro-job threads
// cannot be started on this platform). The third argument is not used.
void RunMicroJobs(JobManager &jobManager, void *context, int unused, IMicroJob *const *jobs, int32_t count);
