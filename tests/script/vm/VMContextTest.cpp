// The virtual machine over instruction lists built by hand: value-stack rules, assignment by
// value and by reference, variables against nular operators, undefined reads, local-only
// runs, check-only mode, suspension, exceptions and breaks that unwind frames, and the
// call-stack depth limit.
#include "tests/script/ScriptTestVocabulary.h"

#include <functional>

namespace script_test
{
namespace
{

// Code built by a test, the values it leaves and the error it records in the caller's context.
struct StackCase
{
  const char *what;
  std::function<void(CodeBuilder &)> build;
  std::vector<std::string> stack;
  int32_t error;
};

class VMContextTest : public ScriptTest
{
protected:
  // Runs each case's code as a first frame in the root context, checking only when asked.
  void RunCases(const std::vector<StackCase> &cases, bool checkOnly)
  {
    for (const StackCase &c : cases)
    {
      _state.SetError(EvalOK);
      _state.GetCurrentContext()->_checkOnly = checkOnly;
      CodeBuilder code(_state);
      c.build(code);
      auto vm = NewContext(code._list);
      EXPECT_TRUE(RunOnce(*vm)) << c.what;
      EXPECT_EQ(StackTexts(*vm), c.stack) << c.what;
      EXPECT_EQ(_state.GetError(), c.error) << c.what;
    }
    _state.GetCurrentContext()->_checkOnly = false;
  }
};

// Answers true to every question: a run stops at every statement start it may stop at.
class AlwaysInterrupt : public IEvalInterrupt
{
public:
  bool IsInterrupted() override { return true; }
};

// A frame that waits a number of times and is then done.
class WaitingFrame : public CallStackItem
{
public:
  WaitingFrame(int32_t stackBottom, int32_t waits)
      : CallStackItem(nullptr, nullptr, stackBottom, false), _waits(waits)
  {
  }
  const GameInstruction *Step(int32_t &status, GameState *) override
  {
    status = _waits-- > 0 ? StepWait : StepDone;
    return nullptr;
  }
  const char *GetTypeName() const override { return "waiting"; }

