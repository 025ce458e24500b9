#include "core/ThreadFunctions.h"

bool StartThread(pthread_t *handle, uint32_t, PlainThreadFunction function, void *argument)
{
  if (!function)
    return false;
  pthread_t id;
  if (pthread_create(&id, nullptr, function, argument) != 0)
    return false;
  if (handle)
    *handle = id;
  else
    pthread_detach(id); // nobody can join it: let it free itself when it ends
  return true;
}

bool JoinThread(pthread_t handle, void **result) { return pthread_join(handle, result) == 0; }

void GetCurrentThreadHandle(pthread_t *handle) { *handle = pthread_self(); }

bool SetThreadPriority(pthread_t, int32_t) { return true; }

bool SetCurrentThreadPriority(int32_t) { return true; }

void ThreadStartedHook() {}
