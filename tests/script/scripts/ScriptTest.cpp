// Line-based scripts: reading and parsing lines, the line loop with its waits, conditions,
// clock, jumps and limits, termination with the "exit" label, the "goto" and "exit"
// commands, children, and the world's list of them.
#include "script/scripts/Script.h"

#include "config/archive/ParamArchiveSave.h"
#include "core/TimeFunctions.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "ui/MissionFolder.h"

#include "tests/files/BankFixture.h"
#include "tests/script/scripts/LineScriptFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// The parts of a line as "wait|suspend|condition|statement".
std::string Describe(const ScriptLine &line)
{
  return std::string(line._waitUntil.Text()) + "|" + line._suspendUntil.Text() + "|" + line._condition.Text() + "|" +
         line._statement.Text();
}

class ScriptTest : public ::testing::Test, public LineScriptState
{
};

} // namespace

TEST(ReadScriptLine, SplitsAtLineEndsSkipsBlankLinesAndLeadingSpaces)
{
  struct Case
  {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\nb", {"a", "b"}},
      {"a\r\n\r\n\n  b\r", {"a", "b"}},
      {"   \t x = 1\n", {"\t x = 1"}},
      {"\n\nfirst", {"", "first"}},
      {"", {""}},
  };
  for (const Case &c : cases)
  {
    QIStrStream in(c.text.data(), c.text.size());
    std::vector<std::string> lines;
    char buffer[ScriptLineBufferSize];
    for (int guard = 0; guard < 10 && !in.Eof() && !in.Fail(); guard++)
    {
      ReadScriptLine(in, buffer, ScriptLineBufferSize);
      lines.emplace_back(buffer);
    }
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

TEST(ReadScriptLine, CutsALongLineAndGoesOnWithTheNext)
{
  std::string text = std::string(5000, 'x') + "\nnext";
  QIStrStream in(text.data(), text.size());
  char buffer[ScriptLineBufferSize];
  EXPECT_EQ(ReadScriptLine(in, buffer, ScriptLineBufferSize), 5000);
  EXPECT_EQ(std::string(buffer), std::string(4095, 'x'));
  EXPECT_EQ(ReadScriptLine(in, buffer, ScriptLineBufferSize), 4);
  EXPECT_EQ(std::string(buffer), "next");
}

TEST_F(ScriptTest, ParseLineMakesLinesAndLabelsByTheFirstCharacter)
{
  struct Case
  {
    const char *text;
    std::vector<std::string> lines; // Describe of each new line
    std::vector<std::string> labels; // "name@line" of each new label
  } cases[] = {
      {"", {}, {}},
      {"  ; a comment", {}, {}},
      {"#  Start  ", {}, {"Start@1"}},
      {"  x = 1", {"|||x = 1"}, {}},
      {"&_time >= 3", {"|_time >= 3||"}, {}},
      {"@ x > 2", {" x > 2|||"}, {}},
      {"~5", {"|||__waituntil = _time+(5)", "|__waituntil||"}, {}},
      {"? x > 1 : y = 2 : z", {"||x > 1 |y = 2 : z"}, {}},
      {"?a:", {"||a|"}, {}},
      {"?:b", {"|||b"}, {}},
  };
  for (const Case &c : cases)
  {
    Ref<Script> script = Lines({"x = 0"});
    script->ParseLine(c.text);
    std::vector<std::string> lines, labels;
    for (int32_t i = 1; i < script->GetLines().Size(); i++)
      lines.push_back(Describe(script->GetLines()[i]));
    for (const ScriptLabel &label : script->GetLabels())
      labels.push_back(std::string(label._name.Text()) + "@" + std::to_string(label._line));
    EXPECT_EQ(lines, c.lines) << c.text;
    EXPECT_EQ(labels, c.labels) << c.text;
  }
  EXPECT_TRUE(_frame.Reports().empty());
}

TEST_F(ScriptTest, AConditionalLineWithoutColonIsReportedAndDropped)
{
  Ref<Script> script = Lines({"? x > 1 y = 2", "x = 3"});
  EXPECT_EQ(script->GetLines().Size(), 1);
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>{"Only one field in line \"? x > 1 y = 2\"."});
}

TEST_F(ScriptTest, ALongDelayExpressionIsComposedWhole)
{
  std::string expression = "1" + std::string(300, ' ') + "+ 1";
  Ref<Script> script = Lines({("~" + expression).c_str(), "done = true"});
  ASSERT_EQ(script->GetLines().Size(), 3);
  EXPECT_EQ(std::string(script->GetLines()[0]._statement.Text()), "__waituntil = _time+(" + expression + ")");
  EXPECT_FALSE(script->Simulate());
  Advance(2000);
  EXPECT_TRUE(script->Simulate());
  EXPECT_EQ(Var("done"), "true");
}

TEST_F(ScriptTest, ALineOfTextLongerThanTheBufferIsReportedAndCut)
{
  Ref<Script> script = Text("x = 1" + std::string(5000, ' ') + "\ny = 2\n");
  ASSERT_EQ(script->GetLines().Size(), 2);
  EXPECT_EQ(script->GetLines()[0]._statement.GetLength(), 4095);
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>{"Script <spawn>: line of 5005 characters cut to 4095"});
  EXPECT_TRUE(script->Simulate());
  EXPECT_EQ(Var("y"), "2");
}

