#include "files/QFBankFunctions.h"

#include "core/MemFunctions.h"

namespace
{
constinit NoDestroy<QFBankFunctions> DefaultBankFunctions;
}

QFBankFunctions *GlobalBankFunctions = &DefaultBankFunctions._value;

bool QFBankFunctions::ReleaseFile(const char *name)
{
  (void)name;
  return true;
}
