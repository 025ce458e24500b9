#include "script/core/CoreUtilityOperators.h"

#include "core/StringFunctions.h"
#include "script/GameDataArray.h"
#include "script/GameDataCode.h"
#include "script/GameDataNil.h"
#include "script/GameState.h"
#include "script/GameVarSpace.h"
#include "script/LowerCaseName.h"
#include "script/core/CoreControlOperators.h"
#include "script/vm/VMContext.h"

#include <cstdio>
#include <cstring>

namespace
{

// Declares one local variable; false (after NAMESPACE) for a name without "_".
bool DeclareLocal(GameState *state, const char *name)
{
  if (name[0] != '_')
  {
    state->SetError(EvalNamespace);
    return false;
  }
  state->VarLocal(name);
  return true;
}

// A parsed supportInfo mask.
struct SupportMask
{
  char _section = '*';    // t, b, u, n or * (all); anything else lists nothing
  const char *_pattern;   // the text after the colon
  bool _nameForm = false; // the pattern ends with "*": _text is a name, all its overloads match
  RefString _text;        // the name or the exact signature; empty for none

  // Whether an overload of name with signature (the text after "b:" or "u:") is listed.
  bool MatchesOverload(const char *name, const char *signature) const
  {
    if (_text.IsEmpty())
      return true;
    return StrICmp(_nameForm ? name : signature, _text.Text()) == 0;
  }
};

// Appends prefix and text to list.
void Append(GameArrayType &list, const char *prefix, const char *text)
{
  list.Add(GameValue(RefString(prefix) + text));
}

// Signatures are at most this many characters long.
constexpr int32_t MaxSignatureLength = 511;

} // namespace

