// The remaining core operators end to end: private, isNil of names and code, namespace
// variables by name, typeName, str, compile, the supportInfo masks, scriptName, assert,
// halt, echo, disableSerialization and the nular constants.
#include "script/GameDataArray.h"
#include "script/core/CoreLanguageTable.h"
#include "script/vm/CallStackItem.h"
#include "script/vm/VMContext.h"
#include "tests/script/core/CoreScriptTest.h"

#include <string>
#include <vector>

namespace script_test
{
namespace
{

class CoreUtilityOperatorsTest : public CoreScriptTest
{
protected:
  CoreUtilityOperatorsTest() { _space->VarSet("other", GameValue(_other.GetRef()), false); }

  // Runs text on a context of the test's own (suspension allowed) until it ends or waits.
  bool RunOwn(VMContext &vm, const char *text)
  {
    vm._doc._content = text;
    vm._canSuspend = true;
    vm.PushFrame(new CallStackItemSimple(nullptr, nullptr, 0, &_state, vm._doc, true, _space.GetRef(),
                                         vm._varsSerializable));
    GameVarSpace locals(false);
    _state.BeginContext(&locals);
    _state.SetGlobalNamespace(_space.GetRef());
    _state.SetCurrentVM(&vm);
    EvalDoNotInterrupt never;
    bool done = vm.Run(&_state, -1, nullptr, never);
    _state.SetCurrentVM(nullptr);
    _state.SetGlobalNamespace(nullptr);
    _state.EndContext();
    return done;
  }

