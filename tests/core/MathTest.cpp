// Vector and matrix math: the fast inverse square root against double precision, the
// axis convention of rotations and orientation builders, inverses of random matrices,
// singular matrices, and the scalar helpers with the program's rounding.
#include "core/Matrix4P.h"
#include "core/ScalarMath.h"

#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>

namespace MathTestFile
{

const float Tolerance = 1e-5f;

void ExpectVectorNear(const Vector3P &actual, const Vector3P &expected, float tolerance = Tolerance)
{
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectMatrixNear(const Matrix3P &actual, const Matrix3P &expected, float tolerance = Tolerance)
{
  for (int i = 0; i < 9; i++)
    EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

// Unit axes, pairwise perpendicular, right-handed in the order aside, up, direction.
void ExpectOrthonormal(const Matrix3P &m, float tolerance = Tolerance)
{
  EXPECT_NEAR(m.Aside().SquareSize(), 1, tolerance);
  EXPECT_NEAR(m.Up().SquareSize(), 1, tolerance);
  EXPECT_NEAR(m.Direction().SquareSize(), 1, tolerance);
  EXPECT_NEAR(m.Aside().DotProduct(m.Up()), 0, tolerance);
  EXPECT_NEAR(m.Aside().DotProduct(m.Direction()), 0, tolerance);
  EXPECT_NEAR(m.Up().DotProduct(m.Direction()), 0, tolerance);
  EXPECT_NEAR(m.Determinant(), 1, tolerance);
  ExpectVectorNear(m.Aside().CrossProduct(m.Up()), m.Direction(), tolerance);
}

TEST(Math, InvSqrtFastTable)
{
  EXPECT_EQ(InvSqrtTable[0], 0x6A0A);
  EXPECT_EQ(InvSqrtTable[4096], 0xFFFF);
  EXPECT_EQ(InvSqrtTable[4097], 0xFFF0);
  // Every other entry: the rounded 16-bit mantissa of 1/√y, here from the library root.
  for (uint32_t i = 0; i < 8192; i++)
  {
    if (i == 4096)
      continue;
    float y = std::bit_cast<float>((i << 11) | 0x3F000000u);
    float root = static_cast<float>(1.0 / std::sqrt(static_cast<double>(y)));
    ASSERT_EQ(InvSqrtTable[i], static_cast<uint16_t>((std::bit_cast<uint32_t>(root) + 32) >> 7)) << i;
  }
}

TEST(Math, InvSqrtFastAccuracy)
{
  const struct
  {
    float x;
    double expected;
  } cases[] = {{1, 1}, {2, 0.70710678118654752}, {4, 0.5}, {0.25f, 2}};
  for (const auto &c : cases)
    EXPECT_LT(std::fabs(InvSqrtFast(c.x) / c.expected - 1), 1e-6) << c.x;

  // Over the whole normal range, both exponent parities, and mantissas near the table's seams.
  double worst = 0;
  for (float x = MathSmallestNormal; x < 1e38f; x *= 1.0137f)
    for (float t : {x, std::nextafter(x, 0.0f), std::nextafter(x, std::numeric_limits<float>::max())})
    {
      double exact = 1.0 / std::sqrt(static_cast<double>(t));
      worst = std::max(worst, std::fabs(InvSqrtFast(t) / exact - 1));
    }
  EXPECT_LT(worst, 1e-6);
}

TEST(Math, VectorLengths)
{
  Vector3P zero;
  zero.Normalize();
  ExpectVectorNear(zero, ZeroVector, 0);
  EXPECT_EQ(zero.NormalizeSize(), 0);

  Vector3P tiny(1e-20f, 0, 0); // squared length below the smallest normal float
  tiny.Normalize();
  EXPECT_EQ(tiny.x, 1e-20f);
  EXPECT_EQ(tiny.NormalizeSize(), 0);
  EXPECT_EQ(tiny.x, 1e-20f);

  Vector3P v(3, 4, 12);
  EXPECT_NEAR(v.Normalized().Size(), 1, 1e-6f);
  ExpectVectorNear(v.Normalized(), Vector3P(3, 4, 12) * (1.0f / 13));
  EXPECT_FLOAT_EQ(v.NormalizeSize(), 13);
  EXPECT_NEAR(v.Size(), 1, 1e-6f);

  EXPECT_EQ(Vector3P::Distance(Vector3P(5, -2, 7), Vector3P(5, -2, 7)), 0);
  EXPECT_NEAR(Vector3P::Distance(Vector3P(1, 1, 1), Vector3P(4, 5, 13)), 13, 1e-5f);
}

TEST(Math, VectorAngles)
{
  const struct
  {
    Vector3P a, b;
    float cos;
  } cases[] = {
      {Vector3P(1, 0, 0), Vector3P(0, 5, 0), 0},
      {Vector3P(2, 0, 0), Vector3P(7, 0, 0), 1},
      {Vector3P(1, 1, 0), Vector3P(-3, -3, 0), -1},
      {Vector3P(1, 0, 0), Vector3P(1, 1, 0), 0.70710678f},
      {Vector3P(0, 0, 0), Vector3P(1, 0, 0), 0},
      // Squared lengths multiply to a denormal, outside the fast root's range: treated as zero.
      {Vector3P(1e-10f, 0, 0), Vector3P(1e-10f, 0, 0), 0},
  };
  for (const auto &c : cases)
    EXPECT_NEAR(Vector3P::CosAngle(c.a, c.b), c.cos, 1e-6f) << c.a.x << " " << c.b.x;

  ExpectVectorNear(Vector3P::Project(Vector3P(3, 4, 5), Vector3P(0, 2, 0)), Vector3P(0, 4, 0));
}

TEST(Math, VectorBounds)
{
  Vector3P minCorner(0, 0, 0), maxCorner(0, 0, 0);
  Vector3P::ExtendBounds(minCorner, maxCorner, Vector3P(1, -2, 3));
  Vector3P::ExtendBounds(minCorner, maxCorner, Vector3P(-4, 5, -6));
  ExpectVectorNear(minCorner, Vector3P(-4, -2, -6), 0);
  ExpectVectorNear(maxCorner, Vector3P(1, 5, 3), 0);
  ExpectVectorNear(Vector3P::Min(Vector3P(1, 5, -1), Vector3P(2, 3, -4)), Vector3P(1, 3, -4), 0);
  ExpectVectorNear(Vector3P::Max(Vector3P(1, 5, -1), Vector3P(2, 3, -4)), Vector3P(2, 5, -1), 0);
}

TEST(Math, FinitenessChecksReportTheFirstBadNumber)
{
  CaptureAppFrame capture;
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(CheckFinite(1e38f));
  EXPECT_TRUE(Vector3P(1, 2, 3).IsFinite());
  EXPECT_TRUE(capture.Reports().empty());

  EXPECT_FALSE(CheckFinite(-inf));
  EXPECT_FALSE(Vector3P(1, nan, inf).IsFinite()); // stops at y
  auto reports = capture.Reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0], "Non-finite number -inf");
  EXPECT_EQ(reports[1].rfind("Invalid number ", 0), 0u);
  EXPECT_NE(reports[1].find("nan"), std::string::npos);

  Matrix4P m = M4Identity;
  EXPECT_TRUE(m.IsFinite());
  m.SetPosition(Vector3P(0, 0, inf));
  EXPECT_FALSE(m.IsFinite());
  Matrix3P o = M3Identity;
  o.Set(2, 1, nan);
  EXPECT_FALSE(o.IsFinite());
  EXPECT_EQ(capture.Reports().size(), 2u); // matrices do not report
}

TEST(Math, AxesAreColumns)
{
  Matrix3P m(Vector3P(1, 2, 3), Vector3P(4, 5, 6), Vector3P(7, 8, 9));
  for (int i = 0; i < 9; i++)
    EXPECT_EQ(m[i], static_cast<float>(i + 1));
  EXPECT_EQ(m.Get(0, 1), 4); // row 0, column 1: up.x
  EXPECT_EQ(m.Get(2, 0), 3); // row 2, column 0: aside.z
  ExpectVectorNear(m * Vector3P(1, 10, 100), Vector3P(741, 852, 963), 0);

  Vector3P back;
  back.SetMultiplyTransposed(Vector3P(1, 1, 1), m);
  ExpectVectorNear(back, Vector3P(6, 15, 24), 0);

  Matrix4P t(m, Vector3P(10, 20, 30));
  ExpectVectorNear(t * Vector3P(1, 0, 0), Vector3P(11, 22, 33), 0);
  ExpectVectorNear(t.Rotate(Vector3P(1, 0, 0)), Vector3P(1, 2, 3), 0);
  EXPECT_EQ(t[9], 10);
  EXPECT_EQ(t[11], 30);
}

TEST(Math, RotationsFollowTheAxisConvention)
{
  const float a = 0.7f, s = std::sin(a), c = std::cos(a);
  struct Case
  {
    void (Matrix3P::*set)(float);
    Vector3P axis; // the quaternion form about this axis (any length) gives the same matrix
    Matrix3P expected;
  };
  const Case cases[] = {
      {&Matrix3P::SetRotationX, AsideVector, Matrix3P(AsideVector, Vector3P(0, c, s), Vector3P(0, -s, c))},
      // About y the two forms turn opposite ways.
      {&Matrix3P::SetRotationY, -UpVector, Matrix3P(Vector3P(c, 0, s), UpVector, Vector3P(-s, 0, c))},
      {&Matrix3P::SetRotationZ, ForwardVector,
       Matrix3P(Vector3P(c, s, 0), Vector3P(-s, c, 0), ForwardVector)},
  };
  for (const Case &k : cases)
  {
    Matrix3P m;
    (m.*k.set)(a);
    ExpectMatrixNear(m, k.expected);
    ExpectOrthonormal(m);
    Matrix3P q;
    q.SetRotationAxis(k.axis * 3.5f, a);
    ExpectMatrixNear(q, k.expected);
  }

  Matrix4P t;
  t.SetRotationY(a);
  ExpectMatrixNear(t.Orientation(), cases[1].expected);
  ExpectVectorNear(t.Position(), ZeroVector, 0);
}

TEST(Math, RotationAboutAnyAxis)
{
  const Vector3P axis = Vector3P(1, -2, 0.5f).Normalized();
  const Vector3P perpendicular = axis.CrossProduct(UpVector).Normalized();
  for (float angle : {-2.5f, -0.3f, 0.0f, 1.0f, 3.1f})
  {
    Matrix3P m;
    m.SetRotationAxis(axis, angle);
    ExpectOrthonormal(m);
    ExpectVectorNear(m * axis, axis);
    Vector3P turned = m * perpendicular;
    EXPECT_NEAR(turned.DotProduct(perpendicular), std::cos(angle), Tolerance) << angle;
    // Counter-clockwise about the axis: the turn is towards axis × perpendicular.
    EXPECT_NEAR(turned.DotProduct(axis.CrossProduct(perpendicular)), std::sin(angle), Tolerance) << angle;
  }
}

TEST(Math, CrossProductMatrixAndTranspose)
{
  const Vector3P v(1.5f, -2, 3), w(-0.5f, 4, 2);
  Matrix3P m;
  m.SetCrossProduct(v);
  ExpectVectorNear(m * w, v.CrossProduct(w));

  Matrix3P t = m;
  t.SetTransposed(t); // in place
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++)
      EXPECT_EQ(t.Get(r, c), m.Get(c, r));
  EXPECT_FLOAT_EQ(Matrix3P(Vector3P(2, 0, 0), Vector3P(1, 3, 0), Vector3P(4, 5, 6)).Determinant(), 36);
}

