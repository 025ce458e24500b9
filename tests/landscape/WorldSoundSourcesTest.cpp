// The world's fixed sound sources: one dynamic sound source per listed item, standing on
// the ground or on a bridge deck, in the world's list of slow entities.
#include "landscape/Landscape.h"

#include "app/engine/EngineDummy.h"
#include "config/ParamFile.h"
#include "sound/DynSoundSource.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <string>

namespace WorldSoundSourcesTestFile
{

class WorldSoundSourcesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    GWorld = &_world;
    _world.SetLandscape(&_land);
    _land.SetDimensions(8, 8, 8, 8, 50.0f);
    for (int32_t z = 0; z < 8; z++)
      for (int32_t x = 0; x < 8; x++)
        _land.SetVertexHeight(x, z, 0.0f);
    ASSERT_EQ(ParseConfigText(_config, R"(
      class Sounds
      {
        sounds[] = {"Stream", "Stream", "Bell", "Broken"};
        class Stream { simulation = "stream"; position[] = {100, 101}; };
        class Bell { simulation = "bell"; position[] = {300, 310}; };
        class Broken { simulation = "bell"; position[] = {1e39, 310}; };
      };
      class Quiet { sounds[] = {}; };
    )"), 0);
  }
  void TearDown() override
  {
    _world.SetLandscape(nullptr);
    GWorld = nullptr;
  }
  // A bridge at (100, 0, 100) whose roadway deck is a square 6 m up.
  void AddBridge()
  {
    Ref<Shape> deck(new Shape());
    for (Vector3P p : {Vector3P(-10, 6, -10), Vector3P(-10, 6, 10), Vector3P(10, 6, 10), Vector3P(10, 6, -10)})
      deck->AddVertex(p, Vector3P(0, 1, 0), 0, UVPair{0, 0}, 0, 0);
    const uint16_t face[4] = {0, 1, 2, 3};
    deck->Faces().AddFace(face, 4);
    deck->Faces().AddSectionNoMerge(ShapeSection());
    deck->CalculateMinMax();
    Ref<LODShape> shape(new LODShape());
    shape->AddLevel(new Shape(), 1);
    shape->_roadwayLevel = int8_t(shape->AddLevel(deck.GetRef(), 3e15f));
    shape->SetBoundingSphere(30);
    Ref<Object> bridge(new Object());
    bridge->SetShape(shape.GetRef());
    bridge->SetPosition(Vector3P(100, 0, 100));
    _land.AddObject(bridge.GetRef());
  }
  DynSoundSource *Source(int32_t index)
  {
    return dynamic_cast<DynSoundSource *>(_world.GetSlowVehicles()[VisibleNear][index]);
  }

  CaptureAppFrame _frame;
  EngineDummy _engine;
  World _world{&_engine};
  Landscape _land{nullptr, nullptr};
  ParamFile _config;
};

TEST_F(WorldSoundSourcesTest, SourcesStandOnTheBridgeDeckOrTheGround)
{
  AddBridge();
  _land.CreateWorldSoundSources(_config.FindEntry("Sounds").GetEntry());
  ASSERT_EQ(_world.GetSlowVehicles().Size(), 3);
  struct
  {
    const char *_sound;
    float _x, _y, _z;
  } expected[] = {{"stream", 100, 6, 101}, {"stream", 100, 6, 101}, {"bell", 300, 0, 310}};
  for (int32_t i = 0; i < 3; i++)
  {
    DynSoundSource *source = Source(i);
    ASSERT_NE(source, nullptr) << i;
    EXPECT_STREQ(source->GetSoundName().Text(), expected[i]._sound);
    EXPECT_FLOAT_EQ(source->WorldPosition().x, expected[i]._x);
    EXPECT_FLOAT_EQ(source->WorldPosition().y, expected[i]._y) << i;
    EXPECT_FLOAT_EQ(source->WorldPosition().z, expected[i]._z);
  }
  EXPECT_NE(Source(0), Source(1));
  // The source whose position is no number is reported and skipped.
  ASSERT_EQ(_frame.Reports().size(), 1u);
  EXPECT_NE(_frame.Reports()[0].find("Broken"), std::string::npos);
  EXPECT_EQ(_world.GetVerySlowVehicles().Size(), 0);
}

TEST_F(WorldSoundSourcesTest, AnEmptyListOrNoClassMakesNothing)
{
  _land.CreateWorldSoundSources(_config.FindEntry("Quiet").GetEntry());
  _land.CreateWorldSoundSources(nullptr);
  EXPECT_EQ(_world.GetSlowVehicles().Size(), 0);
  EXPECT_TRUE(_frame.Reports().empty());
}

} // namespace WorldSoundSourcesTestFile
