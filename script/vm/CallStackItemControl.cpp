#include "script/vm/CallStackItemControl.h"

#include "script/GameDataHelpTypes.h"
#include "script/GameDataScalar.h"
#include "script/GameState.h"
#include "script/LowerCaseName.h"
#include "script/vm/VMContext.h"

namespace
{

// The value stack of the running context.
VMContext::ValueStack &Stack(GameState *state)
{
  return state->GetCurrentVM()->_stack;
}

// The running context's serialization flag for the variables of new frames.
bool Serializable(GameState *state)
{
  return state->GetCurrentVM()->_varsSerializable;
}

// Cuts the value stack to size values (it holds at least that many).
void CutStack(VMContext::ValueStack &stack, int32_t size)
{
  stack.Resize(size);
}

// Declares name in space and sets it.
void SetOwnVariable(GameVarSpace &space, const GameVariableName &name, const GameValue &value, bool readOnly)
{
  space.VarSetOwn(name._name, name._hash, value, readOnly);
}

// The names the frames declare for their code, made once.
const GameVariableName &ControlNameX()
{
  static const GameVariableName name(RefString("_x"));
  return name;
}

const GameVariableName &ControlNameException()
{
  static const GameVariableName name(RefString("_exception"));
  return name;
}

const GameVariableName &ControlNameSwitch()
{
  static const GameVariableName name(RefString("___switch"));
  return name;
}

// The state's iteration limit, 0 for none.
[[gnu::always_inline]] inline int32_t IterationLimit(GameState *state)
{
  int32_t limit = state->GetLimit();
  return limit > 0 ? limit : 0;
}

// What a loop does after iterations past limit (IterationLimit): StepDone where the code cannot wait,
// StepWait after every limit's worth where it can, otherwise StepContinue.
[[gnu::always_inline]] inline int32_t LimitStatusOf(GameState *state, int32_t limit, int32_t iterations)
{
  if (limit == 0 || iterations <= 0)
    return StepContinue;
  if (!state->GetCurrentVM()->_canSuspend)
    return iterations >= limit ? StepDone : StepContinue;
  return iterations % limit == 0 ? StepWait : StepContinue;
}

// LimitStatus with the state's iteration limit read now.
[[gnu::always_inline]] inline int32_t LimitStatus(GameState *state, int32_t iterations)
{
  return LimitStatusOf(state, IterationLimit(state), iterations);
}

// The read view of a loop's array.
const GameArrayType &ArrayOf(const Ref<GameData> &array)
{
  return array ? array->GetArray() : GameData::EmptyArray();
}

// A loop takes every break without a scope name: the break value becomes the loop's
// result and end() marks the loop ended. A named break is handled as by any frame.
template <class End> bool LoopOnBreak(CallStackItem &frame, GameState *state, End end)
{
  if (!state->GetCurrentVM()->_breakScope.IsEmpty())
    return frame.CallStackItem::OnBreak(state);
  frame.TakeBreak(state);
  end();
  return true;
}

// The step of a loop over an array before element i: StepDone when there is no element i
// or the limit ends the loop, else what LimitStatus says. Only elements the body added count
// against the limit, so a loop over a fixed array always ends; limitFrom keeps the size the
// array had at the first step.
int32_t ElementStatus(GameState *state, const Ref<GameData> &array, int32_t i, int32_t &limitFrom)
{
  const GameArrayType &elements = ArrayOf(array);
  if (limitFrom < 0)
    limitFrom = elements.Size();
  if (i >= elements.Size())
    return StepDone;
  return LimitStatus(state, i - limitFrom);
}

// Whether the stack holds what CheckResult accepts for a frame whose values begin at bottom.
[[gnu::always_inline]] inline bool ControlResultAccepted(const VMContext::ValueStack &stack, int32_t bottom)
{
  return stack.Size() == bottom || stack.Size() == bottom + 1;
}

// CheckResult for a stack that ControlResultAccepted accepts: the empty value where the
// code left none.
[[gnu::always_inline]] inline void ControlCompleteResult(VMContext::ValueStack &stack, int32_t bottom)
{
  if (stack.Size() == bottom)
    stack.Add(GameValue());
}

// Whether value is a condition's true or false that converts without a report.
bool ControlIsPlainBool(const GameValue &value)
{
  return !value.IsNil() && GameType::IsEqual(value.GetType(), GameBool);
}

} // namespace

