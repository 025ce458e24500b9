// Roadway heights: bridge decks, floors, terrain-relative faces and sideways faces of the
// objects near a point, the object to skip, the cells that are never searched, the water
// of objects and the texture of the roadway under a point.
#include "landscape/Landscape.h"

#include "app/engine/TextureDummy.h"
#include "objects/EntityType.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace LandscapeRoadwayTestFile
{

// One face of a roadway level in model space: a horizontal square at height _y, or a
// vertical wall at x = _x0 when _sideways.
struct RoadwayQuad
{
  float _x0, _x1, _z0, _z1, _y;
  bool _sideways = false;
  bool _facingDown = false; // wound the other way: the face looks down
};

// A type that places the same proxies in every level of its model.
class LandscapeRoadwayProxyType : public EntityType
{
public:
  LandscapeRoadwayProxyType() : EntityType("#proxies") {}
  const AutoArray<EntityTypeProxy> *GetLevelProxies(int32_t level) const override { return (void)level, &_proxies; }
  // Places shape (with its own type, may be null) lifted by dy metres.
  void Place(LODShape *shape, EntityType *type, float dy)
  {
    EntityTypeProxy &proxy = _proxies.Append();
    proxy._shape = shape;
    proxy._type = type;
    proxy._transform = Matrix4P(M3Identity, Vector3P(0, dy, 0));
  }
  AutoArray<EntityTypeProxy> _proxies;
};

// An object of such a type.
class LandscapeRoadwayProxyObject : public Object
{
public:
  EntityType *GetEntityType() const override { return _type.GetRef(); }
  Ref<EntityType> _type;
};

class LandscapeRoadwayTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // 8 x 8 cells of 40 m, flat at 0 m.
    _land.SetDimensions(8, 8, 16, 16, 40.0f);
    SetFlat(0);
  }
  void SetFlat(float height)
  {
    for (int32_t z = 0; z < 16; z++)
      for (int32_t x = 0; x < 16; x++)
        _land.SetVertexHeight(x, z, height);
  }
  // An object at position whose roadway level holds the quads (one section each, with
  // the texture and special flags given).
  Object *AddRoadwayObject(const Vector3P &position, const std::vector<RoadwayQuad> &quads,
                           int32_t special = 0, Texture *texture = nullptr)
  {
    Ref<Object> object(new Object());
    object->SetShape(RoadwayShape(quads, special, texture).GetRef());
    object->SetPosition(position);
    _land.AddObject(object.GetRef());
    return object.GetRef();
  }
  // A model whose roadway level holds the quads.
  static Ref<LODShape> RoadwayShape(const std::vector<RoadwayQuad> &quads, int32_t special = 0,
                                    Texture *texture = nullptr)
  {
    Ref<Shape> level(new Shape());
    for (const RoadwayQuad &q : quads)
    {
      uint16_t first = uint16_t(level->NVertex());
      if (q._sideways)
      {
        level->AddVertex(Vector3P(q._x0, 0, q._z0), Vector3P(0, 1, 0), 0, UVPair{0, 0}, 0, 0);
        level->AddVertex(Vector3P(q._x0, q._y, q._z0), Vector3P(0, 1, 0), 0, UVPair{0, 0}, 0, 0);
        level->AddVertex(Vector3P(q._x0, q._y, q._z1), Vector3P(0, 1, 0), 0, UVPair{0, 0}, 0, 0);
        level->AddVertex(Vector3P(q._x0, 0, q._z1), Vector3P(0, 1, 0), 0, UVPair{0, 0}, 0, 0);
      }
      else
      {
        // Wound so that the stored plane normal points down: the face looks up.
        level->AddVertex(Vector3P(q._x0, q._y, q._z0), Vector3P(0, 1, 0), 0, UVPair{0, 0}, 0, 0);
        level->AddVertex(Vector3P(q._x0, q._y, q._z1), Vector3P(0, 1, 0), 0, UVPair{0, 0}, 0, 0);
        level->AddVertex(Vector3P(q._x1, q._y, q._z1), Vector3P(0, 1, 0), 0, UVPair{0, 0}, 0, 0);
        level->AddVertex(Vector3P(q._x1, q._y, q._z0), Vector3P(0, 1, 0), 0, UVPair{0, 0}, 0, 0);
      }
      uint16_t face[4] = {first, uint16_t(first + 1), uint16_t(first + 2), uint16_t(first + 3)};
      if (q._facingDown)
        std::swap(face[1], face[3]);
      level->Faces().AddFace(face, 4);
      ShapeSection section;
      section._special = special;
      section._texture = texture;
      level->Faces().AddSectionNoMerge(section);
    }
    level->CalculateMinMax();
    Ref<LODShape> shape(new LODShape());
    shape->AddLevel(new Shape(), 1);
    shape->_roadwayLevel = int8_t(shape->AddLevel(level.GetRef(), 3e15f));
    shape->SetBoundingSphere(30);
    return shape;
  }

  CaptureAppFrame _frame;
  Landscape _land{nullptr, nullptr};
};

