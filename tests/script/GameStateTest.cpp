// The script state's vocabulary: registration through a small test table (groups, keys,
// priorities, first nular wins), name collection, overload choice with nil operands and
// type errors, type names and data creation.
#include "script/GameDataArray.h"
#include "script/GameDataNil.h"
#include "script/GameDataScalar.h"
#include "script/GameDataString.h"
#include "script/GameState.h"
#include "tests/script/TestLocalizer.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Which operation ran last, for the overload tests.
std::string LastCall;

GameValue NegScalar(GameState *, const GameValue &a)
{
  LastCall = "neg scalar";
  return GameValue(-a.GetScalar());
}
GameValue NegAny(GameState *, const GameValue &)
{
  LastCall = "neg any";
  return GameValue("any");
}
GameValue CountArray(GameState *, const GameValue &a)
{
  LastCall = "count array";
  return GameValue(float(a.GetArray().Size()));
}
GameValue CountString(GameState *, const GameValue &a)
{
  LastCall = "count string";
  return GameValue(float(a.GetString().GetLength()));
}
GameValue AddScalar(GameState *, const GameValue &a, const GameValue &b)
{
  LastCall = "add scalar";
  return GameValue(a.GetScalar() + b.GetScalar());
}
GameValue AddString(GameState *, const GameValue &a, const GameValue &b)
{
  LastCall = "add string";
  return GameValue(a.GetString() + b.GetString());
}
GameValue Pi(GameState *) { return GameValue(3.14159274f); }
GameValue Tau(GameState *) { return GameValue(6.28318548f); }

const GameType StringOrArray = GameType::Union(GameString, GameArray);

// The test vocabulary: two names with overloads, mixed case, and a repeated nular name.
const UnaryOperatorEntry TestFunctions[] = {
    {GameScalar, "Neg", NegScalar, GameScalar},
    {GameString, "NEG", NegAny, GameAny},
    {GameScalar, "count", CountArray, GameArray},
    {GameScalar, "count", CountString, GameString},
};
const BinaryOperatorEntry TestOperators[] = {
    {GameScalar, "Plus", 6, AddScalar, GameScalar, GameScalar},
    {GameString, "plus", 4, AddString, GameString, GameString},
    {GameScalar, "times", 7, AddScalar, GameScalar, GameScalar},
};
const NularOperatorEntry TestNulars[] = {
    {GameScalar, "Pi", Pi},
    {GameScalar, "pi", Tau},
};
CallStackItem *NoFrame(CallStackItem *, GameVarSpace *, GameState *, bool) { return nullptr; }
const CallStackKind TestKinds[] = {{NoFrame, "simple"}};
const GameStateTables TestTables = {GCoreTypeRecordList, CoreTypeCount, TestFunctions, 4, TestOperators, 3,
                                    TestNulars,          2,             TestKinds,     1};

