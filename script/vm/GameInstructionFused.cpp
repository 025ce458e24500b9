#include "script/vm/GameInstructionFused.h"

#include "script/GameDataScalar.h"
#include "script/GameState.h"
#include "script/vm/VMContext.h"

#include <utility>

GameInstructionOperatorFused::GameInstructionOperatorFused(GameInstruction *left, GameInstruction *right,
                                                           GameInstructionOperator *op)
    : GameInstruction(op->_position), _left(left), _right(right), _operator(op),
      _inner(dynamic_cast<const GameInstructionOperatorFused *>(right))
{
  SetFixedChange(left ? 1 : 0);
  _span = (left ? 1 : 0) + right->_span + 1;
  if (left)
    _leftOperand = OperandOf(left);
  if (!_inner)
    _rightOperand = OperandOf(right);
}

bool GameInstructionOperatorFused::IsOperandSource(const GameInstruction *instruction)
{
  if (dynamic_cast<const GameInstructionConst *>(instruction))
    return true;
  const auto *variable = dynamic_cast<const GameInstructionVariable *>(instruction);
  return variable && variable->_name.Text()[0] == '_';
}

bool GameInstructionOperatorFused::CanFuse(const GameInstructionOperator *op)
{
  for (const BinaryOperatorEntry &entry : op->_operator._overloads)
    if (entry._op->_readsOnly)
      return true;
  return false;
}

bool GameInstructionOperatorFused::CanBeInner() const
{
  for (const BinaryOperatorEntry &entry : _operator->_operator._overloads)
    if (!entry._op->_readsOnly)
      return false;
  return true;
}

GameInstructionOperatorFused::Operand GameInstructionOperatorFused::OperandOf(GameInstruction *source)
{
  Operand operand;
  if (const auto *constant = dynamic_cast<const GameInstructionConst *>(source))
    operand._constant = &constant->_value;
  else
    operand._variable = static_cast<const GameInstructionVariable *>(source);
  return operand;
}

const BinaryOperatorEntry *GameInstructionOperatorFused::ReadingEntry(const GameValue &left,
                                                                      const GameValue &right) const
{
  // Numbers held in their values answer for themselves (not nil, SCALAR) without virtual
  // calls; other data is asked.
  bool leftNumber = left.HoldsNumber();
  bool rightNumber = right.HoldsNumber();
  if ((!leftNumber && left.IsNil()) || (!rightNumber && right.IsNil()))
    return nullptr;
  const BinaryOperatorEntry *entry = _operator->Choose(leftNumber ? GameScalar : left.GetType(),
                                                       rightNumber ? GameScalar : right.GetType());
  return entry && entry->_op->_readsOnly ? entry : nullptr;
}

const BinaryOperatorEntry *GameInstructionOperatorFused::ChooseNumbersEntry() const
{
  const BinaryOperatorEntry *entry = _operator->Choose(GameScalar, GameScalar);
  _numbers = entry && entry->_op->_readsOnly && entry->_op->_scalar ? entry : nullptr;
  _numbersChosen = true;
  return _numbers;
}

const BinaryOperatorEntry *GameInstructionOperatorFused::ChooseElementEntry() const
{
  const BinaryOperatorEntry *entry = _operator->Choose(GameArray, GameScalar);
  _element = entry && entry->_op->_readsOnly && entry->_op->_heldNumber ? entry : nullptr;
  _elementChosen = true;
  return _element;
}

bool GameInstructionOperatorFused::Execute(GameState *state, VMContext &context) const
{
  // Plain numbers throughout: the result pushed as it is, without the general steps.
  float number = 0;
  if (!state->GetCurrentContext()->_checkOnly && NumbersResult(state->GetLocalVariables(), number))
  {
    context._stack.Add(GameValue(number));
    return false;
  }
  bool isNumber = false;
  return Run(state, context, nullptr, isNumber);
}

