#include "config/stringtable/StringtableFunctions.h"

#include "config/stringtable/Stringtable.h"
#include "core/MemFunctions.h"

namespace
{

constinit NoDestroy<StringtableFunctions> ProgramStringtableFunctions;

} // namespace

RefString StringtableFunctions::Localize(const char *key) { return LocalizeStringKey(key); }

void InstallStringtableFunctions() { SetLocalizeStringFunctions(&ProgramStringtableFunctions._value); }