// ---------------------------------------------------------------- waitUntil

CallStackItemWaitUntil::CallStackItemWaitUntil(CallStackItem *parent, GameVarSpace *parentVariables,
                                               int32_t stackBottom, bool serialize, GameDataCode *condition)
    : CallStackItem(parent, parentVariables, stackBottom, serialize), _condition(condition)
{
}

CallStackItem *CallStackItemWaitUntil::CreateObject(CallStackItem *parent, GameVarSpace *parentVariables,
                                                    GameState *, bool serialize)
{
  return new CallStackItemWaitUntil(parent, parentVariables, 0, serialize);
}

const GameInstruction *CallStackItemWaitUntil::Step(int32_t &status, GameState *state)
{
  VMContext::ValueStack &stack = Stack(state);
  status = StepDone;
  if (_phase == 0)
  {
    // The condition's first statement drops the previous value.
    PushChild(state, _condition.GetRef(), stack.Size() - 1);
    _phase = 1;
    status = StepContinue;
  }
  else if (_phase == 1)
  {
    if (stack.Size() != _stackBottom + 1)
      state->SetError(EvalGen);
    else
    {
      const GameValue &value = stack[_stackBottom];
      if (!GameType::Intersects(value.GetType(), GameBool))
        state->TypeError(GameBool, value.GetType());
      else if (!value.GetBool())
      {
        _phase = 0;
        status = StepWait;
      }
    }
  }
  return nullptr;
}

const char *CallStackItemWaitUntil::GetTypeName() const
{
  return "waitUntil";
}

// ---------------------------------------------------------------- exitWith

CallStackItemExitWith::CallStackItemExitWith(CallStackItem *parent, GameVarSpace *parentVariables,
                                             int32_t stackBottom, bool serialize, GameDataCode *code)
    : CallStackItem(parent, parentVariables, stackBottom, serialize), _code(code)
{
}

CallStackItem *CallStackItemExitWith::CreateObject(CallStackItem *parent, GameVarSpace *parentVariables,
                                                   GameState *, bool serialize)
{
  return new CallStackItemExitWith(parent, parentVariables, 0, serialize);
}

const GameInstruction *CallStackItemExitWith::Step(int32_t &status, GameState *state)
{
  VMContext *vm = state->GetCurrentVM();
  VMContext::ValueStack &stack = vm->_stack;
  status = StepDone;
  if (_phase == 0)
  {
    PushChild(state, _code.GetRef(), stack.Size() - 1);
    _phase = 1;
    status = StepContinue;
  }
  else if (_phase == 1)
  {
    GameValue value;
    if (stack.Size() == _stackBottom + 1)
    {
      value = stack[_stackBottom];
      CutStack(stack, _stackBottom);
    }
    else if (stack.Size() != _stackBottom)
    {
      state->SetError(EvalGen);
      return nullptr;
    }
    // Leaves the frame that ran exitWith; the frame below takes the value.
    vm->SetBreakPending(true);
    vm->_breakOut = true;
    vm->_breakScope.Free();
    vm->_breakValue = value;
  }
  return nullptr;
}

const char *CallStackItemExitWith::GetTypeName() const
{
  return "exitWith";
}

// ---------------------------------------------------------------- try

CallStackItemTry::CallStackItemTry(CallStackItem *parent, GameVarSpace *parentVariables, int32_t stackBottom,
                                   bool serialize, GameDataCode *tryCode, GameDataCode *catchCode)
    : CallStackItem(parent, parentVariables, stackBottom, serialize), _tryCode(tryCode), _catchCode(catchCode)
{
}

CallStackItem *CallStackItemTry::CreateObject(CallStackItem *parent, GameVarSpace *parentVariables,
                                              GameState *, bool serialize)
{
  return new CallStackItemTry(parent, parentVariables, 0, serialize);
}

