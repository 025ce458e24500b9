// The data preload around a position: distance buckets, requests shared by nearby positions
// and their expiry, the time limit, the ring walk clipped to the grid, the failure budget,
// and the static objects' models and the terrain materials holding a preload back.
#include "landscape/Landscape.h"

#include "shapes/ShapeRef.h"
#include "shapes/TimeBudget.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ShapeBuilder.h"
#include "tests/support/TempFolder.h"
#include "textures/TexMaterial.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace PreloadDataTestDetail
{

// A texture that answers ready only when told, counting how often it was asked.
class WaitingTexture : public ShapeFixtureTexture
{
public:
  WaitingTexture() : ShapeFixtureTexture(Color(1, 1, 1, 1), false) {}
  bool PrepareForArea(float, float, int32_t, float *) override { return _asked++, _ready; }
  bool RequestAllLevels(bool) override { return _asked++, _ready; }
  bool IsReady() override { return _ready; }

  int32_t _asked = 0;
  bool _ready = false;
};

// A model level still being read until told otherwise, counting its requests.
class WaitingLevel : public ShapeRef
{
public:
  WaitingLevel() : ShapeRef(new Shape()) {}
  void Lock() override {}
  void Unlock() override {}
  bool IsLocked() const override { return false; }
  bool IsLoaded() const override { return _loaded; }
  bool Request(bool) override { return _requests++, _loaded; }

  bool _loaded = false;
  int32_t _requests = 0;
};

constexpr float NoTimeOut = PreloadNoTimeOut;

class PreloadDataTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    GGameClockMs = 0;
    GTimeBudget.Reset(0);
    std::filesystem::create_directory("data");
    std::ofstream("data/preload.qzmat") << "PixelShaderID=\"Normal\";\n";
  }
  void TearDown() override
  {
    if (TexMaterial *material = _land.GetTerrainMaterial(1))
      material->_stage[0]._texture = nullptr;
  }
  // Every cell of the 32 x 32 grid gets a terrain material whose texture waits.
  void WaitingMaterialEverywhere()
  {
    _land.SetTerrainMaterial(1, "data\\preload.qzmat");
    TexMaterial *material = _land.GetTerrainMaterial(1);
    ASSERT_NE(material, nullptr);
    material->_stage[0]._texture = _texture;
    for (int32_t z = 0; z < Landscape::DefaultRange; z++)
      for (int32_t x = 0; x < Landscape::DefaultRange; x++)
        _land.SetCellTexture(x, z, 1);
  }
  bool Preload(const Vector3P &position, float radius, float limit = 0.2f, float timeOut = NoTimeOut)
  {
    return _land.PreloadData(position, radius, limit, 0, nullptr, false, timeOut);
  }

  TempFolder _folder;
  CaptureAppFrame _frame;
  Landscape _land{nullptr, nullptr}; // 32 x 32 cells of 50 m at -5 m
  Ref<WaitingTexture> _texture{new WaitingTexture()};
};

} // namespace PreloadDataTestDetail

using namespace PreloadDataTestDetail;

