// Saving and loading running scheduled scripts: a script saved at every wait, inside each
// kind of frame, and loaded again ends with the same result as a run that was never saved,
// through text and binarized archives; frames keep their parents; damaged frames are
// reported and the script is dropped without running anything.
#include "config/archive/ParamArchiveSave.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "script/GameDataCode.h"
#include "script/GameState.h"
#include "script/scripts/ScriptVM.h"
#include "script/vm/CallStackItem.h"

#include "tests/script/ScriptTestVocabulary.h"
#include "tests/script/TestLocalizer.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace
{

// Makes the running script wait for one slice: a local counter the condition raises.
const std::string Wait = " _w = 0; waitUntil {_w = _w + 1; _w > 1}; ";

class VMContextSerializeTest : public ::testing::Test
{
protected:
  ~VMContextSerializeTest() override { GGameState->SetGlobalNamespace(_previousSpace.GetRef()); }

  Ref<ScriptVM> Spawn(const std::string &text)
  {
    GameValue code(new GameDataCode(GGameState, RefString(text.c_str()), _space.GetRef()));
    return new ScriptVM(static_cast<GameDataCode *>(code.GetData()), GameValue(4.0f), _space.GetRef());
  }
  // The saved form of script (the class "Script" of an archive of version 1).
  std::string Save(ScriptVM &script, bool binary)
  {
    ParamArchiveSave save(1, GGameState);
    SerializeMember<ScriptVM> object(script);
    EXPECT_EQ(save.SerializeObject("Script", object, 1), 0) << ParamArchive::LastErrorContext().Text();
    QOStrStream out;
    EXPECT_TRUE(save.SaveStream(out, binary, false));
    return std::string(out.GetData(), out.GetLength());
  }
  // A script loaded from bytes in both passes, the test namespace being the current one.
  Ref<ScriptVM> Load(const std::string &bytes, bool binary, int32_t &result)
  {
    QIStrStream in(bytes.data(), bytes.size());
    ParamArchiveLoad load(GGameState);
    EXPECT_TRUE(load.LoadStream(in, binary, false));
    Ref<ScriptVM> loaded = new ScriptVM();
    GGameState->SetGlobalNamespace(_space.GetRef());
    SerializeMember<ScriptVM> object(*loaded);
    result = load.SerializeObject("Script", object, 1);
    if (result == 0)
    {
      load.SetPass(2);
      result = load.SerializeObject("Script", object, 1);
    }
    EXPECT_EQ(GGameState->GetGlobalNamespace(), _space.GetRef()) << "loading leaves the current namespace";
    EXPECT_EQ(GGameState->GetCurrentVM(), nullptr) << "loading leaves no running context";
    GGameState->SetGlobalNamespace(_previousSpace.GetRef());
    return loaded;
  }
  Ref<ScriptVM> RoundTrip(ScriptVM &script, bool binary)
  {
    int32_t result = -1;
    Ref<ScriptVM> loaded = Load(Save(script, binary), binary, result);
    EXPECT_EQ(result, 0) << ParamArchive::LastErrorContext().Text();
    return loaded;
  }
  // Runs text to its end, saving and loading the script at every wait when binary is 0 (text)
  // or 1 (binarized), never when -1; the value texts of the globals r and, in the namespace
  // "k4with", w, and the number of waits.
  std::string Run(const std::string &text, int binary)
  {
    _space->Clear();
    _with->Clear();
    _space->VarSet("ns", GameValue(_with.GetRef()), false);
    Ref<ScriptVM> script = Spawn(text);
    int waits = 0;
    while (!script->Simulate(0, 100))
    {
      if (++waits > 50)
        return "<never ends>";
      if (binary >= 0)
        script = RoundTrip(*script, binary == 1);
    }
    GameValue r, w;
    _space->VarGet("r", r);
    _with->VarGet("w", w);
    return std::string(r.GetText().Text()) + " " + w.GetText().Text() + " after " + std::to_string(waits);
  }

  TestLocalizer _localizer{script_test::ErrorTexts()};
  CaptureAppFrame _frame;
  Ref<GameDataNamespace> _previousSpace{GGameState->GetGlobalNamespace()};
  Ref<GameDataNamespace> _space{new GameDataNamespace(nullptr, "", false)};
  Ref<GameDataNamespace> _with{new GameDataNamespace(GGameState, "k4with", false)};
};

TEST_F(VMContextSerializeTest, AScriptSavedAtEveryWaitEndsAsAnUnsavedRun)
{
  struct Case
  {
    const char *what;
    std::string text;
    const char *expected;
  } cases[] = {
      {"first frame", "_a = _this;" + Wait + "r = _a + 1", "5 any after 1"},
      {"if then else", "if (_this > 1) then {" + Wait + "r = 1} else {r = 2}", "1 any after 1"},
      {"call with a result", "_f = {_x = _this;" + Wait + "_x * 2}; r = 3 call _f", "6 any after 1"},
      {"nested call", "_f = {" + Wait + "_this + 1}; r = (1 call _f) call _f", "3 any after 2"},
      {"with", "with ns do {_v = 2;" + Wait + "w = _v}; r = 0", "0 2 after 1"},
      {"waitUntil keeps its condition", "_n = 0; waitUntil {_n = _n + 1; _n >= 3}; r = _n", "3 any after 2"},
      {"while", "_n = 0; while {_n < 3} do {" + Wait + "_n = _n + 1}; r = _n", "3 any after 3"},
      {"for from to step with floats", "r = 0; for \"_i\" from 0.5 to 2 step 0.75 do {" + Wait + "r = r + _i}",
       "3.75 any after 3"},
      {"for with init, condition, update",
       "r = 0; for [{_j = 1}, {_j < 4}, {_j = _j * 2}] do {" + Wait + "r = r + _j}", "3 any after 2"},
      {"forEach", "r = 0; {" + Wait + "r = r * 10 + _x} forEach [1, 2, 3]", "123 any after 3"},
      {"count", "r = {" + Wait + "_x > 1} count [1, 2, 3]", "2 any after 3"},
      {"try and catch", "try {" + Wait + "throw 5} catch {" + Wait + "r = _exception}", "5 any after 2"},
      {"switch", "switch (2) do {case 1: {r = 1}; case 2: {" + Wait + "r = 2}}", "2 any after 1"},
      {"exitWith", "r = call {if (true) exitWith {" + Wait + "7}; 8}", "7 any after 1"},
      {"nested loops", "r = \"\"; for \"_i\" from 1 to 2 do {_k = 0; while {_k < 2} do {{" + Wait +
                           "r = r + str (_i * _x + _k)} forEach [1, 2]; _k = _k + 1}}",
       "\"12232435\" any after 8"},
  };
  for (const Case &c : cases)
  {
    std::string unsaved = Run(c.text, -1);
    EXPECT_EQ(unsaved, c.expected) << c.what;
    EXPECT_EQ(Run(c.text, 0), unsaved) << c.what << " (text)";
    EXPECT_EQ(Run(c.text, 1), unsaved) << c.what << " (binarized)";
  }
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>{});
}

