#include "config/CRCSumCalculator.h"

#include "core/MemFunctions.h"

namespace
{

constinit NoDestroy<CRCSumCalculatorFunctions> ProgramSumCalculatorFunctions;

} // namespace

SumCalculator *CRCSumCalculatorFunctions::CreateSumCalculator() { return new CRCSumCalculator(); }

void InstallCRCSumCalculatorFunctions() { SetSumCalculatorFunctions(&ProgramSumCalculatorFunctions._value); }
