#include "core/GlobalAliveInterface.h"

#include "core/MemFunctions.h"

namespace
{
constinit NoDestroy<GlobalAliveInterface> DefaultGlobalAlive;
constinit GlobalAliveInterface *InstalledGlobalAlive = &DefaultGlobalAlive._value;
} // namespace

GlobalAliveInterface *SetGlobalAliveInterface(GlobalAliveInterface *object)
{
  GlobalAliveInterface *previous = InstalledGlobalAlive;
  InstalledGlobalAlive = object ? object : &DefaultGlobalAlive._value;
  return previous;
}

void GlobalAlive() { InstalledGlobalAlive->Alive(); }

void GlobalAliveAddCallback(GlobalAliveCallback callback) { InstalledGlobalAlive->AddCallback(callback); }

void GlobalAliveRemoveCallback(GlobalAliveCallback callback) { InstalledGlobalAlive->RemoveCallback(callback); }
