// Values and their conversions: texts read as numbers (decimal, hexadecimal, decibels),
// rounding, the evaluator and the localizer behind texts and expressions, refused texts on
// numbers, check values, and the neutral services installed by default.
#include "config/CRCSumCalculator.h"
#include "config/EvaluatorFunctions.h"
#include "config/LocalizeStringFunctions.h"
#include "config/ParamFile.h"
#include "config/ParamValue.h"
#include "config/SumCalculatorFunctions.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

struct TextNumberCase
{
  const char *text;
  int32_t asInt;
  float asFloat;
  bool reported; // "Cannot evaluate '%s' - no file" for each getter
};

TEST(ParamValueText, ReadsAsNumbers)
{
  const TextNumberCase cases[] = {
      {"12", 12, 12.0f, false},
      {" 7", 7, 7.0f, false},
      {"010", 10, 10.0f, false},
      {"0x1F", 31, 31.0f, false},
      {"0X1f", 31, 31.0f, false},
      {"1.5", 2, 1.5f, false},
      {"2.5", 3, 2.5f, false},
      {"-2.5", -2, -2.5f, false},
      {"-2.6", -3, -2.6f, false},
      {"db-20", 0, 0.1f, false},
      {"db6", 2, 1.9952623f, false},
      {"dbx", 1, 1.0f, false},
      {"3000000000", INT32_MAX, 3e9f, false},
      {"1e40", INT32_MAX, INFINITY, false},
      {"-1e40", INT32_MIN, -INFINITY, false},
      {"12abc", 0, 0, true},
      {"0x", 0, 0, true},
      {"0xG1", 0, 0, true},
      {"", 0, 0, true},
  };
  CaptureAppFrame frame;
  for (const TextNumberCase &c : cases)
  {
    SCOPED_TRACE(c.text);
    frame.Clear();
    ParamValueString value("v");
    value.SetValueString(c.text);
    EXPECT_EQ(value.GetInt(), c.asInt);
    EXPECT_EQ(value.GetInt2(), c.asInt);
    EXPECT_EQ(value.GetBool(), c.asInt != 0);
    EXPECT_FLOAT_EQ(value.GetFloat(), c.asFloat);
    EXPECT_STREQ(value.GetValue().Text(), c.text);
    std::vector<std::string> expected;
    if (c.reported)
      expected.assign(4, "Cannot evaluate '" + std::string(c.text) + "' - no file");
    EXPECT_EQ(frame.Reports(), expected);
  }
}

TEST(ParamValueText, NumberReadersAndRounding)
{
  float f;
  int32_t i;
  EXPECT_FALSE(ParseFloatValue("", f));
  EXPECT_FALSE(ParseIntValue("0x", i));
  EXPECT_TRUE(ParseIntValue("0x123456789", i));
  EXPECT_EQ(i, 0x23456789); // the high bits are lost
  EXPECT_TRUE(ParseIntValue("-3000000000", i));
  EXPECT_EQ(i, INT32_MIN);
  const std::pair<float, int32_t> rounding[] = {
      {2.5f, 3}, {-2.5f, -2}, {-2.6f, -3}, {0.4f, 0}, {-0.5f, 0}, {3e9f, INT32_MAX}, {-3e9f, INT32_MIN},
      {NAN, 0},  {INFINITY, INT32_MAX},    {-INFINITY, INT32_MIN},
  };
  for (auto [value, rounded] : rounding)
    EXPECT_EQ(RoundFloatToInt(value), rounded) << value;
}

