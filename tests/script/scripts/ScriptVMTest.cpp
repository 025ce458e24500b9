// Scheduled scripts driven by the world's scheduler: file scripts that wait for their data
// and are prepared once, spawned code, "_this" and undefined variables per creation form,
// slices, waits, termination, failures, debug names, and the scheduler's age order,
// budget and re-entry guard.
#include "script/scripts/ScriptVM.h"

#include "config/preproc/CPreprocessorFunctions.h"
#include "core/TimeFunctions.h"
#include "script/GameDataCode.h"
#include "script/GameState.h"
#include "script/vm/CallStackItem.h"
#include "world/World.h"

#include "tests/files/BankFixture.h"
#include "tests/script/ScriptTestVocabulary.h"
#include "tests/script/TestLocalizer.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Counts the preprocessing runs of script files and passes them on.
class CountingPreprocessor : public PreprocessorFunctions
{
public:
  bool Preprocess(QOStream &out, const char *path, const PreprocessParams &params) override
  {
    _calls++;
    return _inner->Preprocess(out, path, params);
  }
  PreprocessorFunctions *_inner = ScriptVM::GetPreprocessor();
  int _calls = 0;
};

class ScriptVMTest : public BankFixture
{
protected:
  ScriptVMTest() { _previousPreprocessor = ScriptVM::SetPreprocessor(&_preprocessor); }
  ~ScriptVMTest() override
  {
    ScriptVM::SetPreprocessor(_previousPreprocessor);
    GGameState->SetUseDefaultNamespace(true);
    GWorld = _previousWorld;
  }

  // The value text of a global of the test namespace ("<null>" when it has none).
  std::string Var(const char *name)
  {
    GameValue value;
    if (!_space->VarGet(name, value))
      return "<null>";
    return value.GetText().Text();
  }
  // Spawned code running text with the argument.
  Ref<ScriptVM> Spawn(const char *text, const GameValue &argument = GameValue(1.0f))
  {
    GameValue code(new GameDataCode(GGameState, RefString(text), _space.GetRef()));
    return new ScriptVM(static_cast<GameDataCode *>(code.GetData()), argument, _space.GetRef());
  }
  // Count of captured lines equal to line.
  static int Count(const std::vector<std::string> &lines, const std::string &line)
  {
    int n = 0;
    for (const std::string &l : lines)
      n += l == line;
    return n;
  }
  // One frame of the world's scripts.
  void Frame(float budget = 0.05f) { _world.SimulateScripts(0.01f, budget); }

  TestLocalizer _localizer{script_test::ErrorTexts()};
  CaptureAppFrame _frame;
  CountingPreprocessor _preprocessor;
  PreprocessorFunctions *_previousPreprocessor;
  World _world{nullptr};
  World *_previousWorld = GWorld;
  Ref<GameDataNamespace> _space{new GameDataNamespace(nullptr, "", false)};
};

TEST_F(ScriptVMTest, AMissingFileIsReportedOnceAndEndsAtTheFirstSlice)
{
  Ref<ScriptVM> script = new ScriptVM("missing.sqf", _space.GetRef());
  EXPECT_TRUE(script->IsLoaded());
  _world.AddScript(script.GetRef(), false);
  Frame();
  EXPECT_EQ(_world.GetScriptCount(), 0);
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>{"ScriptVM file missing.sqf does not exists!"});
  EXPECT_EQ(_preprocessor._calls, 0);
}

TEST_F(ScriptVMTest, AFileScriptRunsOnlyWhenItsDataAreReadyAndIsPreparedOnce)
{
  WriteBytes("run.sqf", "#define STEP 2\nx = _this + STEP;\n");
  Ref<ScriptVM> script = new ScriptVM("run.sqf", GameValue(1.0f), _space.GetRef());
  _world.AddScript(script.GetRef(), false);
  if (!script->IsLoaded())
  {
    Frame(); // skipped: not finished, kept in the list
    EXPECT_EQ(_world.GetScriptCount(), 1);
    EXPECT_EQ(Var("x"), "<null>");
  }
  WaitLoaded(*script);
  script->RequestDone(nullptr, 0); // a late completion changes nothing
  Frame();
  EXPECT_EQ(Var("x"), "3");
  EXPECT_EQ(_world.GetScriptCount(), 0);
  EXPECT_EQ(_preprocessor._calls, 1);
}

TEST_F(ScriptVMTest, DataAlreadyAtHandPrepareAtOnce)
{
  // A compressed bank entry is unpacked into memory: the read answers "at hand" and no
  // completion follows.
  std::vector<std::pair<std::string, std::string>> properties{{"prefix", "scripts"}};
  WriteBytes("scripts.pbo", BankBytes::Build({BankBytes::Compressed("a.sqf", "y = 7;")}, &properties));
  ASSERT_NE(OpenAndAddBank("", "", "scripts", true, nullptr, nullptr, nullptr), nullptr);
  Ref<ScriptVM> script = new ScriptVM("scripts\\a.sqf", _space.GetRef());
  EXPECT_TRUE(script->IsLoaded());
  EXPECT_EQ(_preprocessor._calls, 1);
  _world.AddScript(script.GetRef(), false);
  Frame();
  EXPECT_EQ(Var("y"), "7");
  EXPECT_EQ(_world.GetScriptCount(), 0);
  EXPECT_EQ(_preprocessor._calls, 1);
}

