#include "network/StartupHook.h"

#include "core/MemFunctions.h"

namespace
{

// The head of the list; never destroyed, so records that leave at exit always find it.
TLinkBidir<0> &Hooks()
{
  static NoDestroy<TLinkBidir<0>> head;
  if (!head._value.IsLinked())
    head._value.InitHead();
  return head._value;
}

} // namespace

void RegisterStartupHook(StartupHook *hook)
{
  TLinkBidir<0> &head = Hooks();
  hook->Unlink();
  TLinkBidir<0> *at = head.Next();
  while (at != &head && static_cast<StartupHook *>(at)->_priority < hook->_priority)
    at = at->Next();
  hook->InsertBefore(at);
}

void UnregisterStartupHook(StartupHook *hook) { hook->Unlink(); }

void RunStartupHooks()
{
  TLinkBidir<0> &head = Hooks();
  for (TLinkBidir<0> *at = head.Next(); at != &head;)
  {
    StartupHook *hook = static_cast<StartupHook *>(at);
    at = at->Next();
    if (hook->_callback)
      hook->_callback();
  }
}
