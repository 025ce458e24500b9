#include "core/Mutex.h"

#include "core/MemFunctions.h"

Mutex::Mutex(bool initialize)
{
  if (!initialize)
    return;
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  _initialized = pthread_mutex_init(&_mutex, &attr) == 0;
  _lastCallFailed = !_initialized;
  pthread_mutexattr_destroy(&attr);
}

Mutex::~Mutex() { Destroy(); }

void Mutex::Lock()
{
  if (_initialized)
    _lastCallFailed = pthread_mutex_lock(&_mutex) != 0;
}

int Mutex::Unlock()
{
  if (!_initialized)
    return 0;
  int result = pthread_mutex_unlock(&_mutex);
  _lastCallFailed = result != 0;
  return result;
}

bool Mutex::TryLock()
{
  if (!_initialized)
    return true;
  _lastCallFailed = false;
  return pthread_mutex_trylock(&_mutex) == 0;
}

void Mutex::Destroy()
{
  if (!_initialized)
    return;
  _lastCallFailed = pthread_mutex_destroy(&_mutex) != 0;
  _initialized = false;
}

void *Mutex::operator new(size_t size) { return MemAllocChecked(size); }

void Mutex::operator delete(void *mem) { GMemFunctions->Delete(mem); }