  int32_t _waits;
};

TEST_F(VMContextTest, ValueStackRules)
{
  RunCases(
      {
          {"an operator replaces its operands",
           [](CodeBuilder &c) { c.New().Const(1).Const(2).Op("+"); },
           {"3"},
           EvalOK},
          {"a statement start drops the previous value",
           [](CodeBuilder &c) { c.New().Const(1).New().Const(2); },
           {"2"},
           EvalOK},
          {"a statement start finding two values stops",
           [](CodeBuilder &c) { c.Const(1).Const(2).New().Const(3); },
           {"1", "2"},
           EvalGen},
          {"an operator short of a value stops",
           [](CodeBuilder &c) { c.Const(1).Op("+").Const(5); },
           {"1"},
           EvalGen},
          {"a function without a value stops", [](CodeBuilder &c) { c.Fn("sin"); }, {}, EvalGen},
          {"an array takes the top values in order",
           [](CodeBuilder &c) { c.Const(1).Const(2).Const(3).Array(3); },
           {"[1,2,3]"},
           EvalOK},
          {"an empty array", [](CodeBuilder &c) { c.Array(0); }, {"[]"}, EvalOK},
          {"an array short of values stops", [](CodeBuilder &c) { c.Const(1).Array(2); }, {"1"}, EvalGen},
          {"an assignment pops its value", [](CodeBuilder &c) { c.New().Const(5).Set("x"); }, {}, EvalOK},
          {"an assignment without a value stops", [](CodeBuilder &c) { c.New().Set("x"); }, {}, EvalGen},
          {"an assignment with two values stops",
           [](CodeBuilder &c) { c.Const(1).Const(2).Set("x"); },
           {"1", "2"},
           EvalGen},
          {"no overload for the operand stops with the type error",
           [](CodeBuilder &c) { c.Const("a").Fn("sin"); },
           {"\"a\""},
           EvalType},
          {"a nil operand gives a nil of the result type without a call",
           [](CodeBuilder &c) { c.Var("undefined").Const(1).Op("+"); },
           {"scalar"},
           EvalOK},
          {"a local name without a local space stops",
           [](CodeBuilder &c) { c.Var("_x"); },
           {},
           EvalNamespace},
          {"an error of an operation does not stop the run",
           [](CodeBuilder &c) { c.New().Const(1).Const(0).Op("/").New().Const(7); },
           {"7"},
           EvalDivZero},
      },
      false);
}

TEST_F(VMContextTest, AssignmentCopiesValuesButSharesArraysAndNamespaces)
{
  GameValue space(new GameDataNamespace(nullptr, "", false));
  CodeBuilder code(_state);
  code.New().Const(1).Const(2).Array(2).Set("a").New().Var("a").Set("b");
  code.New().Const(1).Set("c").New().Var("c").Set("d");
  code.New().Const(space).Set("e").New().Var("e").Set("f");
  auto vm = NewContext(code._list);
  ASSERT_TRUE(RunOnce(*vm));
  ASSERT_EQ(_state.GetError(), EvalOK);

  // The data of a variable's value, as the variable holds it (a number held in the value
  // gets a data object of its own there).
  auto data = [&](const char *name) -> GameData *
  {
    const GameVariable *variable = _space->FindVariable(name, GameVariableHash(name));
    return variable ? variable->_value.GetData() : nullptr;
  };
  EXPECT_EQ(data("a"), data("b")) << "arrays by reference";
  EXPECT_EQ(data("e"), data("f")) << "namespaces by reference";
  EXPECT_NE(data("c"), data("d")) << "numbers by value";
  EXPECT_EQ(data("d")->GetScalar(), 1);
  EXPECT_NE(data("c"), static_cast<GameInstructionConst *>(code._list[9].GetRef())->_value.GetData())
      << "a constant is copied, not shared with the code";
}

TEST_F(VMContextTest, GlobalVariableHidesNularOfTheSameName)
{
  CodeBuilder code(_state);
  code.New().Var("pi");
  _space->VarSet("pi", GameValue(5.0f), false);
  auto vm = NewContext(code._list);
  RunOnce(*vm);
  EXPECT_EQ(StackTexts(*vm), std::vector<std::string>{"5"});

  _space->VarDelete("pi");
  vm = NewContext(code._list);
  RunOnce(*vm);
  EXPECT_EQ(vm->_stack[0].GetScalar(), 3.14159274f);

  // The same instruction then reads whatever variable the namespace at hand holds now:
  // created again, assigned, or in other namespaces (the one before gone, its address
  // free for the next).
  Ref<GameDataNamespace> first = _space;
  const float values[] = {6, 7, 8, 9};
  for (int32_t i = 0; i < 4; i++)
  {
    if (i >= 2)
      _space = new GameDataNamespace(nullptr, "", false);
    _space->VarSet("pi", GameValue(values[i]), false);
    vm = NewContext(code._list);
    RunOnce(*vm);
    EXPECT_EQ(vm->_stack[0].GetScalar(), values[i]) << i;
  }
  _space = first;
  _space->VarDelete("pi");

  // Without the namespace a global name cannot be read at all.
  vm = NewContext(code._list);
  Ref<GameDataNamespace> keep = _space;
  _space = nullptr;
  EXPECT_TRUE(RunOnce(*vm));
  EXPECT_EQ(_state.GetError(), EvalNamespace);
  EXPECT_EQ(vm->_callStack.Size(), 1) << "a stopped run leaves its frames";
  _space = keep;
}

TEST_F(VMContextTest, UndefinedReadsAreErrorsUnlessUndefinedIsNil)
{
  const struct
  {
    const char *name;
    bool undefinedIsNil;
    std::vector<std::string> errors;
  } cases[] = {
      {"_undefined", false, {"Undefined variable _undefined"}},
      {"_undefined", true, {}},
      {"undefinedglobal", false, {"Undefined variable undefinedglobal"}},
      {"undefinedglobal", true, {}},
  };
  for (const auto &c : cases)
  {
    _capture.Clear();
    CodeBuilder code(_state);
    code.New().Var(c.name).New().Const(2);
    auto vm = NewContext(code._list);
    vm->_undefinedIsNil = c.undefinedIsNil;
    EXPECT_TRUE(RunOnce(*vm, -1)) << c.name;
    EXPECT_EQ(StackTexts(*vm), std::vector<std::string>{"2"}) << c.name << ": the run goes on";
    EXPECT_EQ(ErrorLines(), c.errors) << c.name << " " << c.undefinedIsNil;
  }
}

TEST_F(VMContextTest, LocalOnlyRunsKeepGlobalsUntouched)
{
  CodeBuilder code(_state);
  code.New().Const(5).Set("x").New().Const(6).Set("_x").New().Var("_x");
  auto vm = NewContext(code._list);
  vm->_localOnly = true;
  EXPECT_TRUE(RunOnce(*vm, -1));
  EXPECT_EQ(StackTexts(*vm), std::vector<std::string>{"6"});
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{"Bad variable"});
  GameValue x;
  EXPECT_FALSE(_space->VarGet("x", x)) << "nothing stored";
}

TEST_F(VMContextTest, CalledCodeSeesTheCallersLocalsAndLocalHidesThem)
{
  CodeBuilder assign(_state), hide(_state), code(_state);
  assign.New().Const(2).Set("_x");
  hide.New().Const(3).Set("_x", true);
  code.New().Const(1).Set("_x").New().Const(assign.Code()).Fn("call").New().Const(hide.Code()).Fn("call");
  code.New().Var("_x");
  auto vm = NewContext(code._list);
  EXPECT_TRUE(RunOnce(*vm, -1));
  EXPECT_EQ(StackTexts(*vm), std::vector<std::string>{"2"});
  EXPECT_EQ(_state.GetContextCount(), 1) << "every frame's context is closed";
}

TEST_F(VMContextTest, ErrorsOfCalledCodeAreReportedWhenItsFrameEnds)
{
  CodeBuilder divide(_state), code(_state);
  divide.New().Const(1).Const(0).Op("/");
  code.New().Const(divide.Code()).Fn("call").New().Const(7);
  auto vm = NewContext(code._list);
  EXPECT_TRUE(RunOnce(*vm));
  EXPECT_EQ(StackTexts(*vm), std::vector<std::string>{"7"});
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{"Zero divisor"});
  EXPECT_EQ(_state.GetError(), EvalOK) << "the caller's context holds no error";
}

