#include "config/ParamArchive.h"

#include "config/archive/ClassDbFunctions.h"
#include "config/ParamClass.h"
#include "core/MemFunctions.h"

#include <cstring>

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

template <class TransferMember, class IsDefault, class SetDefault>
int32_t ParamArchive::TransferWithDefault(int32_t minVersion, TransferMember transfer, IsDefault isDefault,
                                          SetDefault setDefault)
{
  if (_version < minVersion)
  {
    if (!_saving)
      setDefault();
    return 0;
  }
  if (_saving && isDefault())
    return 0;
  int32_t result = transfer();
  // A missing entry takes the default. (The neutral class database answers 0 for it, which
  // is success, and then the member keeps what it has.)
  if (result != 0 && result == GlobalClassDbFunctions->NoEntryError())
  {
    setDefault();
    ClearErrorContext();
    return 0;
  }
  return result;
}

int32_t ParamArchive::SerializeIntDefVal(const char *name, int32_t &value, int32_t minVersion, int32_t defaultValue)
{
  return TransferWithDefault(
      minVersion, [&] { return SerializeInt(name, value, minVersion); }, [&] { return value == defaultValue; },
      [&] { value = defaultValue; });
}

int32_t ParamArchive::SerializeStringDef(const char *name, RefString &value, int32_t minVersion,
                                         const RefString &defaultValue)
{
  return TransferWithDefault(
      minVersion, [&] { return SerializeString(name, value, minVersion); },
      [&] { return std::strcmp(value.Text(), defaultValue.Text()) == 0; }, [&] { value = defaultValue; });
}