TEST(Math, OrientationBuildersGiveOrthonormalMatrices)
{
  const Vector3P d(0.3f, -0.2f, 2), u(0.4f, 1.5f, 0.9f); // u not perpendicular to d
  struct Case
  {
    const char *name;
    void (Matrix3P::*set)(const Vector3P &, const Vector3P &);
    Vector3P first, second;
    const Vector3P &(Matrix3P::*firstAxis)() const;
    const Vector3P &(Matrix3P::*secondAxis)() const;
  };
  const Case cases[] = {
      {"DirectionAndUp", &Matrix3P::SetDirectionAndUp, d, u, &Matrix3P::Direction, &Matrix3P::Up},
      {"UpAndDirection", &Matrix3P::SetUpAndDirection, u, d, &Matrix3P::Up, &Matrix3P::Direction},
      {"DirectionAndAside", &Matrix3P::SetDirectionAndAside, d, u, &Matrix3P::Direction, &Matrix3P::Aside},
      {"UpAndAside", &Matrix3P::SetUpAndAside, u, d, &Matrix3P::Up, &Matrix3P::Aside},
  };
  for (const Case &k : cases)
  {
    SCOPED_TRACE(k.name);
    Matrix3P m;
    (m.*k.set)(k.first, k.second);
    ExpectOrthonormal(m);
    ExpectVectorNear((m.*k.firstAxis)(), k.first.Normalized());
    // The second axis lies in the plane of the two given vectors, on the side of the second.
    EXPECT_NEAR((m.*k.secondAxis)().DotProduct(k.first.CrossProduct(k.second)), 0, Tolerance);
    EXPECT_GT((m.*k.secondAxis)().DotProduct(k.second), 0);
  }

  Matrix3P level;
  level.SetDirectionAndUp(ForwardVector, UpVector);
  ExpectMatrixNear(level, M3Identity, 0);

  Matrix4P t(M3Identity, Vector3P(1, 2, 3));
  t.SetDirectionAndUp(d, u);
  ExpectVectorNear(t.Position(), ZeroVector, 0);
  ExpectOrthonormal(t.Orientation());
}

