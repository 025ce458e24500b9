#include "script/core/CoreNumberOperators.h"

#include "core/Random.h"
#include "script/GameState.h"

#include <cmath>

namespace
{

// 2 pi in double precision: the factor between degrees and radians.
constexpr double TwoPi = 6.283185307179586;

// x degrees in radians, made a number.
float ToRadians(float x)
{
  return float(double(x) * TwoPi / 360.0);
}
// x radians in degrees, made a number.
float ToDegrees(float x)
{
  return float(double(x) * 360.0 / TwoPi);
}

} // namespace

namespace CoreOperators
{

GameValue Power(GameState *, const GameValue &a, const GameValue &b)
{
  return GameValue(float(std::pow(double(a.GetScalar()), double(b.GetScalar()))));
}

float MultiplyScalars(float a, float b)
{
  return a * b;
}

GameValue Multiply(GameState *, const GameValue &a, const GameValue &b)
{
  return GameValue(MultiplyScalars(a.GetScalar(), b.GetScalar()));
}

GameValue Divide(GameState *state, const GameValue &a, const GameValue &b)
{
  float divisor = b.GetScalar();
  if (divisor == 0)
  {
    state->SetError(EvalDivZero);
    return GameValue(0.0f);
  }
  return GameValue(a.GetScalar() / divisor);
}

GameValue Modulo(GameState *state, const GameValue &a, const GameValue &b)
{
  float divisor = b.GetScalar();
  if (divisor == 0)
  {
    state->SetError(EvalDivZero);
    return GameValue(0.0f);
  }
  return GameValue(float(std::fmod(double(a.GetScalar()), double(divisor))));
}

GameValue Atan2(GameState *, const GameValue &a, const GameValue &b)
{
  return GameValue(ToDegrees(float(std::atan2(double(a.GetScalar()), double(b.GetScalar())))));
}

float AddScalars(float a, float b)
{
  return a + b;
}

GameValue Add(GameState *, const GameValue &a, const GameValue &b)
{
  return GameValue(AddScalars(a.GetScalar(), b.GetScalar()));
}

float SubtractScalars(float a, float b)
{
  return a - b;
}

GameValue Subtract(GameState *, const GameValue &a, const GameValue &b)
{
  return GameValue(SubtractScalars(a.GetScalar(), b.GetScalar()));
}

GameValue GreaterOrEqual(GameState *, const GameValue &a, const GameValue &b)
{
  return GameValue(a.GetScalar() >= b.GetScalar());
}

GameValue LessOrEqual(GameState *, const GameValue &a, const GameValue &b)
{
  return GameValue(a.GetScalar() <= b.GetScalar());
}

GameValue Greater(GameState *, const GameValue &a, const GameValue &b)
{
  return GameValue(a.GetScalar() > b.GetScalar());
}

GameValue Less(GameState *, const GameValue &a, const GameValue &b)
{
  return GameValue(a.GetScalar() < b.GetScalar());
}

GameValue Equal(GameState *, const GameValue &a, const GameValue &b)
{
  return GameValue(a.GetScalar() == b.GetScalar());
}

GameValue NotEqual(GameState *, const GameValue &a, const GameValue &b)
{
  return GameValue(a.GetScalar() != b.GetScalar());
}

GameValue Min(GameState *, const GameValue &a, const GameValue &b)
{
  return a.GetScalar() < b.GetScalar() ? GameValue(a.GetScalar()) : GameValue(b.GetScalar());
}

GameValue Max(GameState *, const GameValue &a, const GameValue &b)
{
  return a.GetScalar() > b.GetScalar() ? GameValue(a.GetScalar()) : GameValue(b.GetScalar());
}

GameValue And(GameState *, const GameValue &a, const GameValue &b)
{
  return GameValue(a.GetBool() && b.GetBool());
}

GameValue Or(GameState *, const GameValue &a, const GameValue &b)
{
  return GameValue(a.GetBool() || b.GetBool());
}

GameValue Not(GameState *, const GameValue &a)
{
  return GameValue(!a.GetBool());
}

GameValue Sin(GameState *, const GameValue &x)
{
  return GameValue(std::sin(ToRadians(x.GetScalar())));
}

GameValue Cos(GameState *, const GameValue &x)
{
  return GameValue(std::cos(ToRadians(x.GetScalar())));
}

GameValue Tan(GameState *, const GameValue &x)
{
  return GameValue(std::tan(ToRadians(x.GetScalar())));
}

GameValue Asin(GameState *, const GameValue &x)
{
  return GameValue(ToDegrees(std::asin(x.GetScalar())));
}

GameValue Acos(GameState *, const GameValue &x)
{
  return GameValue(ToDegrees(std::acos(x.GetScalar())));
}

GameValue Atan(GameState *, const GameValue &x)
{
  return GameValue(ToDegrees(std::atan(x.GetScalar())));
}

GameValue Deg(GameState *, const GameValue &x)
{
  return GameValue(ToDegrees(x.GetScalar()));
}

GameValue Rad(GameState *, const GameValue &x)
{
  return GameValue(ToRadians(x.GetScalar()));
}

GameValue Log(GameState *, const GameValue &x)
{
  return GameValue(std::log10(x.GetScalar()));
}

GameValue Ln(GameState *, const GameValue &x)
{
  return GameValue(std::log(x.GetScalar()));
}

GameValue Exp(GameState *, const GameValue &x)
{
  return GameValue(std::exp(x.GetScalar()));
}

GameValue Sqrt(GameState *, const GameValue &x)
{
  return GameValue(std::sqrt(x.GetScalar()));
}

GameValue Abs(GameState *, const GameValue &x)
{
  return GameValue(std::fabs(x.GetScalar()));
}

GameValue Floor(GameState *, const GameValue &x)
{
  return GameValue(std::floor(x.GetScalar()));
}

GameValue Ceil(GameState *, const GameValue &x)
{
  return GameValue(std::ceil(x.GetScalar()));
}

GameValue Round(GameState *, const GameValue &x)
{
  float sum = x.GetScalar() + 0.5f;
  return GameValue(std::floor(sum));
}

GameValue Finite(GameState *, const GameValue &x)
{
  return GameValue(bool(std::isfinite(x.GetScalar())));
}

GameValue Random(GameState *, const GameValue &x)
{
  return GameValue(x.GetScalar() * GlobalRandom.RandomValue());
}

GameValue Negate(GameState *, const GameValue &x)
{
  return GameValue(-x.GetScalar());
}

GameValue Copy(GameState *, const GameValue &x)
{
  GameValue copy;
  copy.Duplicate(x);
  return copy;
}

} // namespace CoreOperators
