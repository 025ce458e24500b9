// Fused instructions: one instruction that does the work of a short run of the compiled list
// (binary operators with operands read from variables or constants) without putting the
// operands on the value stack. They live in a list beside the compiled one, at the index of
// the run's first instruction, so the compiled list, the instruction index a frame saves and
// the positions in error reports stay those of the compiled list.
#pragma once

#include "core/RefCount.h"
#include "script/vm/GameInstruction.h"

#include <cstdint>

// A binary operator whose right operand is a local variable, a constant, or an operator of
// two such (an inner fused operator), and whose left operand is a local variable or a
// constant pushed just before, or the value on top of the stack. When the operators only
// read their operands and the operands are there and not nil, they are called with the
// values where they are (no counted copies on the stack); otherwise the instructions the
// fused one stands for run one by one, as the compiled list would run them. Its position is
// the operator's, and an inner operator is named as the running instruction while it works:
// errors raised by an operation are reported where they would be.
class GameInstructionOperatorFused : public GameInstruction
{
public:
  // left: the instruction pushing the left operand, or null when the left operand is the
  // value on top of the stack; right: the one pushing the right operand (a variable, a
  // constant or an inner fused operator of two of them); op: the operator.
  GameInstructionOperatorFused(GameInstruction *left, GameInstruction *right, GameInstructionOperator *op);
  bool Execute(GameState *state, VMContext &context) const override;
  int32_t GetStackChange(const VMContext &) const override { return _fixedChange; }
  // "fused " and the operator's text.
  RefString GetDebugText() const override;

  // The operand instructions a fused operator can read in place: a local variable or a constant.
  static bool IsOperandSource(const GameInstruction *instruction);
  // Whether op has an overload that only reads its operands, so that fusing it can pay.
  static bool CanFuse(const GameInstructionOperator *op);
  // Whether this operator of two operands can be the right operand of another: every
  // overload of its operator only reads (none runs code or pushes a frame, which the
  // compiled list would run before the outer operator).
  bool CanBeInner() const;
  // Execute; with number, a result of the operation of two numbers (BinaryOperator::_scalar)
  // over a left operand read in place and a plain number (read in place, or given by the
  // inner operator) is given there instead of pushed (isNumber set), nothing being recorded
  // by that operation. True stops the run.
  bool Run(GameState *state, VMContext &context, float *number, bool &isNumber) const;
  // Whether Run can ever give a number: the left operand is read in place and the operator
  // has an overload of two numbers.
  bool MayComputeNumber() const;
  // The usual case of Run, as arithmetic: the left operand is read in place, every operand
  // (the inner operator's too) is a number held in its value, and every operator has
  // its operation of two numbers for them, or an operator of two operands in place gives a
  // number held in its left operand (an element read, BinaryOperator::_heldNumber). True with
  // the result in result, nothing recorded or pushed; false, with nothing done, when Run has
  // more to do. locals: the current local variables (null when there are none).
  [[gnu::always_inline]] bool NumbersResult(GameVarSpace *locals, float &result) const
  {
    if (!_left)
      return false;
    if (!_inner)
      return InnerNumbersResult(locals, result);
    // The operations first: they are chosen once, the operands read each time.
    const BinaryOperatorEntry *numbers = NumbersEntry();
    if (!numbers || (!_inner->NumbersEntry() && !_inner->ElementEntry()))
      return false;
    float left = 0;
    float right = 0;
    if (!HeldNumberOf(locals, _leftOperand, left) || !_inner->InnerNumbersResult(locals, right))
      return false;
    result = numbers->_op->_scalar(left, right);
    return true;
  }

private:
  // An operand read in place: a constant's value, or a local variable's.
  struct Operand
  {
    const GameValue *_constant = nullptr;               // the constant, or null
    const GameInstructionVariable *_variable = nullptr; // else the variable instruction
  };
  // The operand's value where it is held, or null when it is not at hand; locals: the
  // current local variables.
  [[gnu::always_inline]] static const GameValue *ValueOf(GameVarSpace *locals, const Operand &operand)
  {
    return operand._constant ? operand._constant : operand._variable->FindLocalValueIn(locals);
  }
  // The operand read by source.
  static Operand OperandOf(GameInstruction *source);
  // Whether the operand is a number held in its value (GameValue::HoldsNumber), the usual
  // plain number: then true, with it in number.
  [[gnu::always_inline]] static bool HeldNumberOf(GameVarSpace *locals, const Operand &operand, float &number)
  {
    const GameValue *value = ValueOf(locals, operand);
    if (!value || !value->HoldsNumber())
      return false;
    number = value->HeldNumber();
    return true;
  }
  // NumbersResult of an operator with both operands read in place.
  [[gnu::always_inline]] bool InnerNumbersResult(GameVarSpace *locals, float &result) const
  {
    if (!_left || _inner)
      return false;
    float right = 0;
    if (const BinaryOperatorEntry *numbers = NumbersEntry())
    {
      float left = 0;
      if (!HeldNumberOf(locals, _leftOperand, left) || !HeldNumberOf(locals, _rightOperand, right))
        return false;
      result = numbers->_op->_scalar(left, right);
      return true;
    }
    // An element read: the left operand is asked for the number it holds.
    const BinaryOperatorEntry *element = ElementEntry();
    const GameValue *left = element ? ValueOf(locals, _leftOperand) : nullptr;
    if (!left || !HeldNumberOf(locals, _rightOperand, right))
      return false;
    return element->_op->_heldNumber(*left, right, result);
  }
  // The overload of _operator that only reads left and right, or null when there is none
  // for their types or an operand is nil.
  const BinaryOperatorEntry *ReadingEntry(const GameValue &left, const GameValue &right) const;
  // Runs the instructions of the compiled list the fused one stands for, one by one.
  bool ExecuteEach(GameState *state, VMContext &context) const;
  // The overload that ReadingEntry chooses for two plain numbers when it also computes its
  // number beside its callback (BinaryOperator::_scalar), else null; chosen once, as the
  // instruction's overloads never change.
  [[gnu::always_inline]] const BinaryOperatorEntry *NumbersEntry() const
  {
    return _numbersChosen ? _numbers : ChooseNumbersEntry();
  }
  // NumbersEntry's first choice.
  const BinaryOperatorEntry *ChooseNumbersEntry() const;
  // The overload of _operator for an array and a number when it only reads and gives numbers
  // held in its left operand (BinaryOperator::_heldNumber), else null; chosen once.
  [[gnu::always_inline]] const BinaryOperatorEntry *ElementEntry() const
  {
    return _elementChosen ? _element : ChooseElementEntry();
  }
  // ElementEntry's first choice.
  const BinaryOperatorEntry *ChooseElementEntry() const;

