// The nearest-object search over the landscape's cells: radius, flat and inside modes,
// filters, and agreement with a search over every object.
#include "landscape/NearestObjectSearch.h"

#include "core/Random.h"
#include "landscape/Landscape.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace NearestObjectTestDetail
{
Ref<Object> Place(Landscape &land, const Vector3P &position, uint32_t typeBits, LODShape *shape = nullptr)
{
  Ref<Object> object(new Object());
  object->SetPosition(position);
  object->SetTypeBits(typeBits);
  object->SetShape(shape);
  land.AddObject(object.GetRef());
  return object;
}

bool IsTypeTwo(Object *object) { return (object->GetTypeBits() & 2) != 0; }
} // namespace NearestObjectTestDetail

TEST(NearestObjectTest, RadiusFlatInsideAndSkipModesPickTheExpectedObject)
{
  using namespace NearestObjectTestDetail;
  Landscape land(nullptr, nullptr); // 32 x 32 cells of 50 m
  Landscape *previous = GLandscape;
  GLandscape = &land;
  Ref<LODShape> shape(new LODShape());
  shape->_boundingSphere = 5;
  Ref<Object> low = Place(land, Vector3P(120, 0, 120), 1);
  Ref<Object> high = Place(land, Vector3P(130, 30, 120), 1 | 2);
  Ref<Object> far = Place(land, Vector3P(1500, 0, 1500), 4);
  Ref<Object> hut = Place(land, Vector3P(600, 0, 600), 8, shape.GetRef());

  struct Case
  {
    const char *name;
    Vector3P point;
    float radius;
    uint32_t mask;
    const Object *skip;
    const Object *expected;
  };
  const Case cases[] = {
      {"radius 0 covers the map", Vector3P(0, 0, 0), 0, 4, nullptr, far.GetRef()},
      {"a radius that does not reach", Vector3P(0, 0, 0), 100, 4, nullptr, nullptr},
      {"height counts", Vector3P(130, 0, 121), 50, 1, nullptr, low.GetRef()},
      {"skip", Vector3P(130, 0, 121), 50, 1, low.GetRef(), high.GetRef()},
      {"mask", Vector3P(120, 0, 120), 50, 2, nullptr, high.GetRef()},
      {"inside the sphere", Vector3P(603, 0, 600), -1, 8, nullptr, hut.GetRef()},
      {"outside the sphere", Vector3P(610, 0, 600), -1, 8, nullptr, nullptr},
      {"inside mode ignores what the sphere misses", Vector3P(121, 0, 120), -1, 1, nullptr, nullptr},
  };
  for (const Case &c : cases)
    EXPECT_EQ(land.NearestObjectOfType(c.point, c.radius, c.mask, c.skip).GetRef(), c.expected) << c.name;

  // Flat ignores the height: the high object is the nearer one in x and z.
  bool complete = false;
  EXPECT_EQ(land.NearestLoadedObjectOfType(complete, false, Vector3P(130, 0, 121), 50, 1, true).GetRef(),
            high.GetRef());
  EXPECT_TRUE(complete);
  EXPECT_EQ(land.NearestLoadedObjectOfType(complete, false, Vector3P(130, 0, 121), 50, 1, false).GetRef(),
            low.GetRef());
  // The predicate search measures flat and keeps to its radius.
  EXPECT_EQ(NearestObjectSearch(land, Vector3P(120, 0, 120), 20, IsTypeTwo), high.GetRef());
  EXPECT_EQ(NearestObjectSearch(land, Vector3P(120, 0, 120), 5, IsTypeTwo), nullptr);
  // Points and radii that are not numbers find nothing and do not walk the map.
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(land.NearestObject(Vector3P(nan, 0, 0), 0, nullptr, nullptr).GetRef(), nullptr);
  EXPECT_EQ(land.NearestObject(Vector3P(inf, 0, 0), 10, nullptr, nullptr).GetRef(), nullptr);
  EXPECT_EQ(land.NearestObject(Vector3P(0, 0, 0), nan, nullptr, nullptr).GetRef(), nullptr);
  // A point beyond the map with radius 0 still finds the map's nearest object.
  EXPECT_EQ(land.NearestObjectOfType(Vector3P(-1e4f, 0, -1e4f), 0, 1, nullptr).GetRef(), low.GetRef());
  GLandscape = previous;
}

TEST(NearestObjectTest, RingSearchAgreesWithAScanOfEveryObject)
{
  using namespace NearestObjectTestDetail;
  Landscape land(nullptr, nullptr);
  Landscape *previous = GLandscape;
  GLandscape = &land;
  RandomGenerator random(11, 4);
  float size = land.GetLandGrid() * float(land.GetLandRange());
  std::vector<Ref<Object>> objects;
  for (int32_t i = 0; i < 300; i++)
    objects.push_back(Place(land, Vector3P(random.RandomValue() * size, random.RandomValue() * 40,
                                           random.RandomValue() * size),
                            1u << (i % 3)));
  for (int32_t q = 0; q < 300; q++)
  {
    Vector3P point(random.RandomValue() * size * 1.2f - 0.1f * size, random.RandomValue() * 40,
                   random.RandomValue() * size * 1.2f - 0.1f * size);
    float radius = q % 5 == 0 ? 0 : random.RandomValue() * 400;
    uint32_t mask = 1u << (q % 3);
    bool flat = q % 2 == 0;
    float best2 = radius != 0 ? radius * radius : 1e20f;
    const Object *expected = nullptr;
    for (const Ref<Object> &object : objects)
    {
      if (!(object->GetTypeBits() & mask))
        continue;
      Vector3P d = object->WorldPosition() - point;
      float d2 = d.x * d.x + d.z * d.z + (flat ? 0 : d.y * d.y);
      if (d2 <= best2)
      {
        best2 = d2;
        expected = object.GetRef();
      }
    }
    bool complete = false;
    Ref<Object> found = land.NearestLoadedObjectOfType(complete, false, point, radius, mask, flat);
    ASSERT_EQ(found.GetRef() != nullptr, expected != nullptr) << q;
    if (expected)
    {
      Vector3P d = found->WorldPosition() - point;
      EXPECT_FLOAT_EQ(d.x * d.x + d.z * d.z + (flat ? 0 : d.y * d.y), best2) << q;
    }
  }
  GLandscape = previous;
}
