#include "script/vm/CallStackItem.h"

#include "core/StringFunctions.h"
#include "script/GameState.h"
#include "script/vm/VMContext.h"

CallStackItem::CallStackItem(CallStackItem *parent, GameVarSpace *parentVariables, int32_t stackBottom,
                             bool serialize)
    : _parent(parent), _variables(parentVariables, serialize), _stackBottom(stackBottom),
      _stackLast(stackBottom + 1)
{
}

bool CallStackItem::OnException(GameState *)
{
  return false;
}

bool CallStackItem::OnBreak(GameState *state)
{
  VMContext *vm = state->GetCurrentVM();
  if (!vm->_breakScope.IsEmpty())
  {
    if (StrICmp(vm->_breakScope.Text(), _scopeName.Text()) != 0)
      return false;
    if (!vm->_breakOut)
    {
      TakeBreak(state);
      return true;
    }
    // breakOut: this frame is left too, and the one below takes the break.
    vm->_breakScope.Free();
    vm->_breakOut = false;
    return false;
  }
  if (!vm->_breakOut)
  {
    TakeBreak(state);
    return true;
  }
  vm->_breakOut = false;
  return false;
}

void CallStackItem::OnLeave(GameState *) {}

void CallStackItem::TakeBreak(GameState *state)
{
  VMContext *vm = state->GetCurrentVM();
  VMContext::ValueStack &stack = vm->_stack;
  int32_t h = _stackLast;
  if (h <= 0)
    stack.Resize(0);
  else
  {
    if (stack.Size() < h - 1)
    {
      state->SetError(EvalGen);
      return;
    }
    stack.Resize(h - 1);
    stack.Add(vm->_breakValue);
  }
  vm->SetBreakPending(false);
}

const char *CallStackItem::GetDebugName() const
{
  return "Frame";
}

int32_t CallStackItem::GetVariableCount() const
{
  int32_t count = 0;
  for (const GameVarSpace *space = &_variables; space; space = space->_parent)
    count += space->_variables.ItemCount();
  return count;
}

int32_t CallStackItem::GetVariables(IDebugVariable **array, int32_t capacity) const
{
  int32_t index = 0;
  for (const GameVarSpace *space = &_variables; space; space = space->_parent)
    if (CollectVariables(const_cast<GameVarSpace *>(space)->_variables, array, capacity, index))
      break;
  return index;
}

IDebugValue *CallStackItem::EvaluateInScope(const char *expression)
{
  GameState *state = GGameState;
  if (!state)
    return nullptr;
  // A fresh namespace: global names do not reach the mission's variables.
  Ref<GameDataNamespace> space = new GameDataNamespace(nullptr, "", false);
  state->BeginContext(&_variables);
  GameValue value = state->EvaluateMultiple(expression, DefaultEvaluationFlags, space.GetRef());
  state->EndContext();
  GameData *data = value.GetData();
  if (!data)
    return nullptr;
  data->DebugAddRef();
  return data;
}

void CallStackItem::GetSourcePos(char *buffer, int32_t size, int32_t &line) const
{
  CopyDebugText(buffer, size, "");
  line = 0;
}

IDebugScope *CallStackItem::GetParentScope()
{
  return _parent;
}

CallStackItemData *CallStackItem::PushChild(GameState *state, GameDataCode *code, int32_t stackBottom,
                                            const GameVariableName *declared)
{
  VMContext *vm = state->GetCurrentVM();
  CallStackItemData *child = static_cast<CallStackItemData *>(_spareChild.GetRef());
  if (child && child->RefCounter() == 1)
    child->Restart(code, stackBottom, vm->_varsSerializable, declared);
  else
  {
    child = new CallStackItemData(this, &_variables, stackBottom, vm->_varsSerializable, code);
    _spareChild = child;
  }
  child->_declared = declared;
  vm->PushFrame(child);
  return child;
}

bool CallStackItem::CheckResult(GameState *state) const
{
  VMContext::ValueStack &stack = state->GetCurrentVM()->_stack;
  if (stack.Size() == _stackBottom)
    stack.Add(GameValue());
  else if (stack.Size() != _stackBottom + 1)
  {
    state->SetError(EvalGen);
    return false;
  }
  return true;
}

CallStackItemSimple::CallStackItemSimple(CallStackItem *parent, GameVarSpace *parentVariables, bool serialize)
    : CallStackItem(parent, parentVariables, 0, serialize)
{
}

CallStackItemSimple::CallStackItemSimple(CallStackItem *parent, GameVarSpace *parentVariables,
                                         int32_t stackBottom, const SourceDoc &content,
                                         const RefArray<GameInstruction> &code, bool serialize, bool borrow)
    : CallStackItem(parent, parentVariables, stackBottom, serialize), _content(content)
{
  if (borrow)
    _run = &code;
  else
    _code = code;
}