TEST_F(ScriptTest, TheDefaultLineCountSpreadsLinesOverFrames)
{
  std::string text = "n = 0\n";
  for (int i = 0; i < 249; i++)
    text += "n = n + 1\n";
  Ref<Script> script = Text(text);
  ASSERT_EQ(script->GetLines().Size(), 250);
  EXPECT_FALSE(script->Simulate());
  EXPECT_EQ(Var("n"), "99");
  EXPECT_FALSE(script->Simulate());
  EXPECT_EQ(Var("n"), "199");
  EXPECT_TRUE(script->Simulate());
  EXPECT_EQ(Var("n"), "249");
}

TEST_F(ScriptTest, WaitsForTimeAndConditionsAndSkipsFailedConditions)
{
  Ref<Script> script = Lines({"step = 1", "&2", "step = 2", "@go", "? _this == 1 : step = 3",
                              "? _this == 2 : step = 4", "_local = 5", "copy = _local"});
  EXPECT_FALSE(script->Simulate());
  EXPECT_EQ(Var("step"), "1");
  Advance(1999);
  EXPECT_FALSE(script->Simulate());
  EXPECT_EQ(Var("step"), "1");
  _state.VarSet("go", GameValue(false), false, false, _space.GetRef());
  Advance(1);
  EXPECT_FALSE(script->Simulate());
  EXPECT_EQ(Var("step"), "2");
  _state.VarSet("go", GameValue(true), false, false, _space.GetRef());
  EXPECT_TRUE(script->Simulate());
  EXPECT_EQ(Var("step"), "3");
  EXPECT_EQ(Var("copy"), "5");
}

TEST_F(ScriptTest, TheTimeASecondSetsIsReadBackAfterEachStatementAndKeptAcrossFrames)
{
  Ref<Script> script = Lines({"_time = 10", "&10", "early = _time", "&12", "late = _time"});
  EXPECT_FALSE(script->Simulate());
  EXPECT_EQ(Var("early"), "10");
  EXPECT_FLOAT_EQ(script->GetTime(), 10.0f);
  Advance(1000);
  EXPECT_FALSE(script->Simulate());
  EXPECT_FLOAT_EQ(script->GetTime(), 11.0f);
  Advance(1000);
  EXPECT_TRUE(script->Simulate());
  EXPECT_EQ(Var("late"), "12");
}

