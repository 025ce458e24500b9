#include "script/expression/SimpleExpression.h"

#include "core/Random.h"
#include "script/GameState.h"
#include "script/GameVarSpace.h"
#include "script/LowerCaseName.h"
#include "script/expression/GameDataExpression.h"
#include "script/expression/SimpleExpressionState.h"

#include <cmath>
#include <cstring>

namespace
{

// Values a step takes from the stack and values it leaves.
void StackChange(SimpleExpressionOperation operation, int32_t &takes, int32_t &leaves)
{
  switch (operation)
  {
  case SEPushInput:
  case SEPushConstant:
    takes = 0, leaves = 1;
    return;
  case SENegate:
  case SERandomFactor:
    takes = 1, leaves = 1;
    return;
  case SEFactor:
    takes = 3, leaves = 1;
    return;
  case SEInterpolate:
    takes = 5, leaves = 1;
    return;
  default:
    takes = 2, leaves = 1;
    return;
  }
}

float Factor(float x, float p0, float p1)
{
  if (p1 > p0)
  {
    if (x < p0)
      return 0;
    if (x > p1)
      return 1;
    return float((long double)(x - p0) * (1.0L / (long double)(p1 - p0)) + 0);
  }
  if (x < p1)
    return 1;
  if (x > p0)
    return 0;
  return float(1 - ((long double)(x - p1) * (1.0L / (long double)(p0 - p1)) + 0));
}

float Interpolate(float x, float p0, float p1, float y0, float y1)
{
  if (p1 > p0)
  {
    if (x < p0)
      return y0;
    if (x > p1)
      return y1;
    long double t = (long double)(x - p0) * (1.0L / (long double)(p1 - p0));
    return float(y0 + t * (long double)(y1 - y0));
  }
  if (x < p1)
    return y1;
  if (x > p0)
    return y0;
  long double u = (long double)(x - p1) * (1.0L / (long double)(p0 - p1));
  return float(y1 + u * (long double)(y0 - y1));
}

// Runs steps over stack (room for depth values); answers the values left.
int32_t Run(const SimpleExpressionSteps &steps, const float *inputs, float *stack)
{
  int32_t n = 0;
  for (const SimpleExpressionStep &step : steps)
  {
    switch (step._operation)
    {
    case SEPushInput:
      stack[n++] = inputs[step._index];
      break;
    case SEPushConstant:
      stack[n++] = step._constant;
      break;
    case SENegate:
      stack[n - 1] = -stack[n - 1];
      break;
    case SERandomFactor:
      stack[n - 1] = GlobalRandom.RandomValue() * stack[n - 1];
      break;
    case SEAdd:
      n--, stack[n - 1] = stack[n - 1] + stack[n];
      break;
    case SESubtract:
      n--, stack[n - 1] = stack[n - 1] - stack[n];
      break;
    case SEMultiply:
      n--, stack[n - 1] = stack[n - 1] * stack[n];
      break;
    case SEDivide:
      n--, stack[n - 1] = stack[n - 1] / stack[n];
      break;
    case SEMinimum:
      n--, stack[n - 1] = stack[n] > stack[n - 1] ? stack[n - 1] : stack[n];
      break;
    case SEMaximum:
      n--, stack[n - 1] = stack[n - 1] <= stack[n] ? stack[n] : stack[n - 1];
      break;
    case SEFactor:
      n -= 2, stack[n - 1] = Factor(stack[n - 1], stack[n], stack[n + 1]);
      break;
    case SEInterpolate:
      n -= 4, stack[n - 1] = Interpolate(stack[n - 1], stack[n], stack[n + 1], stack[n + 2], stack[n + 3]);
      break;
    }
  }
  return n;
}

} // namespace

bool SimpleExpression::CheckSteps(const SimpleExpressionSteps &steps, int32_t &depth)
{
  int32_t n = 0;
  depth = 0;
  for (const SimpleExpressionStep &step : steps)
  {
    int32_t takes, leaves;
    StackChange(step._operation, takes, leaves);
    if (n < takes)
      return false;
    n += leaves - takes;
    if (n > depth)
      depth = n;
  }
  return n == 1;
}

bool SimpleExpression::SetSteps(const SimpleExpressionSteps &steps)
{
  int32_t depth = 0;
  _steps.Clear();
  _depth = 0;
  if (!CheckSteps(steps, depth))
    return false;
  for (const SimpleExpressionStep &step : steps)
    if (step._operation == SEPushInput && step._index < 0)
      return false;
  _steps = steps;
  _depth = depth;
  return true;
}

bool SimpleExpression::Compile(const RefString &text, const char *const *names, int32_t count)
{
  if (!SimpleExpressionState::Get())
    SimpleExpressionState::Init();
  GameState *state = SimpleExpressionState::Get();
  Ref<GameDataNamespace> space = new GameDataNamespace(nullptr, "", false);
  GameVarSpace locals(false);
  state->BeginContext(&locals);
  for (int32_t i = 0; i < count; i++)
  {
    GameDataExpression *input = new GameDataExpression();
    input->_steps.Add(SimpleExpressionStep::Input(i));
    locals.VarSet(LowerCaseName(names[i] ? names[i] : "").Text(), GameValue(input), false);
  }
  GameValue result = state->EvaluateMultiple(text.Text(), StrictEvaluationFlags, space.GetRef());
  state->EndContext();

  _usedInputs.Clear();
  _inputCount = 0;
  _steps.Clear();
  _depth = 0;
  if (result.IsNil())
    return false;
  if (GameType::IsEqual(result.GetType(), GameExpression))
  {
    if (!SetSteps(static_cast<GameDataExpression *>(result.GetData())->_steps))
      return false;
    for (const SimpleExpressionStep &step : _steps)
      if (step._operation == SEPushInput && _usedInputs.Find(step._index) < 0)
      {
        _usedInputs.Add(step._index);
        if (step._index + 1 > _inputCount)
          _inputCount = step._index + 1;
      }
    return true;
  }
  if (GameType::IsEqual(result.GetType(), GameScalar))
  {
    SetConstant(result.GetScalar());
    return true;
  }
  return false;
}

bool SimpleExpression::Evaluate(float &out, const float *inputs, int32_t count) const
{
  out = 0;
  if (_inputCount > count || _steps.Size() == 0)
    return false;
  float local[LocalStack];
  AutoArray<float> heap;
  float *stack = local;
  if (_depth > LocalStack)
  {
    heap.Resize(_depth);
    stack = heap.Data();
  }
  if (Run(_steps, inputs, stack) != 1)
    return false;
  out = stack[0];
  return std::isfinite(out);
}

void SimpleExpression::SetConstant(float value)
{
  _steps.Clear();
  _steps.Add(SimpleExpressionStep::Constant(value));
  _usedInputs.Clear();
  _inputCount = 0;
  _depth = 1;
}