TEST_F(VMContextTest, CheckOnlyWalksTypesWithoutRunningOperations)
{
  RunCases(
      {
          {"a function gives a nil of its result type",
           [](CodeBuilder &c) { c.Const(1).Fn("sin"); },
           {"scalar"},
           EvalOK},
          {"an operator over a nil of the any-type",
           [](CodeBuilder &c) { c.Var("x").Const(1).Op("+"); },
           {"scalar"},
           EvalOK},
          {"a nular gives a nil of its result type", [](CodeBuilder &c) { c.Var("pi"); }, {"scalar"}, EvalOK},
          {"assigning nothing is a type error",
           [](CodeBuilder &c) { c.New().Var("nothing").Set("x"); },
           {"nothing"},
           EvalType},
          {"a statement value that is not nothing",
           [](CodeBuilder &c) { c.Const(1).New(); },
           {"1"},
           EvalType},
          {"no overload for the type", [](CodeBuilder &c) { c.Const("a").Fn("sin"); }, {"\"a\""}, EvalType},
      },
      true);
  GameValue x;
  EXPECT_FALSE(_space->VarGet("x", x)) << "nothing assigned";
}

TEST_F(VMContextTest, SuspendsAtStatementStartsOnlyWhereItMay)
{
  AlwaysInterrupt always;
  CodeBuilder code(_state);
  code.New().Const(1).New().Const(2).Const(3).Op("+");

  // Allowed: every statement start ends a slice; the next run goes on after it.
  auto vm = NewContext(code._list);
  vm->_canSuspend = true;
  EXPECT_FALSE(RunOnce(*vm, always, -1));
  EXPECT_EQ(_state.GetContextCount(), 1) << "a suspended run holds no context";
  EXPECT_FALSE(RunOnce(*vm, always, -1));
  EXPECT_TRUE(RunOnce(*vm, always, -1));
  EXPECT_EQ(StackTexts(*vm), std::vector<std::string>{"5"});
  EXPECT_EQ(_state.GetError(), EvalOK);

  // Not allowed: the frame that would wait ends, reported once, and the run goes on below it.
  code._list.Clear();
  code.New().Const(1).New().Const(2);
  vm = NewContext(code._list);
  vm->PushFrame(new WaitingFrame(0, 1));
  EXPECT_TRUE(RunOnce(*vm));
  EXPECT_EQ(StackTexts(*vm), std::vector<std::string>{"2"});
  EXPECT_EQ(_capture.Reports().front(), "Suspending not allowed in this context");
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{"Generic error"});
  EXPECT_EQ(_state.GetError(), EvalOK) << "the refusal's error is cleared once reported";

  // Allowed, the waiting frame is asked again by the next run.
  _capture.Clear();
  vm = NewContext(code._list);
  vm->_canSuspend = true;
  vm->PushFrame(new WaitingFrame(0, 2));
  EXPECT_FALSE(RunOnce(*vm));
  EXPECT_FALSE(RunOnce(*vm));
  EXPECT_TRUE(RunOnce(*vm));
  EXPECT_EQ(StackTexts(*vm), std::vector<std::string>{"2"});
  EXPECT_TRUE(_capture.Reports().empty());
}

