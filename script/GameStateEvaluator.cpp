#include "script/GameStateEvaluator.h"

#include "core/AppFrameFunctions.h"
#include "core/ErrorInfoScope.h"
#include "core/MemFunctions.h"
#include "core/StringFunctions.h"
#include "files/LSError.h"
#include "files/QIStream.h"
#include "files/SerializeBinStream.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

constinit NoDestroy<GameStateEvaluatorFunctions> ProgramEvaluatorFunctions;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

} // namespace

GameStateEvaluator::GameStateEvaluator(GameVarSpace *, GameDataNamespace *, bool) {}

void GameStateEvaluator::ClearVariables() { _variables.Clear(); }

bool GameStateEvaluator::Evaluate(const char *text, float &value) const
{
  value = 0;
  if (!text)
    return false;
  while (IsBlank(*text))
    text++;
  size_t length = std::strlen(text);
  while (length > 0 && IsBlank(text[length - 1]))
    length--;
  if (length == 0)
    return false;
  RefString trimmed = RefString::FromChars(text, int32_t(length));
  char *end = nullptr;
  double number = strtod(trimmed.Text(), &end);
  if (*end == 0)
  {
    value = float(number);
    return true;
  }
  return GetVariable(trimmed.Text(), value);
}

float GameStateEvaluator::EvaluateFloat(const char *text)
{
  float value;
  if (Evaluate(text, value))
    return value;
  if (CurrentErrorInfoScope)
    CurrentErrorInfoScope->Add(new ErrorInfoText("Cannot evaluate value"));
  return 0;
}

float GameStateEvaluator::EvaluateFloatPlain(const char *text)
{
  float value;
  Evaluate(text, value);
  return value;
}

RefString GameStateEvaluator::EvaluateString(const char *text)
{
  float value;
  if (!Evaluate(text, value))
    return RefString();
  char buffer[64];
  snprintf(buffer, sizeof buffer, "%g", value);
  return RefString(buffer);
}

void GameStateEvaluator::SetVariable(const char *name, float value, bool, bool)
{
  name = name ? name : "";
  for (Variable &variable : _variables)
    if (StrICmp(variable._name.Text(), name) == 0)
    {
      variable._value = value;
      return;
    }
  Variable &variable = _variables.Append();
  variable._name = RefString(name);
  variable._value = value;
}

bool GameStateEvaluator::GetVariable(const char *name, float &value) const
{
  for (const Variable &variable : _variables)
    if (StrICmp(variable._name.Text(), name) == 0)
    {
      value = variable._value;
      return true;
    }
  return false;
}

int32_t GameStateEvaluator::RoundToInt32(float value)
{
  if (std::isnan(value))
    return 0;
  double number = value;
  if (number >= 2147483647.0)
    return INT32_MAX;
  if (number <= -2147483648.0)
    return INT32_MIN;
  double floor = std::floor(number);
  double fraction = number - floor;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0))
    floor += 1;
  return int32_t(floor);
}

void GameStateEvaluator::SaveVariables(SerializeBinStream &f)
{
  f.SaveInt(_variables.Size());
  for (const Variable &variable : _variables)
  {
    f.SaveString(variable._name);
    f.SaveInt(RoundToInt32(variable._value));
  }
}

void GameStateEvaluator::LoadVariables(SerializeBinStream &f)
{
  _variables.Clear();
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
      SetVariable(name.Text(), float(value), false, false);
  }
  if (!damaged)
    return;
  _variables.Clear();
  LogLine("%s", "Damaged variable table");
  f.SetError(LSUnsupportedFormat);
}

Evaluator *GameStateEvaluatorFunctions::CreateEvaluator(GameVarSpace *parent, GameDataNamespace *space, bool serialize)
{
  return new GameStateEvaluator(parent, space, serialize);
}

void InstallGameStateEvaluatorFunctions() { SetEvaluatorFunctions(&ProgramEvaluatorFunctions._value); }