TEST(Math, OrthonormalizeRepairsADriftedMatrix)
{
  Matrix3P m;
  m.SetRotationAxis(Vector3P(0.2f, 1, -0.4f), 0.9f);
  const Vector3P direction = m.Direction();
  m *= 1.05f;
  m.AddMultiplied(Matrix3P(Vector3P(0.01f, 0, 0.02f), Vector3P(0, 0.03f, 0), Vector3P(0.02f, 0, 0)), 1);
  EXPECT_FALSE(m.IsOrthogonal());
  Matrix4P t(m, Vector3P(5, 6, 7));
  t.Orthonormalize();
  ExpectOrthonormal(t.Orientation());
  EXPECT_GT(t.Orientation().Direction().DotProduct(direction), 0.999f);
  ExpectVectorNear(t.Position(), Vector3P(5, 6, 7), 0);
  m.Orthonormalize();
  ExpectMatrixNear(m, t.Orientation(), 0);
}

TEST(Math, ScaleMeasures)
{
  Matrix3P m;
  m.SetRotationZ(0.4f);
  m.SetAside(m.Aside() * 2); // squared axis lengths 4, 1, 1
  Vector3P lengths2;
  EXPECT_TRUE(m.IsOrthogonal(&lengths2));
  ExpectVectorNear(lengths2, Vector3P(4, 1, 1));
  EXPECT_NEAR(m.Scale2(), 2, Tolerance);
  float mean = 0, maximum = 0;
  m.ScaleEstimates(mean, maximum);
  EXPECT_NEAR(mean, 2, Tolerance);
  EXPECT_NEAR(maximum, 4, Tolerance);

  // Sheared: up leans towards aside, so the maximum adds twice their dot product.
  Matrix3P sheared(Vector3P(1, 0, 0), Vector3P(0.5f, 1, 0), Vector3P(0, 0, 1));
  EXPECT_FALSE(sheared.IsOrthogonal());
  sheared.ScaleEstimates(mean, maximum);
  EXPECT_NEAR(maximum, 1.25f + 2 * 0.5f, Tolerance);
  EXPECT_NEAR(Matrix4P(sheared, ZeroVector).MaxScale2(), maximum, 0);

  EXPECT_FALSE(Matrix3P(ZeroVector, UpVector, ForwardVector).IsOrthogonal());
}

