#include "script/GameOperators.h"

#include "script/LowerCaseName.h"

NularOperatorEntry::NularOperatorEntry(const GameType &resultType, const char *name, NularFunction callback)
    : _name(name), _lowerName(LowerCaseString(_name)), _op(new NularOperator(callback, resultType))
{
}

UnaryOperatorEntry::UnaryOperatorEntry(const GameType &resultType, const char *name, UnaryFunction callback,
                                       const GameType &argType)
    : _name(name), _lowerName(LowerCaseString(_name)), _op(new UnaryOperator(callback, resultType, argType))
{
}

BinaryOperatorEntry::BinaryOperatorEntry(const GameType &resultType, const char *name, int32_t priority,
                                         BinaryFunction callback, const GameType &leftType,
                                         const GameType &rightType)
    : _name(name), _lowerName(LowerCaseString(_name)), _priority(priority),
      _op(new BinaryOperator(callback, resultType, leftType, rightType))
{
}

const UnaryOperatorEntry *UnaryOperatorGroup::Choose(const GameType &argType) const
{
  for (const UnaryOperatorEntry &entry : _overloads)
    if (GameType::Intersects(entry._op->_argType, argType))
      return &entry;
  return nullptr;
}

const BinaryOperatorEntry *BinaryOperatorGroup::Choose(const GameType &leftType, const GameType &rightType) const
{
  for (const BinaryOperatorEntry &entry : _overloads)
    if (GameType::Intersects(entry._op->_leftType, leftType) && GameType::Intersects(entry._op->_rightType, rightType))
      return &entry;
  return nullptr;
}
