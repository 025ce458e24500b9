// Simple expressions: one evaluation of a ten-step formula with factor and interpolate.
#include "script/expression/SimpleExpression.h"

#include <benchmark/benchmark.h>

namespace
{

void BM_SimpleExpression(benchmark::State &state)
{
  const char *const names[] = {"speed", "rpm"};
  SimpleExpression expression;
  expression.Compile(RefString("(speed factor [10, 20]) * (rpm interpolate [0, 5000, 0.5, 1.5])"), names, 2);
  float inputs[] = {14, 2500};
  float sum = 0;
  for (auto _ : state)
  {
    float out;
    expression.Evaluate(out, inputs, 2);
    inputs[0] += 0.001f;
    sum += out;
  }
  benchmark::DoNotOptimize(sum);
  state.counters["steps"] = double(expression.GetSteps().Size());
}
BENCHMARK(BM_SimpleExpression);

} // namespace
