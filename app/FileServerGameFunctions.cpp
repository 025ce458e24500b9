#include "app/FileServerGameFunctions.h"

#include "config/BuiltinStringIds.h"
#include "config/stringtable/Stringtable.h"
#include "core/AppFrameFunctions.h"
#include "core/MemFunctions.h"

namespace
{
constinit NoDestroy<FileServerGameFunctions> TheFileServerGameFunctions;
}

FileServerGameFunctions *GFileServerGameFunctions = &TheFileServerGameFunctions._value;

RefString FileServerGameFunctions::GetReadErrorText() { return LocalizeStringId(BuiltinStringIds[IDS_DAMAGED_DISC]); }

void FileServerGameFunctions::OnReadError(int32_t code, const char *path, bool fatal)
{
  ReportLine("Error %x reading file '%s'", unsigned(code), path ? path : "");
  if (!fatal)
    return;
  RefString text = GetReadErrorText();
  FatalErrorMessage("%s", text.Text());
}
