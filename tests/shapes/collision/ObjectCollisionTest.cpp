// The object collision queries on a small grid of test objects that answer their exact
// intersections from boxes: which objects each query tests, the fallback kind, the rectangle
// and band walks, clamping, and a comparison of the line query with a brute-force scan.
#include "shapes/collision/ObjectCollision.h"

#include "landscape/Landscape.h"
#include "objects/AmmoType.h"
#include "objects/EntityAI.h"
#include "soldier/Person.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace ObjectCollisionTestFile
{

// Stand-ins for the appearance of a component: only their addresses are compared, never
// followed.
Texture *const GTestTexture = reinterpret_cast<Texture *>(uintptr_t(0x1000));
SurfaceInfo *const GTestSurface = reinterpret_cast<SurfaceInfo *>(uintptr_t(0x2000));

// A model whose geometry level (and, with wreck, a wreck level) is present: a cube of half
// size half, its bounding sphere around it.
Ref<LODShape> CubeShape(float half, bool geometry = true, bool wreck = false)
{
  Ref<LODShape> shape(new LODShape());
  shape->_boundingSphere = half * std::sqrt(3.0f);
  shape->_minMax[0] = Vector3P(-half, -half, -half);
  shape->_minMax[1] = Vector3P(half, half, half);
  if (geometry)
    shape->_geometryLevel = int8_t(shape->AddLevel(new Shape(), 1e13f));
  if (wreck)
    shape->_wreckLevel = int8_t(shape->AddLevel(new Shape(), 2e13f));
  return shape;
}

// A test object of any object class: an axis-aligned cube around its position. Its line
// answer is one contact where the (thickened) segment enters the cube, naming component 3 of
// its geometry level with the test texture and surface; its object answer is one contact when
// the two bounding spheres overlap. Every call is counted.
template <class Base> class Probe : public Base
{
public:
  Probe(LODShape *shape, const Vector3P &position, uint8_t kind, bool isStatic)
  {
    this->SetShape(shape);
    this->SetPosition(position);
    this->SetKind(kind);
    uint8_t flags = this->GetFlags();
    this->SetFlags(isStatic ? uint8_t(flags | Object::FlagStatic) : uint8_t(flags & ~Object::FlagStatic));
  }

  void Intersect(CollisionBuffer &buffer, Object *with, const FrameBase &state, const FrameBase &withFrame,
                 int32_t hierLevel, uint8_t contactMethod) override
  {
    _objectCalls++;
    _lastMethod = contactMethod;
    float reach = this->GetBoundingRadius() + with->GetBoundingRadius();
    float distance = (state.Position() - withFrame.Position()).Size();
    if (distance > reach)
      return;
    CollisionInfo &contact = buffer.Append();
    contact.object = this;
    contact.hierLevel = hierLevel;
    contact.under = reach - distance;
    contact.pos = state.Position();
  }

  void IntersectLine(const FrameBase &state, CollisionBuffer &buffer, const Vector3P &begin, const Vector3P &end,
                     float radius, int32_t kind, int32_t hierLevel) override
  {
    _lineCalls++;
    _lastKind = kind;
    float half = this->GetShape() ? this->GetShape()->_minMax[1].x * state.Scale() + radius : radius;
    float t0 = 0, t1 = 1;
    for (int32_t i = 0; i < 3; i++)
    {
      float d = end[i] - begin[i];
      float low = state.Position()[i] - half, high = state.Position()[i] + half;
      if (d == 0)
      {
        if (begin[i] < low || begin[i] > high)
          return;
        continue;
      }
      float a = (low - begin[i]) / d, b = (high - begin[i]) / d;
      t0 = std::max(t0, std::min(a, b));
      t1 = std::min(t1, std::max(a, b));
    }
    if (!(t0 <= t1))
      return;
    CollisionInfo &contact = buffer.Append();
    contact.object = this;
    contact.hierLevel = hierLevel;
    contact.under = t0;
    contact.pos = begin + (end - begin) * t0;
    contact.texture = GTestTexture;
    contact.surface = GTestSurface;
    contact.component = 3;
    contact.level = this->GetShape() ? this->GetShape()->_geometryLevel : -1;
  }

  bool IsFireVisible() const override { return _fire; }
  bool IsSightVisible() const override { return _sight; }
  bool IsCollisionEnabled() const override { return _collides; }
  bool UsesWreckGeometry() const override { return _wreck; }
  Object *GetAttachedTo() const override { return _attachedTo; }

  int32_t _objectCalls = 0, _lineCalls = 0;
  int32_t _lastKind = -1;
  uint8_t _lastMethod = 0;
  bool _fire = true, _sight = true, _collides = true, _wreck = false;
  Object *_attachedTo = nullptr;
};

using Thing = Probe<Object>;
using Vehicle = Probe<EntityAI>;
using Soldier = Probe<Person>;

class ObjectCollisionTest : public ::testing::Test
{
protected:
  // An object of class T placed into the grid (a 32 x 32 grid of 50 m cells).
  template <class T = Thing>
  T *Place(const Vector3P &position, uint8_t kind = TypePrimary, bool isStatic = true, float half = 1.0f)
  {
    Ref<LODShape> shape = CubeShape(half);
    Ref<T> object(new T(shape.GetRef(), position, kind, isStatic));
    _land.AddObject(object.GetRef());
    _objects.push_back(Ref<Object>(object.GetRef()));
    return object.GetRef();
  }

  // The owners of the contacts of a line query, in order.
  std::vector<Object *> Line(const Vector3P &begin, const Vector3P &end, float radius = 0,
                             int32_t kind1 = CollisionLine, int32_t kind2 = LineNone,
                             const Object *ignore1 = nullptr, const Object *ignore2 = nullptr)
  {
    CollisionBuffer buffer;
    _land.ObjectCollisionLine(buffer, ignore1, ignore2, begin, end, radius, kind1, kind2);
    std::vector<Object *> owners;
    for (const CollisionInfo &contact : buffer)
      owners.push_back(contact.Owner());
    return owners;
  }

  Matrix4P At(const Vector3P &position) const
  {
    Matrix4P frame = M4Identity;
    frame.SetPosition(position);
    return frame;
  }

  Landscape _land{nullptr, nullptr};
  std::vector<Ref<Object>> _objects;
};

TEST(ObjectCollisionBoxTests, SphereAndSegmentAgainstABox)
{
  const Vector3P lo(0, 0, 0), hi(2, 2, 2);
  struct SphereCase
  {
    Vector3P centre;
    float radius;
    bool touches;
  } spheres[] = {
      {{1, 1, 1}, 0, true},          // inside
      {{3, 1, 1}, 1, true},          // touching a face exactly
      {{3, 1, 1}, 0.999f, false},    // just short of it
      {{3, 3, 3}, 1.7320f, false},   // the corner lies sqrt(3) away
      {{3, 3, 3}, 1.7321f, true},
  };
  for (const SphereCase &c : spheres)
    EXPECT_EQ(SphereTouchesBox(lo, hi, c.centre, c.radius), c.touches)
        << c.centre.x << "," << c.centre.y << "," << c.centre.z << " r " << c.radius;

  struct SegmentCase
  {
    Vector3P a, b;
    bool touches;
    const char *what;
  } segments[] = {
      {{-1, 1, 1}, {3, 1, 1}, true, "through the middle"},
      {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, true, "a point inside"},
      {{3, 3, 3}, {3, 3, 3}, false, "a point outside"},
      {{-1, 3, 1}, {3, 3, 1}, false, "parallel above"},
      {{-1, 1, 1}, {-0.5f, 1, 1}, false, "ending before the box"},
      // Inside the projections on every box axis; only a cross axis separates it.
      {{0, 4, 1}, {4, 0, 1}, true, "past the corner, touching it"},
      {{1, 5, 1}, {5, 1, 1}, false, "past the corner, missing it"},
  };
  for (const SegmentCase &c : segments)
    EXPECT_EQ(SegmentTouchesBox(lo, hi, c.a, c.b), c.touches) << c.what;
}

TEST_F(ObjectCollisionTest, AMovingObjectWithoutItsCollisionLevelMeetsNothing)
{
  Thing *house = Place(Vector3P(500, 0, 500));
  // No geometry level; and a wreck whose wreck level is missing.
  Ref<LODShape> bare = CubeShape(1, false);
  Ref<Vehicle> ghost(new Vehicle(bare.GetRef(), Vector3P(500, 0, 500), TypeVehicle, false));
  Ref<Vehicle> wreck(new Vehicle(CubeShape(1, true, false).GetRef(), Vector3P(500, 0, 500), TypeVehicle, false));
  wreck->_wreck = true;
  for (Vehicle *moving : {ghost.GetRef(), wreck.GetRef()})
  {
    CollisionBuffer buffer;
    _land.ObjectCollision(buffer, moving, At(Vector3P(500, 0, 500)), false);
    EXPECT_EQ(buffer.Size(), 0);
  }
  EXPECT_EQ(house->_objectCalls, 0);
  // With its wreck level present the wreck collides.
  Ref<Vehicle> wreckWithLevel(new Vehicle(CubeShape(1, true, true).GetRef(), Vector3P(500, 0, 500), TypeVehicle, false));
  wreckWithLevel->_wreck = true;
  CollisionBuffer buffer;
  _land.ObjectCollision(buffer, wreckWithLevel.GetRef(), At(Vector3P(500, 0, 500)), false);
  ASSERT_EQ(buffer.Size(), 1);
  EXPECT_EQ(buffer[0].object.GetRef(), house);
}

TEST_F(ObjectCollisionTest, CellsAreSkippedByTheirStaticBoxAndTheirMovingObjects)
{
  // The tank alone in its cell, a house 30 m away in the next cell: inside the rectangle,
  // out of reach of the tank's sphere.
  Vehicle *tank = Place<Vehicle>(Vector3P(510, 0, 510), TypeVehicle, false);
  Thing *house = Place(Vector3P(480, 0, 510));
  CollisionBuffer buffer;
  _land.ObjectCollision(buffer, tank, At(Vector3P(512, 0, 510)), false);
  EXPECT_EQ(buffer.Size(), 0);
  EXPECT_EQ(house->_objectCalls, 0);
  EXPECT_EQ(tank->_objectCalls, 0);
  // Driving up to the house the sphere reaches the cell's box: the house is tested.
  _land.ObjectCollision(buffer, tank, At(Vector3P(482, 0, 510)), false);
  EXPECT_EQ(house->_objectCalls, 1);
  ASSERT_EQ(buffer.Size(), 1);
  EXPECT_EQ(buffer[0].object.GetRef(), house);
  // The queries append: a second call adds to what the buffer holds.
  _land.ObjectCollision(buffer, tank, At(Vector3P(482, 0, 510)), false, 1);
  EXPECT_EQ(buffer.Size(), 2);
  EXPECT_EQ(house->_lastMethod, 1);
}

TEST_F(ObjectCollisionTest, SkipStaticPassesOverHousesHeldVehiclesAndAIPersons)
{
  const Vector3P here(700, 0, 700);
  Vehicle *car = Place<Vehicle>(here, TypeVehicle, false);
  struct Case
  {
    const char *what;
    Object *object;
    bool withSkip, withoutSkip;
  };
  Thing *house = Place(here + Vector3P(1, 0, 0));
  Vehicle *tank = Place<Vehicle>(here + Vector3P(0, 0, 1), TypeVehicle, false);
  Vehicle *held = Place<Vehicle>(here + Vector3P(-1, 0, 0), TypeVehicle, false);
  held->_held = 1;
  Soldier *ai = Place<Soldier>(here + Vector3P(0, 0, -1), TypeVehicle, false);
  Soldier *player = Place<Soldier>(here + Vector3P(1, 0, 1), TypeVehicle, false);
  player->SetRemotePlayer(5);
  Vehicle *movingStatic = Place<Vehicle>(here + Vector3P(-1, 0, 1), TypeVehicle, true);
  Case cases[] = {
      {"house", house, false, true},       {"moving tank", tank, true, true},
      {"held car", held, false, true},     {"AI soldier", ai, false, true},
      {"player soldier", player, true, true}, {"static entity", movingStatic, false, true},
  };
  for (bool skip : {true, false})
  {
    CollisionBuffer buffer;
    _land.ObjectCollision(buffer, car, At(here), skip);
    std::set<Object *> met;
    for (const CollisionInfo &contact : buffer)
      met.insert(contact.object.GetRef());
    EXPECT_EQ(met.count(car), 0u) << "the moving object never meets itself";
    for (const Case &c : cases)
      EXPECT_EQ(met.count(c.object) == 1, skip ? c.withSkip : c.withoutSkip)
          << c.what << (skip ? " with" : " without") << " skipStatic";
  }
}

TEST_F(ObjectCollisionTest, KindsLinksAndCollisionFlagDecideWhichObjectsAreTested)
{
  const Vector3P here(300, 0, 300);
  Vehicle *car = Place<Vehicle>(here, TypeVehicle, false);
  Thing *temporary = Place(here + Vector3P(1, 0, 0), TypeTemporary, false);
  Thing *effect = Place(here + Vector3P(-1, 0, 0), TypeTempVehicle, false);
  Thing *road = Place(here + Vector3P(0, 0, 1), TypeRoad);
  Thing *bareRoad = Place(here + Vector3P(0, 0, -1), TypeRoad);
  bareRoad->SetShape(CubeShape(1, false).GetRef());
  Thing *trailer = Place(here + Vector3P(1, 0, 1), TypePrimary, false);
  trailer->_attachedTo = car;
  Thing *tow = Place(here + Vector3P(-1, 0, 1), TypePrimary, false);
  car->_attachedTo = tow;
  Thing *hidden = Place(here + Vector3P(1, 0, -1));
  hidden->_collides = false;
  CollisionBuffer buffer;
  _land.ObjectCollision(buffer, car, At(here), false);
  ASSERT_EQ(buffer.Size(), 1);
  EXPECT_EQ(buffer[0].object.GetRef(), road);
  for (Thing *skipped : {temporary, effect, bareRoad, trailer, tow, hidden})
    EXPECT_EQ(skipped->_objectCalls, 0);

  // The line query applies the same kind and link rules (attachments of ignore1).
  std::vector<Object *> met = Line(here + Vector3P(-3, 0, 0.5f), here + Vector3P(3, 0, 0.5f), 2, CollisionLine,
                                   LineNone, car);
  EXPECT_EQ(std::set<Object *>(met.begin(), met.end()), std::set<Object *>({road}));
}

TEST_F(ObjectCollisionTest, TheFallbackKindClearsComponentLevelTextureAndSurface)
{
  Soldier *soldier = Place<Soldier>(Vector3P(420, 1, 420), TypeVehicle, false);
  soldier->_sight = false; // soldiers never block the view
  const Vector3P a(400, 1, 420), b(440, 1, 420);
  struct Case
  {
    int32_t kind1, kind2;
    int32_t used;
    bool fallback;
  } cases[] = {{FireLine, SightLine, FireLine, false}, {SightLine, FireLine, FireLine, true}};
  for (const Case &c : cases)
  {
    CollisionBuffer buffer;
    _land.ObjectCollisionLine(buffer, nullptr, nullptr, a, b, 0, c.kind1, c.kind2);
    ASSERT_EQ(buffer.Size(), 1) << c.kind1 << "," << c.kind2;
    const CollisionInfo &contact = buffer[0];
    EXPECT_EQ(soldier->_lastKind, c.used);
    EXPECT_EQ(contact.object.GetRef(), soldier);
    EXPECT_NEAR(contact.under, 19.0f / 40.0f, 1e-5f);
    EXPECT_EQ(contact.component, c.fallback ? -1 : 3);
    EXPECT_EQ(contact.level, c.fallback ? -1 : soldier->GetShape()->_geometryLevel);
    EXPECT_EQ(contact.texture, c.fallback ? nullptr : GTestTexture);
    EXPECT_EQ(contact.surface, c.fallback ? nullptr : GTestSurface);
  }
  // Neither kind admits it: not tested at all. ignore2 is never reported.
  soldier->_fire = false;
  EXPECT_TRUE(Line(a, b, 0, SightLine, FireLine).empty());
  soldier->_fire = true;
  EXPECT_TRUE(Line(a, b, 0, FireLine, LineNone, nullptr, soldier).empty());
  EXPECT_EQ(Line(a, b, 0, FireLine, LineNone).size(), 1u);
}

TEST_F(ObjectCollisionTest, ShortSegmentsScanTheRectangleLongOnesTheBandAlongTheLine)
{
  // Moving objects of a huge bounding sphere answer every line test; whether they are met
  // shows which cells a query visits.
  auto marker = [&](float x, float z)
  {
    Thing *thing = Place(Vector3P(x, 0, z), TypeVehicle, false, 0.5f);
    thing->GetShape()->_boundingSphere = 5000;
    thing->GetShape()->_minMax[1] = Vector3P(5000, 5000, 5000);
    return thing;
  };
  // 49 m diagonal from (500, 500): the rectangle (25 m margin) spans cells 9..11.
  Thing *corner = marker(570, 455); // cell (11, 9), far from the line
  EXPECT_EQ(Line(Vector3P(500, 0, 500), Vector3P(534.6f, 0, 534.6f)).size(), 1u);
  // 101 m long (half-length 50.5) along x at z = 1025: the band reaches 50 m plus a cell
  // (rows 18..22 around row 20) but not the rectangle's far corners.
  Thing *near = marker(1060, 1125);   // row 22: in the band
  Thing *far = marker(1060, 1210);    // row 24: in no band
  std::vector<Object *> met = Line(Vector3P(1010, 0, 1025), Vector3P(1111, 0, 1025));
  EXPECT_EQ(std::set<Object *>(met.begin(), met.end()), std::set<Object *>({near}));
  // A long vertical segment: begin and end in one cell, the square of (2W + 1)² cells
  // around it (W = 2), wider than its rectangle.
  Thing *squareEdge = marker(1260 + 100, 1210); // cell (27, 24) around cell (25, 24)
  Thing *outside = marker(1260 + 150, 1210);    // cell (28, 24)
  met = Line(Vector3P(1260, -60, 1210), Vector3P(1260, 60, 1210));
  EXPECT_EQ(std::set<Object *>(met.begin(), met.end()), std::set<Object *>({squareEdge}));
  (void)corner, (void)far, (void)outside;
}

TEST_F(ObjectCollisionTest, RegionsOutsideTheGridAreClampedAndHugeSegmentsEnd)
{
  Thing *edge = Place(Vector3P(10, 1, 10), TypeVehicle, false);
  Thing *far = Place(Vector3P(1590, 1, 800), TypeVehicle, false);
  struct Case
  {
    const char *what;
    Vector3P a, b;
    std::set<Object *> met;
  } cases[] = {
      {"short, partly outside", {-30, 1, 10}, {15, 1, 10}, {edge}},
      {"short, wholly outside, edge cells", {-80, 1, 10}, {-70, 1, 10}, {}},
      {"long, partly outside", {-500, 1, 10}, {30, 1, 10}, {edge}},
      {"huge, across the map", {-1e30f, 1, 800}, {1e30f, 1, 800}, {far}},
      {"huge, back across the map", {3e38f, 1, 800}, {-3e38f, 1, 800}, {far}},
      {"huge, far away", {-3e38f, 1, -3e38f}, {-1e38f, 1, -3e38f}, {}},
      {"huge, vertical", {10, -3e38f, 10}, {10, 3e38f, 10}, {edge}},
  };
  for (const Case &c : cases)
  {
    std::vector<Object *> met = Line(c.a, c.b);
    EXPECT_EQ(std::set<Object *>(met.begin(), met.end()), c.met) << c.what;
  }
  // Anything not finite gives nothing (and no walk).
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(Line(Vector3P(-inf, 1, 10), Vector3P(30, 1, 10)).empty());
  EXPECT_TRUE(Line(Vector3P(nan, 1, 10), Vector3P(30, 1, 10)).empty());
  EXPECT_TRUE(Line(Vector3P(-30, 1, 10), Vector3P(30, 1, 10), nan).empty());
  CollisionBuffer buffer;
  Matrix4P frame = At(Vector3P(nan, 0, 0));
  _land.ObjectCollision(buffer, edge, frame, false);
  EXPECT_EQ(buffer.Size(), 0);
}

TEST_F(ObjectCollisionTest, TheLineQueryFindsWhatABruteForceScanFinds)
{
  std::mt19937 random(20261218);
  std::uniform_real_distribution<float> map(-100, 1700), size(0.3f, 5), unit(0, 1);
  std::vector<Thing *> things;
  for (int32_t i = 0; i < 600; i++)
  {
    Vector3P position(map(random) * 0.9f + 80, unit(random) * 10, map(random) * 0.9f + 80);
    bool isStatic = unit(random) < 0.6f;
    things.push_back(Place(position, isStatic ? TypePrimary : TypeVehicle, isStatic, size(random)));
  }
  for (int32_t query = 0; query < 400; query++)
  {
    Vector3P a(map(random), unit(random) * 10, map(random));
    // Short segments, segments around the 100 m switch and long ones.
    float lengths[] = {30, 99, 101, 400, 2000};
    float length = lengths[query % 5] * (0.5f + unit(random));
    float angle = unit(random) * 6.2831853f;
    Vector3P b = a + Vector3P(std::cos(angle), (unit(random) - 0.5f) * 0.05f, std::sin(angle)) * length;
    std::vector<Object *> met = Line(a, b);
    std::set<Object *> found(met.begin(), met.end());
    EXPECT_EQ(found.size(), met.size()) << "an object met twice";
    std::set<Object *> expected;
    for (Thing *thing : things)
    {
      CollisionBuffer alone;
      thing->IntersectLine(*thing->GetVisualState(), alone, a, b, 0, CollisionLine, 0);
      if (alone.Size() > 0)
        expected.insert(thing);
    }
    ASSERT_EQ(found, expected) << "segment " << query << " from " << a.x << "," << a.z << " to " << b.x << ","
                               << b.z;
  }
}

TEST_F(ObjectCollisionTest, TheCameraFormReportsEachObjectOnceAtItsNearestContact)
{
  // Two contacts for one object (a proxy contact owned by it, then its own) and one other.
  struct Twice : public Thing
  {
    using Thing::Thing;
    void IntersectLine(const FrameBase &state, CollisionBuffer &buffer, const Vector3P &begin, const Vector3P &end,
                       float radius, int32_t kind, int32_t hierLevel) override
    {
      Thing::IntersectLine(state, buffer, begin, end, radius, kind, hierLevel);
      CollisionInfo &proxy = buffer.Append();
      proxy.object = _proxy;
      proxy.parentObject = this;
      proxy.hierLevel = hierLevel + 1;
      proxy.under = 0.1f;
    }
    Ref<Object> _proxy = new Object();
  };
  Twice *house = Place<Twice>(Vector3P(600, 1, 600));
  Thing *wall = Place(Vector3P(620, 1, 600));
  Thing *camera = Place(Vector3P(580, 1, 600), TypeVehicle, false);
  AutoArray<Landscape::ObjectHit> hits;
  hits.Add(Landscape::ObjectHit{wall, 0.5f}); // emptied first
  _land.ObjectCollisionLine(hits, Vector3P(580, 1, 600), Vector3P(640, 1, 600), camera);
  ASSERT_EQ(hits.Size(), 2);
  EXPECT_EQ(hits[0]._object, house);
  EXPECT_FLOAT_EQ(hits[0]._t, 0.1f);
  EXPECT_EQ(hits[1]._object, wall);
  EXPECT_NEAR(hits[1]._t, 39.0f / 60.0f, 1e-5f);
  _land.ObjectCollisionLine(hits, Vector3P(580, 1, 600), Vector3P(std::nanf(""), 1, 600), camera);
  EXPECT_EQ(hits.Size(), 0);
}

TEST(CollisionRecords, TheBufferKeepsItsFirstContactsOnTheDataStackAndGrowsByHalf)
{
  DataStack &stack = GetDataStack();
  uint32_t top = stack.Top();
  {
    CollisionBuffer first;
    EXPECT_EQ(first.MaxSize(), CollisionBuffer::InitialCapacity);
    EXPECT_TRUE(stack.Holds(first.Data()));
    uint32_t afterFirst = stack.Top();
    {
      CollisionBuffer second;
      EXPECT_TRUE(stack.Holds(second.Data()));
      for (int32_t i = 0; i < 129; i++)
        second.Append().under = float(i);
      EXPECT_EQ(second.MaxSize(), 192);
      EXPECT_FALSE(stack.Holds(second.Data()));
      EXPECT_EQ(second[128].under, 128.0f);
      EXPECT_EQ(second[7].under, 7.0f);
      // A new record is all zeros.
      EXPECT_EQ(second[0].component, 0);
      EXPECT_EQ(second[0].object.GetRef(), nullptr);
    }
    EXPECT_EQ(stack.Top(), afterFirst);
  }
  EXPECT_EQ(stack.Top(), top);
}

TEST(CollisionRecords, HitInfoTakesTheAmmunitionValuesOrZeros)
{
  Ref<AmmoType> ammo(new AmmoType("B_Test"));
  ammo->_hit = 10;
  ammo->_indirectHit = 4;
  ammo->_indirectHitRange = 2.5f;
  ammo->_explosive = 0.8f;
  for (const AmmoType *type : {static_cast<const AmmoType *>(nullptr), static_cast<const AmmoType *>(ammo.GetRef())})
  {
    HitInfo info;
    info.hit = 99;
    info.Init(type, Vector3P(1, 2, 3), Vector3P(0, 1, 0), Vector3P(0, 0, 800), Vector3P(0, 0, 100));
    EXPECT_EQ(info.ammoType, type);
    EXPECT_EQ(info.hit, type ? 10.0f : 0.0f);
    EXPECT_EQ(info.indirectHit, type ? 4.0f : 0.0f);
    EXPECT_EQ(info.indirectHitRange, type ? 2.5f : 0.0f);
    EXPECT_EQ(info.explosive, type ? 0.8f : 0.0f);
    EXPECT_EQ(info.pos.y, 2.0f);
    EXPECT_EQ(info.surfNormal.y, 1.0f);
    EXPECT_EQ(info.inSpeed.z, 800.0f);
    EXPECT_EQ(info.outSpeed.z, 100.0f);
  }
}

} // namespace ObjectCollisionTestFile