TEST_F(ScriptTest, SuspendedUntilKeepsItsValueAfterAWait)
{
  Ref<Script> script = Lines({"~3", "_time = 0", "@go", "done = true"});
  _state.VarSet("go", GameValue(false), false, false, _space.GetRef());
  EXPECT_FALSE(script->Simulate());
  Advance(3000);
  EXPECT_FALSE(script->Simulate()); // the wait passes, "_time" goes back to 0, "@go" waits
  _state.VarSet("go", GameValue(true), false, false, _space.GetRef());
  // Suspended until "_time" reaches 3 again.
  EXPECT_FALSE(script->Simulate());
  EXPECT_FLOAT_EQ(script->GetSuspendedUntil(), 3.0f);
  Advance(2999);
  EXPECT_FALSE(script->Simulate());
  EXPECT_EQ(Var("done"), "<null>");
  Advance(1);
  EXPECT_TRUE(script->Simulate());
  EXPECT_EQ(Var("done"), "true");
}

TEST_F(ScriptTest, AHugeTimeSaturatesInsteadOfOverflowing)
{
  Ref<Script> script = Lines({"_time = 1e30", "&2 * _time", "never = true"});
  EXPECT_FALSE(script->Simulate());
  for (int i = 0; i < 3; i++)
  {
    Advance(16);
    EXPECT_FALSE(script->Simulate());
  }
  EXPECT_EQ(Var("never"), "<null>");
}

TEST_F(ScriptTest, GotoFindsLabelsInAnyCaseAndEndsOnAnUnknownOne)
{
  Ref<Script> script = Lines({"n = 0", "#  Loop ", "n = n + 1", "? n < 3 : goto \"LOOP\"", "goto \"nowhere\"",
                              "after = true"});
  EXPECT_TRUE(script->Simulate());
  EXPECT_EQ(Var("n"), "3");
  EXPECT_EQ(Var("after"), "<null>");
}

TEST_F(ScriptTest, ExitEndsTheScriptAndBothCommandsDoNothingOutsideALineScript)
{
  Ref<Script> script = Lines({"a = 1", "exit", "b = 2"});
  EXPECT_TRUE(script->Simulate());
  EXPECT_EQ(Var("a"), "1");
  EXPECT_EQ(Var("b"), "<null>");

  EXPECT_EQ(CurrentScript, nullptr);
  _state.Execute("goto 'x'; exit; c = 3", DefaultEvaluationFlags, _space.GetRef());
  EXPECT_EQ(Var("c"), "3");
}

TEST_F(ScriptTest, ACommentsAndLabelsOnlyScriptEndsAtItsFirstRun)
{
  Ref<Script> script = Text("; nothing\n#label\n  ; more\n");
  EXPECT_TRUE(script->Simulate());
}

// Runs the line-based script in "inner" from a statement of another.
Script *InnerScript = nullptr;
GameValue RunInner(GameState *)
{
  bool done = InnerScript->Simulate();
  return GameValue(done);
}

TEST_F(ScriptTest, AScriptDoesNotRunItsLinesWhileAnotherRunsItsOwn)
{
  _state.NewNularOp(NularOperatorEntry(GameBool, "runInner", &RunInner));
  Ref<Script> inner = Lines({"innerRan = true"});
  InnerScript = inner.GetRef();
  Ref<Script> outer = Lines({"result = runInner", "outerDone = true"});
  EXPECT_TRUE(outer->Simulate());
  EXPECT_EQ(Var("result"), "false");
  EXPECT_EQ(Var("innerRan"), "<null>");
  EXPECT_EQ(CurrentScript, nullptr);
  EXPECT_TRUE(inner->Simulate());
  EXPECT_EQ(Var("innerRan"), "true");
  InnerScript = nullptr;
}

TEST_F(ScriptTest, SimulateStepRunsOnTheScriptsOwnClock)
{
  Ref<Script> script = Lines({"~1", "done = _time"});
  EXPECT_FALSE(script->SimulateStep(0.3f)); // sets the wait, then time 0.3
  EXPECT_FLOAT_EQ(script->GetTime(), 0.3f);
  EXPECT_FALSE(script->SimulateStep(0.3f)); // suspended: 0.6
  EXPECT_FALSE(script->SimulateStep(0.3f)); // 0.9
  EXPECT_FALSE(script->SimulateStep(0.3f)); // 1.2
  Advance(100000);                          // the game clock does not matter
  EXPECT_TRUE(script->SimulateStep(0.3f));
  EXPECT_NEAR(std::stof(Var("done")), 1.2f, 1e-5f);
}

