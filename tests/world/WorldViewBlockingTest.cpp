// The camera vehicle's view blocking: only the inside view without a camera effect tests
// the vehicle's view geometry, placed at the vehicle's frame.
#include "objects/Object.h"
#include "animation/ConvexComponent.h"
#include "shapes/LODShape.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace
{

// A vehicle whose inside view uses level 0 of its shape.
class InsideViewVehicle : public Object
{
public:
  int32_t GetInsideLevel(int32_t) const override { return 0; }
};

class BlockingEffect : public CameraEffect
{
public:
  explicit BlockingEffect(Object *object) : CameraEffect(object, Matrix4P()) {}
  bool IsTerminated() const override { return false; }
  const char *GetType() const override { return "test"; }
};

// A cube of half size 1 around the origin.
Ref<ConvexComponents> Cube()
{
  Ref<ConvexComponent> cube(new ConvexComponent);
  for (int axis = 0; axis < 3; axis++)
    for (float sign : {-1.0f, 1.0f})
    {
      Vector3P normal;
      normal[axis] = sign;
      cube->AddPlane(normal, -1.0f);
    }
  Ref<ConvexComponents> components(new ConvexComponents);
  components->Add(cube.GetRef());
  return components;
}

// A level reference that counts the uses taken of its level.
class WorldViewBlockingCountingRef : public ShapeRefPermanent
{
public:
  using ShapeRefPermanent::ShapeRefPermanent;
  void Lock() override { _locks++, _taken++; }
  void Unlock() override { _locks--; }
  int32_t _locks = 0; // uses held now
  int32_t _taken = 0; // uses taken so far
};

struct WorldViewBlockingTest : public ::testing::Test
{
  void SetUp() override
  {
    _shape = new LODShape;
    _shape->AddLevel(new Shape, 1000.0f);   // the gunner's inside view
    _shape->AddLevel(new Shape, 1.5e16f);   // its view geometry
    _shape->FindSpecialLevels();
    _viewRef = new WorldViewBlockingCountingRef(_shape->Level(1));
    _shape->SetLevelRef(1, _viewRef.GetRef());
    _shape->SetConvexComponents(1, Cube().GetRef());
    _vehicle->SetShape(_shape.GetRef());
    _vehicle->SetPosition(Vector3P(100, 0, 0));
    _world.SetCameraOn(_vehicle.GetRef());
  }
  float Check(const Vector3P &begin, const Vector3P &direction, float length)
  {
    return _world.CheckCameraVehicleBlocking(begin, direction, -1.0f, length);
  }

  World _world{nullptr};
  Ref<InsideViewVehicle> _vehicle{new InsideViewVehicle};
  Ref<LODShape> _shape;
  Ref<WorldViewBlockingCountingRef> _viewRef;
};

TEST_F(WorldViewBlockingTest, OnlyTheInsideViewOfTheCameraVehicleIsTested)
{
  Vector3P begin(90, 0, 0), along(1, 0, 0);
  EXPECT_EQ(Check(begin, along, 20), -1);
  EXPECT_EQ(Check(begin, along, 5), 5);              // ends before the vehicle
  EXPECT_EQ(Check(begin, Vector3P(0, 1, 0), 20), 20); // passes beside it
  EXPECT_EQ(Check(Vector3P(100, 0, 0), along, 0), 0); // a segment of length 0 is free
  EXPECT_EQ(_viewRef->_locks, 0);
  EXPECT_GT(_viewRef->_taken, 0);

  struct
  {
    int32_t _from, _to;
    float _progress;
    float _expected;
  } types[] = {{2, 2, 1, 20}, {1, 1, 1, 20}, {0, 2, 0.4f, -1}, {0, 2, 0.6f, 20}, {3, 0, 0.6f, -1}};
  for (const auto &t : types)
  {
    _world.SetCameraTypeTransition(t._from, t._to, t._progress);
    EXPECT_EQ(Check(begin, along, 20), t._expected) << t._from << " " << t._to << " " << t._progress;
  }
  _world.SetCameraTypeNow(0);

  _world.SetCameraEffect(new BlockingEffect(_vehicle.GetRef()));
  EXPECT_EQ(Check(begin, along, 20), 20);
  _world.SetCameraEffect(nullptr);
  EXPECT_EQ(Check(begin, along, 20), -1);
}

TEST_F(WorldViewBlockingTest, WithoutViewGeometryNothingBlocks)
{
  Vector3P begin(90, 0, 0), along(1, 0, 0);
  // The inside level's resolution has no view geometry.
  Ref<LODShape> plain(new LODShape);
  plain->AddLevel(new Shape, 900.0f);
  plain->AddLevel(new Shape, 1.5e16f);
  plain->FindSpecialLevels();
  plain->SetConvexComponents(1, Cube().GetRef());
  _vehicle->SetShape(plain.GetRef());
  EXPECT_EQ(Check(begin, along, 20), 20);
  // A view-geometry level without components, no shape, no camera object.
  _vehicle->SetShape(_shape.GetRef());
  _shape->SetConvexComponents(1, nullptr);
  EXPECT_EQ(Check(begin, along, 20), 20);
  _vehicle->SetShape(nullptr);
  EXPECT_EQ(Check(begin, along, 20), 20);
  _world.SetCameraOn(nullptr);
  EXPECT_EQ(Check(begin, along, 20), 20);
}

} // namespace