TEST(Math, SetScaleKeepsDirections)
{
  Matrix4P t;
  t.SetRotationX(0.3f);
  t.SetPosition(Vector3P(1, 2, 3));
  Matrix3P before = t.Orientation();
  t.SetScale(2.5f);
  EXPECT_NEAR(t.Orientation().Scale2(), 2.5f * 2.5f, 1e-4f);
  ExpectMatrixNear(t.Orientation(),
                   Matrix3P(before.Aside() * 2.5f, before.Up() * 2.5f, before.Direction() * 2.5f));
  ExpectVectorNear(t.Position(), Vector3P(1, 2, 3), 0);

  // A zero orientation has no directions to keep: it becomes a uniform scale.
  t.SetOrientation(M3Zero);
  t.SetScale(3);
  Matrix3P expected;
  expected.SetDiagonal(3, 3, 3);
  ExpectMatrixNear(t.Orientation(), expected, 0);
}

TEST(Math, ElementWiseOperations)
{
  Matrix4P a, b;
  for (int i = 0; i < 9; i++)
  {
    Matrix3P oa = a.Orientation(), ob = b.Orientation();
    oa.Set(i % 3, i / 3, static_cast<float>(i + 1));
    ob.Set(i % 3, i / 3, static_cast<float>(10 * i));
    a.SetOrientation(oa);
    b.SetOrientation(ob);
  }
  a.SetPosition(Vector3P(10, 11, 12));
  b.SetPosition(Vector3P(90, 100, 110));
  auto expectEach = [](const Matrix4P &m, auto f)
  {
    for (int i = 0; i < 12; i++)
      EXPECT_FLOAT_EQ(m[i], f(i)) << "element " << i;
  };
  auto av = [](int i) { return static_cast<float>(i + 1); };
  auto bv = [](int i) { return static_cast<float>(10 * i); };

  expectEach(a.Add(b), [&](int i) { return av(i) + bv(i); });
  expectEach(b - a, [&](int i) { return bv(i) - av(i); });
  Matrix4P m;
  m.SetAdd(a, b);
  m -= a;
  m += b;
  expectEach(m, [&](int i) { return 2 * bv(i); });
  m.SetMultiplyScalar(a, 3);
  m.AddMultiplied(b, 0.5f);
  expectEach(m, [&](int i) { return 3 * av(i) + 0.5f * bv(i); });

  Matrix3P o = a.Orientation();
  Matrix3P sum;
  sum.SetAdd(o, b.Orientation());
  Matrix3P twice = o;
  twice *= 2;
  twice -= o;
  twice += b.Orientation();
  ExpectMatrixNear(sum, twice, 0);
  ExpectMatrixNear(o.Add(b.Orientation()) - b.Orientation(), o, 0);
  Matrix3P scaled;
  scaled.SetMultiplyScalar(o, -2);
  EXPECT_EQ(scaled[4], -10);
}

