#include "config/ParamRawValue.h"

#include "config/EvaluatorFunctions.h"
#include "config/LocalizeStringFunctions.h"
#include "config/ParamFile.h"
#include "config/ParamFileContext.h"
#include "config/ParamTextWriter.h"
#include "config/SumCalculatorFunctions.h"
#include "core/AppFrameFunctions.h"
#include "files/QOStream.h"
#include "files/SerializeBinStream.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// Room for any number printed with "%d", "%g" or "%f".
const size_t RawNumberTextSize = 64;

// The double as a float; beyond the float range it becomes an infinity of the same sign
// instead of an undefined conversion.
float DoubleToFloat(double value)
{
  if (value > FLT_MAX)
    return INFINITY;
  if (value < -FLT_MAX)
    return -INFINITY;
  return float(value);
}

int HexDigit(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

RefString FormatNumber(const char *format, double value)
{
  char buffer[RawNumberTextSize];
  snprintf(buffer, sizeof buffer, format, value);
  return RefString(buffer);
}

RefString FormatInt(int32_t value)
{
  char buffer[RawNumberTextSize];
  snprintf(buffer, sizeof buffer, "%d", value);
  return RefString(buffer);
}

// The evaluator of the file a value is bound to, or null.
Evaluator *EvaluatorOf(const ParamFileLink &file)
{
  ParamFile *target = file.GetLink();
  return target ? target->GetEvaluator() : nullptr;
}

// The number of a text that is neither a float nor an integer: reported without a file,
// else whatever the file's evaluator gives (0 without one).
float EvaluateText(const char *text, const ParamFileLink &file)
{
  if (file.IsNull())
  {
    ReportLine("Cannot evaluate '%s' - no file", text);
    return 0;
  }
  Evaluator *evaluator = EvaluatorOf(file);
  return evaluator ? evaluator->EvaluateFloat(text) : 0;
}

void AddInt32LE(SumCalculator &calculator, uint32_t bits)
{
  const uint8_t bytes[4] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
  calculator.Add(bytes, sizeof bytes);
}

void AddText(SumCalculator &calculator, const InternedString &text)
{
  if (text.GetLength() > 0)
    calculator.Add(text.Text(), size_t(text.GetLength()));
}

} // namespace

bool ParseFloatValue(const char *text, float &value)
{
  value = 0;
  if (!text || !*text)
    return false;
  char *end = nullptr;
  double number = strtod(text, &end);
  if (end != text && *end == 0)
  {
    value = DoubleToFloat(number);
    return true;
  }
  if (text[0] == 'd' && text[1] == 'b')
  {
    float level = DoubleToFloat(strtod(text + 2, nullptr));
    value = std::pow(10.0f, level * 0.05f);
    return true;
  }
  return false;
}

bool ParseIntValue(const char *text, int32_t &value)
{
  value = 0;
  if (!text || !*text)
    return false;
  char *end = nullptr;
  long long number = strtoll(text, &end, 10);
  if (end != text && *end == 0)
  {
    value = number > INT32_MAX ? INT32_MAX : number < INT32_MIN ? INT32_MIN : int32_t(number);
    return true;
  }
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && HexDigit(text[2]) >= 0)
  {
    uint32_t bits = 0;
    const char *p = text + 2;
    for (; HexDigit(*p) >= 0; p++)
      bits = (bits << 4) | uint32_t(HexDigit(*p));
    if (*p == 0)
    {
      value = int32_t(bits);
      return true;
    }
  }
  return false;
}

int32_t RoundFloatToInt(float value)
{
  float rounded = std::floor(value + 0.5f);
  if (std::isnan(rounded))
    return 0;
  if (rounded >= 2147483648.0f)
    return INT32_MAX;
  if (rounded < -2147483648.0f)
    return INT32_MIN;
  return int32_t(rounded);
}

RefString ParamRawValue::GetValue() const
{
  const char *text = _value.Text();
  if (std::strncmp(text, "$STR", 4) == 0)
    return GlobalLocalizeStringFunctions->Localize(text + 1);
  return _value.GetString();
}