const GameInstruction *CallStackItemTry::Step(int32_t &status, GameState *state)
{
  status = StepDone;
  if (_phase == 0)
  {
    PushChild(state, _tryCode.GetRef(), Stack(state).Size() - 1);
    _phase = 1;
    status = StepContinue;
  }
  else if (_phase == 1 || _phase == 2)
    CheckResult(state);
  return nullptr;
}

bool CallStackItemTry::OnException(GameState *state)
{
  // An exception from the handler itself goes on outward.
  if (_phase == 2)
    return false;
  VMContext *vm = state->GetCurrentVM();
  vm->SetExceptionThrown(false);
  if (vm->_stack.Size() < _stackBottom)
  {
    state->SetError(EvalGen);
    return true;
  }
  CutStack(vm->_stack, _stackBottom);
  CallStackItemData *handler = PushChild(state, _catchCode.GetRef(), _stackBottom);
  SetOwnVariable(handler->_variables, ControlNameException(), vm->_exceptionValue, true);
  _phase = 2;
  return true;
}

const char *CallStackItemTry::GetTypeName() const
{
  return "try";
}

// ---------------------------------------------------------------- switch

CallStackItemSwitch::CallStackItemSwitch(CallStackItem *parent, GameVarSpace *parentVariables,
                                         int32_t stackBottom, bool serialize, const GameValue &switchValue,
                                         GameDataCode *code)
    : CallStackItem(parent, parentVariables, stackBottom, serialize), _switch(switchValue), _code(code)
{
}

CallStackItem *CallStackItemSwitch::CreateObject(CallStackItem *parent, GameVarSpace *parentVariables,
                                                 GameState *, bool serialize)
{
  return new CallStackItemSwitch(parent, parentVariables, 0, serialize);
}

const GameInstruction *CallStackItemSwitch::Step(int32_t &status, GameState *state)
{
  VMContext::ValueStack &stack = Stack(state);
  status = StepDone;
  if (_phase == 0)
  {
    // The case selectors of the body find the switch value through their parent spaces.
    SetOwnVariable(_variables, ControlNameSwitch(), _switch, false);
    PushChild(state, _code.GetRef(), stack.Size());
    _phase = 1;
    status = StepContinue;
  }
  else if (_phase == 1)
  {
    if (stack.Size() < _stackBottom)
    {
      state->SetError(EvalGen);
      return nullptr;
    }
    CutStack(stack, _stackBottom);
    GameValue value;
    if (!_variables.VarGet("___switch", value))
    {
      state->SetError(EvalForeign, "Invalid switch block");
      return nullptr;
    }
    const GameData *data = value.GetData();
    if (!data || data->IsNil() || !GameType::IsEqual(data->GetType(), GameSwitch))
    {
      state->SetError(EvalForeign, "Unable to evaluate switch block");
      return nullptr;
    }
    const GameDataSwitch *choice = static_cast<const GameDataSwitch *>(data);
    GameValue selected = choice->_state == 2 ? choice->_code : choice->_defaultCode;
    if (!selected.IsNil() && GameType::IsEqual(selected.GetType(), GameCode))
    {
      PushChild(state, static_cast<GameDataCode *>(selected.GetData()), stack.Size());
      _phase = 2;
      status = StepContinue;
      return nullptr;
    }
    // No case chose a code and there is no default: true. Another kind of value is
    // evaluated as text, in a context of its own below the current local variables.
    GameValue result(true);
    if (!selected.IsNil())
    {
      GameVarSpace locals(state->GetLocalVariables(), false);
      state->BeginContext(&locals);
      result =
          state->Evaluate(selected.GetString().Text(), DefaultEvaluationFlags, state->GetGlobalNamespace());
      state->EndContext();
    }
    stack.Add(std::move(result));
  }
  else if (_phase == 2)
    CheckResult(state);
  return nullptr;
}

const char *CallStackItemSwitch::GetTypeName() const
{
  return "switch";
}

// ---------------------------------------------------------------- for [init, condition, update]

CallStackItemForC::CallStackItemForC(CallStackItem *parent, GameVarSpace *parentVariables,
                                     int32_t stackBottom, bool serialize, GameDataCode *init,
                                     GameDataCode *condition, GameDataCode *update, GameDataCode *code)
    : CallStackItem(parent, parentVariables, stackBottom, serialize), _init(init), _condition(condition),
      _update(update), _code(code)
{
}

