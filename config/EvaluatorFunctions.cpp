#include "config/EvaluatorFunctions.h"

#include "core/MemFunctions.h"

namespace
{

constinit NoDestroy<EvaluatorFunctions> DefaultEvaluatorFunctions;

} // namespace

EvaluatorFunctions *GlobalEvaluatorFunctions = &DefaultEvaluatorFunctions._value;

void *Evaluator::operator new(size_t size) { return MemAllocChecked(size); }

void Evaluator::operator delete(void *mem) { GMemFunctions->Delete(mem); }

float Evaluator::EvaluateFloat(const char *) { return 0; }

float Evaluator::EvaluateFloatPlain(const char *) { return 0; }

RefString Evaluator::EvaluateString(const char *text) { return RefString(text); }

void Evaluator::Execute(const char *) {}

void Evaluator::SetVariable(const char *, float, bool, bool) {}

Evaluator *EvaluatorFunctions::CreateEvaluator(GameVarSpace *, GameDataNamespace *, bool) { return new Evaluator(); }

EvaluatorFunctions *SetEvaluatorFunctions(EvaluatorFunctions *functions)
{
  EvaluatorFunctions *old = GlobalEvaluatorFunctions;
  GlobalEvaluatorFunctions = functions ? functions : &DefaultEvaluatorFunctions._value;
  return old;
}
