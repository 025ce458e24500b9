#include "script/vm/GameInstructionFused.h"

#include "script/GameState.h"
#include "script/vm/VMContext.h"

#include <utility>

GameInstructionOperatorFused::GameInstructionOperatorFused(GameInstruction *left, GameInstruction *right,
                                                           GameInstructionOperator *op)
    : GameInstruction(op->_position), _left(left), _right(right), _operator(op)
{
  SetFixedChange(left ? 1 : 0);
  _span = left ? 3 : 2;
  if (left)
    _leftOperand = OperandOf(left);
  _rightOperand = OperandOf(right);
}

bool GameInstructionOperatorFused::IsOperandSource(const GameInstruction *instruction)
{
  if (dynamic_cast<const GameInstructionConst *>(instruction))
    return true;
  const auto *variable = dynamic_cast<const GameInstructionVariable *>(instruction);
  return variable && variable->_name.Text()[0] == '_';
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

const GameValue *GameInstructionOperatorFused::ValueOf(GameState *state, const Operand &operand)
{
  return operand._constant ? operand._constant : operand._variable->FindLocalValue(state);
}

bool GameInstructionOperatorFused::Execute(GameState *state, VMContext &context) const
{
  if (state->GetCurrentContext()->_checkOnly)
    return ExecuteEach(state, context);
  VMContext::ValueStack &stack = context._stack;
  int32_t size = stack.Size();
  const GameValue *left;
  if (_left)
    left = ValueOf(state, _leftOperand);
  else
    left = size > context.GetBase() ? &stack[size - 1] : nullptr;
  const GameValue *right = ValueOf(state, _rightOperand);
  if (!left || !right || left->IsNil() || right->IsNil())
    return ExecuteEach(state, context);
  const BinaryOperatorEntry *entry = _operator->Choose(left->GetType(), right->GetType());
  if (!entry || !entry->_op->_readsOnly)
    return ExecuteEach(state, context);
  // The operation reads its operands only: nothing it does can move or release them.
  GameValue result = entry->_op->_callback(state, *left, *right);
  if (_left)
    stack.Add(std::move(result));
  else
    stack[size - 1] = std::move(result);
  return false;
}

bool GameInstructionOperatorFused::ExecuteEach(GameState *state, VMContext &context) const
{
  if (_left && _left->Execute(state, context))
    return true;
  if (_right->Execute(state, context))
    return true;
  return _operator->Execute(state, context);
}

RefString GameInstructionOperatorFused::GetDebugText() const
{
  return RefString("fused ") + _operator->GetDebugText();
}

void FuseInstructions(const RefArray<GameInstruction> &code, RefArray<GameInstruction> &run)
{
  run.Clear();
  int32_t count = code.Size();
  for (int32_t i = 0; i + 1 < count; i++)
  {
    GameInstruction *first = code[i].GetRef();
    if (!GameInstructionOperatorFused::IsOperandSource(first))
      continue;
    GameInstruction *fused = nullptr;
    auto *next = dynamic_cast<GameInstructionOperator *>(code[i + 1].GetRef());
    if (next)
      fused = new GameInstructionOperatorFused(nullptr, first, next);
    else if (i + 2 < count && GameInstructionOperatorFused::IsOperandSource(code[i + 1].GetRef()))
      if (auto *op = dynamic_cast<GameInstructionOperator *>(code[i + 2].GetRef()))
        fused = new GameInstructionOperatorFused(first, code[i + 1].GetRef(), op);
    if (!fused)
      continue;
    if (run.Size() == 0)
      run = code;
    run[i] = fused;
  }
}