CallStackItem *CallStackItemForC::CreateObject(CallStackItem *parent, GameVarSpace *parentVariables,
                                               GameState *, bool serialize)
{
  return new CallStackItemForC(parent, parentVariables, 0, serialize);
}

const GameInstruction *CallStackItemForC::Step(int32_t &status, GameState *state)
{
  VMContext::ValueStack &stack = Stack(state);
  status = StepDone;
  if (_phase == 0)
  {
    // The init code runs in this frame, so its variables are the loop's.
    if (_init && _ip < _init->GetCode().Size())
    {
      status = StepInstruction;
      return _init->GetCode()[_ip++].GetRef();
    }
    // From here on a break's value stands where the loop's result belongs, not where the
    // last init instruction's value would have been.
    _stackLast = _stackBottom + 1;
    _phase = 3;
    if (stack.Size() < _stackBottom)
    {
      state->SetError(EvalGen);
      return nullptr;
    }
    if (stack.Size() == _stackBottom)
      stack.Add(GameValue());
  }
  if (_phase == 3)
  {
    if (stack.Size() < _stackBottom + 1)
    {
      state->SetError(EvalGen);
      return nullptr;
    }
    CutStack(stack, _stackBottom + 1);
    PushChild(state, _condition.GetRef(), stack.Size());
    _phase = 1;
    status = StepContinue;
  }
  else if (_phase == 1)
  {
    if (stack.Size() != _stackBottom + 2)
    {
      state->SetError(EvalGen);
      return nullptr;
    }
    GameValue value = stack[_stackBottom + 1];
    CutStack(stack, _stackBottom + 1);
    if (!GameType::Intersects(value.GetType(), GameBool))
      state->TypeError(GameBool, value.GetType());
    else if (value.GetBool())
    {
      PushChild(state, _code.GetRef(), stack.Size() - 1);
      _phase = 2;
      status = StepContinue;
    }
  }
  else if (_phase == 2)
  {
    if (!CheckResult(state))
      return nullptr;
    _iter++;
    int32_t limit = LimitStatus(state, _iter);
    if (limit == StepDone)
      return nullptr;
    PushChild(state, _update.GetRef(), stack.Size());
    _phase = 3;
    status = limit;
  }
  return nullptr;
}

bool CallStackItemForC::OnBreak(GameState *state)
{
  return LoopOnBreak(*this, state, [this] { _phase = 4; });
}

const char *CallStackItemForC::GetTypeName() const
{
  return "forC";
}

// ---------------------------------------------------------------- for "name" from to step

CallStackItemForBASIC::CallStackItemForBASIC(CallStackItem *parent, GameVarSpace *parentVariables,
                                             int32_t stackBottom, bool serialize, const RefString &varName,
                                             float from, float to, float step, GameDataCode *code)
    : CallStackItem(parent, parentVariables, stackBottom, serialize), _varName(varName), _varValue(from),
      _to(to), _step(step), _code(code)
{
}

CallStackItem *CallStackItemForBASIC::CreateObject(CallStackItem *parent, GameVarSpace *parentVariables,
                                                   GameState *, bool serialize)
{
  return new CallStackItemForBASIC(parent, parentVariables, 0, serialize);
}

int32_t CallStackItemForBASIC::Limit(GameState *state)
{
  if (_limit < 0)
    _limit = IterationLimit(state);
  return _limit;
}

const GameInstruction *CallStackItemForBASIC::Step(int32_t &status, GameState *state)
{
  status = StepDone;
  if (_breaked)
    return nullptr;
  // The loop variable's lower-case name and hash, made at the first step (the name may
  // have come from a saved game).
  if (_varKey._name.IsEmpty() && !_varName.IsEmpty())
    _varKey = GameVariableName(LowerCaseString(_varName));
  if (_passed)
  {
    if (!CheckResult(state))
      return nullptr;
    // The body may have changed the variable, and so the next value.
    const GameVariable *variable = _variables.FindVariable(_varKey._name.Text(), _varKey._hash, _varLookup);
    if (!variable || !GameType::Intersects(variable->_value.GetType(), GameScalar))
      return nullptr;
    _varValue = variable->_value.GetScalar() + _step;
    _iter++;
  }
  bool goOn = _step >= 0 ? _varValue < _to : _varValue > _to;
  if (!goOn)
    return nullptr;
  int32_t limit = LimitStatusOf(state, Limit(state), _iter);
  if (limit == StepDone)
    return nullptr;
  PushChild(state, _code.GetRef(), Stack(state).Size() - 1);
  _variables.VarSetOwnScalar(_varKey._name, _varKey._hash, _varValue, _varLookup);
  _passed = true;
  status = limit;
  return nullptr;
}

