// The core language table: every row with its operand and result types and priority, a
// new state that holds exactly these entries in registration order, grouping by priority,
// the global state with its "default" namespace, and registering a command table.
#include "script/core/CoreLanguageTable.h"
#include "script/GameDataNil.h"
#include "script/LowerCaseName.h"
#include "script/commands/GameStateCommands.h"
#include "tests/script/core/CoreScriptTest.h"

#include <map>
#include <string>
#include <vector>

namespace script_test
{
namespace
{

class CoreLanguageTableTest : public CoreScriptTest
{
};

// Every row as "left name right -> result priority" (binary), "name argument -> result"
// (unary) or "name -> result" (nular), types in their identifier form.
std::vector<std::string> RenderRows(GameState &state)
{
  const GameStateTables &tables = GetCoreTables();
  std::vector<std::string> rows;
  auto id = [&](const GameType &type) { return std::string(state.GetTypeIdentifiers(type).Text()); };
  for (int32_t i = 0; i < tables._operatorCount; i++)
  {
    const BinaryOperatorEntry &e = tables._operators[i];
    rows.push_back(id(e._op->_leftType) + " " + e._name.Text() + " " + id(e._op->_rightType) + " -> " +
                   id(e._op->_resultType) + " " + std::to_string(e._priority));
  }
  for (int32_t i = 0; i < tables._functionCount; i++)
  {
    const UnaryOperatorEntry &e = tables._functions[i];
    rows.push_back(std::string(e._name.Text()) + " " + id(e._op->_argType) + " -> " + id(e._op->_resultType));
  }
  for (int32_t i = 0; i < tables._nularCount; i++)
  {
    const NularOperatorEntry &e = tables._nulars[i];
    rows.push_back(std::string(e._name.Text()) + " -> " + id(e._op->_resultType));
  }
  return rows;
}

TEST_F(CoreLanguageTableTest, Rows)
{
  const std::vector<std::string> expected = {
      "SCALAR ^ SCALAR -> SCALAR 9",
      "SCALAR * SCALAR -> SCALAR 7",
      "SCALAR / SCALAR -> SCALAR 7",
      "SCALAR % SCALAR -> SCALAR 7",
      "SCALAR mod SCALAR -> SCALAR 7",
      "SCALAR atan2 SCALAR -> SCALAR 7",
      "SCALAR + SCALAR -> SCALAR 6",
      "SCALAR - SCALAR -> SCALAR 6",
      "SCALAR >= SCALAR -> BOOL 3",
      "SCALAR <= SCALAR -> BOOL 3",
      "SCALAR > SCALAR -> BOOL 3",
      "SCALAR < SCALAR -> BOOL 3",
      "SCALAR == SCALAR -> BOOL 3",
      "SCALAR != SCALAR -> BOOL 3",
      "STRING == STRING -> BOOL 3",
      "STRING != STRING -> BOOL 3",
      "STRING + STRING -> STRING 6",
      "ARRAY + ARRAY -> ARRAY 6",
      "ARRAY - ARRAY -> ARRAY 6",
      "BOOL && BOOL -> BOOL 2",
      "BOOL and BOOL -> BOOL 2",
      "BOOL || BOOL -> BOOL 1",
      "BOOL or BOOL -> BOOL 1",
      "ARRAY select SCALAR -> ANY 4",
      "ARRAY select BOOL -> ANY 4",
      "ARRAY set ARRAY -> NOTHING 4",
      "ARRAY resize SCALAR -> NOTHING 4",
      "CODE count ARRAY -> SCALAR 4",
      "CODE forEach ARRAY -> NOTHING 4",
      "ANY in ARRAY -> BOOL 4",
      "ARRAY find ANY -> SCALAR 4",
      "IF then CODE -> ANY 4",
      "IF then ARRAY -> ANY 4",
      "CODE else CODE -> ARRAY 5",
      "WHILE do CODE -> NOTHING 4",
      "WITH do CODE -> NOTHING 4",
      "IF exitWith CODE -> ANY 4",
      "ANY call CODE -> ANY 4",
      "FOR from SCALAR -> FOR 4",
      "FOR to SCALAR -> FOR 4",
      "FOR step SCALAR -> FOR 4",
      "FOR do CODE -> ANY 4",
      "SWITCH : CODE -> NOTHING 4",
      "SWITCH do CODE -> ANY 4",
      "EXCEPTION catch CODE -> ANY 4",
      "SCALAR min SCALAR -> SCALAR 6",
      "SCALAR max SCALAR -> SCALAR 6",
      "NAMESPACE setVariable ARRAY -> NOTHING 4",
      "NAMESPACE getVariable STRING -> ANY 4",
      "sin SCALAR -> SCALAR",
      "random SCALAR -> SCALAR",
      "cos SCALAR -> SCALAR",
      "tg SCALAR -> SCALAR",
      "tan SCALAR -> SCALAR",
      "asin SCALAR -> SCALAR",
      "acos SCALAR -> SCALAR",
      "atg SCALAR -> SCALAR",
      "atan SCALAR -> SCALAR",
      "deg SCALAR -> SCALAR",
      "rad SCALAR -> SCALAR",
      "log SCALAR -> SCALAR",
      "ln SCALAR -> SCALAR",
      "exp SCALAR -> SCALAR",
      "sqrt SCALAR -> SCALAR",
      "abs SCALAR -> SCALAR",
      "floor SCALAR -> SCALAR",
      "ceil SCALAR -> SCALAR",
      "round SCALAR -> SCALAR",
      "finite SCALAR -> BOOL",
      "+ SCALAR -> SCALAR",
      "+ ARRAY -> ARRAY",
      "- SCALAR -> SCALAR",
      "! BOOL -> BOOL",
      "not BOOL -> BOOL",
      "count ARRAY -> SCALAR",
      "call CODE -> ANY",
      "comment STRING -> NOTHING",
      "private ARRAY,STRING -> NOTHING",
      "if BOOL -> IF",
      "while CODE -> WHILE",
      "with NAMESPACE -> WITH",
      "typeName ANY -> STRING",
      "assert BOOL -> BOOL",
      "echo STRING -> NOTHING",
      "str ANY -> STRING",
      "isNil STRING,CODE -> BOOL",
      "supportInfo STRING -> ARRAY",
      "for STRING -> FOR",
      "for ARRAY -> FOR",
      "switch ANY -> SWITCH",
      "case ANY -> SWITCH",
      "default CODE -> NOTHING",
      "scopeName STRING -> NOTHING",
      "breakTo STRING -> NOTHING",
      "breakOut STRING -> NOTHING",
      "try CODE -> EXCEPTION",
      "throw ANY -> NOTHING",
      "compile STRING -> CODE",
      "waitUntil CODE -> NOTHING",
      "parseNumber STRING -> SCALAR",
      "toUpper STRING -> STRING",
      "toLower STRING -> STRING",
      "toArray STRING -> ARRAY",
      "toString ARRAY -> STRING",
      "scriptName STRING -> NOTHING",
      "nil -> ANY",
      "true -> BOOL",
      "false -> BOOL",
      "pi -> SCALAR",
      "disableSerialization -> NOTHING",
      "halt -> NOTHING",
  };
  EXPECT_EQ(RenderRows(_state), expected);
}

// Every core entry is registered once, under its lower-case name, as the overload of its
// rank among the entries of that name; nothing else is registered.
TEST_F(CoreLanguageTableTest, ANewStateHoldsExactlyTheCoreEntriesInOrder)
{
  GameState state;
  const GameStateTables &tables = GetCoreTables();
  EXPECT_EQ(&GetCoreLanguageTables(), &tables);

  ASSERT_EQ(state.GetTypes().Size(), CoreTypeCount);
  for (int32_t i = 0; i < CoreTypeCount; i++)
    EXPECT_EQ(state.GetTypes()[i], &GCoreTypeRecords[i]);

  std::map<std::string, int32_t> rank;
  for (int32_t i = 0; i < CoreFunctionCount; i++)
  {
    const UnaryOperatorEntry &entry = tables._functions[i];
    const UnaryOperatorGroup *group = state.FindFunction(LowerCaseName(entry._name.Text()).Text());
    ASSERT_NE(group, nullptr) << entry._name.Text();
    int32_t k = rank[std::string("u") + group->_key.Text()]++;
    ASSERT_LT(k, group->_overloads.Size()) << entry._name.Text();
    EXPECT_EQ(group->_overloads[k]._op.GetRef(), entry._op.GetRef()) << entry._name.Text();
  }
  for (int32_t i = 0; i < CoreOperatorCount; i++)
  {
    const BinaryOperatorEntry &entry = tables._operators[i];
    const BinaryOperatorGroup *group = state.FindOperator(LowerCaseName(entry._name.Text()).Text());
    ASSERT_NE(group, nullptr) << entry._name.Text();
    EXPECT_EQ(group->_priority, entry._priority) << entry._name.Text();
    int32_t k = rank[std::string("b") + group->_key.Text()]++;
    ASSERT_LT(k, group->_overloads.Size()) << entry._name.Text();
    EXPECT_EQ(group->_overloads[k]._op.GetRef(), entry._op.GetRef()) << entry._name.Text();
  }
  int32_t functions = 0, operators = 0, nulars = 0;
  state.ForEachFunctionGroup([&](UnaryOperatorGroup &group) { functions += group._overloads.Size(); });
  state.ForEachOperatorGroup([&](BinaryOperatorGroup &group) { operators += group._overloads.Size(); });
  state.ForEachNularOp([&](NularOperatorEntry &) { nulars++; });
  EXPECT_EQ(functions, CoreFunctionCount);
  EXPECT_EQ(operators, CoreOperatorCount);
  EXPECT_EQ(nulars, CoreNularCount);
  for (int32_t i = 0; i < CoreNularCount; i++)
    EXPECT_EQ(state.FindNularOp(tables._nulars[i]._lowerName.Text())->_op.GetRef(),
              tables._nulars[i]._op.GetRef());

  std::vector<std::string> kinds;
  for (const CallStackKind &kind : state.GetCallStackKinds())
    kinds.emplace_back(kind._name.Text());
  EXPECT_EQ(kinds, (std::vector<std::string>{"simple", "data", "with", "repeat", "arrayCount", "arrayForEach",
                                             "forBASIC", "forC", "switch", "try", "exitWith", "waitUntil"}));
  Ref<CallStackItem> frame = state.CreateCallStackItem("forC", -1, true);
  ASSERT_TRUE(frame);
  EXPECT_STREQ(frame->GetTypeName(), "forC");
}

TEST_F(CoreLanguageTableTest, PrioritiesGroupTheOperators)
{
  CheckCases({
      {"1 + 2 * 3 ^ 2", "19"},
      {"2 * 3 ^ 2", "18"},
      {"10 - 4 min 3", "3"},
      {"true or true and false", "true"},
      {"false and true or true", "true"},
      {"1 < 2 && 2 < 3", "true"},
      {"[1,2,3] select 1 + 1", "3"},
      {"if false then {1} else {2}", "2"},
      {"7 % 4 * 2", "6"},
  });
}

TEST(CoreLanguageTableGlobal, TheGlobalStateKnowsTheCoreLanguageAndTheDefaultNamespace)
{
  ASSERT_NE(GGameState, nullptr);
  EXPECT_NE(GGameState->FindFunction("supportinfo"), nullptr);
  EXPECT_NE(GGameState->FindOperator("foreach"), nullptr);
  EXPECT_NE(GGameState->FindNularOp("pi"), nullptr);
  EXPECT_EQ(GGameState->FindNamespace("default"), &GetDefaultNamespace());
  EXPECT_TRUE(GGameState->GetUseDefaultNamespace());
  // The kinds are copied while static initialisation builds the state: their names are set.
  ASSERT_EQ(GGameState->GetCallStackKinds().Size(), GCoreCallStackKindCount);
  EXPECT_STREQ(GGameState->GetCallStackKinds()[0]._name.Text(), "simple");
  EXPECT_STREQ(GGameState->GetCallStackKinds()[GCoreCallStackKindCount - 1]._name.Text(), "waitUntil");
}

GameValue Twice(GameState *, const GameValue &x)
{
  return GameValue(2 * x.GetScalar());
}
GameValue Both(GameState *, const GameValue &a, const GameValue &b)
{
  return GameValue(a.GetBool() && b.GetBool());
}
GameValue Answer(GameState *)
{
  return GameValue(42.0f);
}
GameData *CreateExtra(ParamArchive *)
{
  return new GameDataNil(GameAny);
}

TEST(GameStateCommands, RegistersTheGivenTablesAfterTheCore)
{
  static const GameTypeType extraType = {"EXTRA", CreateExtra, "extra"};
  static const GameTypeType *const types[] = {&extraType};
  static const UnaryOperatorEntry functions[] = {{GameScalar, "twice", Twice, GameScalar},
                                                 {GameScalar, "sin", Twice, GameScalar}};
  static const BinaryOperatorEntry operators[] = {{GameBool, "+", 3, Both, GameBool, GameBool}};
  static const NularOperatorEntry nulars[] = {{GameScalar, "answer", Answer}, {GameScalar, "pi", Answer}};
  static const CallStackKind kinds[] = {{GCoreCallStackKinds[0]._factory, "extraKind"}};
  const GameStateTables commands = {types, 1, functions, 2, operators, 1, nulars, 2, kinds, 1};

  GameState state;
  RegisterGameStateCommands(state, commands);
  EXPECT_FALSE(state.GetUseDefaultNamespace());
  EXPECT_EQ(state.GetTypes().Size(), CoreTypeCount + 1);
  EXPECT_EQ(state.GetTypes()[CoreTypeCount], &extraType);
  EXPECT_EQ(state.FindFunction("twice")->_overloads.Size(), 1);
  EXPECT_EQ(state.FindFunction("sin")->_overloads.Size(), 2);
  EXPECT_EQ(state.FindOperator("+")->_overloads.Size(), 4);
  EXPECT_EQ(state.FindOperator("+")->_priority, 6);
  EXPECT_NE(state.FindNularOp("answer"), nullptr);
  // The first nular of a name stays.
  EXPECT_EQ(state.CallNular(*state.FindNularOp("pi")).GetScalar(), 3.14159274f);
  EXPECT_EQ(state.GetCallStackKinds().Size(), GCoreCallStackKindCount + 1);
  EXPECT_STREQ(state.GetCallStackKinds()[GCoreCallStackKindCount]._name.Text(), "extraKind");
}

} // namespace
} // namespace script_test
