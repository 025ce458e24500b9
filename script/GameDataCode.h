// The code data class of script values: source text with its compiled instruction list,
// compiled from a block in braces inside other code or from a text of its own.
#pragma once

#include "core/AutoArray.h"
#include "script/GameData.h"
#include "script/vm/GameInstruction.h"
#include "script/vm/SourceDoc.h"

class GameDataNamespace;
class GameState;

// A piece of script code.
class GameDataCode : public GameData
{
public:
  // Empty text, no instructions, not compiled.
  GameDataCode() = default;
  // Text with its instruction list (shared instructions) and whether it compiled.
  GameDataCode(const RefString &text, const RefArray<GameInstruction> &code, bool compiled)
      : _string(text), _code(code), _compiled(compiled)
  {
  }
  // The block that starts at position, just after "{", in doc: its text up to the matching
  // "}" is compiled in space, in an evaluation context of its own whose error the block's
  // compilation reports. Not compiled when the "}" is missing (CLOSE_BRACES at the block's
  // start, in the current context) or the block has an error. position moves after the "}".
  GameDataCode(GameState *state, const SourceDoc &doc, SourceDocPos &position, GameDataNamespace *space);
  // The whole text compiled as statements in space, in an evaluation context of its own.
  GameDataCode(GameState *state, const RefString &text, GameDataNamespace *space);
  // The creator of the CODE record: empty and not compiled.
  static GameData *CreateObject(ParamArchive *archive);
  // The source text as "value", compiled again on load.
  int32_t Serialize(ParamArchive &archive) override;

  const GameType &GetType() const override;
  // The source text.
  RefString GetString() const override { return _string; }
  // A new object sharing the text and the instructions, with the same compiled flag.
  GameData *Clone() const override;
  // "{", the source text, "}".
  RefString GetText() const override;
  // Byte-wise comparison of the source texts.
  bool IsEqualTo(const GameData *other) const override;
  const char *GetTypeName() const override;

  // The compiled instructions, in the order in which they run.
  const RefArray<GameInstruction> &GetCode() const { return _code; }
  // Whether the text compiled.
  bool IsCompiled() const { return _compiled; }
  // The list a frame runs, index for index beside the compiled one: where a short run of
  // instructions can be done by one fused instruction, that one stands at the run's first
  // index (see GameInstructionFused.h). Made at the first call; the caller is the thread
  // that owns the script state, as for the instructions' own lookups.
  [[gnu::always_inline]] const RefArray<GameInstruction> &GetRunCode()
  {
    if (!_runMade)
      MakeRunCode();
    return _run.Size() > 0 ? _run : _code;
  }

private:
  // Makes _run from _code.
  void MakeRunCode();

  RefString _string;               // the source text
  RefArray<GameInstruction> _code; // the compiled instructions
  bool _compiled = false;          // the text compiled without error
  RefArray<GameInstruction> _run;  // the list GetRunCode gives; empty: _code itself
  bool _runMade = false;           // _run has been made from the present _code
};
