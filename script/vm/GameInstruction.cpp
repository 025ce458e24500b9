#include "script/vm/GameInstruction.h"

#include "core/FormatString.h"
#include "script/GameDataArray.h"
#include "script/GameDataNil.h"
#include "script/GameDataScalar.h"
#include "script/GameState.h"
#include "script/vm/VMContext.h"

namespace
{

// The union of the result types of a function's overloads that accept argType.
GameType AcceptedResults(const UnaryOperatorGroup &group, const GameType &argType)
{
  GameType result;
  for (const UnaryOperatorEntry &entry : group._overloads)
    if (GameType::Intersects(entry._op->_argType, argType))
      result.UnionWith(entry._op->_resultType);
  return result;
}

// The same for an operator's overloads that accept both operand types.
GameType AcceptedResults(const BinaryOperatorGroup &group, const GameType &leftType,
                         const GameType &rightType)
{
  GameType result;
  for (const BinaryOperatorEntry &entry : group._overloads)
    if (GameType::Intersects(entry._op->_leftType, leftType) &&
        GameType::Intersects(entry._op->_rightType, rightType))
      result.UnionWith(entry._op->_resultType);
  return result;
}

bool IsCheckOnly(const GameState *state)
{
  return state->GetCurrentContext()->_checkOnly;
}

} // namespace

bool GameInstructionConst::Execute(GameState *, VMContext &context) const
{
  context._stack.Add(_value);
  return false;
}

RefString GameInstructionConst::GetDebugText() const
{
  return RefString("const ") + _value.GetText();
}

bool GameInstructionVariable::Execute(GameState *state, VMContext &context) const
{
  const char *name = _name.Text();
  bool checkOnly = IsCheckOnly(state);
  if (_local)
  {
    GameVarSpace *locals = state->GetLocalVariables();
    if (!locals)
    {
      state->SetErrorAt(_position, EvalNamespace);
      return true;
    }
    // The variable's value, or the shared nil, pushed from where it is held (as VarGet).
    const GameVariable *variable = locals->FindVariable(name, _hash, _lookup);
    const GameValue &value = variable ? variable->_value : GetSharedNilValue();
    context._stack.Add(value);
    // The value stays where it is held: asked only where nil is reported.
    if (!checkOnly && !context._undefinedIsNil && value.IsNil())
      state->SetErrorAt(_position, EvalVar, name);
    return false;
  }

  GameDataNamespace *space = state->GetGlobalNamespace();
  if (!space)
  {
    state->SetErrorAt(_position, EvalNamespace);
    return true;
  }
  // A global variable hides a nular operator of the same name.
  const GameVariable *global = checkOnly ? nullptr : FindGlobal(space);
  if (!global)
    if (const NularOperatorEntry *nular = state->FindNularOp(name))
    {
      if (checkOnly)
        context._stack.Add(GameValue(new GameDataNil(nular->_op->_resultType)));
      else
        context._stack.Add(state->CallNular(*nular));
      return false;
    }
  if (checkOnly)
  {
    context._stack.Add(state->CreateValue(GameAny));
    return false;
  }
  // Local spaces first (a plain name may have been forced into one), then the namespace.
  GameValue value;
  GameVarSpace *locals = state->GetLocalVariables();
  if (!locals || !locals->VarGet(name, _hash, value, _lookup))
    value = global ? global->_value : GetSharedNilValue();
  if (value.IsNil() && !context._undefinedIsNil)
    state->SetErrorAt(_position, EvalVar, name);
  context._stack.Add(std::move(value));
  return false;
}

const GameVariable *GameInstructionVariable::FindGlobal(GameDataNamespace *space) const
{
  if (_globalSpace == space && _globalStamp == space->GetVariablesStamp())
    return _global;
  _global = space->FindVariable(_name.Text(), _hash);
  _globalSpace = space;
  _globalStamp = space->GetVariablesStamp();
  return _global;
}

RefString GameInstructionVariable::GetDebugText() const
{
  return RefString("var ") + _name;
}

bool GameInstructionOperator::Execute(GameState *state, VMContext &context) const
{
  VMContext::ValueStack &stack = context._stack;
  int32_t size = stack.Size();
  if (size < context.GetBase() + 2)
  {
    state->SetErrorAt(_position, EvalGen);
    return true;
  }
  const GameValue &left = stack[size - 2];
  const GameValue &right = stack[size - 1];
  GameValue result;
  if (IsCheckOnly(state))
  {
    GameType type = AcceptedResults(_operator, left.GetType(), right.GetType());
    if (type.IsEmpty())
    {
      state->OperatorTypeErrorAt(_position, _operator._key.Text(), left.GetType(), right.GetType());
      return true;
    }
    result = new GameDataNil(type);
  }
  else
  {
    const GameType &leftType = left.GetType();
    const GameType &rightType = right.GetType();
    const BinaryOperatorEntry *entry = Choose(leftType, rightType);
    if (!entry)
    {
      state->OperatorTypeErrorAt(_position, _operator._key.Text(), leftType, rightType);
      return true;
    }
    // A nil operand gives a nil of the overload's result type without a call.
    if (left.IsNil() || right.IsNil())
      result = new GameDataNil(entry->_op->_resultType);
    else
      result = entry->_op->_callback(state, left, right);
  }
  // The operation may have pushed frames, never values: the operands are still on top.
  size = stack.Size();
  stack[size - 2] = std::move(result);
  stack.Drop(1);
  return false;
}

