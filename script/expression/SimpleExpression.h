// SimpleExpression: a numeric config formula over named inputs ("speed", "rpm" ...) compiled
// once through the simple-expression script state into a flat list of float steps, which
// then evaluates cheaply, without the script machinery and without allocating.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"

#include <cstdint>

// The operation of one step. The stack holds floats; a and b are the second-topmost and
// topmost values, popped and replaced by the result.
enum SimpleExpressionOperation : int32_t
{
  SEPushInput,    // pushes input[datum]
  SEPushConstant, // pushes the datum as a float
  SENegate,       // flips the sign bit of the top
  SERandomFactor, // top := random [0, 1) * top (the global generator)
  SEAdd,          // a + b
  SESubtract,     // a - b
  SEMultiply,     // a * b
  SEDivide,       // a / b
  SEMinimum,      // (b > a) ? a : b
  SEMaximum,      // (a <= b) ? b : a
  SEFactor,       // pops p1, p0 over x: a clamped ramp, 0 at p0 and 1 at p1
  SEInterpolate,  // pops y1, y0, p1, p0 over x: a clamped linear map, y0 at p0 and y1 at p1
};

// One step: the operation and its 32-bit datum (an input index or a float constant).
struct SimpleExpressionStep
{
  using RelocatableTag = void;
  SimpleExpressionOperation _operation;
  union
  {
    int32_t _index;  // SEPushInput
    float _constant; // SEPushConstant
  };

  static SimpleExpressionStep Input(int32_t index)
  {
    SimpleExpressionStep step;
    step._operation = SEPushInput;
    step._index = index;
    return step;
  }
  static SimpleExpressionStep Constant(float value)
  {
    SimpleExpressionStep step;
    step._operation = SEPushConstant;
    step._constant = value;
    return step;
  }
  static SimpleExpressionStep Operation(SimpleExpressionOperation operation)
  {
    SimpleExpressionStep step;
    step._operation = operation;
    step._index = 0;
    return step;
  }
};

using SimpleExpressionSteps = AutoArray<SimpleExpressionStep>;

// A compiled formula. It does not refer to the state that compiled it.
class SimpleExpression
{
public:
  // Stack values evaluation keeps in storage of its own; deeper formulas allocate.
  static constexpr int32_t LocalStack = 32;

  SimpleExpression() = default;

  // Compiles text over the inputs names[0 .. count - 1] (any case). True when the text
  // gives an expression or a number; otherwise (errors are reported by the state) false
  // with no steps.
  bool Compile(const RefString &text, const char *const *names, int32_t count);
  // Runs the steps on inputs[0 .. count - 1]. False (out 0) when fewer inputs are given than
  // the formula uses or there are no steps; false with out written when the result is not
  // finite.
  bool Evaluate(float &out, const float *inputs, int32_t count) const;
  // The formula becomes the constant value.
  void SetConstant(float value);

  // The steps in order.
  const SimpleExpressionSteps &GetSteps() const { return _steps; }
  // Every input index the steps read, once each, in order of first use.
  const AutoArray<int32_t> &GetUsedInputs() const { return _usedInputs; }
  // The highest input index used + 1.
  int32_t GetInputCount() const { return _inputCount; }

  // Checks that steps leave exactly one value and never take from an empty stack; depth
  // receives the deepest stack. False for steps that are not balanced.
  static bool CheckSteps(const SimpleExpressionSteps &steps, int32_t &depth);

private:
  // Takes over steps after CheckSteps; false (and no steps) when they are unbalanced.
  bool SetSteps(const SimpleExpressionSteps &steps);

  SimpleExpressionSteps _steps;  // executed in order
  AutoArray<int32_t> _usedInputs; // input indices read, in order of first use
  int32_t _inputCount = 0;       // highest input index used + 1
  int32_t _depth = 0;            // deepest stack the steps reach
};
