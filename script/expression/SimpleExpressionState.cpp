#include "script/expression/SimpleExpressionState.h"

#include "script/GameState.h"
#include "script/expression/GameDataExpression.h"

#include <cstdlib>

namespace
{

GameState *State = nullptr;

void DestroyState()
{
  delete State;
  State = nullptr;
}

// The steps of an operand: an expression's own, or one constant for a number.
void AppendPart(SimpleExpressionSteps &steps, const GameValue &operand)
{
  if (GameType::IsEqual(operand.GetType(), GameExpression))
  {
    for (const SimpleExpressionStep &step : static_cast<GameDataExpression *>(operand.GetData())->_steps)
      steps.Add(step);
    return;
  }
  steps.Add(SimpleExpressionStep::Constant(operand.GetScalar()));
}

GameValue Build(const GameValue &left, const GameValue &right, SimpleExpressionOperation operation)
{
  GameDataExpression *result = new GameDataExpression();
  AppendPart(result->_steps, left);
  AppendPart(result->_steps, right);
  result->_steps.Add(SimpleExpressionStep::Operation(operation));
  return GameValue(result);
}

GameValue Same(GameState *, const GameValue &operand) { return operand; }

GameValue Negate(GameState *, const GameValue &operand)
{
  GameDataExpression *result = new GameDataExpression();
  AppendPart(result->_steps, operand);
  result->_steps.Add(SimpleExpressionStep::Operation(SENegate));
  return GameValue(result);
}

GameValue RandomGen(GameState *, const GameValue &operand)
{
  GameDataExpression *result = new GameDataExpression();
  AppendPart(result->_steps, operand);
  result->_steps.Add(SimpleExpressionStep::Operation(SERandomFactor));
  return GameValue(result);
}

GameValue Add(GameState *, const GameValue &a, const GameValue &b) { return Build(a, b, SEAdd); }
GameValue Subtract(GameState *, const GameValue &a, const GameValue &b) { return Build(a, b, SESubtract); }
GameValue Multiply(GameState *, const GameValue &a, const GameValue &b) { return Build(a, b, SEMultiply); }
GameValue Divide(GameState *, const GameValue &a, const GameValue &b) { return Build(a, b, SEDivide); }
GameValue Minimum(GameState *, const GameValue &a, const GameValue &b) { return Build(a, b, SEMinimum); }
GameValue Maximum(GameState *, const GameValue &a, const GameValue &b) { return Build(a, b, SEMaximum); }

// The left steps, a constant per element of the array of size numbers, then operation; nil
// after DIM or a type error.
GameValue BuildWithBounds(GameState *state, const GameValue &left, const GameValue &right, int32_t size,
                          SimpleExpressionOperation operation)
{
  const GameArrayType &array = right.GetArray();
  if (array.Size() != size)
  {
    state->SetError(EvalDim, array.Size(), size);
    return GameValue();
  }
  for (const GameValue &element : array)
    if (!GameType::IsEqual(element.GetType(), GameScalar))
    {
      state->TypeError(GameScalar, element.GetType());
      return GameValue();
    }
  GameDataExpression *result = new GameDataExpression();
  AppendPart(result->_steps, left);
  for (const GameValue &element : array)
    result->_steps.Add(SimpleExpressionStep::Constant(element.GetScalar()));
  result->_steps.Add(SimpleExpressionStep::Operation(operation));
  return GameValue(result);
}

GameValue FactorOp(GameState *state, const GameValue &a, const GameValue &b)
{
  return BuildWithBounds(state, a, b, 2, SEFactor);
}

GameValue InterpolateOp(GameState *state, const GameValue &a, const GameValue &b)
{
  return BuildWithBounds(state, a, b, 4, SEInterpolate);
}

// The four functions and twenty operators, built once on first use.
struct Extensions
{
  UnaryOperatorEntry _functions[4];
  BinaryOperatorEntry _operators[20];

  Extensions()
      : _functions{{GameExpression, "+", Same, GameExpression},
                   {GameExpression, "-", Negate, GameExpression},
                   {GameExpression, "randomGen", RandomGen, GameScalar},
                   {GameExpression, "randomGen", RandomGen, GameExpression}}
  {
    struct
    {
      const char *name;
      int32_t priority;
      BinaryFunction function;
    } const groups[] = {{"*", 7, Multiply}, {"/", 7, Divide},   {"+", 6, Add},
                        {"-", 6, Subtract}, {"min", 6, Minimum}, {"max", 6, Maximum}};
    int32_t n = 0;
    for (const auto &group : groups)
    {
      _operators[n++] = BinaryOperatorEntry(GameExpression, group.name, group.priority, group.function, GameExpression,
                                            GameExpression);
      _operators[n++] =
          BinaryOperatorEntry(GameExpression, group.name, group.priority, group.function, GameExpression, GameScalar);
      _operators[n++] =
          BinaryOperatorEntry(GameExpression, group.name, group.priority, group.function, GameScalar, GameExpression);
    }
    _operators[n++] = BinaryOperatorEntry(GameExpression, "factor", 4, FactorOp, GameExpression, GameArray);
    _operators[n++] = BinaryOperatorEntry(GameExpression, "interpolate", 4, InterpolateOp, GameExpression, GameArray);
  }
};

const Extensions &GetExtensions()
{
  static const Extensions extensions;
  return extensions;
}

} // namespace

void SimpleExpressionState::Init()
{
  const Extensions &extensions = GetExtensions();
  static bool destroyAtExit = (std::atexit(DestroyState), true);
  (void)destroyAtExit;
  delete State;
  State = new GameState();
  State->NewType(&GExpressionTypeRecord);
  State->NewFunctions(extensions._functions, 4);
  State->NewOperators(extensions._operators, 20);
}

GameState *SimpleExpressionState::Get() { return State; }