TEST(GameState, RegistrationMergesOverloadsUnderLowerCaseKeys)
{
  GameState state(TestTables);
  EXPECT_EQ(state.GetTypes().Size(), CoreTypeCount);
  EXPECT_EQ(state.GetCallStackKinds().Size(), 1);

  const UnaryOperatorGroup *neg = state.FindFunction("neg");
  ASSERT_NE(neg, nullptr);
  EXPECT_EQ(neg->_name, "Neg");
  EXPECT_EQ(neg->_key, "neg");
  ASSERT_EQ(neg->_overloads.Size(), 2);
  for (const UnaryOperatorEntry &entry : neg->_overloads)
    EXPECT_EQ(entry._lowerName.GetBlock(), neg->_key.GetBlock()) << "entries share the group's key";
  EXPECT_EQ(neg->_overloads[1]._name, "NEG");
  EXPECT_EQ(state.FindFunction("Neg"), nullptr) << "lookups take lower-case keys";

  const BinaryOperatorGroup *plus = state.FindOperator("plus");
  ASSERT_NE(plus, nullptr);
  EXPECT_EQ(plus->_priority, 6) << "the group keeps the first entry's priority";
  EXPECT_EQ(plus->_overloads[1]._priority, 4);
  EXPECT_EQ(state.FindOperator("times")->_priority, 7);

  const NularOperatorEntry *pi = state.FindNularOp("pi");
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->_name, "Pi") << "the first nular of a name stays";
  EXPECT_EQ(state.CallNular(*pi).GetScalar(), 3.14159274f);
  EXPECT_EQ(state.FindNularOp("tau"), nullptr);

  // Registering the same signature again adds one more overload; the first still wins.
  state.NewFunction(TestFunctions[0]);
  EXPECT_EQ(state.FindFunction("neg")->_overloads.Size(), 3);

  // A copy of a group (as a compiled instruction takes) keeps the overloads it took, while
  // the state's group grows.
  BinaryOperatorGroup copied = *state.FindOperator("plus");
  BinaryOperatorEntry morePlus = TestOperators[2];
  morePlus._name = "plus";
  state.NewOperator(morePlus);
  EXPECT_EQ(state.FindOperator("plus")->_overloads.Size(), 3);
  ASSERT_EQ(copied._overloads.Size(), 2);
  EXPECT_EQ(copied._overloads[1]._op->_callback, AddString);

  // Init empties the registries and registers the tables again.
  state.Init();
  EXPECT_EQ(state.FindFunction("neg")->_overloads.Size(), 2);
  state.Compact();
  EXPECT_EQ(state.FindFunction("count")->_overloads.MaxSize(), 2);
  EXPECT_EQ(state.GetTypes().MaxSize(), CoreTypeCount);
}

TEST(GameState, CollectsNamesOncePerGroup)
{
  GameState state(TestTables);
  const struct
  {
    const char *what;
    int kind; // 0 functions, 1 operators, 2 nulars
    std::vector<std::string> names;
  } cases[] = {
      {"functions", 0, {"Neg", "count"}},
      {"operators", 1, {"Plus", "times"}},
      {"nulars", 2, {"Pi"}},
  };
  for (const auto &c : cases)
  {
    AutoArray<RefString> list;
    auto all = [](const char *) { return true; };
    if (c.kind == 0)
      state.CollectFunctionNames(list, all);
    else if (c.kind == 1)
      state.CollectOperatorNames(list, all);
    else
      state.CollectNularOpNames(list, all);
    std::vector<std::string> names;
    for (const RefString &name : list)
      names.push_back(name.Text());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names) << c.what;
  }
  AutoArray<RefString> list;
  state.CollectFunctionNames(list, [](const char *name) { return name[0] == 'c'; });
  ASSERT_EQ(list.Size(), 1);
  EXPECT_EQ(list[0], "count");
}

