// Thread objects that run a plain function (the job-manager threads), and the registry of
// thread names and numbers shown in diagnostics.
#pragma once

#include "core/RefString.h"
#include "core/ThreadBase.h"

#include <cstdint>

// The body of a ThreadObject: runs with the argument given at creation.
using ThreadObjectFunction = int32_t (*)(void *argument);

// A thread object whose body calls a plain function with its argument. The object may be
// started again; each run calls the function anew.
class ThreadObject : public MultiThread::ThreadBase
{
  ThreadObjectFunction _function; // the body, may be null (the run does nothing)
  void *_argument;                // handed to the function

public:
  // A thread object of priority level 1 with the given stack size (bytes, 0 the default).
  ThreadObject(uint32_t stackSize, ThreadObjectFunction function, void *argument);
  // Waits for a running thread (see ThreadBase::JoinOnDestroy).
  ~ThreadObject() override;

  // Tells the memory object that a thread begins, calls the function, tells it that the
  // thread ends; answers 0 whatever the function returned.
  int32_t Run() override;
};

// Makes a ThreadObject for function(argument), starts it, counts it and registers its
// name under the count (1 for the first object). The object is answered even when its
// start failed; the caller owns it and joins it before deleting it.
ThreadObject *CreateThreadObject(uint32_t stackSize, ThreadObjectFunction function, void *argument, int32_t number,
                                 const char *name);

// Records a thread's number and name under key (a POSIX thread identifier or the count of
// CreateThreadObject); the first registration of a key stays.
void RegisterThreadName(uint64_t key, int32_t number, const char *name);
// The name registered under key; the empty string when none.
RefString GetThreadName(uint64_t key);
// The number registered under key, or -1.
int32_t GetThreadNumber(uint64_t key);
