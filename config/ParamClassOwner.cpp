#include "config/ParamClassOwner.h"

#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"

#include <cstring>

namespace
{

// The name with A-Z lower-cased, as an interned string.
InternedString LowerCaseOwner(const char *name)
{
  if (!name)
    return InternedString();
  const char *p = name;
  while (*p && !(*p >= 'A' && *p <= 'Z'))
    p++;
  if (!*p)
    return InternedString(name);
  RefStringData *block = RefStringData::New(std::strlen(name));
  std::memcpy(block->Data(), name, size_t(block->GetLength()));
  StrLwr(block->Data());
  InternedString owner;
  owner.Assign(RefString::FromBlock(block));
  return owner;
}

RefString DebugName(const InternedString &owner, const RefString &source)
{
  return owner.GetString() + ":" + source;
}

} // namespace

ParamClassOwner::ParamClassOwner(const char *name) : _owner(LowerCaseOwner(name)) {}

RefString ParamClassOwner::GetDebugName() const { return DebugName(_owner, GetSourceName()); }

void ParamClassOwner::SetOwnerName(const char *name) { _owner = LowerCaseOwner(name); }

void ParamClassOwnerNoUnload::LoadClass(ParamClass &, const char *) { LogLine("%s", "Not implemented"); }

bool ParamClassOwnerNoUnload::LoadBaseName(RefString &, const ParamClassPlaceholder &)
{
  LogLine("%s", "Not implemented");
  return true;
}

RefString ParamClassOwnerNoUnload::GetSourceName() const { return RefString("(no unload)"); }

void ParamClassOwnerIndirectNoUnload::LoadClass(ParamClass &, const char *) { LogLine("%s", "Not implemented"); }

bool ParamClassOwnerIndirectNoUnload::LoadBaseName(RefString &, const ParamClassPlaceholder &)
{
  LogLine("%s", "Not implemented");
  return true;
}

InternedString ParamClassOwnerIndirectNoUnload::GetOwnerName() const
{
  return _source ? _source->GetOwnerName() : InternedString();
}

RefString ParamClassOwnerIndirectNoUnload::GetDebugName() const { return DebugName(GetOwnerName(), GetSourceName()); }

RefString ParamClassOwnerIndirectNoUnload::GetSourceName() const
{
  RefString inner = _source ? _source->GetSourceName() : RefString();
  return RefString("(") + inner + " - no unload)";
}

void ParamClassOwnerIndirectNoUnload::SetOwnerName(const char *)
{
  LogLine("%s", "SetOwnerName should never be used on indirect classes");
}
