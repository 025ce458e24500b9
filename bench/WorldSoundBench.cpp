// The world's sound step (World::UpdateSounds) with 2,000 entities and 20 environment
// sounds: over the server's stub back end (no wave opens) and over a back end whose waves
// open and do nothing (the slots keep their waves from frame to frame).
#include "config/ParamFile.h"
#include "files/QIPreprocessedStream.h"
#include "files/QIStream.h"
#include "config/ParamClassOwner.h"
#include "landscape/Landscape.h"
#include "sound/AbstractSoundSystem.h"
#include "sound/SoundScene.h"
#include "sound/SoundSystem.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

// A wave that plays forever and does nothing.
class SilentWave : public AbstractWave
{
public:
  explicit SilentWave(const char *name) : AbstractWave(name) {}
  void Play() override {}
  void Stop() override {}
  void SetVolume(float) override {}
  void SetFrequency(float) override {}
  void SetPosition(const Vector3P &, const Vector3P &) override {}
  void SetObstruction(float, float) override {}
  void SetDistance(float) override {}
  bool IsTerminated() const override { return false; }
};

class SilentSoundSystem : public AbstractSoundSystem
{
public:
  void SetListener(const Vector3P &, const Vector3P &, const Vector3P &, const Vector3P &) override {}
  Ref<AbstractWave> CreateWave(const char *name, bool, bool) override { return Ref<AbstractWave>(new SilentWave(name)); }
};

// 20 sound classes over the environment values, every other one with a random sound.
std::string EnvSoundsText()
{
  const char *volumes[] = {"Rain", "Night + 0.2", "Meadow * 0.5 + 0.3", "Trees", "Hills + 0.1",
                           "Houses * Windy", "Windy + Forest", "DeadBody", "Sea + 0.4", "1"};
  std::string text = "class EnvSounds {";
  for (int i = 0; i < 20; i++)
  {
    std::string name = "Sound" + std::to_string(i);
    text += "class " + name + " { sound[] = {\"" + name + ".wss\", 1, 1}; volume = \"" + volumes[i % 10] + "\";";
    if (i % 2)
      text += " random[] = {\"r\"}; r[] = {\"" + name + "r.wss\", 1, 1, 100, 1, 2, 5, 10};";
    text += "};";
  }
  return text + "};";
}

void BM_WorldUpdateSounds(benchmark::State &state)
{
  bool opensWaves = state.range(0) != 0;
  World world(nullptr);
  Landscape landscape(nullptr, nullptr);
  World *previous = GWorld;
  GWorld = &world;
  world.SetLandscape(&landscape);
  landscape.SetRainDensity(0.3f);
  landscape.GetWeather()._wind = Vector3P(4, 0, 3); // the wind blowing now, not a target

  ParamFile config;
  std::string text = EnvSoundsText();
  Ref<IParamClassSource> source = new ParamClassOwnerNoUnload("");
  QIPreprocessedStream in(new QIStrStream(text.data(), text.size()));
  config.ParseStream(in, source.GetRef());
  world.SetEnvSoundManager(new EnvSoundManager(*config.FindEntry("EnvSounds")));

  AutoArray<Ref<Entity>> entities;
  for (int32_t i = 0; i < 2000; i++)
  {
    Ref<Entity> entity = new Entity;
    entity->SetPosition(Vector3P(float(i % 50) * 20.0f, 0, float(i / 50) * 20.0f));
    switch (i % 4)
    {
    case 0: world.AddVehicle(entity.GetRef()); break;
    case 1: world.AddAnimal(entity.GetRef()); break;
    case 2: world.AddSlowVehicle(entity.GetRef()); break;
    default: world.AddFastVehicle(entity.GetRef()); break;
    }
    entities.Add(entity);
  }

  SilentSoundSystem silent;
  if (opensWaves)
  {
    GSoundSystem = &silent;
    GSoundScene = new SoundScene(&silent);
  }
  else
    CreateSoundSystem();
  world.GetScene().SetCamera(Vector3P(500, 10, 500), ForwardVector, UpVector);
  for (auto _ : state)
  {
    GGameClockMs += 20;
    world.UpdateSounds(entities[0].GetRef(), 0.02f);
  }
  state.SetItemsProcessed(state.iterations() * 2000);
  if (opensWaves)
  {
    delete GSoundScene;
    GSoundScene = nullptr;
    GSoundSystem = nullptr;
  }
  else
    DestroySoundSystem();
  world.SetLandscape(nullptr);
  GWorld = previous;
}
BENCHMARK(BM_WorldUpdateSounds)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
