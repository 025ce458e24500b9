// The evaluator of config files: numbers and variables, the error record of a text without a
// value, and the variable table with its rounding (ties to even, saturated) and its checks of
// damaged input.
#include "config/ParamFile.h"
#include "config/ParamValue.h"
#include "core/ErrorInfoScope.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "files/SerializeBinStream.h"
#include "script/GameStateEvaluator.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

std::vector<uint8_t> SaveTable(GameStateEvaluator &evaluator)
{
  QOStrStream out;
  SerializeBinStream f(&out);
  evaluator.SaveVariables(f);
  return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetLength());
}

// Loads a table from bytes; answers the stream's error code and the bytes read.
int32_t LoadTable(GameStateEvaluator &evaluator, const std::vector<uint8_t> &bytes, int64_t &used)
{
  QIStrStream in(bytes.data(), bytes.size());
  SerializeBinStream f(&in);
  evaluator.LoadVariables(f);
  used = in.TellG();
  return f.GetError();
}

TEST(GameStateEvaluator, NumbersAndVariables)
{
  EvaluatorFunctions *previous = GlobalEvaluatorFunctions;
  InstallGameStateEvaluatorFunctions();
  std::unique_ptr<Evaluator> evaluator(GlobalEvaluatorFunctions->CreateEvaluator(nullptr, nullptr, true));
  SetEvaluatorFunctions(previous);

  evaluator->SetVariable("Speed", 12.5f, true, true);
  EXPECT_EQ(evaluator->EvaluateFloat(" 3.5 "), 3.5f);
  EXPECT_EQ(evaluator->EvaluateFloat("speed"), 12.5f);
  EXPECT_STREQ(evaluator->EvaluateString("SPEED").Text(), "12.5");
  {
    ErrorInfoScope scope(false);
    EXPECT_EQ(evaluator->EvaluateFloat("speed +"), 0);
    ASSERT_NE(scope.First(), nullptr);
    EXPECT_STREQ(static_cast<ErrorInfoText *>(scope.First())->GetText(), "Cannot evaluate value");
    EXPECT_EQ(evaluator->EvaluateFloatPlain("unknown"), 0);
    EXPECT_EQ(scope.Next(scope.First()), nullptr);
  }
  evaluator->ClearVariables();
  EXPECT_EQ(evaluator->EvaluateFloatPlain("speed"), 0);

  // A config text value that is no number goes to its file's evaluator.
  ParamFile file;
  file.SetEvaluator(evaluator.release());
  file.GetEvaluator()->SetVariable("armor", 40, true, true);
  file.AddString("hitpoints", "armor");
  file.SetFile(&file);
  EXPECT_EQ((file >> "hitpoints")->GetInt(), 40);
}

TEST(GameStateEvaluator, RoundsTiesToEvenAndSaturates)
{
  const std::pair<float, int32_t> cases[] = {
      {0.5f, 0},         {1.5f, 2},         {2.5f, 2},         {-0.5f, 0},        {-1.5f, -2},
      {-2.5f, -2},       {2.4999998f, 2},   {0.49999997f, 0},  {4194304.5f, 4194304}, {8388609.0f, 8388609},
      {16777216.0f, 16777216}, {3e9f, INT32_MAX}, {-3e9f, INT32_MIN}, {2147483648.0f, INT32_MAX},
      {-2147483648.0f, INT32_MIN}, {NAN, 0}, {INFINITY, INT32_MAX}, {-INFINITY, INT32_MIN},
  };
  for (auto [value, rounded] : cases)
    EXPECT_EQ(GameStateEvaluator::RoundToInt32(value), rounded) << value;
}

TEST(GameStateEvaluator, VariableTableRoundTrips)
{
  GameStateEvaluator evaluator(nullptr, nullptr, true);
  evaluator.SetVariable("a", 2.5f, true, true);
  evaluator.SetVariable("bb", -70000.75f, true, true);
  std::vector<uint8_t> bytes = SaveTable(evaluator);
  const std::vector<uint8_t> expected = {2, 0, 0, 0, 'a', 0, 2, 0, 0, 0, 'b', 'b', 0, 0x8F, 0xEE, 0xFE, 0xFF};
  EXPECT_EQ(bytes, expected);

  GameStateEvaluator loaded(nullptr, nullptr, true);
  loaded.SetVariable("old", 1, true, true);
  int64_t used = 0;
  ASSERT_EQ(LoadTable(loaded, bytes, used), 0);
  EXPECT_EQ(used, int64_t(bytes.size()));
  EXPECT_EQ(loaded.GetVariableCount(), 2);
  float value = 0;
  EXPECT_TRUE(loaded.GetVariable("bb", value));
  EXPECT_EQ(value, -70001.0f);
  EXPECT_FALSE(loaded.GetVariable("old", value));

  GameStateEvaluator empty(nullptr, nullptr, true);
  EXPECT_EQ(SaveTable(empty).size(), 4u);
}

TEST(GameStateEvaluator, DamagedTablesAreRefused)
{
  const std::vector<std::vector<uint8_t>> cases = {
      {},                                     // no count
      {1, 0, 0},                              // short count
      {0xFF, 0xFF, 0xFF, 0x7F},               // a count far beyond the bytes
      {0xFF, 0xFF, 0xFF, 0xFF},               // a negative count
      {1, 0, 0, 0, 'a', 'b', 'c', 'd', 'e'},  // a name without its end
      {1, 0, 0, 0, 'a', 0, 1, 2, 3},          // a value cut short
      {2, 0, 0, 0, 'a', 0, 1, 0, 0, 0, 'b'},  // the second variable missing
  };
  CaptureAppFrame frame;
  for (const std::vector<uint8_t> &bytes : cases)
  {
    GameStateEvaluator evaluator(nullptr, nullptr, true);
    evaluator.SetVariable("kept", 1, true, true);
    int64_t used = -1;
    EXPECT_EQ(LoadTable(evaluator, bytes, used), 4);
    EXPECT_EQ(evaluator.GetVariableCount(), 0);
  }
}

} // namespace