namespace CoreOperators
{

GameValue Private(GameState *state, const GameValue &names)
{
  if (GameType::IsEqual(names.GetType(), GameString))
  {
    DeclareLocal(state, names.GetString().Text());
    return GameValue();
  }
  const GameArrayType &list = names.GetArray();
  for (int32_t i = 0; i < list.Size(); i++)
  {
    const GameValue &name = list[i];
    if (!GameType::IsEqual(name.GetType(), GameString))
    {
      state->TypeError(GameString, name.GetType());
      break;
    }
    if (!DeclareLocal(state, name.GetString().Text()))
      break;
  }
  return GameValue();
}

GameValue IsNil(GameState *state, const GameValue &subject)
{
  if (GameType::IsEqual(subject.GetType(), GameString))
  {
    GameValue value = state->VarGet(subject.GetString().Text(), state->GetGlobalNamespace(), false);
    return GameValue(value.IsNil());
  }
  GameValue value;
  if (const GameDataCode *code = dynamic_cast<const GameDataCode *>(subject.GetData()))
  {
    // The code's own locals live in a temporary space below the caller's and go with it.
    GameVarSpace locals(state->GetLocalVariables(), false);
    state->BeginContext(&locals);
    value = state->EvaluateCompiled(code->GetString().Text(), code->GetCode(), DefaultEvaluationFlags,
                                    state->GetGlobalNamespace(), "");
    state->EndContext();
  }
  return GameValue(value.IsNil());
}

GameValue SetVariable(GameState *state, const GameValue &space, const GameValue &pair)
{
  const GameArrayType &parts = pair.GetArray();
  if (parts.Size() != 2)
  {
    state->SetError(EvalDim, parts.Size(), 2);
    return GameValue();
  }
  if (!GameType::IsEqual(parts[0].GetType(), GameString))
  {
    state->TypeError(GameString, parts[0].GetType());
    return GameValue();
  }
  if (GameDataNamespace *target = space.GetNamespace())
  {
    LowerCaseName name(parts[0].GetString().Text());
    target->VarSet(name.Text(), parts[1], false);
  }
  return GameValue();
}

GameValue GetVariable(GameState *, const GameValue &space, const GameValue &name)
{
  GameValue value;
  GameDataNamespace *source = space.GetNamespace();
  LowerCaseName lower(name.GetString().Text());
  if (!source || !source->VarGet(lower.Text(), value))
    return GameValue();
  return value;
}

GameValue TypeName(GameState *state, const GameValue &value)
{
  return GameValue(state->GetTypeIdentifiers(value.GetType()));
}

GameValue Str(GameState *, const GameValue &value)
{
  return GameValue(value.GetText());
}

GameValue Compile(GameState *state, const GameValue &text)
{
  return GameValue(new GameDataCode(state, text.GetString(), state->GetGlobalNamespace()));
}

GameValue SupportInfo(GameState *state, const GameValue &maskValue)
{
  RefString text = maskValue.GetString();
  SupportMask mask;
  mask._pattern = "*";
  if (!text.IsEmpty())
  {
    if (text.GetLength() < 3 || text.Text()[1] != ':')
    {
      state->SetError(EvalForeign, "Bad mask format");
      return GameValue();
    }
    mask._section = text.Text()[0];
    mask._pattern = text.Text() + 2;
    int32_t length = int32_t(std::strlen(mask._pattern));
    mask._nameForm = mask._pattern[length - 1] == '*';
    mask._text = RefString::FromChars(mask._pattern, mask._nameForm ? length - 1 : length);
  }
  char section = mask._section;

  GameDataArray *result = new GameDataArray;
  GameArrayType &list = result->GetModifiableArray();
  if (section == 't' || section == '*')
    for (const GameTypeType *record : state->GetTypes())
      if (mask._pattern[0] == '*' || StrICmp(mask._pattern, record->_displayName.Text()) == 0)
        Append(list, "t:", record->_name.Text());
  if (section == 'b' || section == '*')
    state->ForEachOperatorGroup(
        [&](const BinaryOperatorGroup &group)
        {
          for (const BinaryOperatorEntry &entry : group._overloads)
          {
            char signature[MaxSignatureLength + 1];
            std::snprintf(signature, sizeof signature, "%s %s %s",
                          state->GetTypeIdentifiers(entry._op->_leftType).Text(), group._key.Text(),
                          state->GetTypeIdentifiers(entry._op->_rightType).Text());
            if (mask.MatchesOverload(group._name.Text(), signature))
              Append(list, "b:", signature);
          }
        });
  if (section == 'u' || section == '*')
    state->ForEachFunctionGroup(
        [&](const UnaryOperatorGroup &group)
        {
          for (const UnaryOperatorEntry &entry : group._overloads)
          {
            char signature[MaxSignatureLength + 1];
            std::snprintf(signature, sizeof signature, "%s %s", group._key.Text(),
                          state->GetTypeIdentifiers(entry._op->_argType).Text());
            if (mask.MatchesOverload(group._name.Text(), signature))
              Append(list, "u:", signature);
          }
        });
  if (section == 'n' || section == '*')
    state->ForEachNularOp(
        [&](const NularOperatorEntry &entry)
        {
          if (mask._text.IsEmpty() || StrICmp(mask._text.Text(), entry._name.Text()) == 0)
            Append(list, "n:", entry._lowerName.Text());
        });
  return GameValue(result);
}

GameValue Echo(GameState *state, const GameValue &text)
{
  state->OnEvaluated(text.GetString().Text());
  return GameValue();
}

GameValue Comment(GameState *, const GameValue &)
{
  return GameValue();
}

GameValue ScriptName(GameState *state, const GameValue &name)
{
  VMContext *vm = state->GetCurrentVM();
  if (vm && vm->_name.IsEmpty())
    vm->_name = name.GetString();
  return GameValue();
}

GameValue Assert(GameState *state, const GameValue &condition)
{
  if (!condition.GetBool())
    state->SetError(EvalAssertationFailed);
  return condition;
}

GameValue Halt(GameState *state)
{
  state->SetError(EvalHaltFunction);
  return GameValue(false);
}

GameValue DisableSerialization(GameState *state)
{
  if (VMContext *vm = GetRunningVM(state))
    vm->DisableSerialization();
  return GameValue();
}

GameValue Nil(GameState *)
{
  return GameValue(new GameDataNil(GameAny));
}

GameValue True(GameState *)
{
  return GameValue(true);
}

GameValue False(GameState *)
{
  return GameValue(false);
}

GameValue Pi(GameState *)
{
  return GameValue(3.14159274f);
}

} // namespace CoreOperators