  Ref<GameDataNamespace> _other{new GameDataNamespace(nullptr, "other", false)};
};

TEST_F(CoreUtilityOperatorsTest, Private)
{
  CheckCases({
      {"private \"_a\"; isNil \"_a\"", "true"},
      {"private \"a\"", "<null>", "No namespace"},
      // Declared names hide the caller's variables; the name without "_" stops the list.
      {"_a = 1; _c = 1; call {private [\"_a\", \"b\", \"_c\"]; _a = 2; _c = 2}; [_a, _c]", "[1,2]",
       "No namespace"},
      {"_a = 1; _c = 1; call {private [\"_A\", 1, \"_c\"]; _a = 2; _c = 2}; [_a, _c]", "[1,2]",
       "Type Number, expected String"},
  });
}

TEST_F(CoreUtilityOperatorsTest, IsNil)
{
  CheckCases({
      {"isNil \"neverSet\"", "true"},
      {"_v = nil; isNil \"_v\"", "true"},
      {"_v = 0; isNil \"_V\"", "false"},
      {"isNil {if false then {1}}", "true"},
      {"isNil {nil}", "true"},
      {"isNil {1}", "false"},
      // Locals of the tested code vanish with it.
      {"isNil {_q = 1; _q}; isNil \"_q\"", "true"},
      {"_w = 1; isNil {_w}", "false"},
  });
}

TEST_F(CoreUtilityOperatorsTest, NamespaceVariablesAreLowerCased)
{
  CheckCases({
      {"other setVariable [\"ABC\", 1]; other getVariable \"Abc\"", "1"},
      {"other getVariable \"missing\"", "<null>"},
      {"other setVariable [\"a\"]", "<null>", "Dim 1, expected 2"},
      {"other setVariable [1, 2]", "<null>", "Type Number, expected String"},
  });
  GameValue stored;
  EXPECT_TRUE(_other->VarGet("abc", stored));
  EXPECT_EQ(stored.GetScalar(), 1.0f);
  EXPECT_FALSE(_other->VarGet("ABC", stored));
}

TEST_F(CoreUtilityOperatorsTest, TypesAndTexts)
{
  CheckCases({
      {"typeName 1", "\"SCALAR\""},
      {"typeName {}", "\"CODE\""},
      {"typeName \"x\"", "\"STRING\""},
      {"typeName []", "\"ARRAY\""},
      {"typeName true", "\"BOOL\""},
      {"typeName other", "\"NAMESPACE\""},
      {"typeName (switch 1)", "\"SWITCH\""},
      {"typeName (for \"_i\")", "\"FOR\""},
      {"typeName (while {true})", "\"WHILE\""},
      {"typeName (with other)", "\"WITH\""},
      {"str [1,\"a\"]", "\"[1,\"a\"]\""},
      {"count toArray str \"x\"", "3"},
      {"call compile \"1 + 2\"", "3"},
      {"_z = 0; _c = compile \"_z = 4\"; call _c; _z", "4"},
  });
  // Text that does not compile gives code that keeps the text and runs nothing.
  GameValue code = Eval("compile \"1 +\"");
  EXPECT_STREQ(code.GetText().Text(), "{1 +}");
  CheckCases({{"call compile \"1 +\"", "<null>", "Missing number"}});
}

TEST_F(CoreUtilityOperatorsTest, SupportInfoMasks)
{
  const int32_t all = CoreTypeCount + CoreOperatorCount + CoreFunctionCount + CoreNularCount;
  const struct
  {
    const char *mask;
    int32_t count;
    std::vector<std::string> items; // checked when not empty
  } cases[] = {
      {"", all, {}},
      {"*:*", all, {}},
      {"t:*",
       CoreTypeCount,
       {"t:SCALAR", "t:BOOL", "t:ARRAY", "t:STRING", "t:NOTHING", "t:ANY", "t:NAMESPACE", "t:IF", "t:WHILE",
        "t:FOR", "t:SWITCH", "t:EXCEPTION", "t:WITH", "t:CODE"}},
      {"t:while", 1, {"t:WHILE"}},
      {"t:code", 1, {"t:CODE"}},
      {"t:SCALAR", 0, {}},
      {"t:SC*", 0, {}},
      {"b:*", CoreOperatorCount, {}},
      {"u:*", CoreFunctionCount, {}},
      {"n:*", CoreNularCount, {}},
      {"b:select*", 2, {"b:ARRAY select SCALAR", "b:ARRAY select BOOL"}},
      {"b:SELECT*", 2, {"b:ARRAY select SCALAR", "b:ARRAY select BOOL"}},
      {"b:array SELECT bool", 1, {"b:ARRAY select BOOL"}},
      {"b:CODE forEach ARRAY", 1, {"b:CODE foreach ARRAY"}},
      {"u:for STRING", 1, {"u:for STRING"}},
      {"u:for*", 2, {"u:for STRING", "u:for ARRAY"}},
      {"u:private*", 1, {"u:private ARRAY,STRING"}},
      {"n:pi", 1, {"n:pi"}},
      {"n:disableSerialization", 1, {"n:disableserialization"}},
      {"q:*", 0, {}},
  };
  for (const auto &c : cases)
  {
    std::string text = "supportInfo \"" + std::string(c.mask) + "\"";
    int32_t error = EvalOK;
    GameValue value = Eval(text.c_str(), &error);
    EXPECT_EQ(error, EvalOK) << c.mask;
    const GameArrayType &list = value.GetArray();
    EXPECT_EQ(list.Size(), c.count) << c.mask;
    std::vector<std::string> items;
    for (const GameValue &item : list)
      items.emplace_back(item.GetString().Text());
    if (!c.items.empty())
    {
      EXPECT_EQ(items, c.items) << c.mask;
    }
  }
  for (const char *bad : {"supportInfo \"x\"", "supportInfo \"b:\"", "supportInfo \"bb*\""})
    CheckCases({{bad, "<null>", "Bad mask format"}});
}

TEST_F(CoreUtilityOperatorsTest, AssertHaltAndConstants)
{
  CheckCases({
      {"assert true", "true"},
      {"assert false", "<null>", "Assertion failed"},
      {"[call {assert false}]", "[false]", "Assertion failed"},
      {"halt", "<null>", "Halt"},
      {"[call {halt}]", "[false]", "Halt"},
      {"[true, false, nil, comment \"x\"]", "[true,false,any,<null>]"},
  });
  EXPECT_EQ(Eval("pi").GetScalar(), 3.14159274f);
  EXPECT_NE(Eval("nil").GetData(), Eval("nil").GetData()) << "a new nil every time";
}

class EchoState : public GameState
{
public:
  void OnEvaluated(const char *text) override { _echoed.emplace_back(text); }
  std::vector<std::string> _echoed;
};

TEST_F(CoreUtilityOperatorsTest, EchoHandsTheTextToTheState)
{
  EchoState state;
  Ref<GameDataNamespace> space = new GameDataNamespace(nullptr, "", false);
  GameValue value = state.Evaluate("echo \"hi\"; echo \"\"", DefaultEvaluationFlags, space.GetRef());
  EXPECT_TRUE(value.IsEmpty());
  EXPECT_EQ(state._echoed, (std::vector<std::string>{"hi", ""}));
}

TEST_F(CoreUtilityOperatorsTest, ScriptNameKeepsTheFirstName)
{
  VMContext vm;
  EXPECT_TRUE(RunOwn(vm, "scriptName \"first\"; scriptName \"second\""));
  EXPECT_STREQ(vm._name.Text(), "first");
}

TEST_F(CoreUtilityOperatorsTest, DisableSerializationMarksTheRunningScript)
{
  VMContext vm;
  vm._varsSerializable = true;
  EXPECT_FALSE(RunOwn(vm, "call {disableSerialization; waitUntil {false}}"));
  EXPECT_FALSE(vm._varsSerializable);
  ASSERT_GE(vm._callStack.Size(), 2);
  for (const Ref<CallStackItem> &frame : vm._callStack)
    EXPECT_FALSE(frame->_variables._serialize) << frame->GetTypeName();
}

} // namespace
} // namespace script_test