  Ref<GameInstruction> _left;                 // null: the left operand is on the stack
  Ref<GameInstruction> _right;                // a local variable, a constant or _inner
  Ref<GameInstructionOperator> _operator;     // the operator
  const GameInstructionOperatorFused *_inner; // _right when it is an inner fused operator
  Operand _leftOperand;                       // of _left when there is one
  Operand _rightOperand;                      // of _right unless it is _inner
  // NumbersEntry's choice once made; run by the thread that owns the script state only.
  mutable const BinaryOperatorEntry *_numbers = nullptr;
  mutable bool _numbersChosen = false;
  // ElementEntry's choice once made; run by the thread that owns the script state only.
  mutable const BinaryOperatorEntry *_element = nullptr;
  mutable bool _elementChosen = false;
};

// A fused operator followed by the assignment of its result to a local variable: when the
// result is a number and the variable (found as the assignment finds it) holds a number that
// nothing else holds, the number is replaced where it is, without a value made or moved;
// otherwise the operator and then the assignment run as the compiled list runs them. The
// running instruction is named as the compiled list names it: the assignment last.
class GameInstructionAssignFused : public GameInstruction
{
public:
  GameInstructionAssignFused(GameInstructionOperatorFused *op, GameInstructionAssignment *assignment);
  bool Execute(GameState *state, VMContext &context) const override;
  int32_t GetStackChange(const VMContext &) const override { return 0; }
  // "fused " and the assignment's text.
  RefString GetDebugText() const override;

  // Whether an assignment of a fused operator's result can be fused with it: a plain
  // assignment to a local variable after an operator that may compute a number
  // (GameInstructionOperatorFused::MayComputeNumber).
  static bool CanFuse(const GameInstructionOperatorFused *op, const GameInstruction *next);

private:
  Ref<GameInstructionOperatorFused> _operator;
  Ref<GameInstructionAssignment> _assignment;
  // The last lookup of the variable along the local spaces; run by the thread that owns the
  // script state only.
  mutable GameVarLookupCache _lookup;
};

// An array of two written in the code followed by a binary operator that takes it as its right
// operand ("a set [i, v]"): when the overload chosen for the left operand has a form that
// takes the pair's two elements (BinaryOperator::_pair), it is called with the values where
// they are on the stack, without the array being built; otherwise the array and the operator
// run as the compiled list runs them. Its position, and the running instruction named, are
// the operator's.
class GameInstructionPairFused : public GameInstruction
{
public:
  GameInstructionPairFused(GameInstructionArray *pair, GameInstructionOperator *op);
  bool Execute(GameState *state, VMContext &context) const override;
  int32_t GetStackChange(const VMContext &) const override { return _fixedChange; }
  // "fused " and the operator's text.
  RefString GetDebugText() const override;

  // Whether the instructions at and after an array instruction can be fused: an array of two
  // and an operator with an overload that takes a pair's elements.
  static bool CanFuse(const GameInstruction *array, const GameInstruction *next);

private:
  Ref<GameInstructionArray> _pair;        // the array of two
  Ref<GameInstructionOperator> _operator; // the operator over it
};

// A local variable that is the right operand of the binary operator after it, where every
// overload of the operator reads its right operand in place (BinaryOperator::_readsRightInPlace,
// "x call _f"): when the variable holds a value that is not nil and the overload chosen for
// the operands reads it in place, the operation is given the value where the variable holds
// it, without a counted copy on the stack (the stack holds an empty place for it, so the
// operation sees the stack as the compiled list leaves it); otherwise the variable and the
// operator run as the compiled list runs them. Its position, and the running instruction
// named, are the operator's.
class GameInstructionRightInPlace : public GameInstruction
{
public:
  GameInstructionRightInPlace(GameInstructionVariable *right, GameInstructionOperator *op);
  bool Execute(GameState *state, VMContext &context) const override;
  int32_t GetStackChange(const VMContext &) const override { return _fixedChange; }
  // "fused " and the operator's text.
  RefString GetDebugText() const override;

  // Whether the instructions at and after a variable can be fused: a local variable and an
  // operator whose every overload reads its right operand in place.
  static bool CanFuse(const GameInstruction *variable, const GameInstruction *next);

private:
  Ref<GameInstructionVariable> _right;    // the local variable
  Ref<GameInstructionOperator> _operator; // the operator over it
};

// Fills run with the list a frame runs for code: at each index, the fused instruction that
// starts there, else the compiled instruction. Leaves run empty when nothing fuses (the
// compiled list is run then).
void FuseInstructions(const RefArray<GameInstruction> &code, RefArray<GameInstruction> &run);
