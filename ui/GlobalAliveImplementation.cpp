#include "ui/GlobalAliveImplementation.h"

namespace
{
constinit NoDestroy<GlobalAliveImplementation> TheGlobalAlive;
}

GlobalAliveImplementation &GetGlobalAliveImplementation() { return TheGlobalAlive._value; }

void GlobalAliveImplementation::Alive()
{
  for (int32_t i = 0; i < _callbacks.Size(); i++)
    _callbacks[i]();
}

void GlobalAliveImplementation::AddCallback(GlobalAliveCallback callback)
{
  if (callback && _callbacks.Find(callback) < 0)
    _callbacks.Add(callback);
}

void GlobalAliveImplementation::RemoveCallback(GlobalAliveCallback callback)
{
  int32_t index = _callbacks.Find(callback);
  if (index >= 0)
    _callbacks.Delete(index);
}
