#include "config/ClassDbFunctions.h"

#include "core/MemFunctions.h"

namespace
{

constinit NoDestroy<ParamClassDbFunctions> ProgramClassDbFunctions;

} // namespace

ClassDbFunctions *GlobalClassDbFunctions = &ProgramClassDbFunctions._value;
