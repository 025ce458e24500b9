// The start-up hook list: modules that must register things (string ids, script commands,
// text node types) once the program's base is up enter a static hook during static
// initialisation; the program's entry runs the list once, in ascending priority.
#pragma once

#include <cstdint>

// A hook record; the owner keeps it in static storage and leaves it linked until exit.
struct StartupHook
{
  StartupHook *_prev = nullptr; // links of the circular list; null while not linked
  StartupHook *_next = nullptr;
  int32_t _priority = 0; // lower runs earlier
  void (*_callback)() = nullptr; // may be null (skipped)
};

// Links hook in before the first record whose priority is greater than or equal to its
// own (at the end when there is none), so among equal priorities the later one runs first.
// A hook already linked is moved.
void RegisterStartupHook(StartupHook *hook);
// Unlinks hook; nothing when it is not linked.
void UnregisterStartupHook(StartupHook *hook);
// Calls the callback of every linked record, first to last, skipping null callbacks.
void RunStartupHooks();