TEST_F(LandscapeRoadwayTest, ADeckIsUnderTheLineEverywhereButUnderThePointOnlyFromAbove)
{
  Ref<Texture> deck(new TextureDummy());
  Object *bridge = AddRoadwayObject(Vector3P(100, 0, 100), {{-10, 10, -4, 4, 6}}, 0, deck.GetRef());
  for (float x : {91.0f, 100.0f, 109.5f})
  {
    Texture *texture = nullptr;
    float dX = 5, dZ = 5;
    EXPECT_FLOAT_EQ(_land.RoadSurfaceY(x, 101, &dX, &dZ, &texture), 6.0f) << x;
    EXPECT_EQ(texture, deck.GetRef());
    EXPECT_NEAR(dX, 0, 1e-6f);
    struct
    {
      float _y, _result;
      bool _hit;
    } points[] = {{6.0f, 6.0f, true}, {9.0f, 6.0f, true}, {5.9f, 0.0f, false}, {1.0f, 0.0f, false}};
    for (const auto &p : points)
    {
      Object *hit = bridge;
      EXPECT_FLOAT_EQ(_land.RoadSurfaceYAtPoint(Vector3P(x, p._y, 101), nullptr, nullptr, nullptr, 0, &hit),
                      p._result)
          << x << " " << p._y;
      EXPECT_EQ(hit, p._hit ? bridge : nullptr);
    }
  }
  // Beside the deck, and with the bridge skipped, the terrain answers.
  EXPECT_FLOAT_EQ(_land.RoadSurfaceY(100, 110), 0.0f);
  EXPECT_FLOAT_EQ(_land.RoadSurfaceY(100, 101, nullptr, nullptr, nullptr, 0, bridge), 0.0f);
  EXPECT_FLOAT_EQ(_land.RoadSurfaceYAtPoint(Vector3P(100, 8, 101), nullptr, nullptr, nullptr, 0, nullptr, bridge),
                  0.0f);
  // Lifted to the water: a sea above the terrain but below the deck.
  _land.SetSeaLevel(1.0f);
  EXPECT_FLOAT_EQ(_land.RoadSurfaceYAboveWaterXZ(100, 101), 6.0f);
  EXPECT_FLOAT_EQ(_land.RoadSurfaceYAboveWaterXZ(100, 110), 1.0f);
  EXPECT_FLOAT_EQ(_land.RoadSurfaceYAboveWaterAtPoint(Vector3P(100, 3, 101)), 1.0f);
  // The water of objects: this deck is no water, so the sea level answers, not the deck
  // or the terrain.
  EXPECT_FLOAT_EQ(_land.RoadSurfaceYAboveWater(Vector3P(100, 3, 101)), 1.0f);
  _land.SetSeaLevel(-3.0f);
  EXPECT_FLOAT_EQ(_land.RoadSurfaceYAboveWater(Vector3P(300, 3, 300)), -3.0f);
}

TEST_F(LandscapeRoadwayTest, BetweenTwoFloorsThePointFindsTheLowerOne)
{
  AddRoadwayObject(Vector3P(60, 0, 60), {{-5, 5, -5, 5, 3}, {-5, 5, -5, 5, 6}});
  struct
  {
    float _y, _result;
  } cases[] = {{4.5f, 3}, {7, 6}, {2, 0}, {3, 3}};
  for (const auto &c : cases)
    EXPECT_FLOAT_EQ(_land.RoadSurfaceYAtPoint(Vector3P(61, c._y, 59)), c._result) << c._y;
  EXPECT_FLOAT_EQ(_land.RoadSurfaceY(61, 59), 6.0f);
}