bool CallStackItemForBASIC::ContinueChild(GameState *state)
{
  // What Step does after an iteration, when it pushes the body again.
  VMContext::ValueStack &stack = Stack(state);
  if (_breaked || !_passed || _varKey._name.IsEmpty() || !ControlResultAccepted(stack, _stackBottom))
    return false;
  GameVariable *variable = _variables.FindVariable(_varKey._name.Text(), _varKey._hash, _varLookup);
  if (!variable)
    return false;
  float next;
  if (variable->_value.HoldsNumber())
    next = variable->_value.HeldNumber() + _step;
  else if (GameType::Intersects(variable->_value.GetType(), GameScalar))
    next = variable->_value.GetScalar() + _step;
  else
    return false;
  bool goOn = _step >= 0 ? next < _to : next > _to;
  if (!goOn || LimitStatusOf(state, Limit(state), _iter + 1) != StepContinue)
    return false;
  ControlCompleteResult(stack, _stackBottom);
  _varValue = next;
  _iter++;
  RestartChild(_code.GetRef(), stack.Size() - 1, Serializable(state));
  // The variable found above is this frame's own number (restarting the child changes no
  // table of this frame): it takes the next value there.
  if (variable->_value.HoldsNumber() && _varLookup._count == 1 && _varLookup._spaces[0] == &_variables)
  {
    variable->_value.AssignScalar(_varValue);
    variable->_readOnly = false;
  }
  else
    _variables.VarSetOwnScalar(_varKey._name, _varKey._hash, _varValue, _varLookup);
  return true;
}

bool CallStackItemForBASIC::OnBreak(GameState *state)
{
  return LoopOnBreak(*this, state, [this] { _breaked = true; });
}

const char *CallStackItemForBASIC::GetTypeName() const
{
  return "forBASIC";
}

// ---------------------------------------------------------------- forEach

CallStackItemArrayForEach::CallStackItemArrayForEach(CallStackItem *parent, GameVarSpace *parentVariables,
                                                     int32_t stackBottom, bool serialize, GameDataCode *code,
                                                     GameData *array)
    : CallStackItem(parent, parentVariables, stackBottom, serialize), _code(code), _array(array)
{
}

CallStackItem *CallStackItemArrayForEach::CreateObject(CallStackItem *parent, GameVarSpace *parentVariables,
                                                       GameState *, bool serialize)
{
  return new CallStackItemArrayForEach(parent, parentVariables, 0, serialize);
}

const GameInstruction *CallStackItemArrayForEach::Step(int32_t &status, GameState *state)
{
  status = StepDone;
  if (_breaked || !CheckResult(state))
    return nullptr;
  int32_t limit = ElementStatus(state, _array, _i, _limitFrom);
  if (limit == StepDone)
    return nullptr;
  GameValue element = ArrayOf(_array)[_i++];
  SetOwnVariable(PushChild(state, _code.GetRef(), Stack(state).Size() - 1, &ControlNameX())->_variables,
                 ControlNameX(), element, true);
  status = limit;
  return nullptr;
}

bool CallStackItemArrayForEach::ContinueChild(GameState *state)
{
  VMContext::ValueStack &stack = Stack(state);
  if (_breaked || _limitFrom < 0 || !ControlResultAccepted(stack, _stackBottom))
    return false;
  const GameArrayType &elements = ArrayOf(_array);
  if (_i >= elements.Size() || LimitStatus(state, _i - _limitFrom) != StepContinue)
    return false;
  ControlCompleteResult(stack, _stackBottom);
  GameValue element = elements[_i++];
  SetOwnVariable(RestartChild(_code.GetRef(), stack.Size() - 1, Serializable(state), &ControlNameX())->_variables,
                 ControlNameX(), element, true);
  return true;
}