TEST_F(VMContextTest, UnhandledExceptionEndsTheRunAtTheThrow)
{
  CodeBuilder thrower(_state), code(_state);
  thrower.New().Const("boom").Fn("throw").New().Const(1).Set("after");
  code.New().Const(thrower.Code()).Fn("call").New().Const(2).Set("after");
  auto vm = NewContext(code._list);
  EXPECT_TRUE(RunOnce(*vm));
  EXPECT_EQ(_state.GetError(), EvalUnhandledException);
  EXPECT_STREQ(_state.GetErrorText().Text(), "Unhandled exception: \"boom\"");
  EXPECT_EQ(_state.GetCurrentContext()->_errorPos._pos, 2) << "at the throw";
  EXPECT_EQ(vm->_callStack.Size(), 0);
  GameValue after;
  EXPECT_FALSE(_space->VarGet("after", after));
}

TEST_F(VMContextTest, ErrorPositionOutlivesTheCodeThatRan)
{
  // The thrown-from code is held by its frame only: when the run removes the frame the
  // code goes, and the error is still placed at the throw.
  CodeBuilder thrower(_state);
  thrower.New().Const(1).Const("boom").Fn("throw");
  auto vm = std::make_unique<VMContext>();
  vm->PushFrame(new CallStackItemData(nullptr, nullptr, 0, false,
                                      static_cast<GameDataCode *>(thrower.Code().GetData())));
  thrower._list.Clear();
  EXPECT_TRUE(RunOnce(*vm, -1));
  EXPECT_EQ(_state.GetError(), EvalUnhandledException);
  EXPECT_EQ(_state.GetCurrentContext()->_errorPos._pos, 3);
  EXPECT_STREQ(_state.GetCurrentContext()->_errorPos._content.Text(), "code");
}

TEST_F(VMContextTest, BreaksLeaveFramesUpToTheirTarget)
{
  // Frame 0 names itself "a" and calls code that calls code that breaks.
  auto run = [&](const char *breaker, const char *scope, const char *innerScope)
  {
    CodeBuilder inner(_state), middle(_state), code(_state);
    inner.New().Const(scope).Fn(breaker).New().Const(1).Set("innerafter");
    middle.New()
        .Const(innerScope)
        .Fn("scopeName")
        .New()
        .Const(inner.Code())
        .Fn("call")
        .New()
        .Const(1)
        .Set("middleafter");
    code.New().Const("a").Fn("scopeName").New().Const(middle.Code()).Fn("call").New().Const(1).Set("after");
    for (const char *name : {"innerafter", "middleafter", "after"})
      _space->VarDelete(name);
    auto vm = NewContext(code._list);
    EXPECT_TRUE(RunOnce(*vm));
    std::string ran;
    for (const char *name : {"innerafter", "middleafter", "after"})
    {
      GameValue value;
      ran += _space->VarGet(name, value) ? name + std::string(" ") : "";
    }
    return ran;
  };
  EXPECT_EQ(run("breakTo", "a", "b"), "after ") << "the named frame takes the break";
  EXPECT_EQ(run("breakTo", "B", "b"), "middleafter after ") << "names compare without case";
  EXPECT_EQ(run("breakOut", "b", "b"), "after ") << "breakOut also leaves the named frame";
  EXPECT_EQ(run("breakTo", "", "b"), "innerafter middleafter after ")
      << "the top frame takes an unnamed break";
  EXPECT_EQ(run("breakOut", "", "b"), "middleafter after ") << "an unnamed breakOut leaves the top frame";
  EXPECT_EQ(run("breakTo", "nowhere", "b"), "") << "a break no frame takes ends the run";
  EXPECT_EQ(_state.GetError(), EvalOK);
  EXPECT_EQ(_state.GetContextCount(), 1);
}