TEST_F(LandscapeRoadwayTest, FacesBelowTheTerrainSidewaysOrOnATurnedObjectAreJudgedInTheWorld)
{
  SetFlat(10);
  // A face 2 m below the terrain loses; a wall and a ceiling never carry.
  AddRoadwayObject(Vector3P(60, 8, 60),
                   {{-5, 5, -5, 5, 0}, {0, 0, -5, 5, 30, true}, {-5, 5, -5, 5, 12, false, true}});
  EXPECT_FLOAT_EQ(_land.RoadSurfaceY(61, 61), 10.0f);
  EXPECT_FLOAT_EQ(_land.RoadSurfaceYAtPoint(Vector3P(60, 40, 61)), 10.0f);
  // A terrain-relative face 0.2 m up over a terrain of 10 m.
  AddRoadwayObject(Vector3P(200, 0, 200), {{-5, 5, -5, 5, 0.2f}}, 0x100);
  EXPECT_NEAR(_land.RoadSurfaceY(201, 199), 10.2f, 1e-5f);
  // A ramp on an object turned by a quarter: its slope along model x is a slope along
  // world z, in both queries.
  SetFlat(0);
  Object *ramp = AddRoadwayObject(Vector3P(140, 0, 140), {});
  Ref<Shape> level(new Shape());
  for (Vector3P p : {Vector3P(-5, 0, -5), Vector3P(-5, 0, 5), Vector3P(5, 5, 5), Vector3P(5, 5, -5)})
    level->AddVertex(p, Vector3P(0, 1, 0), 0, UVPair{0, 0}, 0, 0);
  const uint16_t face[4] = {0, 1, 2, 3};
  level->Faces().AddFace(face, 4);
  level->Faces().AddSectionNoMerge(ShapeSection());
  level->CalculateMinMax();
  ramp->GetShape()->SetLevelRef(ramp->GetShape()->_roadwayLevel, level->GetPermanentRef().GetRef());
  Matrix3P turn;
  turn.SetRotationY(1.5707964f);
  ramp->SetOrientation(turn);
  float dX = 0, dZ = 0;
  float y = _land.RoadSurfaceY(140, 140, &dX, &dZ);
  EXPECT_NEAR(y, 2.5f, 1e-4f);
  EXPECT_NEAR(dX, 0, 1e-4f);
  EXPECT_NEAR(std::fabs(dZ), 0.5f, 1e-4f);
  float pdX = 0, pdZ = 0;
  EXPECT_NEAR(_land.RoadSurfaceYAtPoint(Vector3P(140, 4, 140), &pdX, &pdZ), 2.5f, 1e-4f);
  EXPECT_NEAR(pdX, dX, 1e-4f);
  EXPECT_NEAR(pdZ, dZ, 1e-4f);
}

TEST_F(LandscapeRoadwayTest, ACellIsSearchedOnlyWhenItsListOrItsCellWordSaysRoadways)
{
  Object *bridge = AddRoadwayObject(Vector3P(100, 0, 100), {{-10, 10, -4, 4, 6}});
  ObjectListFull *list = _land.LockObjectList(2, 2, 0).GetList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->_nRoadways, 1);
  // A list whose counter says none is passed over, whatever it holds.
  list->_nRoadways = 0;
  EXPECT_FLOAT_EQ(_land.RoadSurfaceY(100, 101), 0.0f);
  list->_nRoadways = 1;
  EXPECT_FLOAT_EQ(_land.RoadSurfaceY(100, 101), 6.0f);
  (void)bridge;
  EXPECT_EQ(_land.LockObjectList(-1, 2, 1).GetList(), nullptr);
  EXPECT_EQ(_land.LockObjectList(5, 5, 1).GetList(), nullptr); // no list, nothing made
}

TEST_F(LandscapeRoadwayTest, TheRoadwayTextureIsTheFirstFaceNoMoreThanOneAndAHalfMetresUp)
{
  Ref<Texture> deck(new TextureDummy());
  Object *bridge = AddRoadwayObject(Vector3P(100, 0, 100), {{-10, 10, -4, 4, 6}}, 0, deck.GetRef());
  ObjectList objects;
  objects.Add(Ref<Object>(bridge));
  EXPECT_EQ(_land.RoadwayTextureAt(objects, Vector3P(100, 5, 101)), deck.GetRef()); // 1 m below
  EXPECT_EQ(_land.RoadwayTextureAt(objects, Vector3P(100, 4, 101)), nullptr);       // 2 m below
  EXPECT_EQ(_land.RoadwayTextureAt(objects, Vector3P(100, 5, 120)), nullptr);       // beside it
}

