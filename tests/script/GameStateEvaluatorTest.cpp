// The evaluator of config files: script expressions over the file's variables and namespace,
// the error record of a text without a value, and the variable table with its rounding (ties to even, saturated) and its checks of
// damaged input.
#include "config/ParamFile.h"
#include "config/ParamValue.h"
#include "core/ErrorInfoScope.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "files/SerializeBinStream.h"
#include "script/GameDataNamespace.h"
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

TEST(GameStateEvaluator, ExpressionsRunWithTheFilesVariablesAndNamespace)
{
  CaptureAppFrame frame;
  EvaluatorFunctions *previous = GlobalEvaluatorFunctions;
  InstallGameStateEvaluatorFunctions();
  Ref<GameDataNamespace> space = new GameDataNamespace(nullptr, "", false);
  std::unique_ptr<Evaluator> evaluator(GlobalEvaluatorFunctions->CreateEvaluator(nullptr, space.GetRef(), true));
  SetEvaluatorFunctions(previous);

  evaluator->SetVariable("Speed", 12.5f, true, true);
  EXPECT_EQ(evaluator->EvaluateFloat(" 3.5 "), 3.5f);
  EXPECT_EQ(evaluator->EvaluateFloat("speed * 2"), 25.0f);
  const struct
  {
    const char *text;
    const char *value;
  } strings[] = {
      {"SPEED", "12.5"}, {"\"text\"", "text"}, {"1 + 1", "2"}, {"nothing", "any"}, {"[1, \"a\"]", "[1,\"a\"]"},
  };
  evaluator->BeginContext();
  for (const auto &c : strings)
    EXPECT_STREQ(evaluator->EvaluateString(c.text).Text(), c.value) << c.text;
  // Statements: locals stay with the file, globals go to the namespace.
  evaluator->Execute("_local = 4; global = speed + _local");
  EXPECT_EQ(evaluator->EvaluateFloatPlain("_local"), 4.0f);
  evaluator->EndContext();
  GameValue global;
  ASSERT_TRUE(space->VarGet("global", global));
  EXPECT_EQ(global.GetScalar(), 16.5f);
  float value = 0;
  EXPECT_TRUE(static_cast<GameStateEvaluator *>(evaluator.get())->GetVariable("_LOCAL", value));
  {
    // Nothing or nil read as a number: 0 and one record; the plain read records nothing.
    ErrorInfoScope scope(false);
    EXPECT_EQ(evaluator->EvaluateFloat("unknownName"), 0);
    ASSERT_NE(scope.First(), nullptr);
    EXPECT_STREQ(static_cast<ErrorInfoText *>(scope.First())->GetText(), "Cannot evaluate value");
    EXPECT_EQ(evaluator->EvaluateFloatPlain("unknown"), 0);
    EXPECT_EQ(scope.Next(scope.First()), nullptr);
  }
  EXPECT_EQ(evaluator->EvaluateFloat("unknownName"), 0); // no collector: nothing recorded
  evaluator->ClearVariables();
  EXPECT_EQ(evaluator->EvaluateFloat("speed"), 0);

  // A config text value that is no number goes to its file's evaluator.
  ParamFile file;
  file.SetEvaluator(evaluator.release());
  file.GetEvaluator()->SetVariable("armor", 40, true, true);
  file.AddString("hitpoints", "armor * 2 + 0.5");
  file.SetFile(&file);
  EXPECT_EQ((file >> "hitpoints")->GetInt(), 81); // floor(80.5 + 0.5)
  EXPECT_EQ((file >> "hitpoints")->GetFloat(), 80.5f);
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
  EXPECT_EQ(SaveTable(evaluator), (std::vector<uint8_t>{1, 0, 0, 0, 'a', 0, 2, 0, 0, 0}));
  evaluator.SetVariable("bb", -70000.75f, true, true);
  evaluator.SetVariable("c", 3.5f, true, true);
  evaluator.SetVariable("big", 16777218.0f, true, true); // beyond what the float trick kept
  std::vector<uint8_t> bytes = SaveTable(evaluator);
  EXPECT_EQ(bytes.size(), 4u + 4 * 4 + 2 + 3 + 2 + 4);

  GameStateEvaluator loaded(nullptr, nullptr, true);
  loaded.SetVariable("old", 1, true, true);
  int64_t used = 0;
  ASSERT_EQ(LoadTable(loaded, bytes, used), 0);
  EXPECT_EQ(used, int64_t(bytes.size()));
  EXPECT_EQ(loaded.GetVariableCount(), 4);
  const std::pair<const char *, float> values[] = {{"a", 2}, {"BB", -70001}, {"c", 4}, {"big", 16777218}};
  float value = 0;
  for (auto [name, expected] : values)
  {
    EXPECT_TRUE(loaded.GetVariable(name, value)) << name;
    EXPECT_EQ(value, expected) << name;
  }
  // Loaded variables are read-only.
  loaded.BeginContext();
  loaded.Execute("c = 9");
  loaded.EndContext();
  EXPECT_TRUE(loaded.GetVariable("c", value));
  EXPECT_EQ(value, 4);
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