bool CallStackItemArrayForEach::OnBreak(GameState *state)
{
  return LoopOnBreak(*this, state, [this] { _breaked = true; });
}

const char *CallStackItemArrayForEach::GetTypeName() const
{
  return "arrayForEach";
}

// ---------------------------------------------------------------- count

CallStackItemArrayCount::CallStackItemArrayCount(CallStackItem *parent, GameVarSpace *parentVariables,
                                                 int32_t stackBottom, bool serialize, GameDataCode *code,
                                                 GameData *array)
    : CallStackItem(parent, parentVariables, stackBottom, serialize), _code(code), _array(array)
{
}

CallStackItem *CallStackItemArrayCount::CreateObject(CallStackItem *parent, GameVarSpace *parentVariables,
                                                     GameState *, bool serialize)
{
  return new CallStackItemArrayCount(parent, parentVariables, 0, serialize);
}

const GameInstruction *CallStackItemArrayCount::Step(int32_t &status, GameState *state)
{
  VMContext::ValueStack &stack = Stack(state);
  status = StepDone;
  if (_breaked)
    return nullptr;
  if (_i == 0)
  {
    // The operator's placeholder goes; the count is pushed at the end.
    if (stack.Size() > 0)
      CutStack(stack, stack.Size() - 1);
  }
  else if (stack.Size() == _stackBottom + 1)
  {
    GameValue value = stack[_stackBottom];
    CutStack(stack, _stackBottom);
    if (!GameType::Intersects(value.GetType(), GameBool))
    {
      state->TypeError(GameBool, value.GetType());
      return nullptr;
    }
    if (value.GetBool())
      _result++;
  }
  else if (stack.Size() != _stackBottom)
  {
    state->SetError(EvalGen);
    return nullptr;
  }
  int32_t limit = ElementStatus(state, _array, _i, _limitFrom);
  if (limit == StepDone)
  {
    stack.Add(GameValue(float(_result)));
    return nullptr;
  }
  GameValue element = ArrayOf(_array)[_i++];
  SetOwnVariable(PushChild(state, _code.GetRef(), stack.Size(), &ControlNameX())->_variables, ControlNameX(),
                 element, true);
  status = limit;
  return nullptr;
}

bool CallStackItemArrayCount::ContinueChild(GameState *state)
{
  VMContext::ValueStack &stack = Stack(state);
  if (_breaked || _i == 0 || _limitFrom < 0)
    return false;
  bool counts = false;
  if (stack.Size() == _stackBottom + 1)
  {
    const GameValue &value = stack[_stackBottom];
    if (!ControlIsPlainBool(value))
      return false;
    counts = value.GetBool();
  }
  else if (stack.Size() != _stackBottom)
    return false;
  const GameArrayType &elements = ArrayOf(_array);
  if (_i >= elements.Size() || LimitStatus(state, _i - _limitFrom) != StepContinue)
    return false;
  CutStack(stack, _stackBottom);
  if (counts)
    _result++;
  GameValue element = elements[_i++];
  SetOwnVariable(RestartChild(_code.GetRef(), stack.Size(), Serializable(state), &ControlNameX())->_variables, ControlNameX(),
                 element, true);
  return true;
}

bool CallStackItemArrayCount::OnBreak(GameState *state)
{
  return LoopOnBreak(*this, state, [this] { _breaked = true; });
}

const char *CallStackItemArrayCount::GetTypeName() const
{
  return "arrayCount";
}

// ---------------------------------------------------------------- while

CallStackItemRepeat::CallStackItemRepeat(CallStackItem *parent, GameVarSpace *parentVariables,
                                         int32_t stackBottom, bool serialize, GameDataCode *condition,
                                         GameDataCode *statement, int32_t maxIters)
    : CallStackItem(parent, parentVariables, stackBottom, serialize), _condition(condition),
      _statement(statement), _maxIters(maxIters)
{
}

