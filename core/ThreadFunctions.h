// Plain joinable threads for code that needs no thread object (the network transport's
// receive threads), and the priority calls that have no effect on this platform.
#pragma once

#include <cstdint>
#include <pthread.h>

// The body of a plain thread.
using PlainThreadFunction = void *(*)(void *argument);

// Starts function(argument) on a joinable thread with the default attributes (the stack
// size is accepted and not applied). False when function is null or the thread cannot be
// created; otherwise stores the thread's handle in handle and answers true. Without a
// handle nobody could join the thread, so it is detached.
bool StartThread(pthread_t *handle, uint32_t stackSize, PlainThreadFunction function, void *argument);
// Waits for a thread of StartThread to end and stores its result (when result is given);
// true when the join succeeded.
bool JoinThread(pthread_t handle, void **result = nullptr);
// Stores the calling thread's handle.
void GetCurrentThreadHandle(pthread_t *handle);
// Priorities are not applied on this platform: both answer true.
bool SetThreadPriority(pthread_t handle, int32_t level);
bool SetCurrentThreadPriority(int32_t level);
// Called by the file server right after it starts its worker; does nothing.
void ThreadStartedHook();