bool GameInstructionOperatorFused::Run(GameState *state, VMContext &context, float *number, bool &isNumber) const
{
  if (state->GetCurrentContext()->_checkOnly)
    return ExecuteEach(state, context);
  VMContext::ValueStack &stack = context._stack;
  int32_t size = stack.Size();
  // A number result goes into the assignment's number in place, onto the stack (a local
  // left operand) or over the left operand it replaces on the stack.
  auto putNumber = [&](float value) {
    if (number && _left)
    {
      *number = value;
      isNumber = true;
    }
    else if (_left)
      stack.Add(GameValue(value));
    else
      stack[size - 1] = GameValue(value);
    return false;
  };
  GameVarSpace *locals = state->GetLocalVariables();
  const GameValue *left;
  if (_left)
    left = ValueOf(locals, _leftOperand);
  else
    left = size > context.GetBase() ? &stack[size - 1] : nullptr;
  if (!left)
    return ExecuteEach(state, context);

  float leftValue = 0;
  bool leftNumber = left->GetPlainNumber(leftValue);
  if (!_inner)
  {
    const GameValue *right = ValueOf(locals, _rightOperand);
    // Two plain numbers: the operation of two numbers that ReadingEntry would choose, as
    // arithmetic, without asking the values their types.
    float rightValue = 0;
    bool rightNumber = leftNumber && right && right->GetPlainNumber(rightValue);
    if (const BinaryOperatorEntry *numbers = rightNumber ? NumbersEntry() : nullptr)
    {
      float value = numbers->_op->_scalar(leftValue, rightValue);
      return putNumber(value);
    }
    const BinaryOperatorEntry *entry = right ? ReadingEntry(*left, *right) : nullptr;
    if (!entry)
      return ExecuteEach(state, context);
    if (number && _left && entry->_op->_scalar)
    {
      *number = entry->_op->_scalar(left->GetScalar(), right->GetScalar());
      isNumber = true;
      return false;
    }
    // The operation reads its operands only: nothing it does can move or release them.
    GameValue result = entry->_op->_callback(state, *left, *right);
    if (_left)
      stack.Add(std::move(result));
    else
      stack[size - 1] = std::move(result);
    return false;
  }

  // The inner operator first, as the compiled list runs it after pushing the left operand;
  // reading the left operand before it changes nothing, as the inner one only reads.
  const GameValue *innerLeft = ValueOf(locals, _inner->_leftOperand);
  const GameValue *innerRight = ValueOf(locals, _inner->_rightOperand);
  // Three plain numbers and operations of two numbers inside and out: the arithmetic below
  // without asking the values their types.
  float innerLeftValue = 0;
  float innerRightValue = 0;
  bool innerNumbers = leftNumber && innerLeft && innerLeft->GetPlainNumber(innerLeftValue) && innerRight &&
                      innerRight->GetPlainNumber(innerRightValue);
  const BinaryOperatorEntry *innerNumbersEntry = innerNumbers ? _inner->NumbersEntry() : nullptr;
  if (const BinaryOperatorEntry *numbers = innerNumbersEntry ? NumbersEntry() : nullptr)
  {
    float right = innerNumbersEntry->_op->_scalar(innerLeftValue, innerRightValue);
    float value = numbers->_op->_scalar(leftValue, right);
    return putNumber(value);
  }
  const BinaryOperatorEntry *innerEntry =
      innerLeft && innerRight ? _inner->ReadingEntry(*innerLeft, *innerRight) : nullptr;
  if (!innerEntry)
    return ExecuteEach(state, context);
  if (ScalarFunction innerScalar = innerEntry->_op->_scalar)
  {
    // Both operations of numbers: the inner number goes to the outer operation without a
    // value made for it (neither reports, so no position is named meanwhile).
    const BinaryOperatorEntry *entry = left->IsNil() ? nullptr : _operator->Choose(left->GetType(), GameScalar);
    if (entry && entry->_op->_readsOnly && entry->_op->_scalar)
    {
      float right = innerScalar(innerLeft->GetScalar(), innerRight->GetScalar());
      float value = entry->_op->_scalar(left->GetScalar(), right);
      return putNumber(value);
    }
  }
  context.SetRunningInstruction(_inner);
  GameValue right = innerEntry->_op->_callback(state, *innerLeft, *innerRight);
  context.SetRunningInstruction(this);
  // A plain number from the inner operation (an element read, say) and a plain number on
  // the left: the operation of two numbers that ReadingEntry would choose, as arithmetic.
  float rightValue = 0;
  bool rightNumber = leftNumber && right.GetPlainNumber(rightValue);
  if (const BinaryOperatorEntry *numbers = rightNumber ? NumbersEntry() : nullptr)
  {
    float value = numbers->_op->_scalar(leftValue, rightValue);
    return putNumber(value);
  }
  const BinaryOperatorEntry *entry = ReadingEntry(*left, right);
  if (!entry)
  {
    // The operator runs as the compiled list runs it, over both operands on the stack.
    if (_left)
      stack.Add(*left);
    stack.Add(std::move(right));
    return _operator->Execute(state, context);
  }
  GameValue result = entry->_op->_callback(state, *left, right);
  if (_left)
    stack.Add(std::move(result));
  else
    stack[size - 1] = std::move(result);
  return false;
}