TEST(GameState, ChoosesTheFirstAcceptingOverload)
{
  TestLocalizer localizer({{"STR_EVAL_TYPE", "Type %s, expected %s"},
                           {"STR_EVAL_GEN", "Generic error"},
                           {"STR_EVAL_TYPESCALAR", "Number"},
                           {"STR_EVAL_TYPESTRING", "String"},
                           {"STR_EVAL_TYPEARRAY", "Array"},
                           {"STR_EVAL_TYPEBOOL", "Bool"},
                           {"STR_EVAL_TYPEANY", "Anything"}});
  GameArrayType two;
  two.Add(GameValue(1.0f));
  two.Add(GameValue(2.0f));
  const struct
  {
    const char *what;
    const char *name;
    GameValue left; // empty for a unary call
    GameValue right;
    bool accepted;
    const char *call;         // the operation that ran, "" for none
    std::string resultText;   // the result's text
    int32_t error;
    const char *errorText;
  } cases[] = {
      {"number to the first overload", "neg", {}, GameValue(2.0f), true, "neg scalar", "-2", 0, ""},
      {"string to the any overload", "neg", {}, GameValue("s"), true, "neg any", "\"any\"", 0, ""},
      {"nil of a number: no call, nil of the result type", "neg", {}, GameValue(new GameDataNil(GameScalar)), true, "",
       "scalar", 0, ""},
      {"nil of any: first overload's result type", "neg", {}, GameValue(new GameDataNil(GameAny)), true, "", "scalar",
       0, ""},
      {"empty value is any and nil", "count", {}, GameValue(), true, "", "scalar", 0, ""},
      {"array overload", "count", {}, GameValue(two), true, "count array", "2", 0, ""},
      {"second overload", "count", {}, GameValue("abc"), true, "count string", "3", 0, ""},
      {"no overload: type error", "count", {}, GameValue(true), false, "", "", EvalType,
       "count: Type Bool, expected Array,String"},
      {"scalar operator", "plus", GameValue(1.0f), GameValue(2.0f), true, "add scalar", "3", 0, ""},
      {"string operator", "plus", GameValue("a"), GameValue("b"), true, "add string", "\"ab\"", 0, ""},
      {"nil right operand", "plus", GameValue("a"), GameValue(new GameDataNil(GameString)), true, "", "string", 0, ""},
      {"nil left operand", "plus", GameValue(new GameDataNil(GameAny)), GameValue(1.0f), true, "", "scalar", 0, ""},
      {"left not accepted", "plus", GameValue(true), GameValue(1.0f), false, "", "", EvalType,
       "plus: Type Bool, expected Number,String"},
      {"right not accepted", "plus", GameValue(1.0f), GameValue(two), false, "", "", EvalType,
       "plus: Type Array, expected Number,String"},
      {"each side accepted but no pair: GEN", "plus", GameValue(1.0f), GameValue("b"), false, "", "", EvalGen,
       "Generic error"},
  };
  for (const auto &c : cases)
  {
    GameState state(TestTables);
    LastCall = "";
    GameValue result;
    bool accepted;
    if (c.left.IsEmpty() && std::string(c.name) != "plus")
      accepted = state.CallFunction(*state.FindFunction(c.name), c.right, result);
    else
      accepted = state.CallOperator(*state.FindOperator(c.name), c.left, c.right, result);
    EXPECT_EQ(accepted, c.accepted) << c.what;
    EXPECT_EQ(LastCall, c.call) << c.what;
    if (c.accepted)
    {
      EXPECT_EQ(result.GetText().Text(), c.resultText) << c.what;
    }
    EXPECT_EQ(state.GetError(), c.error) << c.what;
    EXPECT_STREQ(state.GetErrorText().Text(), c.errorText) << c.what;
  }
}

TEST(GameState, FunctionTypeErrorIsGenWhenTheOverloadsTogetherAcceptTheType)
{
  TestLocalizer localizer(
      {{"STR_EVAL_GEN", "Generic error"}, {"STR_EVAL_TYPE", "%s/%s"}, {"STR_EVAL_TYPESCALAR", "Number"}});
  GameState state(TestTables);
  // No single overload of count takes a string-or-array value, but both together do.
  state.FunctionTypeError("count", StringOrArray);
  EXPECT_EQ(state.GetError(), EvalGen);

  GameState other(TestTables);
  other.FunctionTypeError("unknown", GameScalar);
  EXPECT_EQ(other.GetError(), EvalType) << "an unknown function accepts nothing";
  EXPECT_STREQ(other.GetErrorText().Text(), "unknown: Number/");
}

