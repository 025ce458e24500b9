#include "script/core/CoreControlOperators.h"

#include "core/StringFunctions.h"
#include "script/GameDataArray.h"
#include "script/GameDataHelpTypes.h"
#include "script/GameDataNil.h"
#include "script/GameState.h"
#include "script/vm/CallStackItemControl.h"
#include "script/vm/VMContext.h"

#include <type_traits>
#include <typeinfo>
#include <utility>

namespace
{

// The data of value as class T, or null (an empty value, a nil, data of another class).
template <class T> T *DataAs(const GameValue &value)
{
  return dynamic_cast<T *>(value.GetData());
}

// The code of a code value; null for a nil of the code type.
GameDataCode *CodeOf(const GameValue &value)
{
  // The code class itself is known by its type record, without the walk of a cast.
  GameData *data = value.GetData();
  if (data && &typeid(*data) == &typeid(GameDataCode))
    return static_cast<GameDataCode *>(data);
  return DataAs<GameDataCode>(value);
}

// Builds a frame of class Frame below the running context's top frame, over its
// variables, with the operator's operands (still on the value stack) as the frame's first
// values, and pushes it. The further arguments are the frame's own fields. A push the
// context refuses (call stack too deep) leaves the frame alive until the instruction ends,
// and the run then ends with STACK OVERFLOW. Null, with GEN, when no code runs.
template <class Frame, class... Args> Frame *PushFrame(GameState *state, int32_t operands, Args &&...fields)
{
  VMContext *vm = GetRunningVM(state);
  if (!vm)
    return nullptr;
  CallStackItem *parent = vm->GetTopFrame();
  // Code run below a frame: the frame builds its child (again in place when it can).
  if constexpr (std::is_same_v<Frame, CallStackItemData> && sizeof...(Args) == 1)
    if (parent)
      return parent->PushChild(state, fields..., vm->_stack.Size() - operands);
  Frame *frame = new Frame(parent, parent ? &parent->_variables : nullptr, vm->_stack.Size() - operands,
                           vm->_varsSerializable, std::forward<Args>(fields)...);
  vm->PushFrame(frame);
  return frame;
}

// Whether every element of parts is a code value, else the type error for the first that
// is not.
bool AllCode(GameState *state, const GameArrayType &parts)
{
  for (const GameValue &part : parts)
    if (!GameType::IsEqual(part.GetType(), GameCode))
    {
      state->TypeError(GameCode, part.GetType());
      return false;
    }
  return true;
}

// The switch whose body runs: "___switch" among the local variables only; the shared nil
// when there is none.
GameValue EnclosingSwitch(GameState *state)
{
  GameValue found;
  if (GameVarSpace *locals = state->GetLocalVariables())
    locals->VarGet("___switch", found);
  else
    found = GetSharedNilValue();
  return found;
}

// Requests a break: leaving frames up to the one named name (none: the innermost), and
// with out that frame too.
GameValue RequestBreak(GameState *state, const RefString &name, bool out)
{
  if (VMContext *vm = GetRunningVM(state))
  {
    vm->SetBreakPending(true);
    vm->_breakOut = out;
    vm->_breakScope = name;
    vm->_breakValue = GameValue();
  }
  return GameValue();
}

} // namespace

VMContext *GetRunningVM(GameState *state)
{
  VMContext *vm = state->GetCurrentVM();
  if (!vm)
    state->SetError(EvalGen);
  return vm;
}

