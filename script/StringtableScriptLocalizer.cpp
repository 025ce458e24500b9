#include "script/StringtableScriptLocalizer.h"

#include "config/stringtable/Stringtable.h"
#include "core/MemFunctions.h"

namespace
{

NoDestroy<StringtableScriptLocalizer> ProgramScriptLocalizer;

} // namespace

RefString StringtableScriptLocalizer::Localize(const char *key) { return LocalizeStringKey(key); }

void InstallStringtableScriptLocalizer() { SetScriptLocalizer(&ProgramScriptLocalizer._value); }
