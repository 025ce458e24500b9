#include "config/ParamClassPlaceholder.h"

#include "core/AppFrameFunctions.h"

ParamClass *ParamClassPlaceholder::GetClassInterface()
{
  LogLine("%s", "Cannot get interface of unloaded class");
  return nullptr;
}

void ParamClassPlaceholder::SetSource(IParamClassSource *source, bool) { _source = source; }

int32_t ParamClassPlaceholder::GetEntryCount() const
{
  LogLine("%s", "Not implemented");
  return ParamEntry::GetEntryCount();
}

void ParamClassPlaceholder::SerializeBin(SerializeBinStream &, ParamFileContext &) { LogLine("%s", "Not implemented"); }

void ParamClassPlaceholder::CalculateCheckValue(SumCalculator &) const { LogLine("%s", "Not implemented"); }
