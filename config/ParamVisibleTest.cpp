#include "config/ParamVisibleTest.h"

#include "config/ParamClass.h"

constinit const ParamEntryAllVisible GParamEntryAllVisible;

bool ParamOwnerList::IsVisible(const ParamEntry &entry) const
{
  InternedString owner = entry.GetOwnerName();
  return owner.IsEmpty() || _owners.Find(owner) >= 0;
}

bool ParamOwnerList::IsVisibleInClass(const ParamClass &cls, const ParamEntry &entry) const
{
  if (cls.GetOwnerName() == entry.GetOwnerName())
    return true;
  return IsVisible(entry);
}