TEST(ParamValueKinds, NumbersConvertAndRefuseText)
{
  CaptureAppFrame frame;
  ParamValueFloat number("f");
  const std::pair<float, const char *> printed[] = {{0.1f, "0.1"}, {1e20f, "1e+20"}, {2.5f, "2.5"}};
  for (auto [value, text] : printed)
  {
    number.SetValueFloat(value);
    EXPECT_STREQ(number.GetValue().Text(), text);
    EXPECT_STREQ(number.GetValueRaw().Text(), text);
  }
  number.SetValueFloat(2.5f);
  EXPECT_EQ(number.GetInt(), 3);
  EXPECT_TRUE(number.GetBool());
  number.SetValueFloat(0.4f);
  EXPECT_FALSE(number.GetBool());
  number.SetValueInt(7);
  EXPECT_EQ(number.GetFloat(), 7.0f);
  number.SetValueString("9");
  EXPECT_EQ(number.GetFloat(), 7.0f);

  ParamValueInt integer("i");
  integer.SetValueFloat(7.5f);
  EXPECT_EQ(integer.GetInt(), 8);
  EXPECT_STREQ(integer.GetValue().Text(), "8");
  integer.SetValueString("abc");
  EXPECT_EQ(integer.GetInt(), 8);
  EXPECT_EQ(frame.Reports(), std::vector<std::string>{"Int value set as string abc"});
  const std::vector<std::string> logs = {"Float value set as string", "Int set as string"};
  EXPECT_EQ(frame.Logs(), logs);

  ParamValueString text("s");
  text.SetValueFloat(1.5f);
  EXPECT_STREQ(text.GetValue().Text(), "1.500000");
  text.SetValueInt(-4);
  EXPECT_STREQ(text.GetValue().Text(), "-4");
  EXPECT_NE(text.GetValueString().GetBlock(), text.GetValueRaw().GetBlock());
}

// An evaluator that answers a fixed number and records what it was asked.
class FakeEvaluator : public Evaluator
{
public:
  explicit FakeEvaluator(std::vector<std::string> *calls) : _calls(calls) {}
  void BeginContext() override { _calls->push_back("begin"); }
  void EndContext() override { _calls->push_back("end"); }
  float EvaluateFloat(const char *text) override
  {
    _calls->push_back(std::string("float ") + text);
    return 42.4f;
  }
  RefString EvaluateString(const char *text) override
  {
    _calls->push_back(std::string("string ") + text);
    return RefString("evaluated");
  }
  std::vector<std::string> *_calls;
};

TEST(ParamValueKinds, FileEvaluatorReadsTextsAndExpressions)
{
  CaptureAppFrame frame;
  std::vector<std::string> calls;
  ParamFile file;
  ParamValueString text("t");
  text.SetValueString("a + b");
  ParamValueExpression expression("e");
  expression.SetValueString("speed * 2");

  // Without a file: 0 and "" for the expression, a report for the text.
  EXPECT_EQ(expression.GetFloat(), 0);
  EXPECT_STREQ(expression.GetValue().Text(), "");
  EXPECT_EQ(text.GetFloat(), 0);
  EXPECT_EQ(frame.Reports().size(), 1u);

  // A file without an evaluator: 0, nothing reported.
  frame.Clear();
  text.SetFile(&file);
  expression.SetFile(&file);
  EXPECT_EQ(text.GetInt(), 0);
  EXPECT_EQ(expression.GetFloat(), 0);
  EXPECT_TRUE(frame.Reports().empty());

  file.SetEvaluator(new FakeEvaluator(&calls));
  EXPECT_EQ(text.GetInt(), 42);
  EXPECT_FLOAT_EQ(expression.GetFloat(), 42.4f);
  EXPECT_EQ(expression.GetInt(), 42);
  EXPECT_STREQ(expression.GetValue().Text(), "evaluated");
  EXPECT_STREQ(expression.GetValueRaw().Text(), "speed * 2");
  const std::vector<std::string> expected = {"float a + b", "float speed * 2", "float speed * 2", "begin",
                                             "string speed * 2", "end"};
  EXPECT_EQ(calls, expected);

  // A clone has no file until it is bound again.
  std::unique_ptr<ParamEntry> clone(text.Clone());
  frame.Clear();
  EXPECT_EQ(clone->GetInt(), 0);
  EXPECT_EQ(frame.Reports(), std::vector<std::string>{"Cannot evaluate 'a + b' - no file"});
  clone->SetFile(&file);
  EXPECT_EQ(clone->GetInt(), 42);
  EXPECT_STREQ(clone->GetName(), "t");
}

