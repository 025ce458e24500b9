#include "config/ParamEntry.h"

#include "config/ParamArrayValue.h"
#include "config/ParamClass.h"
#include "config/ParamEntryArena.h"
#include "config/ParamEntryError.h"
#include "config/ParamVisibleTest.h"
#include "core/AppFrameFunctions.h"
#include "core/MemFunctions.h"

#include <algorithm>
#include <cstring>

namespace
{

// The path buffer: every partial path is cut to fit it with its terminating NUL.
const size_t ContextBufferSize = 512;

} // namespace

void *ParamEntry::operator new(size_t size) { return ParamEntryArena::Allocate(size); }

void ParamEntry::operator delete(void *mem, size_t size) { ParamEntryArena::Free(mem, size); }

// The path is built from the inside out: the entry's name goes in front of the text built so
// far, joined by a full stop at the first step when a member name was given, else by a slash;
// then the enclosing class becomes current, up to the root or to an entry that is not a class.
// Each step writes the outer name first and cuts the separator and the old text to fit.
RefString ParamEntry::GetContext(const char *member) const
{
  char buffer[ContextBufferSize];
  char built[ContextBufferSize];
  const size_t limit = ContextBufferSize - 1;
  size_t length = 0;
  if (member)
  {
    length = std::min(std::strlen(member), limit);
    std::memcpy(buffer, member, length);
  }
  const char *separator = member ? "." : "/";
  for (const ParamEntry *entry = this; entry;)
  {
    const char *name = entry->GetName();
    size_t nameLength = std::min(std::strlen(name), limit);
    size_t at = nameLength;
    std::memcpy(built, name, nameLength);
    if (at < limit)
      built[at++] = *separator;
    size_t keep = std::min(length, limit - at);
    std::memcpy(built + at, buffer, keep);
    length = at + keep;
    std::memcpy(buffer, built, length);
    separator = "/";
    const ParamClass *cls = entry->GetClassInterfaceConst();
    entry = cls ? cls->GetParentClass() : nullptr;
  }
  buffer[length] = 0;
  return RefString(buffer);
}

void ParamEntry::WarnNotValue() const { WarningMessageLevel(3, "'%s' is not a value", GetContext().Text()); }

void ParamEntry::WarnNotClass(const char *name) const
{
  WarningMessageLevel(3, "'%s' is not a class ('%s' accessed)", GetContext().Text(), name ? name : "");
}

void ParamEntry::WarnNotClassPlain() const { WarningMessageLevel(3, "'%s' is not a class.", GetContext().Text()); }

void ParamEntry::WarnNotArray() const { WarningMessageLevel(3, "'%s' is not an array.", GetContext().Text()); }

void ParamEntry::SetSource(IParamClassSource *, bool) { LogLine("%s", "Cannot set entry owner"); }

void ParamEntry::CopySource(const ParamEntry &) { LogLine("%s", "Cannot set entry owner"); }

void ParamEntry::DisableStreaming(bool) { LogLine("%s", "Cannot set entry streaming"); }

IParamClassSource *ParamEntry::GetSource() const
{
  LogLine("%s", "Not supported");
  return nullptr;
}

InternedString ParamEntry::GetOwnerName() const
{
  LogLine("%s", "Not supported");
  return InternedString();
}

RefString ParamEntry::GetOwnerDebugName() const
{
  LogLine("%s", "Not supported");
  return RefString();
}

bool ParamEntry::IsVisible(const IParamVisibleTest &) const
{
  LogLine("%s", "ParamEntry does not know if it is visible");
  return true;
}

ParamEntry *ParamEntry::Clone() const
{
  WarnNotValue();
  return nullptr;
}

RefString ParamEntry::GetValue() const
{
  WarnNotValue();
  return RefString();
}

RefString ParamEntry::GetValueString() const
{
  WarnNotValue();
  return RefString();
}

float ParamEntry::GetFloat() const
{
  WarnNotValue();
  return 0;
}

int32_t ParamEntry::GetInt() const
{
  WarnNotValue();
  return 0;
}

bool ParamEntry::GetBool() const
{
  WarnNotValue();
  return false;
}

int32_t ParamEntry::GetInt2() const
{
  WarnNotValue();
  return 0;
}

RefString ParamEntry::GetValueRaw() const
{
  WarnNotValue();
  return RefString();
}

