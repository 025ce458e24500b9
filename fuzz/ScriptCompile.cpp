// Fuzz target for the script compiler: the input is compiled as statements, as statements
// in check-only mode, as one expression, as a code block and as a code value, and checked
// by the check-only entry points (which walk the types without running any operation), in
// a state with a small vocabulary of operators by priority. Every compilation must end with
// the evaluation contexts balanced, and an error-free one must give a list whose
// instructions lie within the text. Any disagreement aborts.
#include "script/GameDataCode.h"
#include "script/GameState.h"
#include "tests/script/ScriptTestTables.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

// Inputs longer than this are cut, so one input stays fast (blocks are read once per level).
const size_t MaxText = 1 << 16;

void Check(bool ok)
{
  if (!ok)
    std::abort();
}

// Keeps the compiler's log and report lines out of the fuzzer's output.
class QuietFrame : public AppFrameFunctions
{
public:
  void LogText(const char *) override {}
  void ReportText(const char *) override {}
};

void CheckCode(GameState &state, const RefArray<GameInstruction> &code, int32_t length)
{
  if (state.GetError() != EvalOK)
    return;
  for (const Ref<GameInstruction> &instruction : code)
  {
    Check(instruction->_position._pos >= 0 && instruction->_position._pos <= length);
    Check(instruction->GetDebugText().GetLength() >= 0);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static QuietFrame quiet;
  static GameState state(script_test::Tables());
  static GameDataNamespace *space = new GameDataNamespace(nullptr, "fuzz", false, true);
  SetAppFrameFunctions(&quiet);

  std::string text(reinterpret_cast<const char *>(data), size < MaxText ? size : MaxText);
  SourceDoc doc;
  doc._content = RefString::FromChars(text.c_str(), int32_t(text.size()));
  int32_t length = doc._content.GetLength();
  RefArray<GameInstruction> code;

  for (bool checkOnly : {false, true})
  {
    state.GetCurrentContext()->_checkOnly = checkOnly;
    SourceDocPos at(doc);
    state.Compile(doc, at, code, false, space);
    CheckCode(state, code, length);
    Check(state.GetContextCount() == 1);
  }
  state.GetCurrentContext()->_checkOnly = false;

  SourceDocPos at(doc);
  state.CompileExpression(doc, at, code, space);
  CheckCode(state, code, length);
  Check(at._pos >= 0 && at._pos <= length);

  at = SourceDocPos(doc);
  state.Compile(doc, at, code, true, space);
  Check(state.GetContextCount() == 1);

  GameDataCode value(&state, doc._content, space);
  Check(value.IsCompiled() || value.GetCode().Size() == 0);
  Check(state.GetContextCount() == 1);

  state.CheckExecute(doc._content.Text(), space);
  state.CheckEvaluate(doc._content.Text(), space);
  Check(state.GetContextCount() == 1 && state.GetCurrentVM() == nullptr && state.GetRunDepth() == 0);

  state.SetError(EvalOK);
  SetAppFrameFunctions(nullptr);
  return 0;
}
