// The frames of the control structures, pushed directly over the placeholder value their
// operators leave: each runs its parts and leaves its result, takes breaks and exceptions
// as it should, and the loops stop or pause at the state's iteration limit. Also the with
// frame's namespace, frames rebuilt by kind name and the debugger's view of a frame.
#include "tests/script/ScriptTestVocabulary.h"

namespace script_test
{
namespace
{

using Build = std::function<void(CodeBuilder &)>;

class CallStackItemTest : public ScriptTest
{
protected:
  CallStackItemTest() { Recorded().clear(); }

  // A context holding the placeholder value an operator leaves; frames pushed on it run in
  // contexts of their own (level -1), as in a scheduled script.
  std::unique_ptr<VMContext> NewContext(bool canSuspend = false)
  {
    auto vm = std::make_unique<VMContext>();
    vm->_canSuspend = canSuspend;
    vm->_stack.Add(GameValue());
    return vm;
  }
  // Pushes frame on a new context and runs it once; the context is kept in _vm.
  std::vector<std::string> RunFrame(CallStackItem *frame, bool canSuspend = false)
  {
    _vm = NewContext(canSuspend);
    _vm->PushFrame(frame);
    _done = RunOnce(*_vm, -1);
    return StackTexts(*_vm);
  }
  // A global's value as text; "<none>" when there is no such global.
  std::string Global(const char *name)
  {
    GameValue value;
    return _space->VarGet(name, value) ? value.GetText().Text() : "<none>";
  }

