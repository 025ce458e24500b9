#include "config/archive/ClassDbFunctions.h"

#include "config/archive/ParamClassDb.h"
#include "core/MemFunctions.h"

ClassDb *ClassDbFunctions::CreateDb() const { return new ClassDb(); }

ClassDb *ParamClassDbFunctions::CreateDb() const { return new ParamClassDb(); }

namespace
{

constinit NoDestroy<ParamClassDbFunctions> ProgramClassDbFunctions;

} // namespace

ClassDbFunctions *GlobalClassDbFunctions = &ProgramClassDbFunctions._value;
