#include "script/GameStateEvaluator.h"

#include "core/ErrorInfoScope.h"
#include "core/MemFunctions.h"
#include "core/StringFunctions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

constinit NoDestroy<GameStateEvaluatorFunctions> ProgramEvaluatorFunctions;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void AppendInt32LE(AutoArray<uint8_t> &out, uint32_t value)
{
  for (int shift = 0; shift < 32; shift += 8)
    out.Add(uint8_t(value >> shift));
}

uint32_t ReadInt32LE(const uint8_t *p)
{
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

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

void GameStateEvaluator::SaveVariables(AutoArray<uint8_t> &out) const
{
  AppendInt32LE(out, uint32_t(_variables.Size()));
  for (const Variable &variable : _variables)
  {
    const char *name = variable._name.Text();
    for (const char *p = name; *p; p++)
      out.Add(uint8_t(*p));
    out.Add(0);
    AppendInt32LE(out, uint32_t(RoundToInt32(variable._value)));
  }
}

bool GameStateEvaluator::LoadVariables(const uint8_t *data, int32_t size, int32_t &used)
{
  _variables.Clear();
  used = 0;
  if (size < 4)
    return false;
  int32_t count = int32_t(ReadInt32LE(data));
  int32_t at = 4;
  // Every variable takes at least a terminating zero and four bytes.
  if (count < 0 || count > (size - at) / 5)
    return false;
  for (int32_t i = 0; i < count; i++)
  {
    const void *end = std::memchr(data + at, 0, size_t(size - at));
    if (!end)
    {
      _variables.Clear();
      return false;
    }
    int32_t nameLength = int32_t(static_cast<const uint8_t *>(end) - (data + at));
    if (size - at - nameLength - 1 < 4)
    {
      _variables.Clear();
      return false;
    }
    RefString name = RefString::FromChars(reinterpret_cast<const char *>(data + at), nameLength);
    at += nameLength + 1;
    int32_t value = int32_t(ReadInt32LE(data + at));
    at += 4;
    SetVariable(name.Text(), float(value), false, false);
  }
  used = at;
  return true;
}

Evaluator *GameStateEvaluatorFunctions::CreateEvaluator(GameVarSpace *parent, GameDataNamespace *space, bool serialize)
{
  return new GameStateEvaluator(parent, space, serialize);
}

void InstallGameStateEvaluatorFunctions() { SetEvaluatorFunctions(&ProgramEvaluatorFunctions._value); }