TEST(PreloadBucketTest, BucketsRoundLog2OfTheDistanceOverAHundredAndClamp)
{
  struct Case
  {
    float _distance2;
    int32_t _bucket;
  };
  const Case cases[] = {
      {150, 1},
      {50, 0},
      {1e9f, 19},
      {100, 0},
      {141, 0},
      {142, 1},
      {400, 2},
      {0, 0},
      {1e-21f, 0},
      {-5, 0},
      {std::numeric_limits<float>::infinity(), 19},
      {std::nanf(""), 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(PreloadBucket(c._distance2), c._bucket) << c._distance2;
  EXPECT_EQ(PreloadBucketDistance2(0), 100.0f);
  EXPECT_EQ(PreloadBucketDistance2(19), 100.0f * 524288.0f);
}

TEST(PreloadDataStateTest, PositionsWithinTwoMetresShareOneRequestAndNoTimeOutUsesTheDefaultItem)
{
  Ref<PreloadDataState> state(new PreloadDataState());
  PreloadDataStateItem *first = state->GetItem(Vector3P(100, 0, 100), 15, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(state->GetItem(Vector3P(101.9f, 0, 100), 15, 10), first);
  EXPECT_EQ(state->RequestCount(), 1);
  PreloadDataStateItem *second = state->GetItem(Vector3P(102.1f, 0, 100), 15, 10);
  EXPECT_NE(second, first);
  EXPECT_EQ(state->RequestCount(), 2);
  EXPECT_EQ(state->GetRequest(0)._expiry, 15000);

  // The nearest record wins when two lie within 2 m.
  EXPECT_EQ(state->FindNearest(Vector3P(101.5f, 0, 100)), 1);
  EXPECT_EQ(state->GetItem(Vector3P(0, 0, 0), NoTimeOut, 0), &state->GetDefaultItem());
  EXPECT_EQ(state->GetItem(Vector3P(0, 0, 0), std::nanf(""), 0), &state->GetDefaultItem());
  EXPECT_EQ(state->RequestCount(), 2);

  state->RemoveItem(&state->GetDefaultItem()); // nothing
  state->RemoveItem(first);
  EXPECT_EQ(state->RequestCount(), 1);
  EXPECT_EQ(state->GetRequest(0)._item.GetRef(), second);
  state->Clear();
  EXPECT_EQ(state->RequestCount(), 0);

  // A time-out too long for the millisecond clock is kept within its range: the request
  // stays alive instead of wrapping into the past.
  PreloadDataStateItem *longWait = state->GetItem(Vector3P(500, 0, 500), 1e30f, 0);
  ASSERT_NE(longWait, nullptr);
  EXPECT_EQ(state->GetItem(Vector3P(500, 0, 500), 1e30f, 1000000000), longWait);
}

TEST_F(PreloadDataTest, AnExpiredRequestAnswersTrueOnceAndIsForgotten)
{
  WaitingMaterialEverywhere();
  const Vector3P position(400, 0, 400);
  EXPECT_FALSE(Preload(position, 100, 0.2f, 1.0f));
  ASSERT_EQ(_land.GetPreloadState().RequestCount(), 1);
  GGameClockMs = 1000; // expiry reached but not passed
  EXPECT_FALSE(Preload(position, 100, 0.2f, 1.0f));
  GGameClockMs = 1001;
  EXPECT_TRUE(Preload(position, 100, 0.2f, 1.0f));
  EXPECT_EQ(_land.GetPreloadState().RequestCount(), 0);
  // The next call is a new request, held back again; once ready it is forgotten as well.
  EXPECT_FALSE(Preload(position, 100, 0.2f, 1.0f));
  EXPECT_EQ(_land.GetPreloadState().RequestCount(), 1);
  _texture->_ready = true;
  EXPECT_TRUE(Preload(position, 100, 0.2f, 1.0f));
  EXPECT_EQ(_land.GetPreloadState().RequestCount(), 0);
}

TEST_F(PreloadDataTest, AMillisecondLimitUpdatesTheBucketsAndRequestsNothing)
{
  WaitingMaterialEverywhere();
  const Vector3P position(300, 0, 700);
  EXPECT_FALSE(Preload(position, 100, 0.001f));
  EXPECT_EQ(_texture->_asked, 0);
  EXPECT_EQ(_land.GetPreloadState().GetDefaultItem()._position.x, 300.0f);
  EXPECT_EQ(_land.GetPreloadState().GetDefaultItem()._radius, 100.0f);
  EXPECT_FALSE(Preload(position, 100, 0.05f));
  EXPECT_GT(_texture->_asked, 0);
}

TEST_F(PreloadDataTest, OneCallStopsAtTheTenthMissingThing)
{
  WaitingMaterialEverywhere();
  EXPECT_FALSE(Preload(Vector3P(800, 0, 800), 500));
  EXPECT_EQ(_texture->_asked, 10);
  EXPECT_EQ(_land.GetLastPreloadMissing(), 10);
  _texture->_ready = true;
  EXPECT_TRUE(Preload(Vector3P(800, 0, 800), 500));
}

TEST_F(PreloadDataTest, RingsFollowTheRadiusAndStayWithinTheGrid)
{
  struct Case
  {
    Vector3P _position;
    float _radius;
    int32_t _rings;
  };
  const float huge = 1e30f;
  const Case cases[] = {
      {Vector3P(800, 0, 800), 0, 2},       // 0 / 50 + 1.5 rounds to 2
      {Vector3P(800, 0, 800), 75, 3},      // 3.0
      {Vector3P(800, 0, 800), 100, 4},     // 3.5 rounds to even
      {Vector3P(800, 0, 800), 1e9f, 16},   // no farther than the farthest grid cell
      {Vector3P(25, 0, 25), 1e9f, 31},     // from the corner cell
      {Vector3P(-1e4f, 0, 25), 1e9f, 231}, // from outside, up to the far edge
      {Vector3P(huge, 0, huge), 1e9f, 1048576},
  };
  for (const Case &c : cases)
  {
    EXPECT_TRUE(Preload(c._position, c._radius, 5.0f)) << c._position.x << " " << c._radius;
    EXPECT_EQ(_land.GetLastPreloadRings(), c._rings) << c._position.x << " " << c._radius;
  }
}

TEST_F(PreloadDataTest, APositionOrRadiusThatIsNotFiniteAnswersTrueWithOneLine)
{
  WaitingMaterialEverywhere();
  const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
  const Vector3P positions[] = {Vector3P(nan, 0, 0), Vector3P(0, inf, 0), Vector3P(0, 0, -inf)};
  for (const Vector3P &position : positions)
  {
    CaptureAppFrame frame;
    EXPECT_TRUE(Preload(position, 100, 0.2f, 15));
    EXPECT_EQ(frame.Logs().size(), 1u);
  }
  CaptureAppFrame frame;
  EXPECT_TRUE(Preload(Vector3P(100, 0, 100), inf, 0.2f, 15));
  EXPECT_EQ(frame.Logs().size(), 1u);
  EXPECT_EQ(_land.GetPreloadState().RequestCount(), 0);
  EXPECT_EQ(_texture->_asked, 0);
  // A limit that is not a number counts as none: nothing is asked for.
  EXPECT_FALSE(_land.PreloadData(Vector3P(100, 0, 100), 100, std::nanf(""), std::nanf(""), nullptr));
  EXPECT_EQ(_texture->_asked, 0);
}

TEST_F(PreloadDataTest, StaticModelsHoldThePreloadBackOncePerShapeAndBucket)
{
  Ref<LODShape> shape(new LODShape());
  Ref<WaitingLevel> level(new WaitingLevel());
  shape->AddLevel(new Shape(), 1);
  shape->SetLevelRef(0, level.GetRef());
  Ref<LODShape> moving(new LODShape());
  Ref<WaitingLevel> movingLevel(new WaitingLevel());
  moving->AddLevel(new Shape(), 1);
  moving->SetLevelRef(0, movingLevel.GetRef());
  auto place = [&](const Vector3P &at, LODShape *model, uint8_t flags)
  {
    Ref<Object> object(new Object());
    object->SetPosition(at);
    object->SetShape(model);
    object->SetFlags(flags);
    _land.AddObject(object.GetRef());
  };
  const Vector3P position(400, -5, 400);
  place(Vector3P(405, -5, 400), shape.GetRef(), Object::FlagStatic);  // bucket 0
  place(Vector3P(400, -5, 406), shape.GetRef(), Object::FlagStatic);  // bucket 0, same pair
  place(Vector3P(400, -5, 700), shape.GetRef(), Object::FlagStatic);  // 90000: bucket 10
  place(Vector3P(403, -5, 400), moving.GetRef(), 0);                  // no static-shape flag
  place(Vector3P(400, -5, 1000), shape.GetRef(), Object::FlagStatic); // beyond the radius

  EXPECT_FALSE(Preload(position, 400));
  const PreloadDataStateItem &item = _land.GetPreloadState().GetDefaultItem();
  EXPECT_EQ(item._buckets[0].Size(), 1);
  EXPECT_EQ(item._buckets[10].Size(), 1);
  int32_t pairs = 0;
  for (const auto &bucket : item._buckets)
    pairs += bucket.Size();
  EXPECT_EQ(pairs, 2);
  EXPECT_EQ(level->_requests, 2);
  EXPECT_EQ(movingLevel->_requests, 0);

  level->_loaded = true;
  EXPECT_TRUE(Preload(position, 400));
  _land.ResetObjects(); // forgets the gathered shapes
  EXPECT_EQ(item._buckets[0].Size(), 0);
  _land.ReleaseObjects();
}
