#include "config/SumCalculatorFunctions.h"

#include "core/MemFunctions.h"

namespace
{

constinit NoDestroy<SumCalculatorFunctions> DefaultSumCalculatorFunctions;

} // namespace

SumCalculatorFunctions *GlobalSumCalculatorFunctions = &DefaultSumCalculatorFunctions._value;

void *SumCalculator::operator new(size_t size) { return MemAllocChecked(size); }

void SumCalculator::operator delete(void *mem) { GMemFunctions->Delete(mem); }

SumCalculator *SumCalculatorFunctions::CreateSumCalculator() { return new SumCalculator(); }

SumCalculatorFunctions *SetSumCalculatorFunctions(SumCalculatorFunctions *functions)
{
  SumCalculatorFunctions *old = GlobalSumCalculatorFunctions;
  GlobalSumCalculatorFunctions = functions ? functions : &DefaultSumCalculatorFunctions._value;
  return old;
}
