#include "script/GameDataCode.h"

#include "script/GameState.h"
#include "script/GameType.h"
#include "script/GameVarSpace.h"
#include "script/vm/GameInstructionFused.h"

#include <cstring>

GameDataCode::GameDataCode(GameState *state, const SourceDoc &doc, SourceDocPos &position, GameDataNamespace *space)
{
  SourceDocPos end = position;
  if (!end.ReadCodeBlock(_string))
  {
    state->SetErrorAt(position, EvalCloseBraces);
    return;
  }
  // The block's errors stay in its own context; its positions are those of the enclosing text.
  GameVarSpace locals(state->GetLocalVariables(), false);
  state->BeginContext(&locals);
  SourceDocPos at = position;
  state->Compile(doc, at, _code, true, space);
  _compiled = state->GetError() == EvalOK;
  state->EndContext();
  if (_compiled)
    position = at;
  else
  {
    _code.Clear();
    position = end;
  }
}

GameDataCode::GameDataCode(GameState *state, const RefString &text, GameDataNamespace *space) : _string(text)
{
  SourceDoc doc;
  doc._content = text;
  SourceDocPos at(doc);
  GameVarSpace locals(state->GetLocalVariables(), false);
  state->BeginContext(&locals);
  state->Compile(doc, at, _code, false, space);
  _compiled = state->GetError() == EvalOK;
  state->EndContext();
  if (!_compiled)
    _code.Clear();
}

GameData *GameDataCode::CreateObject(ParamArchive *) { return new GameDataCode; }

const GameType &GameDataCode::GetType() const { return GameCode; }

GameData *GameDataCode::Clone() const { return new GameDataCode(_string, _code, _compiled); }

RefString GameDataCode::GetText() const { return RefString("{") + _string + "}"; }

bool GameDataCode::IsEqualTo(const GameData *other) const
{
  return std::strcmp(_string.Text(), other->GetString().Text()) == 0;
}

const char *GameDataCode::GetTypeName() const { return "code"; }

void GameDataCode::MakeRunCode()
{
  FuseInstructions(_code, _run);
  _runMade = true;
}
