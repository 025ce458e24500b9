#include "config/EvaluatorFunctions.h"

#include "core/AppFrameFunctions.h"
#include "core/MemFunctions.h"
#include "files/LSError.h"
#include "files/QIStream.h"
#include "files/SerializeBinStream.h"

namespace
{

constinit NoDestroy<EvaluatorFunctions> DefaultEvaluatorFunctions;

} // namespace

EvaluatorFunctions *GlobalEvaluatorFunctions = &DefaultEvaluatorFunctions._value;

void *Evaluator::operator new(size_t size) { return MemAllocChecked(size); }

void Evaluator::operator delete(void *mem) { GMemFunctions->Delete(mem); }

void Evaluator::LoadVariables(SerializeBinStream &f)
{
  QIStream *in = f.GetLoadStream();
  if (in && in->GetDataSize() - in->TellG() < 4)
  {
    LogLine("%s", "Damaged variable table");
    f.SetError(LSUnsupportedFormat);
    return;
  }
  f.LoadInt();
}

void Evaluator::SaveVariables(SerializeBinStream &f) { f.SaveInt(0); }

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
