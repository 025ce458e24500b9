#include "soldier/ActionContext.h"

#include "config/archive/ParamArchive.h"
#include "core/AppFrameFunctions.h"

#include <cstring>

int32_t ActionContextBase::Serialize(ParamArchive &ar)
{
  if (ar.IsSaving())
  {
    RefString type(GetTypeName());
    if (int32_t r = ar.SerializeStringDefCStr("type", type, 1, "default"))
      return r;
  }
  return ar.SerializeIntDefVal("function", _function, 1, 0);
}

ActionContextBase *ActionContextBase::CreateFromArchive(ParamArchive &ar)
{
  RefString type;
  if (ar.SerializeStringDefCStr("type", type, 1, "default") != 0)
    return nullptr;
  if (std::strcmp(type.Text(), "default") == 0)
    return new ActionContextDefault;
  if (std::strcmp(type.Text(), "animation") == 0)
    return new ActionContextAnimation;
  ReportLine("Unknown action context type: %s", type.Text());
  return nullptr;
}