TEST_F(ScriptVMTest, SpawnedCodeSharesCompiledInstructions)
{
  GameValue code(new GameDataCode(GGameState, RefString("z = _this * 2"), _space.GetRef()));
  auto *data = static_cast<GameDataCode *>(code.GetData());
  ASSERT_TRUE(data->IsCompiled());
  Ref<ScriptVM> script = new ScriptVM(data, GameValue(4.0f), _space.GetRef());
  auto *frame = static_cast<CallStackItemSimple *>(script->GetContext().GetTopFrame());
  ASSERT_NE(frame, nullptr);
  ASSERT_GT(frame->GetCode().Size(), 0);
  EXPECT_EQ(frame->GetCode()[0].GetRef(), data->GetCode()[0].GetRef());
  EXPECT_TRUE(script->Simulate(0, 1));
  EXPECT_EQ(Var("z"), "8");

  // Code that was not compiled is compiled in the given namespace when the script is made.
  GameValue raw(new GameDataCode(RefString("w = 5"), RefArray<GameInstruction>(), false));
  Ref<ScriptVM> compiled = new ScriptVM(static_cast<GameDataCode *>(raw.GetData()), GameValue(), _space.GetRef());
  auto *first = static_cast<CallStackItemSimple *>(compiled->GetContext().GetTopFrame());
  ASSERT_NE(first, nullptr);
  EXPECT_GT(first->GetCode().Size(), 0);
  EXPECT_TRUE(compiled->Simulate(0, 1));
  EXPECT_EQ(Var("w"), "5");
}

TEST_F(ScriptVMTest, ThisAndUndefinedVariablesFollowTheCreationForm)
{
  WriteBytes("form.sqf", "t = isNil \"_this\"; u = undefinedName; v = 1;");
  const struct
  {
    const char *form;
    bool withArgument;
    bool spawned;
    const char *thisIsNil;
    const char *v; // the error is recorded; the statements after it still run
    bool varError;
  } cases[] = {
      {"file without argument", false, false, "true", "1", true},
      {"file with argument", true, false, "false", "1", false},
      {"spawned code", true, true, "false", "1", false},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.form);
    _space->Clear();
    _frame.Clear();
    Ref<ScriptVM> script;
    if (c.spawned)
      script = Spawn("t = isNil \"_this\"; u = undefinedName; v = 1;", GameValue(2.0f));
    else if (c.withArgument)
      script = new ScriptVM("form.sqf", GameValue(2.0f), _space.GetRef());
    else
      script = new ScriptVM("form.sqf", _space.GetRef());
    WaitLoaded(*script);
    EXPECT_TRUE(script->Simulate(0, 1));
    EXPECT_EQ(Var("t"), c.thisIsNil);
    EXPECT_EQ(Var("v"), c.v);
    bool varError = false;
    for (const std::string &line : _frame.Reports())
      varError = varError || line == "  Error Undefined variable undefinedname";
    EXPECT_EQ(varError, c.varError);
  }
}

TEST_F(ScriptVMTest, ASliceWithoutTimeStopsAtTheFirstStatementAndResumesThere)
{
  Ref<ScriptVM> script = Spawn("a = 1; b = 2; c = 3");
  // Each slice stops right after the start of the next statement.
  const char *seen[] = {"<null><null><null>", "1<null><null>", "12<null>"};
  int slices = 0;
  while (!script->Simulate(0, 0) && slices < 10)
  {
    if (slices < 3)
      EXPECT_EQ(Var("a") + Var("b") + Var("c"), seen[slices]) << slices;
    slices++;
  }
  EXPECT_EQ(slices, 3);
  EXPECT_EQ(Var("a") + Var("b") + Var("c"), "123");

  // A long loop pauses between the statements of its body.
  Ref<ScriptVM> loop = Spawn("n = 0; while {n < 50} do {n = n + 1}; done = true");
  EXPECT_FALSE(loop->Simulate(0, 0));
  EXPECT_NE(Var("n"), "50");
  for (int i = 0; i < 1000 && !loop->Simulate(0, 0); i++)
    ;
  EXPECT_EQ(Var("n") + Var("done"), "50true");
}