float ParamRawValue::GetFloat() const
{
  float number;
  if (ParseFloatValue(_value.Text(), number))
    return number;
  int32_t integer;
  if (ParseIntValue(_value.Text(), integer))
    return float(integer);
  return EvaluateText(_value.Text(), _file);
}

int32_t ParamRawValue::GetInt() const
{
  int32_t integer;
  if (ParseIntValue(_value.Text(), integer))
    return integer;
  float number;
  if (ParseFloatValue(_value.Text(), number))
    return RoundFloatToInt(number);
  return RoundFloatToInt(EvaluateText(_value.Text(), _file));
}

void ParamRawValue::SetValueFloat(float value) { _value.Assign(FormatNumber("%f", value)); }

void ParamRawValue::SetValueInt(int32_t value) { _value.Assign(FormatInt(value)); }

void ParamRawValue::SetFile(ParamFile *file) { _file = file; }

void ParamRawValue::CalculateCheckValue(SumCalculator &calculator) const { AddText(calculator, _value); }

void ParamRawValue::SaveValue(QOStream &out) const { WriteConfigString(out, _value.Text()); }

void ParamRawValue::SerializeBinValue(SerializeBinStream &f, ParamFileContext &context)
{
  context.TransferString(f, _value);
}

RefString ParamRawValueInt::GetValue() const { return FormatInt(_value); }

void ParamRawValueInt::SetValueString(const char *text)
{
  ReportLine("Int value set as string %s", text ? text : "");
  LogLine("%s", "Int set as string");
}

void ParamRawValueInt::CalculateCheckValue(SumCalculator &calculator) const
{
  AddInt32LE(calculator, uint32_t(_value));
}

void ParamRawValueInt::SaveValue(QOStream &out) const { WriteConfigInt(out, _value); }

void ParamRawValueInt::SerializeBinValue(SerializeBinStream &f, ParamFileContext &context)
{
  context.TransferNumber(f, _value);
}

RefString ParamRawValueFloat::GetValue() const { return FormatNumber("%g", _value); }

void ParamRawValueFloat::SetValueString(const char *) { LogLine("%s", "Float value set as string"); }

void ParamRawValueFloat::CalculateCheckValue(SumCalculator &calculator) const
{
  uint32_t bits;
  static_assert(sizeof bits == sizeof _value);
  std::memcpy(&bits, &_value, sizeof bits);
  AddInt32LE(calculator, bits);
}

void ParamRawValueFloat::SaveValue(QOStream &out) const { WriteConfigFloat(out, _value); }

void ParamRawValueFloat::SerializeBinValue(SerializeBinStream &f, ParamFileContext &context)
{
  context.TransferNumber(f, _value);
}

RefString ParamRawValueExpression::GetValue() const
{
  Evaluator *evaluator = EvaluatorOf(_file);
  if (!evaluator)
    return RefString();
  evaluator->BeginContext();
  RefString text = evaluator->EvaluateString(_value.Text());
  evaluator->EndContext();
  return text;
}

float ParamRawValueExpression::GetFloat() const
{
  Evaluator *evaluator = EvaluatorOf(_file);
  return evaluator ? evaluator->EvaluateFloat(_value.Text()) : 0;
}

void ParamRawValueExpression::SetValueFloat(float value) { _value.Assign(FormatNumber("%f", value)); }

void ParamRawValueExpression::SetValueInt(int32_t value) { _value.Assign(FormatInt(value)); }

void ParamRawValueExpression::SetFile(ParamFile *file) { _file = file; }

void ParamRawValueExpression::CalculateCheckValue(SumCalculator &calculator) const
{
  AddText(calculator, _value);
}

void ParamRawValueExpression::SaveValue(QOStream &out) const
{
  out.Put('@');
  WriteConfigString(out, _value.Text());
}

void ParamRawValueExpression::SerializeBinValue(SerializeBinStream &f, ParamFileContext &context)
{
  context.TransferString(f, _value);
}