TEST_F(VMContextTest, SelfCallingCodeEndsWithStackOverflow)
{
  CodeBuilder body(_state), code(_state);
  body.New().Var("f").Fn("call");
  _space->VarSet("f", body.Code(), false);
  code.New().Var("f").Fn("call").New().Const(1).Set("after");
  for (int32_t level : {0, -1})
  {
    _state.SetError(EvalOK);
    _capture.Clear();
    auto vm = NewContext(code._list);
    EXPECT_TRUE(RunOnce(*vm, level));
    EXPECT_EQ(_state.GetError(), EvalStackOverflow) << level;
    EXPECT_EQ(vm->_callStack.Size(), VMContext::MaxCallStackDepth) << level;
    EXPECT_EQ(_state.GetContextCount(), 1) << level;
    EXPECT_TRUE(ErrorLines().empty()) << "the owner reports the one error";
    EXPECT_FALSE(_state.IsRunAborted());
    GameValue after;
    EXPECT_FALSE(_space->VarGet("after", after));
  }
}

TEST_F(VMContextTest, AFrameBelowTheStackTakesNothingBelowIt)
{
  // A frame whose stack bottom lies below an empty stack (built over nothing, or loaded
  // from a damaged save) finds too few values instead of reading below the stack.
  CodeBuilder code(_state);
  code.Const(1).Op("+");
  auto vm = std::make_unique<VMContext>();
  vm->PushFrame(
      new CallStackItemData(nullptr, nullptr, -1, false, static_cast<GameDataCode *>(code.Code().GetData())));
  EXPECT_TRUE(RunOnce(*vm, -1));
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{"Generic error"});
}

TEST_F(VMContextTest, DisableSerializationReachesEveryFrame)
{
  CodeBuilder code(_state);
  auto vm = std::make_unique<VMContext>();
  vm->_varsSerializable = true;
  vm->PushFrame(new CallStackItemSimple(nullptr, nullptr, 0, vm->_doc, code._list, true));
  vm->PushFrame(new CallStackItemData(vm->GetTopFrame(), &vm->GetTopFrame()->_variables, 0, true));
  vm->DisableSerialization();
  EXPECT_FALSE(vm->_varsSerializable);
  for (const Ref<CallStackItem> &frame : vm->_callStack)
    EXPECT_FALSE(frame->_variables._serialize);
}

TEST_F(VMContextTest, InstructionDebugTexts)
{
  CodeBuilder code(_state);
  code.New().Const(1.5f).Const("s").Var("x").Op("+").Fn("sin").Array(2).Set("a").Set("_b", true);
  std::vector<std::string> texts;
  for (const Ref<GameInstruction> &instruction : code._list)
    texts.emplace_back(instruction->GetDebugText().Text());
  EXPECT_EQ(texts,
            (std::vector<std::string>{"new command", "const 1.5", "const \"s\"", "var x", "operator +",
                                      "function sin", "array (2 items)", "a = ...", "_b = ... (local)"}));
}

// What the run reads of each instruction without asking it agrees with its operations.
TEST_F(VMContextTest, InstructionsDeclareTheirStackChangeAndStatementStart)
{
  CodeBuilder code(_state);
  code.New().Const(1.5f).Const("s").Var("x").Op("+").Fn("sin").Array(3).Array(0).Set("a").Set("_b", true);
  auto vm = NewContext(code._list);
  for (const Ref<GameInstruction> &instruction : code._list)
  {
    std::string what = instruction->GetDebugText().Text();
    EXPECT_EQ(instruction->_startsStatement, instruction->IsNewExpression()) << what;
    EXPECT_EQ(instruction->_hasFixedChange, !instruction->IsNewExpression()) << what;
    if (instruction->_hasFixedChange)
      EXPECT_EQ(instruction->_fixedChange, instruction->GetStackChange(*vm)) << what;
  }
}

} // namespace
} // namespace script_test