// Random well-conditioned matrices: a rotation times a scale in [0.5, 2] per axis times a
// moderate shear, so the rows are not orthogonal and elimination is exercised.
Matrix3P RandomMatrix(std::mt19937 &rng)
{
  std::uniform_real_distribution<float> unit(-1, 1), scale(0.5f, 2);
  Matrix3P rotation, diagonal, shear;
  rotation.SetRotationAxis(Vector3P(unit(rng), unit(rng), unit(rng)), 3 * unit(rng));
  diagonal.SetDiagonal(scale(rng), scale(rng), scale(rng));
  shear = M3Identity;
  shear.Set(0, 1, 0.4f * unit(rng));
  shear.Set(1, 2, 0.4f * unit(rng));
  shear.Set(2, 0, 0.4f * unit(rng));
  return rotation * diagonal * shear;
}

TEST(Math, GeneralInverseOfRandomMatrices)
{
  std::mt19937 rng(12345);
  std::uniform_real_distribution<float> unit(-1, 1);
  for (int n = 0; n < 200; n++)
  {
    Matrix3P a = RandomMatrix(rng);
    Matrix3P inverse;
    ASSERT_TRUE(inverse.SetInvertGeneral(a)) << n;
    ExpectMatrixNear(a * inverse, M3Identity, 1e-5f);
    ExpectMatrixNear(inverse * a, M3Identity, 1e-5f);

    Matrix4P t(a, Vector3P(100 * unit(rng), 100 * unit(rng), 100 * unit(rng)));
    Matrix4P ti = t;
    ASSERT_TRUE(ti.SetInvertGeneral(ti)); // in place
    Matrix4P round = t * ti;
    ExpectMatrixNear(round.Orientation(), M3Identity, 1e-5f);
    ExpectVectorNear(round.Position(), ZeroVector, 1e-3f);
  }
}

TEST(Math, ScaledAndRigidInverses)
{
  Matrix3P rotation;
  rotation.SetRotationAxis(Vector3P(1, 2, 3), 0.8f);
  Matrix3P diagonal;
  diagonal.SetDiagonal(2, 0.5f, 4);
  // diagonal · rotation has orthogonal rows of lengths 2, 0.5 and 4.
  Matrix3P rows = diagonal * rotation;
  Matrix3P inverse;
  inverse.SetInvertScaled(rows);
  ExpectMatrixNear(rows * inverse, M3Identity);
  Matrix3P general;
  EXPECT_TRUE(general.SetInvertGeneral(rows));
  ExpectMatrixNear(general, inverse, 1e-6f);

  Matrix4P rigid(rotation, Vector3P(7, -3, 12));
  Matrix4P back;
  back.SetInvertRotation(rigid);
  Matrix4P round = back * rigid;
  ExpectMatrixNear(round.Orientation(), M3Identity);
  ExpectVectorNear(round.Position(), ZeroVector, 1e-5f);

  Matrix4P scaled(rows, Vector3P(1, 2, 3));
  scaled.SetInvertScaled(scaled);
  round = scaled * Matrix4P(rows, Vector3P(1, 2, 3));
  ExpectMatrixNear(round.Orientation(), M3Identity);
  ExpectVectorNear(round.Position(), ZeroVector, 1e-5f);
}