TEST_F(ScriptTest, AParentPastItsEndWaitsForItsChildren)
{
  Ref<Script> parent = Lines({"a = 1"});
  Ref<Script> child = Lines({"&1", "b = 2"});
  parent->AddChild(child.GetRef());
  EXPECT_FALSE(parent->Simulate());
  EXPECT_FALSE(child->Simulate());
  EXPECT_FALSE(parent->Simulate());
  Advance(1000);
  EXPECT_TRUE(child->Simulate());
  EXPECT_FALSE(parent->Simulate()); // the child is finished but still exists
  child = nullptr;
  EXPECT_TRUE(parent->Simulate());
}

TEST_F(ScriptTest, TerminateRunsTheExitLabelsOfChildrenFirstThenEnds)
{
  _state.Execute("order = []", DefaultEvaluationFlags, _space.GetRef());
  Ref<Script> parent = Lines({"@false", "#EXIT", "order set [count order, 'parent']", "never = true"});
  Ref<Script> child = Lines({"@false", "#exit", "order set [count order, 'child']", "~1", "late = true"});
  Ref<Script> plain = Lines({"@false", "plain = true"});
  parent->AddChild(child.GetRef());
  parent->AddChild(plain.GetRef());
  EXPECT_FALSE(parent->Simulate());
  parent->Terminate();
  EXPECT_EQ(Var("order"), "[\"child\",\"parent\"]");
  EXPECT_EQ(Var("never"), "true");
  EXPECT_EQ(Var("late"), "<null>"); // stopped at the wait
  EXPECT_TRUE(child->IsFinished());
  EXPECT_TRUE(plain->IsFinished());
  EXPECT_EQ(Var("plain"), "<null>");
  EXPECT_TRUE(parent->IsFinished());
}

TEST_F(ScriptTest, AGotoLoopWithoutWaitsInTheExitLabelIsCutAndReported)
{
  Ref<Script> script = Lines({"@false", "#exit", "#again", "n = n + 1", "goto 'again'"});
  _state.VarSet("n", GameValue(0.0f), false, false, _space.GetRef());
  script->Terminate();
  EXPECT_TRUE(script->IsFinished());
  EXPECT_EQ(Var("n"), std::to_string(Script::MaxLinesPerCall / 2));
  EXPECT_EQ(_frame.Reports(),
            std::vector<std::string>{"Script Constructed: 10000 lines run in one go, the rest waits for the next run"});
}

TEST_F(ScriptTest, ScriptNamesThatLeaveTheMissionFolderAreRefused)
{
  for (const char *name : {"..\\secret.sqs", "scripts/../../x.sqs", "/etc/passwd", "\\abs.sqs"})
  {
    Ref<Script> script = new Script(name, GameValue(), _space.GetRef(), -1);
    EXPECT_TRUE(script->IsLoaded()) << name;
    EXPECT_TRUE(script->Simulate()) << name;
  }
  EXPECT_EQ(_frame.Reports().size(), 4u);
  EXPECT_EQ(_frame.Reports()[0], "Invalid path (only relative paths supported): '..\\secret.sqs'");
}

