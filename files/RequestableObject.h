// What a file-server request tells when its data has arrived: the owner of a completion
// handler (RequestableObject) and the context it gets back (RequestContext).
#pragma once

#include "core/Links.h"
#include "core/MemFunctions.h"

#include <cstddef>
#include <cstdint>

// The data a handler gets back with its completion call. The file server owns it from
// the moment it is handed over and destroys it after the call (or when the call is
// skipped because its owner died).
class RequestContext
{
public:
  RequestContext() = default;
  virtual ~RequestContext() = default;

  static void *operator new(size_t size) { return MemAllocChecked(size); }
  static void operator delete(void *mem) { GMemFunctions->Delete(mem); }
};

// The owner of completion handlers. Handlers hold it by weak link, so a handler whose
// owner died is skipped.
class RequestableObject : public RemoveLLinks
{
public:
  // Where completion calls may run: -1 on any thread, 0 on the file server's owner
  // thread, higher values name other contexts (run by FileServer::RunDeferredHandlers).
  virtual int32_t RequestContextIndex() = 0;
  // The completion call: the requested data has arrived (notDone 0) or could not be read
  // (notDone 1). Nothing by default.
  virtual void RequestDone(RequestContext *context, int32_t notDone)
  {
    (void)context;
    (void)notDone;
  }
  // True when the completion call may always run at once, on the completing thread.
  virtual bool DoneAtOnce() { return false; }
};
