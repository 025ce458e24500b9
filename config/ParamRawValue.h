// The four raw value kinds of the config tree (text, integer, float, expression) with their
// conversions between kinds, shared by value entries and array items, and the number readers
// and the rounding that text values and the config parsers use.
#pragma once

#include "core/InternedString.h"
#include "core/Links.h"
#include "core/RefString.h"

#include <cstdint>

class ParamFile;
class ParamFileContext;
class QOStream;
class SerializeBinStream;
class SumCalculator;

// Reads a whole text as a decimal floating-point number (strtod, rounded to single
// precision); else a text beginning with "db" as a level in decibels (10 to the power of
// 0.05 times the number after it, 0 when there is none). False (value 0) otherwise and for
// the empty text.
bool ParseFloatValue(const char *text, float &value);
// Reads a whole text as a decimal integer (saturated to 32 bits); else "0x" or "0X" followed
// by hexadecimal digits up to the end of the text (the low 32 bits kept). False (value 0)
// otherwise and for the empty text.
bool ParseIntValue(const char *text, int32_t &value);
// floor(value + 0.5) in single precision, as a 32-bit integer: 2.5 gives 3, -2.5 gives -2.
// Values beyond the 32-bit range saturate; NaN gives 0.
int32_t RoundFloatToInt(float value);

// How a weak link reaches a ParamFile: every file holds a tracked object of its own, so the
// link of a value reads null once its file is destroyed (array items may be shared with
// arrays of other files).
struct ParamFileLinkTraits
{
  static ParamFile *FromTracked(RemoveLLinks *object);
  static RemoveLLinks *ToTracked(ParamFile *file);
};
// The link from a value to the file it is bound to (not owned).
using ParamFileLink = LLink<ParamFile, ParamFileLinkTraits>;

// A text value. A text whose first four characters are "$STR" reads through the installed
// localizer; a text read as a number that is not one goes to the evaluator of its file.
class ParamRawValue
{
protected:
  InternedString _value; // null reads as ""
  ParamFileLink _file;   // the file the value is bound to; none until SetFile

public:
  static constexpr bool IsText = true;
  static constexpr bool IsFloat = false;
  static constexpr bool IsInt = false;
  static constexpr bool IsExpr = false;
  static constexpr uint8_t BinType = 0; // the value and item type of the binarized form

  // The text, localized.
  RefString GetValue() const;
  // The text as stored.
  RefString GetValueRaw() const { return _value.GetString(); }
  float GetFloat() const;
  int32_t GetInt() const;
  void SetValueString(const char *text) { _value = text; }
  // Stores the number formatted "%f".
  void SetValueFloat(float value);
  // Stores the number formatted "%d".
  void SetValueInt(int32_t value);
  void SetFile(ParamFile *file);
  // The stored text's bytes, without the terminator.
  void CalculateCheckValue(SumCalculator &calculator) const;
  // Writes the stored text quoted.
  void SaveValue(QOStream &out) const;
  // Reads or writes the text in the binarized form.
  void SerializeBinValue(SerializeBinStream &f, ParamFileContext &context);
  // Takes the other value, not its file.
  void CopyValueFrom(const ParamRawValue &other) { _value = other._value; }
};

// A signed 32-bit integer value.
class ParamRawValueInt
{
protected:
  int32_t _value = 0;

public:
  static constexpr bool IsText = false;
  static constexpr bool IsFloat = false;
  static constexpr bool IsInt = true;
  static constexpr bool IsExpr = false;
  static constexpr uint8_t BinType = 2; // the value and item type of the binarized form

  // The decimal digits ("%d").
  RefString GetValue() const;
  RefString GetValueRaw() const { return GetValue(); }
  float GetFloat() const { return float(_value); }
  int32_t GetInt() const { return _value; }
  // Refused: reports "Int value set as string %s" and logs "Int set as string".
  void SetValueString(const char *text);
  // Stores the number rounded.
  void SetValueFloat(float value) { _value = RoundFloatToInt(value); }
  void SetValueInt(int32_t value) { _value = value; }
  void SetFile(ParamFile *) {}
  // The 4 bytes of the integer, little-endian.
  void CalculateCheckValue(SumCalculator &calculator) const;
  // Writes "%d".
  void SaveValue(QOStream &out) const;
  // Reads or writes the 4 bytes of the integer.
  void SerializeBinValue(SerializeBinStream &f, ParamFileContext &context);
  void CopyValueFrom(const ParamRawValueInt &other) { _value = other._value; }
};

// A 32-bit float value.
class ParamRawValueFloat
{
protected:
  float _value = 0;

public:
  static constexpr bool IsText = false;
  static constexpr bool IsFloat = true;
  static constexpr bool IsInt = false;
  static constexpr bool IsExpr = false;
  static constexpr uint8_t BinType = 1; // the value and item type of the binarized form

  // The number formatted "%g".
  RefString GetValue() const;
  RefString GetValueRaw() const { return GetValue(); }
  float GetFloat() const { return _value; }
  int32_t GetInt() const { return RoundFloatToInt(_value); }
  // Refused: logs "Float value set as string".
  void SetValueString(const char *text);
  void SetValueFloat(float value) { _value = value; }
  void SetValueInt(int32_t value) { _value = float(value); }
  void SetFile(ParamFile *) {}
  // The 4 bytes of the float, little-endian.
  void CalculateCheckValue(SumCalculator &calculator) const;
  // Writes "%.8g".
  void SaveValue(QOStream &out) const;
  // Reads or writes the 4 bytes of the float.
  void SerializeBinValue(SerializeBinStream &f, ParamFileContext &context);
  void CopyValueFrom(const ParamRawValueFloat &other) { _value = other._value; }
};

// An expression, evaluated by the evaluator of the file it is bound to.
class ParamRawValueExpression
{
protected:
  InternedString _value; // the expression text
  ParamFileLink _file;   // the file the value is bound to; none until SetFile

public:
  static constexpr bool IsText = true;
  static constexpr bool IsFloat = false;
  static constexpr bool IsInt = false;
  static constexpr bool IsExpr = true;
  static constexpr uint8_t BinType = 4; // the value and item type of the binarized form

  // The evaluated text; "" without a file or evaluator.
  RefString GetValue() const;
  // The expression text as stored.
  RefString GetValueRaw() const { return _value.GetString(); }
  // The evaluated number; 0 without a file or evaluator.
  float GetFloat() const;
  int32_t GetInt() const { return RoundFloatToInt(GetFloat()); }
  // Stores the text as the new expression.
  void SetValueString(const char *text) { _value = text; }
  // Stores the number formatted "%f".
  void SetValueFloat(float value);
  // Stores the number formatted "%d".
  void SetValueInt(int32_t value);
  void SetFile(ParamFile *file);
  // The expression text's bytes.
  void CalculateCheckValue(SumCalculator &calculator) const;
  // Writes @ and the expression text quoted.
  void SaveValue(QOStream &out) const;
  // Reads or writes the expression text in the binarized form.
  void SerializeBinValue(SerializeBinStream &f, ParamFileContext &context);
  void CopyValueFrom(const ParamRawValueExpression &other) { _value = other._value; }
};