TEST_F(ScriptTest, TheWorldRunsItsLineScriptsInTheFrameAndDropsFinishedOnes)
{
  World world(nullptr);
  Ref<Script> now = Lines({"a = 1"});
  world.AddSQSScript(now.GetRef(), true);
  EXPECT_EQ(Var("a"), "1");
  EXPECT_EQ(world.GetSQSScriptCount(), 0);

  Ref<Script> later = Lines({"b = 1", "&1", "b = 2"});
  world.AddSQSScript(later.GetRef(), false);
  EXPECT_EQ(Var("b"), "<null>");
  world.SimulateScripts(0.01f, 0.05f);
  EXPECT_EQ(Var("b"), "1");
  EXPECT_EQ(world.GetSQSScriptCount(), 1);
  Advance(1000);
  world.SimulateScripts(0.01f, 0.05f);
  EXPECT_EQ(Var("b"), "2");
  EXPECT_EQ(world.GetSQSScriptCount(), 0);
}

TEST_F(ScriptTest, ALinkToALineScriptIsSavedAsItsIndexInTheWorldsList)
{
  World world(nullptr);
  Ref<Script> first = Lines({"@false"});
  Ref<Script> second = Lines({"@false"});
  Ref<Script> outside = Lines({"@false"});
  world.AddSQSScript(first.GetRef(), false);
  world.AddSQSScript(second.GetRef(), false);
  struct Case
  {
    Script *saved;
    const char *id;     // the text written, "" for none
    Script *loaded;
  } cases[] = {
      {second.GetRef(), "id=1;", second.GetRef()},
      {first.GetRef(), "id=0;", first.GetRef()},
      {outside.GetRef(), "", nullptr},
      {nullptr, "", nullptr},
  };
  for (const Case &c : cases)
  {
    ParamArchiveSave save(4);
    LLink<Script> link(c.saved);
    EXPECT_EQ(world.SerializeSQSScriptLink(save, link), 0);
    QOStrStream out;
    ASSERT_TRUE(save.SaveStream(out, false, false));
    std::string text(out.GetData(), out.GetLength());
    EXPECT_EQ(text.find("id=") != std::string::npos, *c.id != 0) << text;
    if (*c.id)
      EXPECT_NE(text.find(c.id), std::string::npos) << text;
    ParamArchiveLoad load(save);
    LLink<Script> loaded(outside.GetRef());
    load.SetPass(2);
    EXPECT_EQ(world.SerializeSQSScriptLink(load, loaded), 0);
    EXPECT_EQ(loaded.GetLink(), c.loaded);
  }
  for (const char *text : {"version=4;id=2;", "version=4;id=-7;"})
  {
    QIStrStream in(text, std::strlen(text));
    ParamArchiveLoad load;
    ASSERT_TRUE(load.LoadStream(in, false, false));
    LLink<Script> loaded(first.GetRef());
    EXPECT_EQ(world.SerializeSQSScriptLink(load, loaded), 0);
    EXPECT_EQ(loaded.GetLink(), nullptr) << text;
  }
}

namespace
{

class ScriptFileTest : public BankFixture, public LineScriptState
{
protected:
  void TearDown() override
  {
    ForgetCurrentMissionFolder();
    BankFixture::TearDown();
  }
};

} // namespace

TEST_F(ScriptFileTest, AFileIsFoundInTheMissionFolderFirstThenUnderScripts)
{
  WriteBytes("scripts\\run.sqs", "where = 'scripts'\r\n");
  WriteBytes("scripts\\only.sqs", "only = true\n");
  WriteBytes("missions\\m1\\run.sqs", "; from the mission\nwhere = 'mission'\n");
  SetMissionDirectory(false, "missions\\m1", false);
  for (const char *name : {"run.sqs", "only.sqs"})
  {
    Ref<Script> script = new Script(name, GameValue(), _space.GetRef(), -1);
    WaitLoaded(*script);
    script->RequestDone(nullptr, 0); // a late completion changes nothing
    EXPECT_TRUE(script->Simulate()) << name;
  }
  EXPECT_EQ(Var("where"), "\"mission\"");
  EXPECT_EQ(Var("only"), "true");

  Ref<Script> missing = new Script("missing.sqs", GameValue(), _space.GetRef(), -1);
  EXPECT_TRUE(missing->IsLoaded());
  EXPECT_TRUE(missing->Simulate());
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>{"Script missing.sqs not found"});
}