const BinaryOperatorEntry *GameInstructionOperator::Choose(const GameType &leftType, const GameType &rightType) const
{
  const GameTypeType *leftRecord = leftType.GetSingle();
  const GameTypeType *rightRecord = rightType.GetSingle();
  if (leftRecord && leftRecord == _chosenLeft && rightRecord == _chosenRight)
    return _chosen;
  const BinaryOperatorEntry *entry = _operator.Choose(leftType, rightType);
  if (entry && leftRecord && rightRecord)
  {
    _chosenLeft = leftRecord;
    _chosenRight = rightRecord;
    _chosen = entry;
  }
  return entry;
}

RefString GameInstructionOperator::GetDebugText() const
{
  return RefString("operator ") + _operator._name;
}

bool GameInstructionFunction::Execute(GameState *state, VMContext &context) const
{
  VMContext::ValueStack &stack = context._stack;
  int32_t size = stack.Size();
  if (size < context.GetBase() + 1)
  {
    state->SetErrorAt(_position, EvalGen);
    return true;
  }
  const GameValue &argument = stack[size - 1];
  GameValue result;
  if (IsCheckOnly(state))
  {
    GameType type = AcceptedResults(_function, argument.GetType());
    if (type.IsEmpty())
    {
      state->FunctionTypeErrorAt(_position, _function._key.Text(), argument.GetType());
      return true;
    }
    result = new GameDataNil(type);
  }
  else
  {
    const GameType &type = argument.GetType();
    const UnaryOperatorEntry *entry = Choose(type);
    if (!entry)
    {
      state->FunctionTypeErrorAt(_position, _function._key.Text(), type);
      return true;
    }
    // A nil argument gives a nil of the overload's result type without a call.
    if (argument.IsNil())
      result = new GameDataNil(entry->_op->_resultType);
    else
      result = entry->_op->_callback(state, argument);
  }
  stack[stack.Size() - 1] = std::move(result);
  return false;
}

const UnaryOperatorEntry *GameInstructionFunction::Choose(const GameType &argType) const
{
  const GameTypeType *record = argType.GetSingle();
  if (record && record == _chosenArg)
    return _chosen;
  const UnaryOperatorEntry *entry = _function.Choose(argType);
  if (entry && record)
  {
    _chosenArg = record;
    _chosen = entry;
  }
  return entry;
}

RefString GameInstructionFunction::GetDebugText() const
{
  return RefString("function ") + _function._name;
}

bool GameInstructionArray::Execute(GameState *state, VMContext &context) const
{
  VMContext::ValueStack &stack = context._stack;
  int32_t size = stack.Size();
  if (_size < 0 || size - context.GetBase() < _size)
  {
    state->SetErrorAt(_position, EvalGen);
    return true;
  }
  GameDataArray *array = new GameDataArray;
  GameValue value(array);
  array->ReserveElements(_size);
  GameArrayType &elements = array->GetModifiableArray();
  for (int32_t i = size - _size; i < size; i++)
    elements.Add(std::move(stack[i]));
  stack.Drop(_size);
  stack.Add(std::move(value));
  return false;
}

RefString GameInstructionArray::GetDebugText() const
{
  return FormatString("array (%d items)", _size);
}

bool GameInstructionAssignment::Execute(GameState *state, VMContext &context) const
{
  VMContext::ValueStack &stack = context._stack;
  int32_t size = stack.Size();
  if (size != context.GetBase() + 1)
  {
    state->SetErrorAt(_position, EvalGen);
    return true;
  }
  GameValue &value = stack[size - 1];
  if (IsCheckOnly(state))
  {
    const GameType &type = value.GetType();
    if (GameType::IsEqual(type, GameNothing) || IsHelpType(type))
    {
      state->TypeErrorAt(_position, GameAny, type);
      return true;
    }
  }
  else
  {
    // Numbers, strings and the other values are assigned by value; arrays and namespaces
    // by reference. A number held in the value is a copy of its own already.
    GameData *data = value.HoldsNumber() ? nullptr : value.GetData();
    if (data && data->RefCounter() > 1)
    {
      const GameType &type = data->GetType();
      if (!GameType::IsEqual(type, GameArray) && !GameType::IsEqual(type, GameNamespace))
        value.Duplicate(value);
    }
    if (context._localOnly || _forceLocal)
      state->VarSetLocalCompiled(_name, _hash, value, _lookup);
    else
    {
      GameDataNamespace *space = state->GetGlobalNamespace();
      if (!space)
      {
        state->SetErrorAt(_position, EvalNamespace);
        return true;
      }
      state->VarSetCompiled(_name, _hash, value, space, _lookup);
    }
  }
  stack.Drop(1);
  return false;
}

RefString GameInstructionAssignment::GetDebugText() const
{
  return FormatString("%s = ...%s", _name.Text(), _forceLocal ? " (local)" : "");
}

bool GameInstructionNewExpression::Execute(GameState *state, VMContext &context) const
{
  VMContext::ValueStack &stack = context._stack;
  int32_t above = stack.Size() - context.GetBase();
  if (above <= 0)
    return false;
  if (above > 1)
  {
    state->SetErrorAt(_position, EvalGen);
    return true;
  }
  if (IsCheckOnly(state))
  {
    const GameType &type = stack[stack.Size() - 1].GetType();
    if (!GameType::Intersects(type, GameNothing))
    {
      state->TypeErrorAt(_position, GameNothing, type);
      return true;
    }
  }
  stack.Drop(1);
  return false;
}

int32_t GameInstructionNewExpression::GetStackChange(const VMContext &context) const
{
  int32_t above = context._stack.Size() - context.GetBase();
  return above > 0 ? -above : 0;
}

RefString GameInstructionNewExpression::GetDebugText() const
{
  return RefString("new command");
}
