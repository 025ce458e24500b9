// Saving and loading line-based scripts: a loaded script goes on exactly as the saved one,
// entries that are missing take their defaults, the time falls back to "_time", old saves
// give the start value as an object, and damaged line numbers end the script.
#include "script/scripts/Script.h"

#include "config/archive/ParamArchiveSave.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "objects/Object.h"
#include "script/commands/GameDataObject.h"

#include "tests/script/scripts/LineScriptFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>

namespace
{

class ScriptSerializeTest : public ::testing::Test, public LineScriptState
{
protected:
  // The text archive of version holding script as the class "Script"; extra writes more
  // into that class.
  std::string Save(Script &script, int32_t version = 4, const std::function<void(ParamArchive &)> &extra = {})
  {
    ParamArchiveSave save(version);
    ParamArchive sub;
    EXPECT_TRUE(save.OpenSubclass("Script", sub));
    EXPECT_EQ(script.Serialize(sub), 0);
    if (extra)
      extra(sub);
    save.CloseSubclass(sub);
    QOStrStream out;
    EXPECT_TRUE(save.SaveStream(out, false, false));
    return std::string(out.GetData(), out.GetLength());
  }
  // A new script loaded from the text archive in both passes with space as the global
  // namespace; result receives the archive's code.
  Ref<Script> Load(const std::string &text, GameDataNamespace *space, int32_t *result = nullptr)
  {
    QIStrStream in(text.data(), text.size());
    ParamArchiveLoad load;
    EXPECT_TRUE(load.LoadStream(in, false, false));
    _state.SetGlobalNamespace(space);
    Ref<Script> script = new Script();
    int32_t r = load.SerializeObject("Script", *script, 1);
    if (r == 0)
    {
      load.SetPass(2);
      r = load.SerializeObject("Script", *script, 1);
    }
    _state.SetGlobalNamespace(nullptr);
    if (result)
      *result = r;
    else
      EXPECT_EQ(r, 0) << ParamArchive::LastErrorContext().Text() << "\n" << text;
    return script;
  }
  // The text with the first match of pattern replaced.
  static std::string Edit(const std::string &text, const char *pattern, const char *replacement)
  {
    return std::regex_replace(text, std::regex(pattern), replacement, std::regex_constants::format_first_only);
  }
  void SetGo(GameDataNamespace *space, bool go) { _state.VarSet("go", GameValue(go), false, false, space); }

  Ref<GameDataNamespace> _copySpace{new GameDataNamespace(nullptr, "", false)};
};

} // namespace

TEST_F(ScriptSerializeTest, ALoadedScriptGoesOnExactlyAsTheSavedOne)
{
  // Saved mid-way through its lines, while suspended, while waiting on a condition.
  for (int framesBeforeSave : {1, 4, 6})
  {
    GGameClockMs = 1000;
    SetGo(_space.GetRef(), false);
    SetGo(_copySpace.GetRef(), false);
    Ref<Script> original = Lines({"_n = 0", "#loop", "_n = _n + 1", "? _n < 150 : goto 'Loop'", "~2", "@go",
                                  "result = _n + _this", "~1", "finished = _time"});
    for (int i = 0; i < framesBeforeSave; i++)
    {
      original->Simulate();
      Advance(500);
    }
    Ref<Script> copy = Load(Save(*original), _copySpace.GetRef());
    EXPECT_EQ(copy->GetCurrentLine(), original->GetCurrentLine()) << framesBeforeSave;
    for (int frame = framesBeforeSave; frame < 16; frame++)
    {
      if (frame == 10)
      {
        SetGo(_space.GetRef(), true);
        SetGo(_copySpace.GetRef(), true);
      }
      bool done = original->Simulate();
      EXPECT_EQ(copy->Simulate(), done) << framesBeforeSave << " " << frame;
      EXPECT_EQ(copy->GetCurrentLine(), original->GetCurrentLine()) << framesBeforeSave << " " << frame;
      EXPECT_FLOAT_EQ(copy->GetTime(), original->GetTime()) << framesBeforeSave << " " << frame;
      EXPECT_FLOAT_EQ(copy->GetSuspendedUntil(), original->GetSuspendedUntil());
      Advance(500);
    }
    EXPECT_EQ(Var("result"), "151") << framesBeforeSave;
    EXPECT_EQ(Var("result", _copySpace.GetRef()), "151") << framesBeforeSave;
    EXPECT_EQ(Var("finished", _copySpace.GetRef()), Var("finished")) << framesBeforeSave;
    EXPECT_TRUE(copy->IsFinished());
  }
  EXPECT_TRUE(_frame.Reports().empty());
}