bool GameInstructionOperatorFused::MayComputeNumber() const
{
  auto hasNumbers = [](const GameInstructionOperator &op) {
    for (const BinaryOperatorEntry &entry : op._operator._overloads)
      if (entry._op->_scalar)
        return true;
    return false;
  };
  // Any inner operator may give a plain number (an element read, say).
  return _left && hasNumbers(*_operator);
}

bool GameInstructionOperatorFused::ExecuteEach(GameState *state, VMContext &context) const
{
  if (_left && _left->Execute(state, context))
    return true;
  if (_inner)
  {
    context.SetRunningInstruction(_inner);
    bool stop = _inner->ExecuteEach(state, context);
    context.SetRunningInstruction(this);
    if (stop)
      return true;
  }
  else if (_right->Execute(state, context))
    return true;
  return _operator->Execute(state, context);
}

RefString GameInstructionOperatorFused::GetDebugText() const
{
  return RefString("fused ") + _operator->GetDebugText();
}

GameInstructionAssignFused::GameInstructionAssignFused(GameInstructionOperatorFused *op,
                                                       GameInstructionAssignment *assignment)
    : GameInstruction(assignment->_position), _operator(op), _assignment(assignment)
{
  SetFixedChange(0);
  _span = op->_span + 1;
}

bool GameInstructionAssignFused::CanFuse(const GameInstructionOperatorFused *op, const GameInstruction *next)
{
  const auto *assignment = dynamic_cast<const GameInstructionAssignment *>(next);
  return assignment && op->MayComputeNumber() && !assignment->_forceLocal && assignment->_name.Text()[0] == '_';
}

bool GameInstructionAssignFused::Execute(GameState *state, VMContext &context) const
{
  // A number is asked for only where the assignment would take the value as it is.
  bool wantNumber = !context._localOnly && context._stack.Size() == context.GetBase();
  float number = 0;
  // Plain numbers throughout, stored over a plain number: as the general case below does
  // it, without its steps.
  if (wantNumber && !state->GetCurrentContext()->_checkOnly)
  {
    GameVarSpace *locals = state->GetLocalVariables();
    if (locals && _operator->NumbersResult(locals, number))
    {
      GameVariable *found = locals->FindVariable(_assignment->_name.Text(), _assignment->_hash, _lookup);
      if (found && found->_value.HoldsNumber())
      {
        found->_value.AssignScalar(number);
        found->_readOnly = false;
        context.SetRunningInstruction(_assignment.GetRef());
        return false;
      }
    }
  }
  bool isNumber = false;
  context.SetRunningInstruction(_operator.GetRef());
  if (_operator->Run(state, context, wantNumber ? &number : nullptr, isNumber))
    return true;
  context.SetRunningInstruction(_assignment.GetRef());
  if (isNumber)
  {
    GameVarSpace *locals = state->GetLocalVariables();
    GameVariable *found =
        locals ? locals->FindVariable(_assignment->_name.Text(), _assignment->_hash, _lookup) : nullptr;
    float held;
    if (found && found->_value.GetPlainNumber(held))
    {
      // What the assignment would store: a number of its own, not read-only.
      found->_value.AssignScalar(number);
      found->_readOnly = false;
      return false;
    }
    context._stack.Add(GameValue(number));
  }
  return _assignment->Execute(state, context);
}

