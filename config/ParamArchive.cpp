#include "config/ParamArchive.h"

#include "config/ClassDbFunctions.h"
#include "config/ParamClass.h"
#include "core/MemFunctions.h"

namespace
{

RefString &ErrorContext()
{
  static NoDestroy<RefString> context;
  return context._value;
}

} // namespace

ParamArchive::ParamArchive(ParamClass &cls, bool saving, int32_t version)
    : _class(&cls), _version(version), _saving(saving)
{
}

const RefString &ParamArchive::LastErrorContext() { return ErrorContext(); }

void ParamArchive::ClearErrorContext() { ErrorContext().Free(); }

template <class Save, class Load>
int32_t ParamArchive::Transfer(const char *name, int32_t minVersion, Save save, Load load)
{
  if (_version < minVersion)
    return 0;
  if (_saving)
  {
    save(*_class);
    return 0;
  }
  ParamEntryHandle found = _class->FindEntry(name);
  if (found.IsNull())
  {
    ErrorContext() = _class->GetContext(name);
    return GlobalClassDbFunctions->NoEntryError();
  }
  load(*found);
  return 0;
}

int32_t ParamArchive::SerializeInt(const char *name, int32_t &value, int32_t minVersion)
{
  return Transfer(
      name, minVersion, [&](ParamClass &cls) { cls.AddInt(name, value); },
      [&](const ParamEntry &entry) { value = entry.GetInt(); });
}

int32_t ParamArchive::SerializeString(const char *name, RefString &value, int32_t minVersion)
{
  return Transfer(
      name, minVersion, [&](ParamClass &cls) { cls.AddString(name, value.Text()); },
      [&](const ParamEntry &entry) { value = entry.GetValue(); });
}
