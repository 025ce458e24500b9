// The keep-alive hook: the main loop calls GlobalAlive once per pass and long operations
// (loading, downloading, waiting on the file server) call it while they work, so that the
// callbacks registered with it (the file server's update, for one) keep running.
#pragma once

// A keep-alive callback: a plain function without arguments or result.
using GlobalAliveCallback = void (*)();

// The keep-alive object. This base does nothing in all three operations; it is installed
// from static initialisation on, so GlobalAlive is safe before the application installs
// its own object. Main thread only.
class GlobalAliveInterface
{
public:
  constexpr GlobalAliveInterface() = default;
  virtual ~GlobalAliveInterface() = default;

  // Runs the registered callbacks.
  virtual void Alive() {}
  // Registers a callback.
  virtual void AddCallback(GlobalAliveCallback) {}
  // Unregisters a callback.
  virtual void RemoveCallback(GlobalAliveCallback) {}
};

// Installs the keep-alive object; null restores the default one. Returns the object
// that was installed before.
GlobalAliveInterface *SetGlobalAliveInterface(GlobalAliveInterface *object);
// Calls Alive on the installed object.
void GlobalAlive();
// Registers a callback with the installed object.
void GlobalAliveAddCallback(GlobalAliveCallback callback);
// Unregisters a callback from the installed object.
void GlobalAliveRemoveCallback(GlobalAliveCallback callback);
