// Values of a config class read with the reporting lookup: a missing entry is logged by the
// lookup (once) and reads 0 or empty, as the world's config readers want it.
#pragma once

#include "config/ParamEntry.h"

// The entry name of cls; the null handle when it is missing (which the lookup logged).
inline ParamEntryHandle ReportedEntry(const ParamEntry &cls, const char *name)
{
  ParamEntryHandle entry = cls >> name;
  return entry && !entry->IsError() ? entry : ParamEntryHandle();
}
inline float ReportedFloat(const ParamEntry &cls, const char *name)
{
  ParamEntryHandle entry = ReportedEntry(cls, name);
  return entry ? entry->GetFloat() : 0;
}
inline RefString ReportedText(const ParamEntry &cls, const char *name)
{
  ParamEntryHandle entry = ReportedEntry(cls, name);
  return entry ? entry->GetValue() : RefString();
}