RefString ParamEntry::GetValue2() const
{
  WarnNotValue();
  return RefString();
}

void ParamEntry::SetValueString(const char *) { WarnNotValue(); }

void ParamEntry::SetValueFloat(float) { WarnNotValue(); }

void ParamEntry::SetValueInt(int32_t) { WarnNotValue(); }

void ParamEntry::AddString(const char *name, const char *) { WarnNotClass(name); }

void ParamEntry::AddFloat(const char *name, float) { WarnNotClass(name); }

void ParamEntry::AddInt(const char *name, int32_t) { WarnNotClass(name); }

ParamClassHandle ParamEntry::AddClass(const char *name, bool, bool)
{
  WarnNotClass(name);
  return ParamClassHandle();
}

ParamEntryHandle ParamEntry::AddArray(const char *name)
{
  WarnNotClass(name);
  return ParamEntryHandle();
}

void ParamEntry::Clear() { WarnNotArray(); }

void ParamEntry::Delete(const char *name) { WarnNotClass(name); }

void ParamEntry::AddValueFloat(float) { WarnNotArray(); }

void ParamEntry::AddValueInt(int32_t) { WarnNotArray(); }

void ParamEntry::AddValueString(const char *) { WarnNotArray(); }

IParamArrayValue *ParamEntry::AddArrayValue()
{
  WarnNotArray();
  return nullptr;
}

int32_t ParamEntry::GetEntryCount() const
{
  WarnNotClassPlain();
  return 0;
}

ParamEntryHandle ParamEntry::GetEntry(int32_t) const
{
  WarnNotClassPlain();
  return GetErrorEntryHandle();
}

void ParamEntry::OptimizeFind() { WarnNotClassPlain(); }

const IParamArrayValue &ParamEntry::operator[](int32_t) const
{
  WarningMessageLevel(3, "[]: '%s' not an array", GetContext().Text());
  return GetSharedEmptyEntryItem();
}

void ParamEntry::SetItemValue(int32_t, const char *)
{
  WarningMessageLevel(3, "SetValue: '%s' not an array", GetContext().Text());
}

void ParamEntry::SetItemValue2(int32_t, float)
{
  WarningMessageLevel(3, "SetValue: '%s' not an array", GetContext().Text());
}

void ParamEntry::SetItemValue3(int32_t, int32_t)
{
  WarningMessageLevel(3, "SetValue: '%s' not an array", GetContext().Text());
}

int32_t ParamEntry::GetSize() const
{
  WarningMessageLevel(3, "Size: '%s' not an array", GetContext().Text());
  return 0;
}

void ParamEntry::DeleteValue(int32_t)
{
  WarningMessageLevel(3, "DeleteValue: '%s' not an array", GetContext().Text());
}

ParamEntryHandle ParamEntry::FindEntryNoInheritance(const char *name, const IParamVisibleTest &) const
{
  WarnNotClass(name);
  return ParamEntryHandle();
}

ParamEntryHandle ParamEntry::FindEntryNoInheritance(const char *name) const
{
  return FindEntryNoInheritance(name, GParamEntryAllVisible);
}

ParamEntryHandle ParamEntry::FindEntry(const char *name, const IParamVisibleTest &) const
{
  WarnNotClass(name);
  return ParamEntryHandle();
}

ParamEntryHandle ParamEntry::FindEntry(const char *name) const { return FindEntry(name, GParamEntryAllVisible); }

bool ParamEntry::FindEntryScoped(const char *name, const IParamScopedCallback &) const
{
  WarnNotClass(name);
  return false;
}

ParamEntryHandle ParamEntry::FindClassByPath(const char *) const
{
  WarnNotClass("");
  return ParamEntryHandle();
}

ParamEntryHandle ParamEntry::operator>>(const char *name) const
{
  WarnNotClass(name);
  return GetErrorEntryHandle();
}

bool ParamEntry::CheckIfEntryReady(const char *name, bool) const
{
  WarnNotClass(name);
  return true;
}

ParamEntryHandle ParamEntry::GetParent() const
{
  WarnNotClass("");
  return ParamEntryHandle();
}

ParamEntryHandle ParamEntry::GetBase() const
{
  WarnNotClass("");
  return ParamEntryHandle();
}
