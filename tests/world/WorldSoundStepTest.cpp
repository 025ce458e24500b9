// The sound step inside the world's frame over the server's back end: it runs every frame,
// the back end's stubs log once each however many frames run, and the step allocates
// nothing once its slots are set up.
#include "config/ParamFile.h"
#include "core/MemFunctions.h"
#include "landscape/Landscape.h"
#include "sound/OALStubs.h"
#include "sound/SoundSystem.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "tests/support/CountingMemFunctions.h"
#include "tests/support/RecordingSoundSystem.h"
#include "tests/support/TestDisplay.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace
{

const char *const EnvSounds = R"(class EnvSounds {
  class Rain { sound[] = {"rain.wss", 1, 1}; volume = "Rain + 0.5"; };
  class Wind { sound[] = {"wind.wss", 1, 1}; volume = "Windy * 2 + Hills + 1"; random[] = {"gust"};
    gust[] = {"gust.wss", 1, 1, 100, 1, 0.5, 0.5, 0.5}; };
};)";

struct WorldSoundStepTest : public ::testing::Test
{
  void SetUp() override
  {
    GGameClockMs = 0;
    GWorld = &_world;
    _world.SetLandscape(&_landscape);
    _world.SetDisplay(new TestDisplay()); // a local world simulates under a display
    ASSERT_EQ(ParseConfigText(_config, EnvSounds), 0);
    _world.SetEnvSoundManager(new EnvSoundManager(*_config.FindEntry("EnvSounds")));
    for (int i = 0; i < 20; i++)
    {
      Ref<Entity> entity(new Entity);
      entity->SetPosition(Vector3P(float(i), 0, 0));
      if (i % 2)
        _world.AddVehicle(entity.GetRef());
      else
        _world.AddAnimal(entity.GetRef());
    }
  }
  void TearDown() override
  {
    _world.SetLandscape(nullptr);
    GWorld = nullptr;
  }
  void Frames(int count)
  {
    for (int i = 0; i < count; i++)
    {
      bool draw = false, second = false;
      _world.Simulate(0.05f, draw, second);
    }
  }

  CaptureAppFrame _frame;
  World _world{nullptr};
  Landscape _landscape{nullptr, nullptr};
  ParamFile _config;
};

TEST_F(WorldSoundStepTest, StubBackEndLogsOnceHoweverManyFramesRun)
{
  CreateSoundSystem();
  Frames(10);
  uint32_t listenerCalls = GetOALStubCallCount(OALStub_alListener3f);
  EXPECT_GE(listenerCalls, 2u * 10u); // the listener is placed every frame
  size_t lines = _frame.Logs().size();
  Frames(1000);
  EXPECT_EQ(_frame.Logs().size(), lines);
  EXPECT_EQ(GetOALStubCallCount(OALStub_alListener3f), listenerCalls + 2u * 1000u);
  DestroySoundSystem();
}

TEST_F(WorldSoundStepTest, StepAllocatesNothingOnceItsSlotsAreSetUp)
{
  RecordingSoundScope sound;
  _world.GetScene().SetCamera(Vector3P(0, 20, 0), ForwardVector, UpVector);
  GGameClockMs = 30000; // the random gust is due: its slot gets its wave
  _world.UpdateSounds(nullptr, 0.05f);
  _world.UpdateSounds(nullptr, 0.05f);
  ASSERT_NE(GSoundScene->GetEnvRandomSound(1), nullptr);
  CountingAllocations counting;
  for (int i = 0; i < 100; i++)
  {
    GGameClockMs += 1000; // a gust every frame, in the same slot
    _world.UpdateSounds(nullptr, 0.05f);
  }
  EXPECT_EQ(counting._allocations, 0);
  EXPECT_EQ(sound._system.Opened("gust.wss").size(), 1u);
  EXPECT_EQ(sound._system.Opened("gust.wss")[0]->_plays, 101);
}

} // namespace