CallStackItem *CallStackItemRepeat::CreateObject(CallStackItem *parent, GameVarSpace *parentVariables,
                                                 GameState *, bool serialize)
{
  return new CallStackItemRepeat(parent, parentVariables, 0, serialize);
}

const GameInstruction *CallStackItemRepeat::Step(int32_t &status, GameState *state)
{
  VMContext::ValueStack &stack = Stack(state);
  status = StepDone;
  if (_phase == 1)
  {
    if (stack.Size() != _stackBottom + 2)
    {
      state->SetError(EvalGen);
      return nullptr;
    }
    GameValue value = stack[_stackBottom + 1];
    CutStack(stack, _stackBottom + 1);
    if (!GameType::Intersects(value.GetType(), GameBool))
      state->TypeError(GameBool, value.GetType());
    else if (value.GetBool())
    {
      PushChild(state, _statement.GetRef(), stack.Size() - 1);
      _phase = 2;
      status = StepContinue;
    }
    return nullptr;
  }
  if (_phase == 2)
  {
    if (!CheckResult(state))
      return nullptr;
    _iter++;
    if (_maxIters > 0)
    {
      if (state->GetCurrentVM()->_canSuspend && _iter % _maxIters == 0)
      {
        _phase = 0;
        status = StepWait;
        return nullptr;
      }
      if (!state->GetCurrentVM()->_canSuspend && _iter >= _maxIters)
        return nullptr;
    }
    _phase = 0;
  }
  if (_phase == 0)
  {
    PushChild(state, _condition.GetRef(), stack.Size());
    _phase = 1;
    status = StepContinue;
  }
  return nullptr;
}

bool CallStackItemRepeat::ContinueChild(GameState *state)
{
  VMContext::ValueStack &stack = Stack(state);
  if (_phase == 1)
  {
    // The condition gave true: the body runs.
    if (stack.Size() != _stackBottom + 2 || !ControlIsPlainBool(stack[_stackBottom + 1]) ||
        !stack[_stackBottom + 1].GetBool())
      return false;
    CutStack(stack, _stackBottom + 1);
    RestartChild(_statement.GetRef(), stack.Size() - 1, Serializable(state));
    _phase = 2;
    return true;
  }
  if (_phase != 2 || !ControlResultAccepted(stack, _stackBottom))
    return false;
  // The body is done and the limit lets the condition run again.
  int32_t iterations = _iter + 1;
  if (_maxIters > 0)
  {
    bool canSuspend = state->GetCurrentVM()->_canSuspend;
    if (canSuspend ? iterations % _maxIters == 0 : iterations >= _maxIters)
      return false;
  }
  ControlCompleteResult(stack, _stackBottom);
  _iter = iterations;
  RestartChild(_condition.GetRef(), stack.Size(), Serializable(state));
  _phase = 1;
  return true;
}

bool CallStackItemRepeat::OnBreak(GameState *state)
{
  return LoopOnBreak(*this, state, [this] { _phase = 3; });
}

const char *CallStackItemRepeat::GetTypeName() const
{
  return "repeat";
}

// Built ahead of ordinary static objects: the global script state copies the kinds when
// static initialisation builds it.
const CallStackKind GCoreCallStackKinds[] __attribute__((init_priority(30000))) = {
    {&CallStackItemSimple::CreateObject, "simple"},
    {&CallStackItemData::CreateObject, "data"},
    {&CallStackItemWith::CreateObject, "with"},
    {&CallStackItemRepeat::CreateObject, "repeat"},
    {&CallStackItemArrayCount::CreateObject, "arrayCount"},
    {&CallStackItemArrayForEach::CreateObject, "arrayForEach"},
    {&CallStackItemForBASIC::CreateObject, "forBASIC"},
    {&CallStackItemForC::CreateObject, "forC"},
    {&CallStackItemSwitch::CreateObject, "switch"},
    {&CallStackItemTry::CreateObject, "try"},
    {&CallStackItemExitWith::CreateObject, "exitWith"},
    {&CallStackItemWaitUntil::CreateObject, "waitUntil"},
};
const int32_t GCoreCallStackKindCount = int32_t(sizeof(GCoreCallStackKinds) / sizeof(GCoreCallStackKinds[0]));
