// The core operators on numbers and booleans: single-precision arithmetic, comparison by
// the IEEE rules, logic (both operands always evaluated), the mathematical functions with
// angles in degrees, random numbers from the program's shared generator, and the copy of
// a value by the unary plus.
#pragma once

#include "script/GameValue.h"

class GameState;

namespace CoreOperators
{

// a ^ b: a to the power b, in double precision.
GameValue Power(GameState *state, const GameValue &a, const GameValue &b);
// a * b.
GameValue Multiply(GameState *state, const GameValue &a, const GameValue &b);
// The numbers of Multiply, Add and Subtract.
float MultiplyScalars(float a, float b);
float AddScalars(float a, float b);
float SubtractScalars(float a, float b);
// a / b; DIV_ZERO and 0 for a zero divisor (a NaN divisor is not zero).
GameValue Divide(GameState *state, const GameValue &a, const GameValue &b);
// a % b and a mod b: the floating remainder (sign of a), in double precision; DIV_ZERO and
// 0 for a zero divisor.
GameValue Modulo(GameState *state, const GameValue &a, const GameValue &b);
// a atan2 b: the angle in degrees of the point (x = b, y = a), -180 to 180.
GameValue Atan2(GameState *state, const GameValue &a, const GameValue &b);
// a + b and a - b.
GameValue Add(GameState *state, const GameValue &a, const GameValue &b);
GameValue Subtract(GameState *state, const GameValue &a, const GameValue &b);
// The comparisons; every one with a NaN is false except !=.
GameValue GreaterOrEqual(GameState *state, const GameValue &a, const GameValue &b);
GameValue LessOrEqual(GameState *state, const GameValue &a, const GameValue &b);
GameValue Greater(GameState *state, const GameValue &a, const GameValue &b);
GameValue Less(GameState *state, const GameValue &a, const GameValue &b);
GameValue Equal(GameState *state, const GameValue &a, const GameValue &b);
GameValue NotEqual(GameState *state, const GameValue &a, const GameValue &b);
// a min b: a when a < b, else b; a max b: a when a > b, else b (so b for a NaN).
GameValue Min(GameState *state, const GameValue &a, const GameValue &b);
GameValue Max(GameState *state, const GameValue &a, const GameValue &b);
// a && b, a and b; a || b, a or b; ! a, not a.
GameValue And(GameState *state, const GameValue &a, const GameValue &b);
GameValue Or(GameState *state, const GameValue &a, const GameValue &b);
GameValue Not(GameState *state, const GameValue &a);

// sin, cos, tg and tan of an angle in degrees.
GameValue Sin(GameState *state, const GameValue &x);
GameValue Cos(GameState *state, const GameValue &x);
GameValue Tan(GameState *state, const GameValue &x);
// asin, acos, atg and atan, in degrees.
GameValue Asin(GameState *state, const GameValue &x);
GameValue Acos(GameState *state, const GameValue &x);
GameValue Atan(GameState *state, const GameValue &x);
// deg: radians to degrees; rad: degrees to radians.
GameValue Deg(GameState *state, const GameValue &x);
GameValue Rad(GameState *state, const GameValue &x);
// log (base 10), ln, exp, sqrt, abs, floor, ceil.
GameValue Log(GameState *state, const GameValue &x);
GameValue Ln(GameState *state, const GameValue &x);
GameValue Exp(GameState *state, const GameValue &x);
GameValue Sqrt(GameState *state, const GameValue &x);
GameValue Abs(GameState *state, const GameValue &x);
GameValue Floor(GameState *state, const GameValue &x);
GameValue Ceil(GameState *state, const GameValue &x);
// round: the floor of x + 0.5 (the sum in single precision), so halves go up.
GameValue Round(GameState *state, const GameValue &x);
// finite: true unless infinite or NaN.
GameValue Finite(GameState *state, const GameValue &x);
// random x: x times a draw of the shared generator GlobalRandom.
GameValue Random(GameState *state, const GameValue &x);
// - x.
GameValue Negate(GameState *state, const GameValue &x);
// + x (SCALAR or ARRAY): a clone of the data; an array is copied deeply.
GameValue Copy(GameState *state, const GameValue &x);

} // namespace CoreOperators