TEST_F(LandscapeRoadwayTest, OddPointsGiveFiniteAnswers)
{
  AddRoadwayObject(Vector3P(0, 0, 0), {{-10, 10, -10, 10, 2}});
  AddRoadwayObject(Vector3P(319, 0, 319), {{-10, 10, -10, 10, 2}});
  const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(), 1e30f, -1e30f};
  for (float v : odd)
  {
    EXPECT_TRUE(std::isfinite(_land.RoadSurfaceY(v, v)));
    EXPECT_TRUE(std::isfinite(_land.RoadSurfaceY(0, v)));
    EXPECT_TRUE(std::isfinite(_land.RoadSurfaceYAtPoint(Vector3P(v, v, v))));
    EXPECT_TRUE(std::isfinite(_land.RoadSurfaceYAboveWaterAtPoint(Vector3P(5, v, v))));
    EXPECT_TRUE(std::isfinite(_land.RoadSurfaceYAboveWater(Vector3P(v, 0, v))));
  }
}

TEST_F(LandscapeRoadwayTest, ProxiesOnARoadwayCarryUpToFourLevelsDeepAndNeverTheirAncestors)
{
  // A deck 6 m up whose type places a pier 7 m up; the pier's face lies 1 m above its
  // origin (8 m in the world).
  Ref<LODShape> deckShape = RoadwayShape({{-10, 10, -4, 4, 6}});
  Ref<LandscapeRoadwayProxyType> deckType(new LandscapeRoadwayProxyType());
  Ref<LandscapeRoadwayProxyObject> deck(new LandscapeRoadwayProxyObject());
  deck->_type = deckType.GetRef();
  deck->SetShape(deckShape.GetRef());
  deck->SetPosition(Vector3P(100, 0, 100));
  _land.AddObject(deck.GetRef());
  // A chain of six piers, each 1 m above the one it stands on; the first also lists the
  // deck itself and itself (ancestors: never searched again).
  std::vector<Ref<LODShape>> piers;
  std::vector<Ref<LandscapeRoadwayProxyType>> types;
  for (int32_t i = 0; i < 6; i++)
  {
    piers.push_back(RoadwayShape({{-2, 2, -2, 2, 1}}));
    types.push_back(Ref<LandscapeRoadwayProxyType>(new LandscapeRoadwayProxyType()));
  }
  for (int32_t i = 0; i + 1 < 6; i++)
    types[i]->Place(piers[i + 1].GetRef(), types[i + 1].GetRef(), 1);
  types[0]->Place(deckShape.GetRef(), deckType.GetRef(), 20);
  types[0]->Place(piers[0].GetRef(), types[0].GetRef(), 30);
  struct
  {
    int32_t _piers; // piers placed on the deck: none, or the chain
    float _pointY;
    float _expected;
  } cases[] = {
      {0, 50, 6},  // the deck alone
      {1, 50, 11}, // four levels of the chain: 8, 9, 10, 11 (not 12, nor 26 or 38)
      {1, 9.5f, 9}, // under the point only
      {1, 7, 6},   // below the first pier: the deck
  };
  for (const auto &c : cases)
  {
    deckType->_proxies.Clear();
    if (c._piers)
      deckType->Place(piers[0].GetRef(), types[0].GetRef(), 7);
    Object *hit = nullptr;
    float dX = 3, dZ = 3;
    EXPECT_NEAR(_land.RoadSurfaceYAtPoint(Vector3P(100, c._pointY, 101), &dX, &dZ, nullptr, 0, &hit), c._expected,
                1e-4f)
        << c._pointY;
    EXPECT_EQ(hit, deck.GetRef()) << c._pointY;
    EXPECT_NEAR(dX, 0, 1e-5f);
    EXPECT_NEAR(dZ, 0, 1e-5f);
  }
  // The types refer to each other (and one to itself): the cycles are broken here.
  deckType->_proxies.Clear();
  for (auto &type : types)
    type->_proxies.Clear();
}

} // namespace LandscapeRoadwayTestFile
