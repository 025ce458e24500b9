// The world's sound step: environment sounds from a world's "EnvSounds" class, the height
// factor, the override, random one-shots, and the sonic cracks and fly-by sounds of the
// registered shots.
#include "config/ParamFile.h"
#include "landscape/Landscape.h"
#include "objects/AmmoType.h"
#include "objects/Entity.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "tests/support/RecordingSoundSystem.h"
#include "world/EnvSoundManager.h"
#include "world/SoundListEntry.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace
{

// An entity that counts its sound updates.
class SoundEntity : public Entity
{
public:
  void Sound(bool isCameraEntity, float) override
  {
    _sounds++;
    _asCamera += isCameraEntity ? 1 : 0;
  }
  int _sounds = 0, _asCamera = 0;
};

struct WorldSoundsTest : public ::testing::Test
{
  void SetUp() override
  {
    GGameClockMs = 0;
    ResetEnvironment();
    GWorld = &_world;
    _world.SetLandscape(&_landscape);
    SetCamera(Vector3P(0, _landscape.SurfaceY(0, 0), 0)); // on the ground: full loudness
  }
  void TearDown() override
  {
    _world.SetLandscape(nullptr);
    GWorld = nullptr;
    ResetEnvironment();
  }

  void SetCamera(const Vector3P &position)
  {
    _world.GetScene().SetCamera(position, ForwardVector, UpVector);
  }
  // Builds the world's manager from the "EnvSounds" class of text.
  EnvSoundManager *Configure(const std::string &text)
  {
    EXPECT_EQ(ParseConfigText(_config, "class EnvSounds {" + text + "};"), 0);
    ParamEntryHandle cls = _config.FindEntry("EnvSounds");
    _world.SetEnvSoundManager(new EnvSoundManager(*cls));
    return _world.GetEnvSoundManager();
  }
  RecordingWave *Slot(int32_t slot) const { return static_cast<RecordingWave *>(GSoundScene->GetEnvSound(slot)); }
  RecordingWave *RandomSlot(int32_t slot) const
  {
    return static_cast<RecordingWave *>(GSoundScene->GetEnvRandomSound(slot));
  }

  CaptureAppFrame _frame;
  RecordingSoundScope _sound;
  World _world{nullptr};
  Landscape _landscape{nullptr, nullptr};
  ParamFile _config;
};

TEST_F(WorldSoundsTest, ClassesWithoutVolumeAreSkippedAndSlotsNumberedWithoutThem)
{
  EnvSoundManager *manager = Configure(R"(
    class Rain { sound[] = {"rain.wss", 1, 1}; volume = "Rain"; };
    class Quiet { sound[] = {"quiet.wss", 1, 1}; };
    class Meadow { sound[] = {"meadow.wss", 0.5, 1}; volume = "Meadow + 1"; };)");
  ASSERT_EQ(manager->GetSounds().Size(), 2);
  // Only the values some expression reads are measured.
  ASSERT_EQ(manager->GetUsedVariables().Size(), 2);
  EXPECT_EQ(manager->GetUsedVariables()[0], EnvRain);
  EXPECT_EQ(manager->GetUsedVariables()[1], EnvMeadow);

  _landscape.SetRainDensity(0.5f);
  _world.UpdateSounds(nullptr, 0.02f);
  EXPECT_EQ(GSoundScene->GetEnvSoundCount(), 2);
  ASSERT_NE(Slot(0), nullptr);
  EXPECT_STREQ(Slot(0)->GetName().Text(), "rain.wss");
  EXPECT_TRUE(Slot(0)->_looping);
  EXPECT_FLOAT_EQ(Slot(0)->_volume, 0.5f);
  ASSERT_NE(Slot(1), nullptr);
  EXPECT_STREQ(Slot(1)->GetName().Text(), "meadow.wss");
  EXPECT_FLOAT_EQ(Slot(1)->_volume, 0.5f);
  EXPECT_TRUE(_sound._system.Opened("quiet.wss").empty());

  // The slot keeps its wave from frame to frame.
  RecordingWave *rain = Slot(0);
  _world.UpdateSounds(nullptr, 0.02f);
  EXPECT_EQ(Slot(0), rain);
  EXPECT_EQ(_sound._system.Opened("rain.wss").size(), 1u);
}

TEST_F(WorldSoundsTest, HeightAboveTerrainAndEnvironmentSwitchScaleTheLoudness)
{
  Configure(R"(class Wind { sound[] = {"wind.wss", 1, 1}; volume = "1"; };)");
  struct
  {
    float _height;
    bool _disabled;
    float _volume; // 0: the slot is silent
  } cases[] = {{0, false, 1.0f}, {50, false, 0.5f}, {99, false, 0.01f}, {100, false, 0},
               {250, false, 0},  {-5, false, 1.0f}, {0, true, 0}};
  for (const auto &c : cases)
  {
    SetCamera(Vector3P(10, _landscape.SurfaceY(10, 20) + c._height, 20));
    GEnvironmentDisabled = c._disabled;
    _world.UpdateSounds(nullptr, 0.02f);
    if (c._volume == 0)
      EXPECT_EQ(Slot(0), nullptr) << c._height << " " << c._disabled;
    else
    {
      ASSERT_NE(Slot(0), nullptr) << c._height;
      EXPECT_NEAR(Slot(0)->_volume, c._volume, 1e-5f) << c._height;
    }
  }
}

TEST_F(WorldSoundsTest, OverrideTakesTheSlotAfterTheSoundsOnlyWithAFileName)
{
  Configure(R"(class Quiet { sound[] = {"quiet.wss", 1, 1}; };)");
  _world.UpdateSounds(nullptr, 0.02f);
  EXPECT_EQ(GSoundScene->GetEnvSoundCount(), 0);

  GEnvSoundOverride.name = RefString("storm.wss");
  GEnvSoundOverride.vol = 0.8f;
  _world.UpdateSounds(nullptr, 0.02f);
  EXPECT_EQ(GSoundScene->GetEnvSoundCount(), 1);
  ASSERT_NE(Slot(0), nullptr);
  EXPECT_STREQ(Slot(0)->GetName().Text(), "storm.wss");
  EXPECT_FLOAT_EQ(Slot(0)->_volume, 0.8f);

  // Back to an empty name: the override's slot stops.
  RecordingWave *storm = Slot(0);
  ResetEnvironment();
  _world.UpdateSounds(nullptr, 0.02f);
  EXPECT_EQ(GSoundScene->GetEnvSoundCount(), 0);
  EXPECT_EQ(storm->_stops, 1);
}

TEST_F(WorldSoundsTest, RandomSoundsWaitAtLeastEightSecondsAndNeedMoreThanTheThreshold)
{
  EnvSoundManager *manager = Configure(R"(
    class Birds { sound[] = {"birds.wss", 1, 1}; volume = "Meadow + 0.5"; random[] = {"gull", "crow"};
      gull[] = {"gull.wss", 1, 1, 200, 0, 0, 0, 0};
      crow[] = {"crow.wss", 1, 1, 300, 0, 0, 0, 0}; };
    class Edge { sound[] = {"edge.wss", 1, 1}; volume = "0.05"; random[] = {"owl"};
      owl[] = {"owl.wss", 1, 1, 100, 1, 0, 0, 0}; };
    class Plain { sound[] = {"plain.wss", 1, 1}; volume = "1"; };)");
  const AutoArray<EnvSoundEntry> &sounds = manager->GetSounds();
  for (int32_t i = 0; i < 2; i++)
  {
    EXPECT_GE(sounds[i].nextRandomTime, 8000) << i;
    EXPECT_LE(sounds[i].nextRandomTime, 20000) << i;
  }
  ASSERT_EQ(sounds[0].random.Size(), 2);
  EXPECT_FLOAT_EQ(sounds[0].random[1].distance, 300);
  EXPECT_EQ(sounds[2].random.Size(), 0);

  // Not before the time, and not at it: only a later game time lets a sound start.
  GGameClockMs = sounds[0].nextRandomTime;
  _world.UpdateSounds(nullptr, 0.02f);
  EXPECT_EQ(RandomSlot(0), nullptr);

  GGameClockMs = 20001;
  _world.UpdateSounds(nullptr, 0.02f);
  // The second sound has probability 0 and delays 0, and is the last: it is always chosen
  // and may play again at once.
  ASSERT_NE(RandomSlot(0), nullptr);
  EXPECT_STREQ(RandomSlot(0)->GetName().Text(), "crow.wss");
  EXPECT_TRUE(RandomSlot(0)->_positional);
  EXPECT_NEAR((RandomSlot(0)->_position - Vector3P(0, 5, 0)).Size(), 20.0f, 1e-3f);
  EXPECT_EQ(sounds[0].nextRandomTime, 20001);
  // A volume of exactly 0.05 plays no random sound; a class without "random" never does.
  EXPECT_EQ(RandomSlot(1), nullptr);
  EXPECT_EQ(RandomSlot(2), nullptr);
  GGameClockMs = 20002;
  _world.UpdateSounds(nullptr, 0.02f);
  EXPECT_EQ(RandomSlot(0)->_plays, 2);
}

TEST_F(WorldSoundsTest, NextRandomTimeIsComparedAcrossTheWrapOfTheGameTime)
{
  EnvSoundManager *manager = Configure(R"(
    class Birds { sound[] = {"birds.wss", 1, 1}; volume = "1"; random[] = {"gull"};
      gull[] = {"gull.wss", 1, 1, 200, 1, 5, 5, 5}; };)");
  EnvSoundEntry &entry = manager->GetSounds()[0];
  SoundPars pars;
  entry.nextRandomTime = INT_MAX - 50;
  GGameClockMs = INT_MAX - 100;
  EXPECT_FALSE(manager->SelectRandomSound(0, pars));
  GGameClockMs = INT_MIN + 10; // past the wrap: later
  ASSERT_TRUE(manager->SelectRandomSound(0, pars));
  EXPECT_STREQ(pars.name.Text(), "gull.wss");
  EXPECT_EQ(entry.nextRandomTime, INT_MIN + 5010);
  EXPECT_FALSE(manager->SelectRandomSound(0, pars));
}

TEST_F(WorldSoundsTest, BadVolumeExpressionIsReportedAndReadsZero)
{
  EnvSoundManager *manager = Configure(R"(class Broken { sound[] = {"broken.wss", 1, 1}; volume = "Rain +"; };)");
  bool reported = false;
  for (const std::string &line : _frame.Reports())
    reported |= line.find("Bad expression in") == 0 && line.find("volume") != std::string::npos;
  EXPECT_TRUE(reported);
  ASSERT_EQ(manager->GetSounds().Size(), 1);
  float volume = -1;
  manager->GetSound(0, volume);
  EXPECT_EQ(volume, 0);
  _world.UpdateSounds(nullptr, 0.02f);
  EXPECT_EQ(Slot(0), nullptr);
}

TEST_F(WorldSoundsTest, EntitiesHearTheirSoundStepAndTheListenerFollowsTheCamera)
{
  Ref<SoundEntity> vehicle(new SoundEntity), animal(new SoundEntity), shot(new SoundEntity);
  _world.AddVehicle(vehicle.GetRef());
  _world.AddAnimal(animal.GetRef());
  _world.AddFastVehicle(shot.GetRef());
  SetCamera(Vector3P(1, 2, 3));
  _world.UpdateSounds(animal.GetRef(), 0.02f);
  EXPECT_EQ(_sound._system._listenerCalls, 1);
  EXPECT_FLOAT_EQ(_sound._system._listener.z, 3);
  EXPECT_EQ(vehicle->_sounds, 1);
  EXPECT_EQ(animal->_sounds, 1);
  EXPECT_EQ(animal->_asCamera, 1);
  EXPECT_EQ(vehicle->_asCamera, 0);
  EXPECT_EQ(shot->_sounds, 1);
}

// Supersonic flights and near misses.
struct WorldCrackTest : public WorldSoundsTest
{
  void SetUp() override
  {
    WorldSoundsTest::SetUp();
    SetCamera(Vector3P(0, 0, 0));
    _ammo = new AmmoType("Bullet");
    _ammo->_supersonicCrackNear = Pars("near.wss", 2.0f, 1.1f);
    _ammo->_supersonicCrackFar = Pars("far.wss", 3.0f, 0.9f);
    _ammo->_bulletFly.Add(Pars("fly1.wss", 1, 1), 0.5f);
    _ammo->_bulletFly.Add(Pars("fly2.wss", 1, 1), 0.5f);
  }
  static SoundPars Pars(const char *name, float volume, float frequency)
  {
    SoundPars pars;
    pars.name = RefString(name);
    pars.vol = volume;
    pars.freq = frequency;
    pars.distance = 100;
    return pars;
  }
  // A shot of the ammunition (or of type) at position flying with velocity.
  Ref<Entity> Shot(const Vector3P &position, const Vector3P &velocity, EntityType *type = nullptr)
  {
    Ref<Entity> shot(new Entity(type ? type : _ammo.GetRef(), 0));
    shot->SetPosition(position);
    shot->_speed = velocity;
    shot->_direction = velocity.Normalized();
    return shot;
  }
  void AddSupersonic(Entity *entity) { LockSoundListEntry(_world.GetSupersonicList().Append(), entity); }
  void AddNearMiss(Entity *entity, int32_t time)
  {
    World::NearMissEntry &entry = _world.GetNearMissList().Append();
    LockSoundListEntry(entry, entity);
    entry._time = time;
  }

  Ref<AmmoType> _ammo;
};

TEST_F(WorldCrackTest, CracksStartWhereTheShockConeReachesTheCamera)
{
  struct
  {
    float _speed;
    Vector3P _camera;
    float _near, _far; // factors of the configured volumes; 0 none
    bool _kept;
  } cases[] = {
      {329, {10, 0, -100}, 0, 0, false},                      // subsonic
      {330, {10, 0, -100}, 4 * 40.0f / 45, 4 * 5.0f / 45, true}, // 10 m from the line
      {330, {60, 0, -100}, 0, 40.0f / 60, true},              // only the far crack
      {330, {0, 0, -50}, 8, 0, true},                        // on the flight line
      {330, {10, 0, 100}, 0, 0, true},                       // still ahead: waits
      {600, {10, 0, -10}, 0, 0, true},                       // inside the cone: waits
  };
  for (const auto &c : cases)
  {
    _world.ClearSupersonicList();
    _sound._system._waves.clear();
    SetCamera(c._camera);
    Ref<Entity> shot = Shot(Vector3P(0, 0, 0), Vector3P(0, 0, c._speed));
    AddSupersonic(shot.GetRef());
    _world.UpdateSupersonicCracks();
    EXPECT_EQ(_world.GetSupersonicList().Size(), c._kept ? 1 : 0) << c._speed << " " << c._camera.x;
    std::vector<RecordingWave *> nearWaves = _sound._system.Opened("near.wss");
    std::vector<RecordingWave *> farWaves = _sound._system.Opened("far.wss");
    ASSERT_EQ(nearWaves.size(), c._near > 0 ? 1u : 0u) << c._camera.x;
    ASSERT_EQ(farWaves.size(), c._far > 0 ? 1u : 0u) << c._camera.x;
    if (c._near > 0)
    {
      EXPECT_NEAR(nearWaves[0]->_volume, c._near * 2.0f, 1e-4f);
      EXPECT_FLOAT_EQ(nearWaves[0]->_frequency, 1.1f);
      EXPECT_FALSE(nearWaves[0]->_positional);
    }
    if (c._far > 0)
      EXPECT_NEAR(farWaves[0]->_volume, c._far * 3.0f, 1e-4f);
  }
}

TEST_F(WorldCrackTest, SteepFlightBuildsItsFrameWithTheForwardVectorAsUp)
{
  // Straight up at 400 m/s (Mach 1.21); the camera 10 m aside and 10 m below is still
  // inside the cone, so nothing plays yet.
  SetCamera(Vector3P(10, -10, 0));
  Ref<Entity> shot = Shot(Vector3P(0, 0, 0), Vector3P(0, 400, 0));
  AddSupersonic(shot.GetRef());
  _world.UpdateSupersonicCracks();
  EXPECT_EQ(_world.GetSupersonicList().Size(), 1);
  EXPECT_TRUE(_sound._system._waves.empty());
  // Far enough below, the cone has passed.
  SetCamera(Vector3P(10, -100, 0));
  _world.UpdateSupersonicCracks();
  ASSERT_EQ(_sound._system.Opened("near.wss").size(), 1u);
  EXPECT_NEAR(_sound._system.Opened("near.wss")[0]->_volume, 2.0f * 4 * 40.0f / 45, 1e-4f);
}

TEST_F(WorldCrackTest, CrackEntriesLiveUntilTheirWavesEndAndDropWithoutSounds)
{
  SetCamera(Vector3P(10, 0, -100));
  Ref<Entity> shot = Shot(Vector3P(0, 0, 0), Vector3P(0, 0, 400));
  AddSupersonic(shot.GetRef());
  EXPECT_EQ(shot->GetPresenceLocks(), 1);
  _world.UpdateSupersonicCracks();
  ASSERT_EQ(_world.GetSupersonicList().Size(), 1);
  _world.UpdateSupersonicCracks();
  EXPECT_EQ(_sound._system._waves.size(), 2u); // started once
  _sound._system.Opened("near.wss")[0]->_terminated = true;
  _world.UpdateSupersonicCracks();
  EXPECT_EQ(_world.GetSupersonicList().Size(), 1);
  _sound._system.Opened("far.wss")[0]->_terminated = true;
  _world.UpdateSupersonicCracks();
  EXPECT_EQ(_world.GetSupersonicList().Size(), 0);
  EXPECT_EQ(shot->GetPresenceLocks(), 0);

  // A type with empty crack names, and an entity that is gone, are dropped unplayed.
  Ref<AmmoType> silent(new AmmoType("Silent"));
  Ref<Entity> quiet = Shot(Vector3P(0, 0, 0), Vector3P(0, 0, 400), silent.GetRef());
  AddSupersonic(quiet.GetRef());
  Ref<Entity> gone = Shot(Vector3P(0, 0, 0), Vector3P(0, 0, 400));
  AddSupersonic(gone.GetRef());
  gone = nullptr;
  _world.UpdateSupersonicCracks();
  EXPECT_EQ(_world.GetSupersonicList().Size(), 0);
  EXPECT_EQ(_sound._system._waves.size(), 2u);
}

TEST_F(WorldCrackTest, TwoFlyBysStartPerFrameWithVolumeByDistance)
{
  struct
  {
    float _d2;
    float _factor;
  } cases[] = {{0.04f, 1.0f}, {0.1f, 1.0f}, {5.05f, 0.505f}, {9.99f, 0.0109f}};
  for (const auto &c : cases)
  {
    _world.ClearNearMissList();
    _sound._system._waves.clear();
    Ref<Entity> shot = Shot(Vector3P(std::sqrt(c._d2), 0, 0), Vector3P(0, 0, 800));
    AddNearMiss(shot.GetRef(), 0);
    _world.UpdateNearMissSounds();
    ASSERT_EQ(_sound._system._waves.size(), 1u) << c._d2;
    RecordingWave *wave = _sound._system._waves[0].GetRef();
    EXPECT_NEAR(wave->_volume, c._factor, 1e-3f) << c._d2;
    EXPECT_TRUE(wave->_positional);
    EXPECT_FLOAT_EQ(wave->_velocity.z, 800);
    EXPECT_FLOAT_EQ(wave->_distance, 100);
  }

  // Three due shots: two start now, the third in the next frame; one too far and one not
  // yet due wait.
  _world.ClearNearMissList();
  _sound._system._waves.clear();
  Ref<Entity> shots[3] = {Shot(Vector3P(1, 0, 0), {}), Shot(Vector3P(0, 1, 0), {}), Shot(Vector3P(0, 0, 1), {})};
  Ref<Entity> far = Shot(Vector3P(0, 0, 4), {});
  Ref<Entity> early = Shot(Vector3P(0, 0, 0.5f), {});
  GGameClockMs = 1000;
  AddNearMiss(far.GetRef(), 0);
  for (Ref<Entity> &shot : shots)
    AddNearMiss(shot.GetRef(), 1000);
  AddNearMiss(early.GetRef(), 1001);
  _world.UpdateNearMissSounds();
  EXPECT_EQ(_sound._system._waves.size(), 2u);
  EXPECT_EQ(_world.GetNearMissList().Size(), 5);
  _world.UpdateNearMissSounds();
  EXPECT_EQ(_sound._system._waves.size(), 3u);
  GGameClockMs = 1002;
  _world.UpdateNearMissSounds();
  EXPECT_EQ(_sound._system._waves.size(), 4u);
  EXPECT_TRUE(_world.GetNearMissList()[4]._sound);

  // An entry whose shot is gone stays while its sound plays.
  shots[0] = nullptr;
  far = nullptr;
  _world.UpdateNearMissSounds();
  EXPECT_EQ(_world.GetNearMissList().Size(), 4);
  static_cast<RecordingWave *>(_world.GetNearMissList()[0]._sound.GetRef())->_terminated = true;
  _world.UpdateNearMissSounds();
  EXPECT_EQ(_world.GetNearMissList().Size(), 3);
}

TEST_F(WorldCrackTest, WithoutASoundSystemNothingOfTheStepRuns)
{
  Configure(R"(class Wind { sound[] = {"wind.wss", 1, 1}; volume = "1"; };)");
  Ref<SoundEntity> vehicle(new SoundEntity);
  _world.AddVehicle(vehicle.GetRef());
  SetCamera(Vector3P(10, 0, -100));
  Ref<Entity> shot = Shot(Vector3P(0, 0, 0), Vector3P(0, 0, 400));
  AddSupersonic(shot.GetRef());
  AbstractSoundSystem *system = GSoundSystem;
  GSoundSystem = nullptr;
  _world.UpdateSounds(nullptr, 0.02f);
  GSoundSystem = system;
  EXPECT_EQ(vehicle->_sounds, 0);
  EXPECT_EQ(_sound._system._listenerCalls, 0);
  EXPECT_TRUE(_sound._system._waves.empty());
  EXPECT_EQ(_world.GetSupersonicList().Size(), 1);
}

} // namespace