TEST(Math, SingularMatricesAreReported)
{
  // A zero column: that column is skipped and keeps the identity's entries.
  Matrix3P m;
  m.SetDiagonal(1, 0, 2);
  Matrix3P inverse;
  EXPECT_FALSE(inverse.SetInvertGeneral(m));
  Matrix3P expected;
  expected.SetDiagonal(1, 1, 0.5f);
  ExpectMatrixNear(inverse, expected, 0);

  const Matrix3P singular[] = {
      M3Zero,
      Matrix3P(Vector3P(1, 4, 7), Vector3P(2, 5, 8), Vector3P(3, 6, 9)),    // rows in arithmetic progression
      Matrix3P(Vector3P(1, 2, 3), Vector3P(2, 4, 6), Vector3P(0.5f, 0, 1)), // two equal directions
      Matrix3P(Vector3P(1e20f, 0, 0), Vector3P(0, 1e20f, 0), Vector3P(1e20f, 1e20f, 0)),
  };
  for (const Matrix3P &s : singular)
    EXPECT_FALSE(inverse.SetInvertGeneral(s)) << s[0] << " " << s[3] << " " << s[6];

  Matrix4P t(singular[1], Vector3P(1, 2, 3));
  EXPECT_FALSE(t.SetInvertGeneral(t));

  // Rows of very different lengths but well apart in direction are regular.
  Matrix3P wide;
  wide.SetTransposed(Matrix3P(Vector3P(1e6f, 2e5f, 0), Vector3P(0, 1e-3f, 2e-3f), Vector3P(3e-2f, 0, 1e-2f)));
  EXPECT_TRUE(inverse.SetInvertGeneral(wide));
  ExpectMatrixNear(wide * inverse, M3Identity, 1e-5f);
}

TEST(Math, AngleDifference)
{
  const float pi = MathPi;
  const struct
  {
    float a, b, expected;
  } cases[] = {
      {1, 0.5f, 0.5f},
      {3, -3, 6 - 2 * pi},
      {-3, 3, 2 * pi - 6},
      {pi, 0, pi},
      {0.1f, 10 * pi, 0.1f},
      {7 * pi + 0.25f, 0, -pi + 0.25f},
      {-20.5f, 0, -20.5f + 6 * pi},
      {1000, 1, 999 - 159 * 2 * pi},
  };
  for (const auto &c : cases)
  {
    float d = AngleDifference(c.a, c.b);
    EXPECT_NEAR(d, c.expected, 2e-4f) << c.a << " " << c.b;
    EXPECT_LE(std::fabs(d), pi) << c.a << " " << c.b;
  }
}

TEST(Math, InterpolateClamped)
{
  const struct
  {
    float x, x0, x1, y0, y1, expected;
  } cases[] = {
      {2, 2, 6, 10, 30, 10}, {6, 2, 6, 10, 30, 30}, {4, 2, 6, 10, 30, 20}, {-5, 2, 6, 10, 30, 10},
      {9, 2, 6, 10, 30, 30}, {3, 2, 6, 30, 10, 25}, {1, 1, 1, 5, 7, 5},    {1.5f, 1, 1, 5, 7, 7},
  };
  for (const auto &c : cases)
    EXPECT_FLOAT_EQ(InterpolateClamped(c.x, c.x0, c.x1, c.y0, c.y1), c.expected) << c.x;
}

TEST(Math, ToIntRoundsHalvesToEvenAndSaturates)
{
  const std::pair<float, int32_t> cases[] = {
      {2.5f, 2},         {3.5f, 4},         {-2.5f, -2},       {-3.5f, -4},           {101.5f, 102},
      {127.5f, 128},     {203.5f, 204},     {254.5f, 254},     {4194304.5f, 4194304}, {4194305.5f, 4194306},
      {8388609.0f, 8388609}, {0.49999997f, 0}, {-0.5f, 0},     {76.8f, 77},           {-76.8f, -77},
      {2147483520.0f, 2147483520}, {1e10f, INT32_MAX}, {-1e10f, INT32_MIN}, {2147483648.0f, INT32_MAX},
      {-2147483648.0f, INT32_MIN}, {INFINITY, INT32_MAX}, {-INFINITY, INT32_MIN}, {NAN, 0}, {-NAN, 0},
  };
  for (auto [value, rounded] : cases)
    EXPECT_EQ(toInt(value), rounded) << value;
}

} // namespace MathTestFile
