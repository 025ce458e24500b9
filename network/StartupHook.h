// The start-up hooks: statically allocated records whose callbacks the program's start-up
// runs once, in order of priority, after the core configs and the string tables are loaded
// (the built-in string identifiers register there).
// Stand-in: only the hook list; the network transport itself is not built yet.
#pragma once

#include "core/Lists.h"

#include <cstdint>

// One hook record. It leaves the list when it is destroyed (its owner's static record goes
// at exit).
class StartupHook : public TLinkBidir<0>
{
public:
  using Callback = void (*)();

  // A record of priority (lower runs first) with its callback and a second callback that
  // its owner keeps (the start-up does not call it).
  constexpr StartupHook(int32_t priority, Callback callback, Callback second = nullptr)
      : _priority(priority), _callback(callback), _second(second)
  {
  }

  const int32_t _priority;
  const Callback _callback;
  const Callback _second;
};

// Puts hook into the list before the first record whose priority is equal or higher, so
// that of records with one priority the one registered last comes first. A record already in
// the list moves.
void RegisterStartupHook(StartupHook *hook);
// Takes hook out of the list (nothing when it is not in it).
void UnregisterStartupHook(StartupHook *hook);
// Runs the callback of every record, in list order; a callback may register or unregister
// records other than the next one.
void RunStartupHooks();
