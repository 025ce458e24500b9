// The file server's worker: one thread that performs the queued file operations in queue
// order, so that the owner thread never blocks on the disk. Urgent operations move
// forward (never ahead of one they depend on); the owner thread collects the performed
// ones and runs their completions.
#pragma once

#include "core/AutoArray.h"
#include "core/Blocker.h"
#include "core/Mutex.h"
#include "core/ThreadBase.h"
#include "files/Overlapped.h"

#include <cstdint>

class FileRequest;
class ReadHandleInfo;

class FileServerWorkerThread
{
public:
  // The worker's thread: priority level 3, a 16 KiB stack; its body is the worker loop.
  class ThrRunnable : public MultiThread::ThreadBase
  {
    FileServerWorkerThread *_worker;

  public:
    explicit ThrRunnable(FileServerWorkerThread *worker) : ThreadBase(3, 0x4000), _worker(worker) {}
    ~ThrRunnable() override { JoinOnDestroy(); }
    int32_t Run() override;
  };

private:
  bool _stopped = false;
  bool _startOnSubmit; // the thread starts with the first submission
  bool _threadStarted = false;
  ThrRunnable _thread;
  RefArray<IOverlapped> _queue; // [0, done) performed, [done, taken) being performed, then waiting
  MultiThread::SemaphoreBlocker _urgent{0x7FFFFFFF, 0}; // a count per urgent submission
  int32_t _seekWait = 0; // 2 ms waits before seeks left until the next urgent operation
  int32_t _doneCount = 0;
  int32_t _takenCount = 0;
  Mutex _queueLock;                                   // guards the queue and the three counters above
  MultiThread::SemaphoreBlocker _work{0x7FFFFFFF, 0}; // a count per submitted operation
  MultiThread::EventBlocker _terminate{MultiThread::EventAutoReset};
  MultiThread::EventBlocker _blocked{MultiThread::EventAutoReset};
  MultiThread::EventBlocker _unblocked{MultiThread::EventAutoReset};
  MultiThread::EventBlocker _progress{
      MultiThread::EventAutoReset}; // set after each perform, and when blocked
  FilePosition _last;               // where the last read ended; worker thread only

  // The loop of the thread.
  int32_t Loop();
  // Moves the operation at index forward (queue lock held); the new index.
  int32_t Promote(int32_t index, int32_t floor);
  // The first position an operation at index may move to (queue lock held).
  int32_t PromoteTarget(int32_t index, int32_t floor) const;

public:
  // With startOnSubmit the thread starts with the first submission (so never during
  // static initialisation, when other objects it uses may not be built yet); otherwise
  // StartThread starts it.
  explicit FileServerWorkerThread(bool startOnSubmit = false);
  // Stops the thread.
  ~FileServerWorkerThread();
  FileServerWorkerThread(const FileServerWorkerThread &) = delete;
  FileServerWorkerThread &operator=(const FileServerWorkerThread &) = delete;

  // Starts the thread (once); false when it cannot be started.
  bool StartThread();
  // Queues an operation (the queue holds it); an urgent one moves forward. A stopped
  // worker performs it at once on the calling thread. Answers the operation.
  IOverlapped *Submit(IOverlapped *operation, bool urgent);
  // Moves the queued operations of request forward, keeping the others in their order.
  void PromoteRequest(FileRequest *request);
  // Hands a blocked worker on, then runs the completions of the performed operations on
  // the calling thread.
  void Update();
  // Updates until the operation has been performed. A timeout of 0 or more ends the wait
  // after that many milliseconds with false; negative waits without limit.
  bool WaitForOperation(IOverlapped *operation, int32_t timeoutMs);
  // Sleeps until the worker performs an operation, or at most timeoutMs milliseconds.
  void WaitForProgress(uint32_t timeoutMs);
  // Stops and joins the thread, then updates once.
  void Stop();
  // Whether every queued operation belongs to this worker; reports the first that does not.
  bool CheckOwners();
  // Operations in the queue (performed ones included).
  int32_t QueueCount();
  // The request served by the operation being worked on, or null.
  Ref<FileRequest> CurrentRequest();
  // The request of the first queued read on handle, or null.
  Ref<FileRequest> FindRequestOfHandle(const ReadHandleInfo *handle);
  // The position of an operation in the queue, -1 when it is not there (diagnostics).
  int32_t QueueIndexOf(const IOverlapped *operation);
  // Whether the thread has been stopped.
  bool IsStopped() const { return _stopped; }
};