CallStackItemSimple::CallStackItemSimple(CallStackItem *parent, GameVarSpace *parentVariables,
                                         int32_t stackBottom, GameState *state, const SourceDoc &content,
                                         bool multiple, GameDataNamespace *space, bool serialize)
    : CallStackItem(parent, parentVariables, stackBottom, serialize), _content(content), _multiple(multiple)
{
  SourceDocPos at(_content);
  if (multiple)
    state->Compile(_content, at, _code, false, space);
  else
    state->CompileExpression(_content, at, _code, space);
}

CallStackItem *CallStackItemSimple::CreateObject(CallStackItem *parent, GameVarSpace *parentVariables,
                                                 GameState *, bool serialize)
{
  return new CallStackItemSimple(parent, parentVariables, serialize);
}

const GameInstruction *CallStackItemSimple::Step(int32_t &status, GameState *)
{
  if (_ip < _run->Size())
  {
    status = StepInstruction;
    return (*_run)[_ip++].GetRef();
  }
  status = StepDone;
  return nullptr;
}

const char *CallStackItemSimple::GetTypeName() const
{
  return "simple";
}

CallStackItemData::CallStackItemData(CallStackItem *parent, GameVarSpace *parentVariables,
                                     int32_t stackBottom, bool serialize, GameDataCode *code)
    : CallStackItem(parent, parentVariables, stackBottom, serialize), _code(code)
{
  _runsCodeValue = true;
}

void CallStackItemData::RestartAgain(GameDataCode *code, int32_t stackBottom, bool serialize,
                                     const GameVariableName *declared)
{
  if (_code.GetRef() != code)
  {
    _code = code;
    ForgetRunList();
  }
  _ip = 0;
  _stackBottom = stackBottom;
  _stackLast = stackBottom + 1;
  if (!_scopeName.IsEmpty())
    _scopeName.Free();
  StampedVariableTable &table = _variables._variables;
  bool keep = declared && table.ItemCount() == 1 &&
              table.BucketCount() == GameVariableTable::DefaultBucketCount && FindDeclared(*declared);
  if (!keep && (table.ItemCount() > 0 || table.HasTable() ||
                table.BucketCount() != GameVariableTable::DefaultBucketCount))
    table.Clear(true);
  _variables._serialize = serialize;
}

CallStackItem *CallStackItemData::CreateObject(CallStackItem *parent, GameVarSpace *parentVariables,
                                               GameState *, bool serialize)
{
  return new CallStackItemData(parent, parentVariables, 0, serialize);
}

bool CallStackItemData::TakeRunList()
{
  _runOf = _code.GetRef();
  if (!_runOf)
  {
    _runList = nullptr;
    _runSize = 0;
    return false;
  }
  const RefArray<GameInstruction> &run = _code->GetRunCode();
  _runList = run.Data();
  _runSize = run.Size();
  return true;
}

const GameInstruction *CallStackItemData::Step(int32_t &status, GameState *)
{
  const GameInstruction *instruction = NextInstruction();
  status = instruction ? StepInstruction : StepDone;
  return instruction;
}

const char *CallStackItemData::GetTypeName() const
{
  return "data";
}

void CallStackItemData::OnLeave(GameState *state)
{
  CallStackItem::OnLeave(state);
  // Held by the run's last reference and another: kept for reuse.
  if (!_declared || RefCounter() < 2 || _variables._variables.ItemCount() == 0)
    return;
  if (GameVariable *variable = FindDeclared(*_declared))
    variable->_value = GameValue();
}

CallStackItemWith::CallStackItemWith(CallStackItem *parent, GameVarSpace *parentVariables,
                                     int32_t stackBottom, bool serialize, GameState *state,
                                     GameDataCode *code, GameDataNamespace *space)
    : CallStackItemData(parent, parentVariables, stackBottom, serialize, code), _state(state),
      _namespace(space)
{
  if (space && state)
  {
    _previous = state->GetGlobalNamespace();
    state->SetGlobalNamespace(space);
  }
}

CallStackItem *CallStackItemWith::CreateObject(CallStackItem *parent, GameVarSpace *parentVariables,
                                               GameState *state, bool serialize)
{
  return new CallStackItemWith(parent, parentVariables, 0, serialize, state);
}

const char *CallStackItemWith::GetTypeName() const
{
  return "with";
}

void CallStackItemWith::OnLeave(GameState *state)
{
  // Only the namespace this frame installed is replaced: whoever changed it since owns it.
  if (_namespace && state->GetGlobalNamespace() == _namespace.GetRef())
    state->SetGlobalNamespace(_previous.GetRef());
}
