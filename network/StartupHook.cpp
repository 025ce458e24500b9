#include "network/StartupHook.h"

namespace
{

// The sentinel of the list: a constant-initialised record, so hooks of any module can
// register during static initialisation. Its links point to itself once first used.
constinit StartupHook Head;

StartupHook &GetHead()
{
  if (!Head._next)
    Head._prev = Head._next = &Head;
  return Head;
}

} // namespace

void RegisterStartupHook(StartupHook *hook)
{
  if (!hook)
    return;
  UnregisterStartupHook(hook);
  StartupHook &head = GetHead();
  StartupHook *at = head._next;
  while (at != &head && at->_priority < hook->_priority)
    at = at->_next;
  hook->_next = at;
  hook->_prev = at->_prev;
  at->_prev->_next = hook;
  at->_prev = hook;
}

void UnregisterStartupHook(StartupHook *hook)
{
  if (!hook || !hook->_next)
    return;
  hook->_prev->_next = hook->_next;
  hook->_next->_prev = hook->_prev;
  hook->_prev = hook->_next = nullptr;
}

void RunStartupHooks()
{
  StartupHook &head = GetHead();
  for (StartupHook *at = head._next; at != &head; at = at->_next)
    if (at->_callback)
      at->_callback();
}
