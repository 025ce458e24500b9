#include "script/GameStateEvaluator.h"

#include "core/AppFrameFunctions.h"
#include "core/ErrorInfoScope.h"
#include "core/ScalarMath.h"
#include "core/MemFunctions.h"
#include "files/LSError.h"
#include "files/QIStream.h"
#include "files/SerializeBinStream.h"
#include "script/GameState.h"
#include "script/LowerCaseName.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{

constinit NoDestroy<GameStateEvaluatorFunctions> ProgramEvaluatorFunctions;

void RestoreEvaluatorFunctions() { SetEvaluatorFunctions(nullptr); }

} // namespace

GameStateEvaluator::GameStateEvaluator(GameVarSpace *parent, GameDataNamespace *space, bool serialize)
    : _namespace(space), _variables(parent, serialize)
{
}

void GameStateEvaluator::BeginContext() { GGameState->BeginContext(&_variables); }

void GameStateEvaluator::EndContext() { GGameState->EndContext(); }

void GameStateEvaluator::ClearVariables() { _variables._variables.Clear(); }

template <class Func> void GameStateEvaluator::InContext(Func &&func)
{
  bool open = GGameState->GetLocalVariables() == &_variables;
  if (!open)
    BeginContext();
  func();
  if (!open)
    EndContext();
}

float GameStateEvaluator::EvaluateFloat(const char *text)
{
  BeginContext();
  GameValue value = GGameState->EvaluateMultiple(text ? text : "", DefaultEvaluationFlags, _namespace.GetRef());
  if (value.IsNil())
  {
    if (CurrentErrorInfoScope)
      CurrentErrorInfoScope->Add(new ErrorInfoText("Cannot evaluate value"));
    EndContext();
    return 0;
  }
  EndContext();
  return value.GetScalar();
}

float GameStateEvaluator::EvaluateFloatPlain(const char *text)
{
  GameValue value = GGameState->EvaluateMultiple(text ? text : "", DefaultEvaluationFlags, _namespace.GetRef());
  return value.IsEmpty() ? 0 : value.GetScalar();
}

RefString GameStateEvaluator::EvaluateString(const char *text)
{
  GameValue value = GGameState->EvaluateMultiple(text ? text : "", DefaultEvaluationFlags, _namespace.GetRef());
  if (GameType::IsEqual(value.GetType(), GameString))
    return value.GetString();
  return value.GetText();
}

void GameStateEvaluator::Execute(const char *text)
{
  GGameState->Execute(text ? text : "", DefaultEvaluationFlags, _namespace.GetRef());
}

void GameStateEvaluator::SetVariable(const char *name, float value, bool readOnly, bool forceLocal)
{
  InContext([&] { GGameState->VarSet(name ? name : "", GameValue(value), readOnly, forceLocal, _namespace.GetRef()); });
}

bool GameStateEvaluator::GetVariable(const char *name, float &value) const
{
  GameValue found;
  if (!_variables.VarGet(LowerCaseName(name ? name : "").Text(), found) || found.IsNil())
    return false;
  value = found.GetScalar();
  return true;
}

int32_t GameStateEvaluator::RoundToInt32(float value) { return toInt(value); }

void GameStateEvaluator::SaveVariables(SerializeBinStream &f)
{
  f.SaveInt(_variables._variables.ItemCount());
  _variables._variables.ForEach(
      [&](GameVariable &variable)
      {
        f.SaveString(variable._name);
        f.SaveInt(RoundToInt32(variable._value.IsEmpty() ? 0.0f : variable._value.GetScalar()));
      });
}

void GameStateEvaluator::LoadVariables(SerializeBinStream &f)
{
  ClearVariables();
  QIStream *in = f.GetLoadStream();
  if (!in)
    return;
  int32_t count = f.LoadInt();
  // Every variable takes at least a terminating zero and four bytes.
  int64_t left = in->GetDataSize() - in->TellG();
  bool damaged = in->Eof() || count < 0 || int64_t(count) > left / 5;
  for (int32_t i = 0; i < count && !damaged; i++)
  {
    InternedString name = f.LoadInternedString();
    int32_t value = f.LoadInt();
    damaged = f.GetError() != 0 || in->Eof();
    if (!damaged)
      _variables.VarSet(LowerCaseName(name.Text()).Text(), GameValue(float(value)), true);
  }
  if (!damaged)
    return;
  ClearVariables();
  LogLine("%s", "Damaged variable table");
  f.SetError(LSUnsupportedFormat);
}

Evaluator *GameStateEvaluatorFunctions::CreateEvaluator(GameVarSpace *parent, GameDataNamespace *space, bool serialize)
{
  return new GameStateEvaluator(parent, space, serialize);
}

void InstallGameStateEvaluatorFunctions()
{
  static bool restoreAtExit = (std::atexit(RestoreEvaluatorFunctions), true);
  (void)restoreAtExit;
  SetEvaluatorFunctions(&ProgramEvaluatorFunctions._value);
}
