#include "config/ParamEntryError.h"

#include "core/AppFrameFunctions.h"
#include "core/MemFunctions.h"

namespace
{

void Refuse(const char *name)
{
  LogLine("The error entry cannot be changed ('%s' accessed)", name ? name : "");
}

} // namespace

void ParamEntryError::SetSource(IParamClassSource *, bool) { Refuse(""); }

void ParamEntryError::CopySource(const ParamEntry &) { Refuse(""); }

void ParamEntryError::DisableStreaming(bool) {}

void ParamEntryError::SetAccessMode(int32_t) { Refuse(""); }

void ParamEntryError::SetAccessModeDeep(int32_t) { Refuse(""); }

void ParamEntryError::AddString(const char *name, const char *) { Refuse(name); }

void ParamEntryError::AddFloat(const char *name, float) { Refuse(name); }

void ParamEntryError::AddInt(const char *name, int32_t) { Refuse(name); }

ParamClassHandle ParamEntryError::AddClass(const char *name, bool, bool)
{
  Refuse(name);
  return ParamClassHandle();
}

ParamEntryHandle ParamEntryError::AddArray(const char *name)
{
  Refuse(name);
  return ParamEntryHandle();
}

void ParamEntryError::Delete(const char *name) { Refuse(name); }

void ParamEntryError::OptimizeFind() {}

ParamEntryError &GetErrorEntry()
{
  // Never destroyed: handles held by objects destroyed at exit may still unlock it.
  static NoDestroy<ParamEntryError> entry;
  return entry._value;
}

ParamEntryHandle GetErrorEntryHandle()
{
  ParamEntryError &entry = GetErrorEntry();
  return ParamEntryHandle(&entry, &entry);
}
