// The keep-alive object that the application installs at start-up: it keeps the
// registered callbacks (the file server's per-pass update, for one) and runs them on
// every keep-alive call.
#pragma once

#include "core/AutoArray.h"
#include "core/GlobalAliveInterface.h"

// Stands in for the in-game UI's keep-alive object: it keeps and runs the callbacks; the
// loading-progress refresh that the UI adds around it is not here yet.
class GlobalAliveImplementation : public GlobalAliveInterface
{
public:
  constexpr GlobalAliveImplementation() = default;

  // Calls each callback in registration order. The count is read again before each
  // call, so a callback may register or unregister callbacks while it runs.
  void Alive() override;
  // Appends the callback unless it is already registered.
  void AddCallback(GlobalAliveCallback callback) override;
  // Removes the callback, keeping the order of the others; nothing when it is absent.
  void RemoveCallback(GlobalAliveCallback callback) override;

private:
  AutoArray<GlobalAliveCallback> _callbacks; // in registration order, no duplicates
};

// The application's keep-alive object, which the start-up installs with
// SetGlobalAliveInterface. It is never destroyed, so callbacks may be removed by static
// objects that are destroyed at exit.
GlobalAliveImplementation &GetGlobalAliveImplementation();