namespace CoreOperators
{

GameValue If(GameState *, const GameValue &condition)
{
  return GameValue(new GameDataIf(condition.GetBool()));
}

GameValue Then(GameState *state, const GameValue &condition, const GameValue &code)
{
  if (condition.GetBool())
    PushFrame<CallStackItemData>(state, 2, CodeOf(code));
  return GameValue();
}

GameValue ThenElse(GameState *state, const GameValue &condition, const GameValue &pair)
{
  const GameArrayType &codes = pair.GetArray();
  if (codes.Size() != 2)
  {
    state->SetError(EvalDim, codes.Size(), 2);
    return GameValue();
  }
  if (!AllCode(state, codes))
    return GameValue();
  PushFrame<CallStackItemData>(state, 2, CodeOf(codes[condition.GetBool() ? 0 : 1]));
  return GameValue();
}

GameValue Else(GameState *state, const GameValue &a, const GameValue &b)
{
  GameValue pair = state->CreateValue(GameArray);
  if (!DataAs<GameDataArray>(pair))
    pair = GameValue(new GameDataArray);
  GameArrayType &elements = pair.GetModifiableArray();
  elements.Add(a);
  elements.Add(b);
  return pair;
}

GameValue ExitWith(GameState *state, const GameValue &condition, const GameValue &code)
{
  if (condition.GetBool())
    PushFrame<CallStackItemExitWith>(state, 2, CodeOf(code));
  return GameValue();
}

GameValue While(GameState *, const GameValue &condition)
{
  return GameValue(new GameDataWhile(condition.GetData()));
}

GameValue WhileDo(GameState *state, const GameValue &loop, const GameValue &body)
{
  if (GameDataWhile *condition = DataAs<GameDataWhile>(loop))
    PushFrame<CallStackItemRepeat>(state, 2, dynamic_cast<GameDataCode *>(condition->_condition.GetRef()),
                                   CodeOf(body), state->GetLimit());
  return GameValue();
}

GameValue For(GameState *, const GameValue &name)
{
  GameDataForClass *loop = new GameDataForClass;
  loop->_varName = name.GetString();
  return GameValue(loop);
}

GameValue ForCodes(GameState *state, const GameValue &codes)
{
  const GameArrayType &parts = codes.GetArray();
  if (parts.Size() != 3)
  {
    state->SetError(EvalDim, parts.Size(), 3);
    return GameValue();
  }
  if (!AllCode(state, parts))
    return GameValue();
  GameDataForClass *loop = new GameDataForClass;
  loop->_initCode = parts[0];
  loop->_conditionCode = parts[1];
  loop->_stepCode = parts[2];
  return GameValue(loop);
}

GameValue ForFrom(GameState *, const GameValue &loop, const GameValue &value)
{
  if (GameDataForClass *data = DataAs<GameDataForClass>(loop))
    data->_from = value.GetScalar();
  return loop;
}

GameValue ForTo(GameState *, const GameValue &loop, const GameValue &value)
{
  if (GameDataForClass *data = DataAs<GameDataForClass>(loop))
    data->_to = value.GetScalar();
  return loop;
}

GameValue ForStep(GameState *, const GameValue &loop, const GameValue &value)
{
  if (GameDataForClass *data = DataAs<GameDataForClass>(loop))
    data->_step = value.GetScalar();
  return loop;
}

GameValue ForDo(GameState *state, const GameValue &loop, const GameValue &body)
{
  GameDataForClass *data = DataAs<GameDataForClass>(loop);
  if (!data)
    return GameValue();
  if (data->_stepCode.GetData() && !data->_stepCode.GetString().IsEmpty())
    PushFrame<CallStackItemForC>(state, 2, CodeOf(data->_initCode), CodeOf(data->_conditionCode),
                                 CodeOf(data->_stepCode), CodeOf(body));
  else
  {
    float to = data->_to + data->_step / 2;
    PushFrame<CallStackItemForBASIC>(state, 2, data->_varName, data->_from, to, data->_step, CodeOf(body));
  }
  return GameValue();
}

GameValue ForEach(GameState *state, const GameValue &code, const GameValue &array)
{
  PushFrame<CallStackItemArrayForEach>(state, 2, CodeOf(code), array.GetData());
  return GameValue();
}

GameValue CountIf(GameState *state, const GameValue &code, const GameValue &array)
{
  PushFrame<CallStackItemArrayCount>(state, 2, CodeOf(code), array.GetData());
  return GameValue();
}

GameValue Switch(GameState *, const GameValue &value)
{
  GameDataSwitch *choice = new GameDataSwitch;
  choice->_value = value;
  return GameValue(choice);
}

GameValue SwitchDo(GameState *state, const GameValue &choice, const GameValue &body)
{
  PushFrame<CallStackItemSwitch>(state, 2, choice, CodeOf(body));
  return GameValue();
}

GameValue Case(GameState *state, const GameValue &value)
{
  GameValue found = EnclosingSwitch(state);
  GameDataSwitch *choice = DataAs<GameDataSwitch>(found);
  if (choice && choice->_state == 0 && choice->_value.IsEqualTo(value))
    choice->_state = 1;
  return found;
}

GameValue CaseCode(GameState *state, const GameValue &choice, const GameValue &code)
{
  GameDataSwitch *data = DataAs<GameDataSwitch>(choice);
  if (!data || data->_state != 1)
    return GameValue();
  if (!GetRunningVM(state))
    return GameValue();
  data->_state = 2;
  data->_code = code;
  // Leaves the innermost frame, the switch body, as breakOut without a name does.
  return RequestBreak(state, RefString(), true);
}

GameValue Default(GameState *state, const GameValue &code)
{
  GameValue found = EnclosingSwitch(state);
  GameDataSwitch *choice = DataAs<GameDataSwitch>(found);
  if (!choice)
    return GameValue();
  choice->_defaultCode = code;
  return code;
}

GameValue Try(GameState *state, const GameValue &code)
{
  GameDataException *guarded = new GameDataException;
  guarded->_scope = state->GetLocalVariables();
  guarded->_code = code;
  return GameValue(guarded);
}

GameValue Catch(GameState *state, const GameValue &guarded, const GameValue &handler)
{
  if (GameDataException *data = DataAs<GameDataException>(guarded))
    PushFrame<CallStackItemTry>(state, 2, CodeOf(data->_code), CodeOf(handler));
  return GameValue();
}

GameValue Throw(GameState *state, const GameValue &value)
{
  if (VMContext *vm = GetRunningVM(state))
  {
    vm->SetExceptionThrown(true);
    vm->_exceptionValue = value;
  }
  return GameValue();
}

GameValue ScopeName(GameState *state, const GameValue &name)
{
  VMContext *vm = GetRunningVM(state);
  CallStackItem *top = vm ? vm->GetTopFrame() : nullptr;
  if (!top)
    return GameValue();
  RefString text = name.GetString();
  if (top->_scopeName.IsEmpty())
    top->_scopeName = text;
  else if (StrICmp(top->_scopeName.Text(), text.Text()) != 0)
    state->SetError(EvalScopeNameDefinedTwice);
  return GameValue();
}

GameValue BreakTo(GameState *state, const GameValue &name)
{
  return RequestBreak(state, name.GetString(), false);
}

GameValue BreakOut(GameState *state, const GameValue &name)
{
  return RequestBreak(state, name.GetString(), true);
}

GameValue Call(GameState *state, const GameValue &code)
{
  PushFrame<CallStackItemData>(state, 1, CodeOf(code));
  return GameValue();
}

GameValue CallWith(GameState *state, const GameValue &argument, const GameValue &code)
{
  static const GameVariableName thisName(RefString("_this"));
  // Below a frame, the child built again in place keeps its "_this".
  VMContext *vm = GetRunningVM(state);
  if (!vm)
    return GameValue();
  CallStackItem *parent = vm->GetTopFrame();
  CallStackItemData *frame = parent ? parent->PushChild(state, CodeOf(code), vm->_stack.Size() - 2, &thisName)
                                    : PushFrame<CallStackItemData>(state, 2, CodeOf(code));
  if (frame)
    frame->_variables.VarSetOwn(thisName._name, thisName._hash, argument, true, frame->DeclaredLookup(thisName));
  return GameValue();
}

GameValue With(GameState *, const GameValue &space)
{
  return GameValue(new GameDataWith(space.GetNamespace()));
}

GameValue WithDo(GameState *state, const GameValue &with, const GameValue &code)
{
  if (GameDataWith *data = DataAs<GameDataWith>(with))
    PushFrame<CallStackItemWith>(state, 2, state, CodeOf(code), data->_namespace.GetRef());
  return GameValue();
}

GameValue WaitUntil(GameState *state, const GameValue &condition)
{
  PushFrame<CallStackItemWaitUntil>(state, 1, CodeOf(condition));
  return GameValue();
}

} // namespace CoreOperators
