#include "config/ParamEntryHandle.h"

#include "config/ParamClass.h"
#include "config/ParamEntryError.h"

ParamClassHandle::ParamClassHandle(ParamClass *cls) : _class(cls)
{
  if (cls)
    cls->Lock();
}

ParamClassHandle::ParamClassHandle(const ParamClassHandle &other) : ParamClassHandle(other._class) {}

ParamClassHandle::~ParamClassHandle()
{
  if (_class)
    _class->Unlock();
}

ParamClassHandle &ParamClassHandle::operator=(const ParamClassHandle &other)
{
  ParamClass *old = _class;
  _class = other._class;
  if (_class)
    _class->Lock();
  if (old)
    old->Unlock();
  return *this;
}

ParamClassHandle &ParamClassHandle::operator=(ParamClassHandle &&other) noexcept
{
  if (this == &other)
    return *this;
  ParamClass *old = _class;
  _class = other._class;
  other._class = nullptr;
  if (old)
    old->Unlock();
  return *this;
}

void ParamClassHandle::Free()
{
  ParamClass *old = _class;
  _class = nullptr;
  if (old)
    old->Unlock();
}

ParamClass *ParamEntryHandle::GetClassEntry() const
{
  return _entry && _entry->GetClassInterfaceConst() ? _entry->GetClassInterface() : nullptr;
}

ParamEntryHandle ParamEntryHandle::operator>>(const char *name) const
{
  if (!_entry)
    return GetErrorEntry() >> name;
  return *_entry >> name;
}

void ParamEntryHandle::Free()
{
  _entry = nullptr;
  _class.Free();
}