  std::unique_ptr<VMContext> _vm;
  bool _done = false;
};

using Texts = std::vector<std::string>;

// Code that adds 1 to the global name and leaves nothing.
Build Increment(const char *name)
{
  return [name](CodeBuilder &c) { c.New().Var(name).Const(1).Op("+").Set(name); };
}

TEST_F(CallStackItemTest, WaitUntilRunsItsConditionUntilItHolds)
{
  // n = n + 1; 2 < n: false, false, then true.
  _space->VarSet("n", GameValue(0.0f), false);
  auto condition = [](CodeBuilder &c)
  {
    c.New().Var("n").Const(1).Op("+").Set("n");
    c.New().Const(2).Var("n").Op("<");
  };
  EXPECT_EQ(RunFrame(new CallStackItemWaitUntil(nullptr, nullptr, 0, false, Code(condition)), true),
            Texts{"false"});
  EXPECT_FALSE(_done);
  EXPECT_FALSE(RunOnce(*_vm, -1));
  EXPECT_TRUE(RunOnce(*_vm, -1));
  EXPECT_EQ(StackTexts(*_vm), Texts{"true"});
  EXPECT_EQ(Global("n"), "3") << "the condition runs anew after every wait";

  // Where the code cannot wait the first wait is refused and the frame ends.
  _space->VarSet("n", GameValue(0.0f), false);
  RunFrame(new CallStackItemWaitUntil(nullptr, nullptr, 0, false, Code(condition)));
  EXPECT_TRUE(_done);
  EXPECT_EQ(_capture.Reports().front(), "Suspending not allowed in this context");
  EXPECT_EQ(Global("n"), "1");

  // A condition that is not boolean is a type error; one that upsets the stack, GEN.
  _capture.Clear();
  RunFrame(
      new CallStackItemWaitUntil(nullptr, nullptr, 0, false, Code([](CodeBuilder &c) { c.New().Const(1); })));
  EXPECT_EQ(ErrorLines(), Texts{"Type Number, expected Bool"});
  _capture.Clear();
  _vm = NewContext();
  _vm->_stack.Add(GameValue());
  _vm->PushFrame(new CallStackItemWaitUntil(nullptr, nullptr, 0, false,
                                            Code([](CodeBuilder &c) { c.New().Var("true"); })));
  EXPECT_TRUE(RunOnce(*_vm, -1));
  EXPECT_EQ(ErrorLines(), Texts{"Generic error"});
}

TEST_F(CallStackItemTest, ExitWithLeavesTheEnclosingCodeWithItsValue)
{
  // call {true exitWith {5}; 6} gives 5.
  GameDataCode *five = Code([](CodeBuilder &c) { c.New().Const(5); });
  GameDataCode *called =
      Code([&](CodeBuilder &c) { c.New().Var("true").Const(GameValue(five)).Op("exitWith").New().Const(6); });
  EXPECT_EQ(RunFrame(new CallStackItemData(
                nullptr, nullptr, 0, false,
                Code([&](CodeBuilder &c) { c.New().Const(GameValue(called)).Fn("call"); }))),
            Texts{"5"});
  EXPECT_EQ(_state.GetError(), EvalOK);

  // An exitWith whose code leaves nothing gives the empty value.
  GameDataCode *nothing = Code([](CodeBuilder &) {});
  called = Code([&](CodeBuilder &c)
                { c.New().Var("true").Const(GameValue(nothing)).Op("exitWith").New().Const(6); });
  EXPECT_EQ(RunFrame(new CallStackItemData(
                nullptr, nullptr, 0, false,
                Code([&](CodeBuilder &c) { c.New().Const(GameValue(called)).Fn("call"); }))),
            Texts{"<null>"});
}

TEST_F(CallStackItemTest, TryRunsItsHandlerWithTheException)
{
  GameDataCode *throwFive =
      Code([](CodeBuilder &c) { c.New().Const(5).Fn("throw").New().Const(1).Set("after"); });
  GameDataCode *handler = Code([](CodeBuilder &c) { c.New().Var("_exception").Const(1).Op("+"); });
  EXPECT_EQ(RunFrame(new CallStackItemTry(nullptr, nullptr, 0, false, throwFive, handler)), Texts{"6"});
  EXPECT_EQ(_state.GetError(), EvalOK);
  EXPECT_EQ(Global("after"), "<none>") << "the try code stops at the throw";

  // Without an exception the try code's value is the result.
  GameDataCode *quiet = Code([](CodeBuilder &c) { c.New().Const(3); });
  EXPECT_EQ(RunFrame(new CallStackItemTry(nullptr, nullptr, 0, false, quiet, handler)), Texts{"3"});

  // A throw from the handler goes on outward: to an outer try, else it ends the run.
  GameDataCode *rethrow =
      Code([](CodeBuilder &c) { c.New().Var("_exception").Const(10).Op("+").Fn("throw"); });
  RunFrame(new CallStackItemTry(nullptr, nullptr, 0, false, throwFive, rethrow));
  EXPECT_EQ(_state.GetError(), EvalUnhandledException);
  EXPECT_STREQ(_state.GetErrorText().Text(), "Unhandled exception: 15");
  _state.SetError(EvalOK);

  // An outer try in its body, an inner try above it whose handler throws again.
  _vm = NewContext();
  auto *outer = new CallStackItemTry(nullptr, nullptr, 0, false, nullptr, handler);
  outer->_phase = 1;
  _vm->PushFrame(outer);
  _vm->_stack.Add(GameValue());
  _vm->PushFrame(new CallStackItemTry(outer, &outer->_variables, 1, false, throwFive, rethrow));
  EXPECT_TRUE(RunOnce(*_vm, -1));
  EXPECT_EQ(StackTexts(*_vm), Texts{"16"}) << "the outer handler got 15";
  EXPECT_EQ(_state.GetError(), EvalOK);
}

TEST_F(CallStackItemTest, SwitchRunsTheChosenCodeOrItsDefault)
{
  GameDataCode *two = Code([](CodeBuilder &c) { c.New().Const(2); });
  GameDataCode *nine = Code([](CodeBuilder &c) { c.New().Const(9); });
  auto body = [&](bool choose, bool otherwise)
  {
    return Code(
        [=](CodeBuilder &c)
        {
          if (otherwise)
            c.New().Const(GameValue(nine)).Fn("otherwise");
          if (choose)
            c.New().Const(GameValue(two)).Fn("choose");
          c.New().Const(1).Set("after");
        });
  };
  const struct
  {
    const char *what;
    bool choose;
    bool otherwise;
    const char *result;
  } cases[] = {
      {"a chosen code", true, false, "2"},
      {"a chosen code wins over the default", true, true, "2"},
      {"the default", false, true, "9"},
      {"nothing chosen and no default gives true", false, false, "true"},
  };
  for (const auto &c : cases)
  {
    _space->VarDelete("after");
    EXPECT_EQ(RunFrame(new CallStackItemSwitch(nullptr, nullptr, 0, false, GameValue(new GameDataSwitch),
                                               body(c.choose, c.otherwise))),
              Texts{c.result})
        << c.what;
    EXPECT_EQ(Global("after"), c.choose ? "<none>" : "1") << c.what << ": choosing leaves the body";
  }

  // The body replaced the switch value: the frame cannot go on.
  RunFrame(new CallStackItemSwitch(nullptr, nullptr, 0, false, GameValue(new GameDataSwitch),
                                   Code([](CodeBuilder &c) { c.New().Const(1).Set("___switch"); })));
  EXPECT_EQ(ErrorLines(), Texts{"Unable to evaluate switch block"});
}

TEST_F(CallStackItemTest, ForCRunsInitConditionBodyAndUpdate)
{
  _space->VarSet("n", GameValue(0.0f), false);
  GameDataCode *init = Code([](CodeBuilder &c) { c.New().Const(0).Set("_i"); });
  GameDataCode *condition = Code([](CodeBuilder &c) { c.New().Var("_i").Const(3).Op("<"); });
  GameDataCode *update = Code([](CodeBuilder &c) { c.New().Var("_i").Const(1).Op("+").Set("_i"); });
  GameDataCode *body = Code(
      [](CodeBuilder &c)
      {
        c.New().Var("n").Const(1).Op("+").Set("n");
        c.New().Var("_i").Fn("record").New().Var("_i");
      });
  EXPECT_EQ(RunFrame(new CallStackItemForC(nullptr, nullptr, 0, false, init, condition, update, body)),
            Texts{"2"});
  EXPECT_EQ(Recorded(), (Texts{"0", "1", "2"})) << "_i belongs to the loop and is seen by every part";
  EXPECT_EQ(Global("n"), "3");

  // A break from the body ends the loop with its value in the loop's place, also when the
  // init code moved the frame's last stack size.
  GameDataCode *seven = Code([](CodeBuilder &c) { c.New().Const(7); });
  GameDataCode *exits =
      Code([&](CodeBuilder &c) { c.New().Var("true").Const(GameValue(seven)).Op("exitWith"); });
  _vm = NewContext();
  _vm->_stack.Add(GameValue());
  _vm->PushFrame(new CallStackItemForC(nullptr, nullptr, 1, false, init, condition, update, exits));
  EXPECT_TRUE(RunOnce(*_vm, -1));
  EXPECT_EQ(StackTexts(*_vm), (Texts{"<null>", "7"})) << "the value below the loop is untouched";
  EXPECT_EQ(_state.GetError(), EvalOK);
}

TEST_F(CallStackItemTest, ForBASICCountsFromStartToEnd)
{
  const struct
  {
    float from, end, step;
    Texts visited;
  } cases[] = {
      {1, 3, 1, {"1", "2", "3"}},
      {3, 1, -1, {"3", "2", "1"}},
      {0, 1, 0.5f, {"0", "0.5", "1"}},
      {1, 0, 1, {}},
  };
  GameDataCode *body = Code([](CodeBuilder &c) { c.New().Var("_i").Fn("record").New().Var("_i"); });
  for (const auto &c : cases)
  {
    Recorded().clear();
    Texts result = RunFrame(new CallStackItemForBASIC(nullptr, nullptr, 0, false, "_I", c.from,
                                                      c.end + c.step / 2, c.step, body));
    EXPECT_EQ(Recorded(), c.visited) << c.from << " to " << c.end;
    EXPECT_EQ(result, Texts{c.visited.empty() ? "<null>" : c.visited.back()}) << c.from << " to " << c.end;
  }

  // The body may move the variable on.
  Recorded().clear();
  GameDataCode *jump = Code([](CodeBuilder &c) { c.New().Var("_i").Fn("record").New().Const(10).Set("_i"); });
  RunFrame(new CallStackItemForBASIC(nullptr, nullptr, 0, false, "_i", 1, 3.5f, 1, jump));
  EXPECT_EQ(Recorded(), Texts{"1"});

  // Each iteration's body starts without the locals of the one before, though the loop
  // builds its body's frame again in place.
  Recorded().clear();
  // (record is not called for nil: only the loop variable is recorded.)
  GameDataCode *fresh =
      Code([](CodeBuilder &c)
           { c.New().Var("_y").Fn("record").New().Var("_i").Set("_y", true).New().Var("_y").Fn("record"); });
  RunFrame(new CallStackItemForBASIC(nullptr, nullptr, 0, false, "_i", 1, 3.5f, 1, fresh));
  EXPECT_EQ(Recorded(), (Texts{"1", "2", "3"}));

  // A loop variable's number kept elsewhere keeps its value when the loop goes on.
  GameValue all(GameArrayType{});
  _space->VarSet("all", all, false);
  GameDataCode *keep = Code([](CodeBuilder &c) { c.New().Var("all").Var("_i").Op("pushBack"); });
  RunFrame(new CallStackItemForBASIC(nullptr, nullptr, 0, false, "_i", 1, 3.5f, 1, keep));
  EXPECT_EQ(std::string(all.GetText().Text()), "[1,2,3]");
}

TEST_F(CallStackItemTest, ForEachVisitsElementsTheBodyAdds)
{
  GameValue array(new GameDataArray);
  for (float x : {1.0f, 2.0f, 3.0f})
    array.GetModifiableArray().Add(GameValue(x));
  GameDataCode *body =
      Code([](CodeBuilder &c) { c.New().Var("_x").Fn("record").New().Var("_x").Const(10).Op("*"); });
  EXPECT_EQ(RunFrame(new CallStackItemArrayForEach(nullptr, nullptr, 0, false, body, array.GetData())),
            Texts{"30"});
  EXPECT_EQ(Recorded(), (Texts{"1", "2", "3"}));

  // exitWith in the body ends the loop with its value.
  Recorded().clear();
  GameDataCode *seven = Code([](CodeBuilder &c) { c.New().Const(7); });
  GameDataCode *exits = Code(
      [&](CodeBuilder &c)
      {
        c.New().Var("_x").Fn("record");
        c.New().Var("_x").Const(2).Op("==").Const(GameValue(seven)).Op("exitWith");
      });
  EXPECT_EQ(RunFrame(new CallStackItemArrayForEach(nullptr, nullptr, 0, false, exits, array.GetData())),
            Texts{"7"});
  EXPECT_EQ(Recorded(), (Texts{"1", "2"}));

  // Elements the body appends are visited too; the empty array gives the empty value.
  _space->VarSet("a", array, false);
  Recorded().clear();
  GameDataCode *appendOnce = Code(
      [&](CodeBuilder &c)
      {
        c.New().Var("_x").Fn("record");
        c.New()
            .Var("_x")
            .Const(3)
            .Op("==")
            .Const(GameValue(Code([](CodeBuilder &d) { d.New().Var("a").Const(4).Op("pushBack"); })))
            .Op("then");
      });
  RunFrame(new CallStackItemArrayForEach(nullptr, nullptr, 0, false, appendOnce, array.GetData()));
  EXPECT_EQ(Recorded(), (Texts{"1", "2", "3", "4"}));
  EXPECT_EQ(RunFrame(new CallStackItemArrayForEach(nullptr, nullptr, 0, false, body, new GameDataArray)),
            Texts{"<null>"});
}

TEST_F(CallStackItemTest, CountCountsTrueConditions)
{
  GameValue array(new GameDataArray);
  for (float x : {1.0f, 2.0f, 3.0f})
    array.GetModifiableArray().Add(GameValue(x));
  const struct
  {
    const char *what;
    Build condition;
    Texts result;
    Texts errors;
  } cases[] = {
      {"1 < _x", [](CodeBuilder &c) { c.New().Const(1).Var("_x").Op("<"); }, {"2"}, {}},
      {"no value counts as false", [](CodeBuilder &) {}, {"0"}, {}},
      {"a number is a type error and no result",
       [](CodeBuilder &c) { c.New().Var("_x"); },
       {},
       {"Type Number, expected Bool"}},
  };
  for (const auto &c : cases)
  {
    _capture.Clear();
    EXPECT_EQ(
        RunFrame(new CallStackItemArrayCount(nullptr, nullptr, 0, false, Code(c.condition), array.GetData())),
        c.result)
        << c.what;
    EXPECT_EQ(ErrorLines(), c.errors) << c.what;
  }
}

TEST_F(CallStackItemTest, WhileRunsWhileItsConditionHolds)
{
  _space->VarSet("n", GameValue(0.0f), false);
  GameDataCode *condition = Code([](CodeBuilder &c) { c.New().Var("n").Const(3).Op("<"); });
  GameDataCode *body = Code(
      [](CodeBuilder &c)
      {
        c.New().Var("n").Const(1).Op("+").Set("n");
        c.New().Var("n");
      });
  EXPECT_EQ(RunFrame(new CallStackItemRepeat(nullptr, nullptr, 0, false, condition, body, 10000)),
            Texts{"3"});

  GameDataCode *notBool = Code([](CodeBuilder &c) { c.New().Const(1); });
  RunFrame(new CallStackItemRepeat(nullptr, nullptr, 0, false, notBool, body, 10000));
  EXPECT_EQ(ErrorLines(), Texts{"Type Number, expected Bool"});
}

TEST_F(CallStackItemTest, LoopsStopOrPauseAtTheIterationLimit)
{
  _state._limit = 5;
  GameValue array(new GameDataArray);
  array.GetModifiableArray().Add(GameValue(1.0f));
  _space->VarSet("a", array, false);
  GameDataCode *always = Code([](CodeBuilder &c) { c.New().Var("true"); });
  GameDataCode *nothing = Code([](CodeBuilder &) {});
  GameDataCode *count = Code(Increment("n"));
  GameDataCode *grow = Code(
      [](CodeBuilder &c)
      {
        c.New().Var("n").Const(1).Op("+").Set("n");
        c.New().Var("a").Const(1).Op("pushBack");
      });
  GameDataCode *growCondition = Code(
      [](CodeBuilder &c)
      {
        c.New().Var("n").Const(1).Op("+").Set("n");
        c.New().Var("a").Const(1).Op("pushBack").New().Var("true");
      });
  const struct
  {
    const char *what;
    std::function<CallStackItem *()> frame;
    int32_t iterations; // where the code cannot wait
  } cases[] = {
      {"while", [&] { return new CallStackItemRepeat(nullptr, nullptr, 0, false, always, count, 5); }, 5},
      {"for with three codes",
       [&] { return new CallStackItemForC(nullptr, nullptr, 0, false, nothing, always, nothing, count); }, 5},
      {"counting for with step 0",
       [&] { return new CallStackItemForBASIC(nullptr, nullptr, 0, false, "_i", 0, 1, 0, count); }, 5},
      {"counting for stuck at a float's precision",
       [&] { return new CallStackItemForBASIC(nullptr, nullptr, 0, false, "_i", 16777216, 1e9f, 1, count); },
       5},
      {"forEach over a growing array",
       [&] { return new CallStackItemArrayForEach(nullptr, nullptr, 0, false, grow, array.GetData()); },
       1 + 5},
      {"count over a growing array",
       [&]
       { return new CallStackItemArrayCount(nullptr, nullptr, 0, false, growCondition, array.GetData()); },
       1 + 5},
  };
  for (const auto &c : cases)
  {
    array.GetModifiableArray().Resize(1);
    _space->VarSet("n", GameValue(0.0f), false);
    RunFrame(c.frame());
    EXPECT_TRUE(_done) << c.what;
    EXPECT_EQ(Global("n"), std::to_string(c.iterations)) << c.what << ": ends where the code cannot wait";
    EXPECT_EQ(_state.GetError(), EvalOK) << c.what;

    // In a scheduled script the loop pauses after every 5 iterations and goes on.
    array.GetModifiableArray().Resize(1);
    _space->VarSet("n", GameValue(0.0f), false);
    RunFrame(c.frame(), true);
    EXPECT_FALSE(_done) << c.what;
    EXPECT_EQ(Global("n"), std::to_string(c.iterations)) << c.what << ": pauses";
    EXPECT_FALSE(RunOnce(*_vm, -1)) << c.what;
    EXPECT_EQ(Global("n"), std::to_string(c.iterations + 5)) << c.what << ": goes on in the next run";
  }
}

TEST_F(CallStackItemTest, WithFrameRestoresTheNamespaceWhenTheRunRemovesIt)
{
  Ref<GameDataNamespace> other = new GameDataNamespace(nullptr, "other", false);
  GameDataCode *assign = Code([](CodeBuilder &c) { c.New().Const(1).Set("x"); });
  GameDataCode *fails = Code([](CodeBuilder &c) { c.New().Const("a").Fn("sin"); });
  GameDataCode *exits = Code(
      [&](CodeBuilder &c) {
        c.New()
            .Var("true")
            .Const(GameValue(Code([](CodeBuilder &) {})))
            .Op("exitWith")
            .New()
            .Const(1)
            .Set("y");
      });
  GameDataCode *throws = Code([](CodeBuilder &c) { c.New().Const(1).Fn("throw"); });

  EvalDoNotInterrupt never;
  auto run = [&](GameDataCode *code, bool inTry)
  {
    _state.SetGlobalNamespace(_space.GetRef());
    _vm = NewContext();
    CallStackItem *parent = nullptr;
    if (inTry)
    {
      auto *guard = new CallStackItemTry(nullptr, nullptr, 0, false, nullptr, Code([](CodeBuilder &) {}));
      guard->_phase = 1;
      _vm->PushFrame(parent = guard);
    }
    _vm->PushFrame(new CallStackItemWith(parent, nullptr, 0, false, &_state, code, other.GetRef()));
    EXPECT_EQ(_state.GetGlobalNamespace(), other.GetRef()) << "current from the frame's building on";
    _state.SetCurrentVM(_vm.get());
    EXPECT_TRUE(_vm->Run(&_state, -1, nullptr, never));
    _state.SetCurrentVM(nullptr);
  };

  // Done normally: the assignment went to the frame's namespace, and the previous is back.
  run(assign, false);
  GameValue x;
  EXPECT_TRUE(other->VarGet("x", x));
  EXPECT_EQ(_state.GetGlobalNamespace(), _space.GetRef());

  // Left by a break or an exception, the frame still puts the previous namespace back.
  for (GameDataCode *code : {exits, throws})
  {
    run(code, true);
    EXPECT_EQ(_state.GetGlobalNamespace(), _space.GetRef());
    EXPECT_EQ(_state.GetError(), EvalOK);
  }

  // A context discarded with the frame still on it does not install anything.
  run(fails, false);
  EXPECT_EQ(_vm->_callStack.Size(), 1) << "the failed run left the frame";
  _state.SetGlobalNamespace(_space.GetRef()); // as an owner puts back its namespace
  _vm.reset();
  EXPECT_EQ(_state.GetGlobalNamespace(), _space.GetRef());
  _state.SetGlobalNamespace(nullptr);
  _state.SetError(EvalOK);
}

TEST_F(CallStackItemTest, FramesAreRebuiltByKindName)
{
  GameStateTables tables = Tables();
  tables._callStackKinds = GCoreCallStackKinds;
  tables._callStackKindCount = GCoreCallStackKindCount;
  GameState state(tables);
  EXPECT_EQ(state.GetCallStackKinds().Size(), 12);

  Ref<CallStackItem> loose = state.CreateCallStackItem("forC", -1, true);
  ASSERT_TRUE(loose);
  EXPECT_STREQ(loose->GetTypeName(), "forC");
  EXPECT_EQ(loose->_parent, nullptr);
  EXPECT_TRUE(loose->_variables._serialize);
  EXPECT_EQ(loose->_stackBottom, 0);
  EXPECT_EQ(loose->_stackLast, 1);

  VMContext vm;
  vm.PushFrame(new CallStackItemSimple(nullptr, nullptr, false));
  state.SetCurrentVM(&vm);
  Ref<CallStackItem> child = state.CreateCallStackItem("waitUntil", 0, false);
  state.SetCurrentVM(nullptr);
  ASSERT_TRUE(child);
  EXPECT_EQ(child->_parent, vm._callStack[0].GetRef());
  EXPECT_EQ(child->_variables._parent, &vm._callStack[0]->_variables);

  for (const CallStackKind &kind : state.GetCallStackKinds())
    EXPECT_STREQ(state.CreateCallStackItem(kind._name.Text(), -1, false)->GetTypeName(), kind._name.Text());

  EXPECT_FALSE(state.CreateCallStackItem("loop", -1, false));
  EXPECT_FALSE(state.CreateCallStackItem("ForC", -1, false)) << "names compare exactly";
  EXPECT_EQ(_capture.Reports(),
            (Texts{"Unknown call stack item type: loop", "Unknown call stack item type: ForC"}));
}

TEST_F(CallStackItemTest, DebuggerSeesAFrameAndItsEnclosingSpaces)
{
  CallStackItemData outer(nullptr, nullptr, 0, false);
  outer.AddRef();
  CallStackItemData inner(&outer, &outer._variables, 0, false);
  inner.AddRef();
  outer._variables.VarSet("_a", GameValue(1.0f), false);
  outer._variables.VarSet("_b", GameValue(2.0f), false);
  inner._variables.VarLocal("_c");
  EXPECT_STREQ(inner.GetDebugName(), "Frame");
  EXPECT_EQ(inner.GetVariableCount(), 3);
  IDebugVariable *views[3] = {};
  EXPECT_EQ(inner.GetVariables(views, 2), 2) << "as many as there is room for";
  char name[16];
  EXPECT_STREQ(views[0]->GetName(name, sizeof name), "_c") << "the frame's own first";
  EXPECT_EQ(inner.GetParentScope(), static_cast<IDebugScope *>(&outer));
  EXPECT_EQ(outer.GetParentScope(), nullptr);
  int32_t line = -1;
  char file[8] = "x";
  inner.GetSourcePos(file, sizeof file, line);
  EXPECT_STREQ(file, "");
  EXPECT_EQ(line, 0);
}

} // namespace
} // namespace script_test