TEST_F(VMContextSerializeTest, LoadedFramesHangBelowTheirParents)
{
  Ref<ScriptVM> script = Spawn("call {call {" + Wait + "}}");
  ASSERT_FALSE(script->Simulate(0, 100));
  Ref<ScriptVM> loaded = RoundTrip(*script, false);
  const VMContext::CallStack &frames = loaded->GetContext()._callStack;
  ASSERT_EQ(frames.Size(), script->GetContext()._callStack.Size());
  ASSERT_GE(frames.Size(), 3);
  EXPECT_EQ(frames[0]->_parent, nullptr);
  EXPECT_EQ(frames[0]->_variables._parent, nullptr);
  for (int32_t i = 1; i < frames.Size(); i++)
  {
    EXPECT_EQ(frames[i]->_parent, frames[i - 1].GetRef()) << i;
    EXPECT_EQ(frames[i]->_variables._parent, &frames[i - 1]->_variables) << i;
    EXPECT_STREQ(frames[i]->GetTypeName(), script->GetContext()._callStack[i]->GetTypeName()) << i;
  }
  GameValue argument;
  EXPECT_TRUE(frames[0]->_variables.VarGet("_this", argument));
  EXPECT_EQ(std::string(argument.GetText().Text()), "4");
}

TEST_F(VMContextSerializeTest, AWithFrameWhoseNamespaceIsGoneGoesOnInTheScriptsNamespace)
{
  Ref<GameDataNamespace> gone = new GameDataNamespace(GGameState, "k4gone", false);
  _space->VarSet("ns", GameValue(gone.GetRef()), false);
  Ref<ScriptVM> script = Spawn("with ns do {" + Wait + "w = 1}; r = 2");
  ASSERT_FALSE(script->Simulate(0, 100));
  std::string text = Save(*script, true);
  script = nullptr;
  _space->Clear();
  gone = nullptr;
  ASSERT_EQ(GGameState->FindNamespace("k4gone"), nullptr);
  int32_t result = -1;
  Ref<ScriptVM> loaded = Load(text, true, result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(loaded->GetContext().ResumeNamespace(nullptr), nullptr);
  EXPECT_TRUE(loaded->Simulate(0, 100));
  GameValue w, r;
  EXPECT_TRUE(_space->VarGet("w", w));
  EXPECT_TRUE(_space->VarGet("r", r));
}

TEST_F(VMContextSerializeTest, TheDocumentTextIsThatOfTheRunningContext)
{
  VMContext vm;
  vm._doc._content = "a = 1";
  GGameState->SetCurrentVM(&vm);
  EXPECT_STREQ(GGameState->GetSerializedDocumentText().Text(), "a = 1");
  GGameState->SetCurrentVM(nullptr);
  EXPECT_STREQ(GGameState->GetSerializedDocumentText().Text(), "");
  EXPECT_EQ(_frame.Logs(), std::vector<std::string>{"Missing evaluation context"});
}

TEST_F(VMContextSerializeTest, AnEmptyContextSavesNoCallStack)
{
  Ref<ScriptVM> script = Spawn("r = 1");
  script->Terminate();
  std::string text = Save(*script, false);
  EXPECT_EQ(text.find("callStack"), std::string::npos) << text;
  int32_t result = -1;
  Ref<ScriptVM> loaded = Load(text, false, result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(loaded->GetContext()._callStack.Size(), 0);
  EXPECT_TRUE(loaded->Simulate(0, 1));
  GameValue r;
  EXPECT_FALSE(_space->VarGet("r", r));
}

TEST_F(VMContextSerializeTest, AScriptSavedBeforeItsFileWasReadAsksForItAgain)
{
  Ref<ScriptVM> empty = new ScriptVM();
  empty->GetContext()._doc._filename = "k4missing.sqf";
  std::string text = Save(*empty, false);
  int32_t result = -1;
  Ref<ScriptVM> loaded = Load(text, false, result);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(loaded->IsLoaded());
  EXPECT_TRUE(loaded->Simulate(0, 1));
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>{"ScriptVM file k4missing.sqf does not exists!"});
}

TEST_F(VMContextSerializeTest, DamagedFramesAreReportedAndTheScriptRunsNothing)
{
  // Frames: 0 simple, 1 data (call), 2 waitUntil.
  Ref<ScriptVM> script = Spawn("call {" + Wait + "r = 1}; r = 2");
  ASSERT_FALSE(script->Simulate(0, 100));
  std::string saved = Save(*script, false);
  struct Case
  {
    const char *item;  // the class whose entry is replaced, "callStack" for the list itself
    const char *entry; // the entry's name
    const char *value; // the replacing value text
    bool failed;       // loading gives an error code
    const char *report;
  } cases[] = {
      {"Item1", "ip", "9999", true, "call stack item 1 (data): \"ip\" out of range"},
      {"Item1", "ip", "-1", true, "call stack item 1 (data): \"ip\" out of range"},
      {"Item0", "ip", "-5", true, "call stack item 0 (simple): \"ip\" out of range"},
      {"Item2", "parent", "2", true, "call stack item 2 (waitUntil): \"parent\" out of range"},
      {"Item2", "parent", "0", true, "call stack item 2 (waitUntil): \"parent\" out of range"},
      {"Item1", "parent", "-7", true, "call stack item 1 (data): \"parent\" out of range"},
      {"Item1", "stackBottom", "100", true, "\"stackBottom\" out of range"},
      {"Item2", "stackBottom", "-1", true, "\"stackBottom\" out of range"},
      {"Item2", "stackLast", "100000", true, "\"stackLast\" out of range"},
      {"Item2", "phase", "7", true, "\"phase\" out of range"},
      {"callStack", "items", "-1", true, "Item count -1 out of range"},
      {"callStack", "items", "100000", true, "Item count 100000 out of range"},
      {"Item1", "typeName", "\"nosuch\"", false, "Unknown call stack item type: nosuch"},
      {"Item1", "typeName", "\"nosuch\"", false, "call stack item 1 not loaded; the script is dropped"},
      {"Item0", "typeName", "\"with\"", true, nullptr}, // a simple frame has no "code"
  };
  for (const Case &c : cases)
  {
    // The entry is the first of its name after the class is opened.
    std::string text = saved;
    size_t at = text.find(std::string("class ") + c.item);
    ASSERT_NE(at, std::string::npos) << c.item;
    std::smatch match;
    std::string rest = text.substr(at);
    ASSERT_TRUE(std::regex_search(rest, match, std::regex(std::string("\\b") + c.entry + "=[^;]*;"))) << c.entry;
    text.replace(at + match.position(0), match.length(0), std::string(c.entry) + "=" + c.value + ";");

    _frame.Clear();
    _space->Clear();
    int32_t result = -1;
    Ref<ScriptVM> loaded = Load(text, false, result);
    std::string what = std::string(c.item) + "." + c.entry + "=" + c.value;
    EXPECT_EQ(result != 0, c.failed) << what;
    EXPECT_EQ(loaded->GetContext()._callStack.Size(), 0) << what;
    bool reported = !c.report;
    for (const std::string &line : _frame.Reports())
      reported = reported || line.find(c.report) != std::string::npos;
    EXPECT_TRUE(reported) << what << ": " << ::testing::PrintToString(_frame.Reports());
    EXPECT_TRUE(loaded->Simulate(0, 100));
    GameValue r;
    EXPECT_FALSE(_space->VarGet("r", r)) << what;
  }
}

} // namespace
