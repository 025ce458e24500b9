// Fuzz target for line-based script files: the input is read as the text of a script, every
// line parsed and compiled, and the script saved into an archive and loaded back. Every
// label must point at a line or just past the last one, the evaluation contexts must stay
// balanced, and the loaded script must hold the same lines and labels. Any disagreement
// aborts.
#include "config/LocalizeStringFunctions.h"
#include "config/archive/ParamArchiveSave.h"
#include "script/GameState.h"
#include "script/scripts/Script.h"
#include "tests/support/SilentAppFrame.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

// Inputs longer than this are cut, so that one input stays fast.
const size_t MaxText = 1 << 16;

void Check(bool ok)
{
  if (!ok)
    std::abort();
}

bool SameText(const RefString &a, const RefString &b) { return std::strcmp(a.Text(), b.Text()) == 0; }

// A saved text read back from the archive: a text beginning with "$STR" is a string-table
// key and loads as its localized text, every other text loads unchanged.
bool SameLoadedText(const RefString &saved, const RefString &loaded)
{
  if (std::strncmp(saved.Text(), "$STR", 4) == 0)
    return SameText(GlobalLocalizeStringFunctions->Localize(saved.Text() + 1), loaded);
  return SameText(saved, loaded);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  static GameState state(GetCoreLanguageTables());
  static GameDataNamespace *space = new GameDataNamespace(nullptr, "fuzz", false, true);
  AppFrameFunctions *previousFrame = SetAppFrameFunctions(&frame);
  GameState *previousState = GGameState;
  GGameState = &state;

  std::string text(reinterpret_cast<const char *>(data), size < MaxText ? size : MaxText);
  Ref<Script> script = new Script(Script::FromText{}, text.c_str(), GameValue(1.0f), space, -1);
  Check(state.GetContextCount() == 1);
  const AutoArray<ScriptLine> &lines = script->GetLines();
  for (const ScriptLabel &label : script->GetLabels())
    Check(label._line >= 0 && label._line <= lines.Size());

  ParamArchiveSave save(4);
  ParamArchive sub;
  Check(save.OpenSubclass("Script", sub));
  Check(script->Serialize(sub) == 0);
  save.CloseSubclass(sub);
  ParamArchiveLoad load(save);
  state.SetGlobalNamespace(space);
  Ref<Script> loaded = new Script();
  Check(load.SerializeObject("Script", *loaded, 1) == 0);
  load.SetPass(2);
  Check(load.SerializeObject("Script", *loaded, 1) == 0);
  state.SetGlobalNamespace(nullptr);
  Check(loaded->GetLines().Size() == lines.Size() && loaded->GetLabels().Size() == script->GetLabels().Size());
  for (int32_t i = 0; i < lines.Size(); i++)
  {
    const ScriptLine &a = lines[i];
    const ScriptLine &b = loaded->GetLines()[i];
    Check(SameLoadedText(a._waitUntil, b._waitUntil) && SameLoadedText(a._suspendUntil, b._suspendUntil) &&
          SameLoadedText(a._condition, b._condition) && SameLoadedText(a._statement, b._statement));
  }
  for (int32_t i = 0; i < script->GetLabels().Size(); i++)
    Check(SameLoadedText(script->GetLabels()[i]._name, loaded->GetLabels()[i]._name) &&
          script->GetLabels()[i]._line == loaded->GetLabels()[i]._line);
  Check(state.GetContextCount() == 1);

  state.SetError(EvalOK);
  GGameState = previousState;
  SetAppFrameFunctions(previousFrame);
  return 0;
}