TEST_F(ScriptSerializeTest, EmptyPartsAreWrittenAndMissingEntriesTakeTheirDefaults)
{
  Ref<Script> script = Lines({"x = 1"});
  std::string text = Save(*script);
  EXPECT_NE(text.find("waitUntil=\"\";"), std::string::npos) << text;
  EXPECT_NE(text.find("condition=\"\";"), std::string::npos) << text;

  // A line with only its statement: the condition "true" holds and the time "0" never waits;
  // no "suspendedUntil" lets the script run at once.
  std::string minimal = Edit(text, "waitUntil=\"\";", "");
  minimal = Edit(minimal, "suspendUntil=\"\";", "");
  minimal = Edit(minimal, "condition=\"\";", "");
  minimal = Edit(minimal, "suspendedUntil=0;", "");
  ASSERT_EQ(minimal.find("Until"), std::string::npos) << minimal;
  Ref<Script> loaded = Load(minimal, _space.GetRef());
  EXPECT_FLOAT_EQ(loaded->GetSuspendedUntil(), -3.4028235e38f);
  ASSERT_EQ(loaded->GetLines().Size(), 1);
  EXPECT_EQ(std::string(loaded->GetLines()[0]._condition.Text()), "true");
  EXPECT_EQ(std::string(loaded->GetLines()[0]._suspendUntil.Text()), "0");
  EXPECT_TRUE(loaded->Simulate());
  EXPECT_EQ(Var("x"), "1");
}

TEST_F(ScriptSerializeTest, AnArchiveWithoutTimeTakesItFromTheTimeVariable)
{
  Ref<Script> script = Lines({"_time = 7", "&100", "x = 1"});
  script->Simulate();
  std::string text = Edit(Save(*script), "\\btime=[^;]*;", "");
  ASSERT_EQ(text.find("\ttime="), std::string::npos) << text;
  Ref<Script> loaded = Load(text, _space.GetRef());
  EXPECT_FLOAT_EQ(loaded->GetTime(), 7.0f);
}

TEST_F(ScriptSerializeTest, AnOldArchiveGivesTheStoredVehicleAsTheStartValue)
{
  Object vehicle(7);
  Ref<Script> script = Lines({"x = 1"});
  std::string text = Save(*script, 3, [&](ParamArchive &sub) {
    LLink<Object> link(&vehicle);
    EXPECT_EQ(sub.SerializeRef<Object>("Vehicle", link, 1), 0);
  });
  EXPECT_EQ(text.find("argument"), std::string::npos) << text;
  Ref<Script> loaded = Load(text, _space.GetRef());
  auto *object = dynamic_cast<GameDataObject *>(loaded->GetArgument().GetData());
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetObject(), &vehicle);

  // Without the class the start value is the null object.
  Ref<Script> none = Load(Edit(text, "class Vehicle[^}]*\\};", ""), _space.GetRef());
  object = dynamic_cast<GameDataObject *>(none->GetArgument().GetData());
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetObject(), nullptr);
}

TEST_F(ScriptSerializeTest, LineNumbersOutOfRangeEndTheScriptWithAReport)
{
  Ref<Script> script = Lines({"#start", "x = 1", "#exit", "y = 2", "@false"});
  script->Simulate();
  std::string text = Save(*script);
  struct Case
  {
    const char *pattern;
    const char *replacement;
    const char *report;
  } cases[] = {
      {"currentLine=[^;]*;", "currentLine=-5;", "Script Constructed: saved line -5 out of range 0 to 3"},
      {"currentLine=[^;]*;", "currentLine=4;", "Script Constructed: saved line 4 out of range 0 to 3"},
      {"line=1;", "line=-1;", "Script Constructed: label exit at line -1 out of range 0 to 3"},
      {"line=1;", "line=2147483647;", "Script Constructed: label exit at line 2147483647 out of range 0 to 3"},
  };
  for (const Case &c : cases)
  {
    std::string damaged = Edit(text, c.pattern, c.replacement);
    ASSERT_NE(damaged, text) << c.pattern;
    int32_t result = -1;
    Ref<Script> loaded = Load(damaged, _space.GetRef(), &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(loaded->IsFinished()) << c.replacement;
    std::vector<std::string> reports = _frame.Reports();
    ASSERT_EQ(reports.size(), 2u) << c.replacement;
    EXPECT_EQ(reports[0], c.report);
    EXPECT_EQ(reports[1], "Script Constructed ended: its saved state is damaged");
    loaded->Terminate(); // the label leads past the end, not before the lines
    EXPECT_TRUE(loaded->Simulate());
    _frame.Clear();
  }
}