RefString GameInstructionAssignFused::GetDebugText() const
{
  return RefString("fused ") + _assignment->GetDebugText();
}

GameInstructionPairFused::GameInstructionPairFused(GameInstructionArray *pair, GameInstructionOperator *op)
    : GameInstruction(op->_position), _pair(pair), _operator(op)
{
  SetFixedChange(pair->_fixedChange + op->_fixedChange);
  _span = 2;
}

bool GameInstructionPairFused::CanFuse(const GameInstruction *array, const GameInstruction *next)
{
  const auto *pair = dynamic_cast<const GameInstructionArray *>(array);
  const auto *op = dynamic_cast<const GameInstructionOperator *>(next);
  if (!pair || pair->_size != 2 || !op)
    return false;
  for (const BinaryOperatorEntry &entry : op->_operator._overloads)
    if (entry._op->_pair)
      return true;
  return false;
}

bool GameInstructionPairFused::Execute(GameState *state, VMContext &context) const
{
  VMContext::ValueStack &stack = context._stack;
  int32_t size = stack.Size();
  // The left operand and the pair's two elements, all above the frame's base.
  if (!state->GetCurrentContext()->_checkOnly && size - context.GetBase() >= 3)
  {
    const GameValue &left = stack[size - 3];
    const BinaryOperatorEntry *entry = left.IsNil() ? nullptr : _operator->Choose(left.GetType(), GameArray);
    if (entry && entry->_op->_pair)
    {
      context.SetRunningInstruction(_operator.GetRef());
      GameValue result = entry->_op->_pair(state, left, stack[size - 2], stack[size - 1]);
      // The operation pushes no values: the operands are still on top.
      size = stack.Size();
      stack[size - 3] = std::move(result);
      stack.Drop(2);
      return false;
    }
  }
  // As the compiled list runs them.
  context.SetRunningInstruction(_pair.GetRef());
  if (_pair->Execute(state, context))
    return true;
  context.SetRunningInstruction(_operator.GetRef());
  return _operator->Execute(state, context);
}

RefString GameInstructionPairFused::GetDebugText() const
{
  return RefString("fused ") + _operator->GetDebugText();
}

GameInstructionRightInPlace::GameInstructionRightInPlace(GameInstructionVariable *right, GameInstructionOperator *op)
    : GameInstruction(op->_position), _right(right), _operator(op)
{
  SetFixedChange(right->_fixedChange + op->_fixedChange);
  _span = 2;
}

bool GameInstructionRightInPlace::CanFuse(const GameInstruction *variable, const GameInstruction *next)
{
  const auto *right = dynamic_cast<const GameInstructionVariable *>(variable);
  const auto *op = dynamic_cast<const GameInstructionOperator *>(next);
  if (!right || !right->_local || !op || op->_operator._overloads.Size() == 0)
    return false;
  for (const BinaryOperatorEntry &entry : op->_operator._overloads)
    if (!entry._op->_readsRightInPlace)
      return false;
  return true;
}

bool GameInstructionRightInPlace::Execute(GameState *state, VMContext &context) const
{
  VMContext::ValueStack &stack = context._stack;
  int32_t size = stack.Size();
  // The left operand above the frame's base and the variable holding a value.
  if (!state->GetCurrentContext()->_checkOnly && size > context.GetBase())
    if (const GameValue *right = _right->FindLocalValueIn(state->GetLocalVariables()))
    {
      const GameValue &left = stack[size - 1];
      const BinaryOperatorEntry *entry =
          left.IsNil() ? nullptr : _operator->Choose(left.GetType(), right->GetType());
      if (entry && entry->_op->_readsRightInPlace)
      {
        context.SetRunningInstruction(_operator.GetRef());
        // The right operand's place on the stack, empty: the operation reads it in place.
        stack.Add(GameValue());
        GameValue result = entry->_op->_callback(state, stack[size - 1], *right);
        // The operation may have pushed frames, never values: the operands are still on top.
        size = stack.Size();
        stack[size - 2] = std::move(result);
        stack.Drop(1);
        return false;
      }
    }
  // As the compiled list runs them.
  context.SetRunningInstruction(_right.GetRef());
  if (_right->Execute(state, context))
    return true;
  context.SetRunningInstruction(_operator.GetRef());
  return _operator->Execute(state, context);
}