TEST(ParamValueKinds, FileLinkReadsNullOnceTheFileIsGone)
{
  CaptureAppFrame frame;
  ParamValueString text("t");
  text.SetValueString("x");
  {
    ParamFile file;
    file.SetEvaluator(new Evaluator());
    text.SetFile(&file);
    EXPECT_EQ(text.GetFloat(), 0);
    EXPECT_TRUE(frame.Reports().empty());
  }
  EXPECT_EQ(text.GetFloat(), 0);
  EXPECT_EQ(frame.Reports(), std::vector<std::string>{"Cannot evaluate 'x' - no file"});
}

// A localizer that puts the key in brackets.
class BracketLocalizer : public LocalizeStringFunctions
{
public:
  RefString Localize(const char *key) override { return RefString((std::string("[") + key + "]").c_str()); }
};

TEST(ParamValueKinds, StrTextsReadThroughTheInstalledLocalizer)
{
  ParamValueString text("t");
  text.SetValueString("$STR_HELLO");
  EXPECT_STREQ(text.GetValue().Text(), "STR_HELLO"); // the neutral localizer gives the key back

  BracketLocalizer localizer;
  LocalizeStringFunctions *previous = SetLocalizeStringFunctions(&localizer);
  EXPECT_STREQ(text.GetValue().Text(), "[STR_HELLO]");
  EXPECT_STREQ(text.GetValue2().Text(), "[STR_HELLO]");
  EXPECT_STREQ(text.GetValueString().Text(), "[STR_HELLO]");
  EXPECT_STREQ(text.GetValueRaw().Text(), "$STR_HELLO");
  text.SetValueString("$str_hello");
  EXPECT_STREQ(text.GetValue().Text(), "$str_hello");
  SetLocalizeStringFunctions(previous);
}

// A calculator that records the bytes it is given.
class RecordingCalculator : public SumCalculator
{
public:
  void Add(const void *data, size_t length) override
  {
    const uint8_t *bytes = static_cast<const uint8_t *>(data);
    _bytes.insert(_bytes.end(), bytes, bytes + length);
  }
  std::vector<uint8_t> _bytes;
};

TEST(ParamValueKinds, CheckValuesFeedTheStoredBytes)
{
  ParamValueInt one("i");
  one.SetValueInt(1);
  ParamValueFloat unit("f");
  unit.SetValueFloat(1.0f);
  ParamValueString empty("s");
  ParamValueString ab("s");
  ab.SetValueString("ab");
  const std::pair<const ParamEntry *, std::vector<uint8_t>> cases[] = {
      {&one, {0x01, 0x00, 0x00, 0x00}},
      {&unit, {0x00, 0x00, 0x80, 0x3F}},
      {&empty, {}},
      {&ab, {'a', 'b'}},
  };
  for (const auto &[entry, bytes] : cases)
  {
    RecordingCalculator calculator;
    entry->CalculateCheckValue(calculator);
    EXPECT_EQ(calculator._bytes, bytes);
  }
}

TEST(ConfigServices, DefaultsAreNeutralAndCrcIsBzip2)
{
  std::unique_ptr<SumCalculator> neutral(GlobalSumCalculatorFunctions->CreateSumCalculator());
  neutral->Reset();
  neutral->Add("abc", 3);
  EXPECT_EQ(neutral->GetResult(), 0u);

  std::unique_ptr<Evaluator> evaluator(GlobalEvaluatorFunctions->CreateEvaluator(nullptr, nullptr, true));
  EXPECT_EQ(evaluator->EvaluateFloat("1 + 1"), 0);
  EXPECT_STREQ(evaluator->EvaluateString("1 + 1").Text(), "1 + 1");
  EXPECT_STREQ(evaluator->EvaluateString(nullptr).Text(), "");
  EXPECT_STREQ(GlobalLocalizeStringFunctions->Localize("STR_X").Text(), "STR_X");

  SumCalculatorFunctions *previous = GlobalSumCalculatorFunctions;
  InstallCRCSumCalculatorFunctions();
  std::unique_ptr<SumCalculator> crc(GlobalSumCalculatorFunctions->CreateSumCalculator());
  crc->Reset();
  EXPECT_EQ(crc->GetResult(), 0u);
  crc->Add("abc", 3);
  EXPECT_EQ(crc->GetResult(), 0x648CBB73u);
  SetSumCalculatorFunctions(previous);
}

} // namespace
