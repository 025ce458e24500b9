// Mass and inertia from the point masses of the geometry level, and the whole-model
// transform that asks for them again.
#include "shapes/LODShape.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace MassTestFile
{

// A model named "test.p3d" whose geometry level (index 1) holds the points given, with
// their masses.
Ref<LODShape> MassShape(std::initializer_list<Vector3P> points, std::initializer_list<float> masses)
{
  Ref<LODShape> shape(new LODShape());
  shape->SetName(RefString("test.p3d"));
  shape->AddLevel(new Shape(), 1);
  Ref<Shape> geometry(new Shape());
  for (const Vector3P &p : points)
    geometry->AddVertex(p, Vector3P(0, 1, 0), 0, UVPair{1, 1}, 0, 0);
  shape->AddLevel(geometry.GetRef(), 1e13f);
  shape->FindSpecialLevels();
  for (float m : masses)
    shape->_vertexMasses.Add(m);
  return shape;
}

void ExpectMatrix(const Matrix3P &m, const float (&expected)[9], const char *what)
{
  for (int32_t r = 0; r < 3; r++)
    for (int32_t c = 0; c < 3; c++)
      EXPECT_NEAR(m.Get(r, c), expected[3 * r + c], 1e-5f) << what << " (" << r << ", " << c << ")";
}

TEST(Mass, TwoPointsOnALineGiveAFiniteInverse)
{
  CaptureAppFrame frame;
  Ref<LODShape> shape = MassShape({{-1, 0, 0}, {1, 0, 0}}, {1, 1});
  shape->CalculateMass();
  EXPECT_EQ(shape->_mass, 2.0f);
  EXPECT_EQ(shape->_invMass, 0.5f);
  EXPECT_EQ(shape->_centerOfMass.SquareSize(), 0.0f);
  ExpectMatrix(shape->_inertia, {0, 0, 0, 0, 2, 0, 0, 0, 2}, "inertia");
  // The zero moment about the line stays 0 in the inverse.
  ExpectMatrix(shape->_invInertia, {0, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f}, "inverse");
  EXPECT_TRUE(shape->_invInertia.IsFinite());
  EXPECT_EQ(frame.Logs(), (std::vector<std::string>{"Singular inertia of test.p3d: inverted along its principal axes only"}));
  EXPECT_TRUE(shape->_vertexMasses.IsEmpty());

  // A second call reports and changes nothing.
  frame.Clear();
  shape->_mass = 7;
  shape->CalculateMass();
  EXPECT_EQ(shape->_mass, 7.0f);
  EXPECT_EQ(frame.Reports(), (std::vector<std::string>{"CalculateMass test.p3d"}));
  EXPECT_EQ(frame.Logs(), (std::vector<std::string>{"Cannot recalculate mass"}));

  // A slanted line: the inverse has no infinite or undefined element either.
  Ref<LODShape> slanted = MassShape({{-1, -2, 0.5f}, {1, 2, -0.5f}, {3, 6, -1.5f}}, {1, 2, 1});
  slanted->CalculateMass();
  EXPECT_TRUE(slanted->_invInertia.IsFinite());
  Vector3P along = Vector3P(2, 4, -1).Normalized();
  EXPECT_NEAR((slanted->_invInertia * along).Size(), 0.0f, 1e-4f);
}

TEST(Mass, SolidsZeroMassesAndPointMaps)
{
  CaptureAppFrame frame;
  // Four points that span space: an ordinary inverse.
  Ref<LODShape> solid = MassShape({{1, 0, 0}, {0, 2, 0}, {0, 0, 3}, {-1, -1, -1}}, {1, 2, 3, 4});
  solid->CalculateMass();
  Matrix3P product = solid->_invInertia * solid->_inertia;
  ExpectMatrix(product, {1, 0, 0, 0, 1, 0, 0, 0, 1}, "inverse times inertia");

  // Zero masses: unit inverse mass and identity tensors.
  Ref<LODShape> zero = MassShape({{1, 0, 0}, {0, 2, 0}}, {0, 0});
  zero->CalculateMass();
  EXPECT_EQ(zero->_mass, 0.0f);
  EXPECT_EQ(zero->_invMass, 1.0f);
  EXPECT_EQ(zero->_centerOfMass.SquareSize(), 0.0f);
  ExpectMatrix(zero->_inertia, {1, 0, 0, 0, 1, 0, 0, 0, 1}, "inertia");
  ExpectMatrix(zero->_invInertia, {1, 0, 0, 0, 1, 0, 0, 0, 1}, "inverse");

  // A point map: point 0 is vertex 2 and point 1 vertex 0; the masses follow the points.
  Ref<LODShape> mapped = MassShape({{0, 0, 0}, {5, 5, 5}, {4, 0, 0}}, {3, 1});
  mapped->Level(1)->_pointToVertex.Add(2);
  mapped->Level(1)->_pointToVertex.Add(0);
  mapped->CalculateMass();
  EXPECT_NEAR(mapped->_centerOfMass.x, 3.0f, 1e-6f);
  EXPECT_EQ(mapped->_mass, 4.0f);

  // A model without a geometry level: nothing, and no message.
  Ref<LODShape> visual(new LODShape());
  visual->AddLevel(new Shape(), 1);
  visual->FindSpecialLevels();
  visual->_vertexMasses.Add(1);
  visual->CalculateMass();
  EXPECT_EQ(visual->_vertexMasses.Size(), 1);
  EXPECT_TRUE(frame.Reports().empty());
  // Only the mapped points, which lie on one line, gave a message.
  EXPECT_EQ(frame.Logs(), (std::vector<std::string>{"Singular inertia of test.p3d: inverted along its principal axes only"}));
}

TEST(Mass, TransformMovesTheModelAsModelledAndRecentres)
{
  Ref<LODShape> shape = MassShape({{0, 0, 0}, {2, 0, 0}}, {1, 1});
  // Only the geometry level: the empty visual level would count in the box.
  Ref<Shape> geometry(shape->Level(1));
  shape->ClearLevels();
  shape->AddLevel(geometry.GetRef(), 1e13f);
  shape->FindSpecialLevels();
  shape->CalculateMinMax(true);
  EXPECT_EQ(shape->Level(0)->Pos(0).x, -1.0f);
  Matrix4P move(M3Identity, Vector3P(0, 0, 5));
  shape->Transform(move, true);
  // The points went to (0, 0, 5) and (2, 0, 5) and were centred again.
  EXPECT_EQ(shape->Level(0)->Pos(0).x, -1.0f);
  EXPECT_EQ(shape->Level(0)->Pos(1).z, 0.0f);
  EXPECT_EQ(shape->_boundingCenter.x, 1.0f);
  EXPECT_EQ(shape->_boundingCenter.z, 5.0f);
  EXPECT_EQ(shape->_mass, 2.0f);
  EXPECT_TRUE(shape->_vertexMasses.IsEmpty());
}

} // namespace MassTestFile