TEST(GameState, TypeNamesAndIdentifiers)
{
  TestLocalizer localizer({{"STR_EVAL_TYPESCALAR", "Number"},
                           {"STR_EVAL_TYPESTRING", "String"},
                           {"STR_EVAL_TYPEANY", "Anything"},
                           {"STR_EVAL_TYPENOTHING", "Nothing"}});
  GameState state(TestTables);
  const GameTypeType object = {"OBJECT", nullptr, "Object"};
  const GameTypeType unnamed = {"UNNAMED", nullptr, ""};
  const GameTypeType notRegistered = {"ELSEWHERE", nullptr, "Elsewhere"};
  state.NewType(&object);
  state.NewType(&unnamed);
  const struct
  {
    const char *what;
    GameType type;
    const char *name;
    const char *identifiers;
  } cases[] = {
      {"any", GameAny, "Anything", "ANY"},
      {"nothing", GameNothing, "Nothing", "NOTHING"},
      {"empty", GameType(), "", ""},
      {"scalar or string", GameType::Union(GameString, GameScalar), "Number,String", "SCALAR,STRING"},
      {"literal display name", GameIf, "if", "IF"},
      {"registered later", GameType::Union(GameType(&object), GameCode), "code,Object", "CODE,OBJECT"},
      {"empty display name", GameType(&unnamed), "", "UNNAMED"},
      {"record not registered", GameType(&notRegistered), "", ""},
  };
  for (const auto &c : cases)
  {
    EXPECT_STREQ(state.GetTypeName(c.type).Text(), c.name) << c.what;
    EXPECT_STREQ(state.GetTypeIdentifiers(c.type).Text(), c.identifiers) << c.what;
  }
  EXPECT_EQ(state.FindType("scalar"), &GCoreTypeRecords[CoreTypeScalar]);
  EXPECT_EQ(state.FindType("Object"), &object);
  EXPECT_EQ(state.FindType("missing"), nullptr);
  EXPECT_EQ(state.GetLimit(), 10000);
}

TEST(GameState, CreatesDataOfSingleRegisteredTypes)
{
  CaptureAppFrame capture;
  GameState state(TestTables);
  const GameTypeType noCreator = {"NOCREATOR", nullptr, "x"};
  state.NewType(&noCreator);
  const struct
  {
    const char *what;
    GameType type;
    const char *text; // null: no data
    const char *log;  // null: no log line
  } cases[] = {
      {"scalar", GameScalar, "0", nullptr},
      {"bool", GameBool, "false", nullptr},
      {"array", GameArray, "[]", nullptr},
      {"string", GameString, "\"\"", nullptr},
      {"nothing", GameNothing, "nothing", nullptr},
      {"any is a nil", GameAny, "any", nullptr},
      {"code", GameCode, "{}", nullptr},
      {"for", GameFor, "ForType <invisible>", nullptr},
      {"namespace from no archive", GameNamespace, nullptr, nullptr},
      {"a set of two", GameType::Union(GameScalar, GameBool), nullptr, "Unknown data type"},
      {"the empty type", GameType(), nullptr, "Unknown data type"},
      {"no creator", GameType(&noCreator), nullptr, "Missing create function"},
  };
  for (const auto &c : cases)
  {
    capture.Clear();
    GameValue value = state.CreateValue(c.type);
    if (c.text)
    {
      ASSERT_FALSE(value.IsEmpty()) << c.what;
      EXPECT_STREQ(value.GetText().Text(), c.text) << c.what;
      EXPECT_TRUE(GameType::IsEqual(value.GetType(), c.type)) << c.what;
    }
    else
      EXPECT_TRUE(value.IsEmpty()) << c.what;
    std::vector<std::string> logs;
    if (c.log)
      logs.push_back(c.log);
    EXPECT_EQ(capture.Logs(), logs) << c.what;
  }
  // The ANY record's own creator is never reached through the state, but says so when called.
  capture.Clear();
  EXPECT_EQ(GCoreTypeRecords[CoreTypeAny]._creator(nullptr), nullptr);
  EXPECT_EQ(capture.Logs(), std::vector<std::string>{"Instance of any should never be created"});
}

TEST(GameState, DefaultTablesHoldTheCoreTypes)
{
  GameState state;
  EXPECT_EQ(state.GetTypes().Size(), CoreTypeCount);
  EXPECT_EQ(state.FindFunction("neg"), nullptr);
  const GameStateTables *previous = SetCoreLanguageTables(&TestTables);
  GameState withTables;
  EXPECT_NE(withTables.FindFunction("neg"), nullptr);
  SetCoreLanguageTables(previous);
}

} // namespace
