// The evaluation entry points of the script state: each builds a virtual-machine context of
// its own with one first frame, runs it to the end in the caller's current evaluation
// context, and takes the value the code leaves. They nest: code that runs may evaluate
// more code, up to GameState::MaxRunDepth runs deep.
#include "core/AppFrameFunctions.h"
#include "script/GameState.h"
#include "script/GameVarSpace.h"
#include "script/vm/CallStackItem.h"
#include "script/vm/VMContext.h"

namespace
{

// Whether an entry point that runs for its effect accepts the value: nothing (or a value
// of any type, which includes nil), or true.
bool IsAcceptedEffect(const GameValue &value)
{
  const GameType &type = value.GetType();
  if (GameType::Intersects(type, GameNothing))
    return true;
  return GameType::Intersects(type, GameBool) && value.GetData() && value.GetData()->GetBool();
}

// Runs evaluation in check-only mode in the current context, from a clean error; true when
// it recorded no error. The error stays for the caller.
template <class Evaluation> bool CheckOnly(GameState &state, Evaluation &&evaluation)
{
  GameEvaluator *context = state.GetCurrentContext();
  state.SetError(EvalOK);
  context->_checkOnly = true;
  evaluation();
  context->_checkOnly = false;
  return state.GetError() == EvalOK;
}

} // namespace

GameValue GameState::Evaluate(const char *text, const EvaluationFlags &flags, GameDataNamespace *space)
{
  return EvaluateText(text, flags, space, true);
}

GameValue GameState::EvaluateMultiple(const char *text, const EvaluationFlags &flags,
                                      GameDataNamespace *space)
{
  return EvaluateText(text, flags, space, false);
}

GameValue GameState::EvaluateText(const char *text, const EvaluationFlags &flags, GameDataNamespace *space,
                                  bool multiple)
{
  // Without a namespace the compiler writes the line that says so.
  GameDataNamespace *chosen = ChooseNamespace(space);
  // A context without local variables belongs to nobody's running code: an old error goes.
  // An error pending in running code stops every further evaluation in it.
  if (!GetLocalVariables())
    SetError(EvalOK);
  if (GetError() != EvalOK || _runAborted)
    return GameValue();

  VMContext vm;
  vm._doc._content = text;
  vm._localOnly = flags._localOnly;
  vm._undefinedIsNil = flags._undefinedIsNil;
  vm.PushFrame(new CallStackItemSimple(nullptr, GetLocalVariables(), 0, this, vm._doc, multiple, chosen,
                                       vm._varsSerializable));
  if (GetError() != EvalOK)
    return GameValue(); // it did not compile, and the compiler reported it
  return RunEvaluation(vm, chosen);
}

GameValue GameState::RunEvaluation(VMContext &vm, GameDataNamespace *space)
{
  Ref<GameDataNamespace> previousSpace = _globalNamespace;
  VMContext *previousVM = _currentVM;
  _globalNamespace = space;
  _currentVM = &vm;
  EvalDoNotInterrupt never;
  bool done = vm.Run(this, 0, nullptr, never);
  bool checkOnly = _currentContext->_checkOnly;
  if (!checkOnly)
    ReportEvaluationError();
  _currentVM = previousVM;
  _globalNamespace = previousSpace;

  if (GetError() != EvalOK || !done || _runAborted)
    return GameValue();
  int32_t values = vm._stack.Size();
  if (values == 1)
    return vm._stack[0];
  if (values == 0)
    return GameValue();
  // More than one value left: the statements did not end as statements do.
  _currentVM = &vm;
  SetErrorAt(vm.GetLastInstruction(), EvalGen);
  if (!checkOnly)
    ReportEvaluationError();
  _currentVM = previousVM;
  return GameValue();
}

void GameState::Execute(const char *text, const EvaluationFlags &flags, GameDataNamespace *space)
{
  GameValue value = Evaluate(text, flags, space);
  if (!IsAcceptedEffect(value) && _currentContext->_checkOnly)
    TypeError(GameNothing, value.GetType());
}

bool GameState::EvaluateBool(const char *text, const EvaluationFlags &flags, GameDataNamespace *space)
{
  GameValue value = Evaluate(text, flags, space);
  const GameType &type = value.GetType();
  if (GameType::Intersects(type, GameBool))
    return value.GetBool();
  if (_currentVM)
  {
    // Nested in running code, which reports the error later.
    TypeError(GameBool, type);
    return false;
  }
  // Outside running code the error is placed at the start of the text and reported here.
  VMContext at;
  at._doc._content = text;
  at.SetLastInstruction(SourceDocPos(at._doc));
  _currentVM = &at;
  TypeError(GameBool, type);
  ReportEvaluationError();
  _currentVM = nullptr;
  return false;
}

bool GameState::CheckExecute(const char *text, GameDataNamespace *space)
{
  return CheckOnly(*this, [&] { Execute(text, DefaultEvaluationFlags, space); });
}

bool GameState::CheckEvaluateBool(const char *text, GameDataNamespace *space)
{
  return CheckOnly(*this, [&] { EvaluateBool(text, DefaultEvaluationFlags, space); });
}

bool GameState::CheckEvaluate(const char *text, GameDataNamespace *space)
{
  return CheckOnly(*this, [&] { EvaluateMultiple(text, DefaultEvaluationFlags, space); });
}

GameValue GameState::EvaluateCompiled(const char *text, const RefArray<GameInstruction> &code,
                                      const EvaluationFlags &flags, GameDataNamespace *space,
                                      const char *filename)
{
  if ((!text || !*text) && code.Size() == 0)
    return GameValue(true);
  GameDataNamespace *chosen = ChooseNamespace(space);
  if (!chosen)
    LogLine("Global namespace not passed during: %s", text ? text : "");
  SetError(EvalOK);
  if (_runAborted)
    return GameValue();

  VMContext vm;
  vm._doc._filename = filename;
  vm._doc._content = text;
  // The caller's list outlives this call, and with it the context and its frame.
  vm.PushFrame(
      new CallStackItemSimple(nullptr, GetLocalVariables(), 0, vm._doc, code, vm._varsSerializable, true));
  vm._localOnly = flags._localOnly;
  vm._undefinedIsNil = flags._undefinedIsNil;
  return RunEvaluation(vm, chosen);
}

void GameState::ExecuteCompiled(const char *text, const RefArray<GameInstruction> &code,
                                const EvaluationFlags &flags, GameDataNamespace *space, const char *filename)
{
  GameValue value = EvaluateCompiled(text, code, flags, space, filename);
  if (!IsAcceptedEffect(value) && _currentContext->_checkOnly)
    TypeError(GameNothing, value.GetType());
}

bool GameState::EvaluateCompiledBool(const char *text, const RefArray<GameInstruction> &code,
                                     const EvaluationFlags &flags, GameDataNamespace *space,
                                     const char *filename)
{
  GameValue value = EvaluateCompiled(text, code, flags, space, filename);
  const GameType &type = value.GetType();
  if (GameType::Intersects(type, GameBool))
    return value.GetBool();
  if (_currentContext->_checkOnly)
    TypeError(GameBool, type);
  return false;
}