TEST_F(ScriptVMTest, WaitsAndTermination)
{
  _space->VarSet("go", GameValue(false), false);
  Ref<ScriptVM> waiting = Spawn("waitUntil {go}; r = 1");
  _world.AddScript(waiting.GetRef(), false);
  Frame();
  Frame();
  EXPECT_EQ(_world.GetScriptCount(), 1);
  _space->VarSet("go", GameValue(true), false);
  Frame();
  EXPECT_EQ(Var("r"), "1");
  EXPECT_EQ(_world.GetScriptCount(), 0);

  // Terminate ends a waiting script at its next slice.
  Ref<ScriptVM> stopped = Spawn("waitUntil {false}");
  EXPECT_FALSE(stopped->Simulate(0, 1));
  stopped->Terminate();
  EXPECT_TRUE(stopped->Simulate(0, 1));

  // Terminate before the script is prepared is kept: the later preparation runs nothing.
  WriteBytes("late.sqf", "late = 1;");
  Ref<ScriptVM> early = new ScriptVM("late.sqf", _space.GetRef());
  early->Terminate();
  early->Prepare();
  WaitLoaded(*early);
  EXPECT_TRUE(early->Simulate(0, 1));
  EXPECT_EQ(Var("late"), "<null>");
}

TEST_F(ScriptVMTest, FailuresEndTheScript)
{
  // An instruction that fails ends the script, reported.
  Ref<ScriptVM> failing = Spawn("x = 1; y = 1 + \"a\"; z = 1");
  _world.AddScript(failing.GetRef(), false);
  Frame();
  EXPECT_EQ(_world.GetScriptCount(), 0);
  EXPECT_EQ(Var("x") + Var("z"), "1<null>");
  EXPECT_FALSE(_frame.Reports().empty());

  // A file that does not preprocess fails alone: reported, not fatal, and no statement runs.
  _frame.Clear();
  WriteBytes("broken.sqf", "#include \"nowhere.h\"\nq = 1;");
  Ref<ScriptVM> broken = new ScriptVM("broken.sqf", _space.GetRef());
  WaitLoaded(*broken);
  _world.AddScript(broken.GetRef(), false);
  Frame();
  EXPECT_EQ(_world.GetScriptCount(), 0);
  EXPECT_EQ(Var("q"), "<null>");
  EXPECT_TRUE(_frame.Fatals().empty());
  EXPECT_EQ(Count(_frame.Reports(), "Include file nowhere.h not found."), 1);
}

TEST_F(ScriptVMTest, AMissingNamespaceIsLoggedOncePerScript)
{
  GGameState->SetUseDefaultNamespace(false);
  WriteBytes("nospace.sqf", "waitUntil {false}");
  Ref<ScriptVM> script = new ScriptVM("nospace.sqf", nullptr);
  WaitLoaded(*script);
  for (int i = 0; i < 3; i++)
    script->Simulate(0, 1);
  EXPECT_EQ(Count(_frame.Logs(), "Global namespace not passed (script nospace.sqf)"), 1);
}

TEST_F(ScriptVMTest, DebugNames)
{
  WriteBytes("named.sqf", "");
  Ref<ScriptVM> file = new ScriptVM("named.sqf", _space.GetRef());
  EXPECT_STREQ(file->GetDebugName().Text(), "named.sqf");
  Ref<ScriptVM> spawn = Spawn("scriptName \"mine\"; waitUntil {false}");
  EXPECT_STREQ(spawn->GetDebugName().Text(), "<spawn>");
  spawn->Simulate(0, 1);
  EXPECT_STREQ(spawn->GetDebugName().Text(), "mine");
}

// Re-enters the world's scheduler from inside a script.
GameValue ReenterWorld(GameState *)
{
  GWorld->SimulateScripts(0.01f, 1);
  return GameValue();
}

TEST_F(ScriptVMTest, TheWorldRunsTheOldestFirstWithinItsBudgetAndOnceAtATime)
{
  // Once the budget is used one script runs per frame: the one that waited longest. The
  // frame's clock moves 6 s at every reading, so a budget of 10 s leaves each slice 4 s of
  // real time (no slice is cut short on a loaded machine) and is used after the first.
  static int64_t fakeNow = 0;
  _world.SetRealTimeSource([] { return fakeNow += 6000000; });
  _space->VarSet("order", GameValue(""), false);
  for (const char *text : {"waitUntil {order = order + \"A\"; false}", "waitUntil {order = order + \"B\"; false}",
                           "waitUntil {order = order + \"C\"; false}"})
    _world.AddScript(Spawn(text).GetRef(), false);
  for (int i = 0; i < 5; i++)
    Frame(10);
  _world.SetRealTimeSource(nullptr);
  EXPECT_EQ(Var("order"), "\"ABCAB\"");
  EXPECT_EQ(_world.GetScriptCount(), 3);

  // A call from inside a slice does nothing.
  World reentered(nullptr);
  GWorld = &reentered;
  if (!GGameState->FindNularOp("testreenterworld"))
    GGameState->NewNularOp(NularOperatorEntry(GameNothing, "testReenterWorld", ReenterWorld));
  _space->VarSet("n", GameValue(0.0f), false);
  reentered.AddScript(Spawn("n = n + 1; testReenterWorld; waitUntil {false}").GetRef(), false);
  reentered.SimulateScripts(0.01f, 1);
  EXPECT_EQ(Var("n"), "1");

  // A script started at once runs its first slice at once and leaves when it finished.
  _world.AddScript(Spawn("now = 1").GetRef(), true);
  EXPECT_EQ(Var("now"), "1");
  EXPECT_EQ(_world.GetScriptCount(), 3);
}

} // namespace