RefString GameInstructionRightInPlace::GetDebugText() const
{
  return RefString("fused ") + _operator->GetDebugText();
}

namespace
{

// The fused operator of two operand sources at i and i + 1 and the operator at i + 2 of
// code, or null.
GameInstructionOperatorFused *FuseTwoOperands(const RefArray<GameInstruction> &code, int32_t i)
{
  if (i + 2 >= code.Size() || !GameInstructionOperatorFused::IsOperandSource(code[i].GetRef()) ||
      !GameInstructionOperatorFused::IsOperandSource(code[i + 1].GetRef()))
    return nullptr;
  auto *op = dynamic_cast<GameInstructionOperator *>(code[i + 2].GetRef());
  if (!op || !GameInstructionOperatorFused::CanFuse(op))
    return nullptr;
  return new GameInstructionOperatorFused(code[i].GetRef(), code[i + 1].GetRef(), op);
}

// The operator at i of code when it can fuse, else null.
GameInstructionOperator *FusibleOperatorAt(const RefArray<GameInstruction> &code, int32_t i)
{
  auto *op = i < code.Size() ? dynamic_cast<GameInstructionOperator *>(code[i].GetRef()) : nullptr;
  return op && GameInstructionOperatorFused::CanFuse(op) ? op : nullptr;
}

// The longest fused instruction that starts at i of code, or null.
GameInstruction *FuseAt(const RefArray<GameInstruction> &code, int32_t i)
{
  GameInstruction *first = code[i].GetRef();
  if (!GameInstructionOperatorFused::IsOperandSource(first))
    return nullptr;
  // A left operand, then an inner operator of two operands, then the operator.
  if (GameInstructionOperatorFused *inner = FuseTwoOperands(code, i + 1))
  {
    Ref<GameInstruction> hold(inner);
    if (inner->CanBeInner())
      if (GameInstructionOperator *op = FusibleOperatorAt(code, i + 4))
        return new GameInstructionOperatorFused(first, inner, op);
  }
  // An inner operator of two operands, then the operator over the value on the stack.
  if (GameInstructionOperatorFused *pair = FuseTwoOperands(code, i))
  {
    if (pair->CanBeInner())
      if (GameInstructionOperator *op = FusibleOperatorAt(code, i + 3))
        return new GameInstructionOperatorFused(nullptr, pair, op);
    return pair;
  }
  // The operator over the value on the stack and one operand.
  if (GameInstructionOperator *op = FusibleOperatorAt(code, i + 1))
    return new GameInstructionOperatorFused(nullptr, first, op);
  return nullptr;
}

} // namespace

void FuseInstructions(const RefArray<GameInstruction> &code, RefArray<GameInstruction> &run)
{
  run.Clear();
  for (int32_t i = 0; i < code.Size(); i++)
  {
    GameInstruction *fused = FuseAt(code, i);
    if (!fused && i + 1 < code.Size() && GameInstructionPairFused::CanFuse(code[i].GetRef(), code[i + 1].GetRef()))
      fused = new GameInstructionPairFused(static_cast<GameInstructionArray *>(code[i].GetRef()),
                                           static_cast<GameInstructionOperator *>(code[i + 1].GetRef()));
    if (!fused && i + 1 < code.Size() &&
        GameInstructionRightInPlace::CanFuse(code[i].GetRef(), code[i + 1].GetRef()))
      fused = new GameInstructionRightInPlace(static_cast<GameInstructionVariable *>(code[i].GetRef()),
                                              static_cast<GameInstructionOperator *>(code[i + 1].GetRef()));
    if (!fused)
      continue;
    // An operator whose result is assigned to a local variable next.
    auto *op = dynamic_cast<GameInstructionOperatorFused *>(fused);
    int32_t next = i + fused->_span;
    if (op && next < code.Size() && GameInstructionAssignFused::CanFuse(op, code[next].GetRef()))
      fused = new GameInstructionAssignFused(op, static_cast<GameInstructionAssignment *>(code[next].GetRef()));
    if (run.Size() == 0)
      run = code;
    run[i] = fused;
  }
}
