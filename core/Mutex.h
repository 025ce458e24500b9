// The plain lock of the engine: a recursive POSIX mutex that can be left uninitialized
// (then every call does nothing) and remembers whether its last call failed.
#pragma once

#include <atomic>
#include <cstddef>
#include <pthread.h>

// A recursive mutex: the thread that holds it may lock it again; each lock needs its
// unlock. Failures are not reported; LastCallFailed shows them.
class Mutex
{
  pthread_mutex_t _mutex;
  bool _initialized = false;    // false: every operation does nothing
  // The result of the last lock, unlock or destroy; atomic because an unlock records its
  // result after it has let another thread in.
  std::atomic<bool> _lastCallFailed{false};

public:
  // Sets up the recursive mutex when initialize is true.
  explicit Mutex(bool initialize = true);
  // Destroys the mutex when it is still initialized.
  ~Mutex();
  Mutex(const Mutex &) = delete;
  Mutex &operator=(const Mutex &) = delete;

  // Waits until the calling thread holds the mutex.
  void Lock();
  // Releases one level; answers the POSIX result (0 when not initialized).
  int Unlock();
  // Takes the mutex when nobody else holds it; true when taken or when not initialized.
  bool TryLock();
  // Destroys the mutex; later calls do nothing.
  void Destroy();
  // Whether the last lock, unlock or destroy failed.
  bool LastCallFailed() const { return _lastCallFailed; }
  // Whether the mutex is set up.
  bool IsInitialized() const { return _initialized; }

  static void *operator new(size_t size);
  static void operator delete(void *mem);
};

// Holds a lock (anything with Lock and Unlock) for the lifetime of the object.
template <class Lockable> class ScopeLock
{
  Lockable &_lock;

public:
  explicit ScopeLock(Lockable &lock) : _lock(lock) { _lock.Lock(); }
  ~ScopeLock() { _lock.Unlock(); }
  ScopeLock(const ScopeLock &) = delete;
  ScopeLock &operator=(const ScopeLock &) = delete;
};
