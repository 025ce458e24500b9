// The world's sound step: the listener, the entities' sounds, the environment sounds, the
// sonic cracks of supersonic flights and the fly-by sounds of near misses.
#include "world/World.h"

#include "core/Random.h"
#include "core/ScalarMath.h"
#include "core/TimeFunctions.h"
#include "landscape/Landscape.h"
#include "sound/AbstractSoundSystem.h"
#include "sound/SoundScene.h"
#include "sound/SoundSystem.h"
#include "world/SoundListEntry.h"

#include <cmath>

namespace
{

// Squared speed of sound (330 m/s).
constexpr float SpeedOfSound = 330.0f;
constexpr float SpeedOfSound2 = SpeedOfSound * SpeedOfSound;
// A flight whose normalized velocity has a vertical part of at least this is steep.
constexpr float SteepFlight = 0.7f;
// Crack distances and loudness: 8 within 5 m, 40 / distance beyond; near only up to 5 m,
// far only from 50 m.
constexpr float CrackNear = 5.0f;
constexpr float CrackFar = 50.0f;
// Squared distances of the fly-by volume: full below 0.1, 0.01 at 10, silent from 10.
constexpr float FlyByFull2 = 0.1f;
constexpr float FlyByLimit2 = 10.0f;
// Height above the terrain from which the environment sounds are silent, in metres.
constexpr float EnvSilentHeight = 100.0f;
// Random environment sounds: louder than this only, 20 m around the camera, 5 m up.
constexpr float RandomSoundVolume = 0.05f;
constexpr float RandomSoundDistance = 20.0f;
constexpr float RandomSoundHeight = 5.0f;

// Calls Entity::Sound on every entity of list.
void ListSounds(EntityList &list, Entity *cameraEntity, float deltaT)
{
  for (int32_t i = 0; i < list.Size(); i++)
  {
    Entity *entity = list[i];
    entity->Sound(entity == cameraEntity, deltaT);
  }
}

void DistributedSounds(EntitiesDistributed &list, Entity *cameraEntity, float deltaT)
{
  for (int32_t level = 0; level < EntitiesDistributed::LevelCount; level++)
    ListSounds(list[level], cameraEntity, deltaT);
}

// Lets go of a dropped entry's waves, lock and link.
void ReleaseEntry(World::NearMissEntry &entry)
{
  entry._sound = nullptr;
  UnlockSoundListEntry(entry);
}

void ReleaseEntry(World::SupersonicEntry &entry)
{
  entry._nearCrack = nullptr;
  entry._farCrack = nullptr;
  UnlockSoundListEntry(entry);
}

// Keeps the entries for which keep answers true, in order; the others are released. A kept
// entry moves down with its lock.
template <class Entry, class Keep> void KeepEntries(AutoArray<Entry> &list, Keep keep)
{
  int32_t write = 0;
  for (int32_t read = 0; read < list.Size(); read++)
  {
    if (!keep(list[read]))
    {
      ReleaseEntry(list[read]);
      continue;
    }
    if (write != read)
      list[write] = list[read];
    write++;
  }
  list.Resize(write);
}

// Whether the wave exists and plays.
bool IsPlaying(const AbstractWave *wave) { return wave && !wave->IsTerminated(); }

// One supersonic entry against the camera; true keeps it.
bool UpdateCrack(World::SupersonicEntry &entry, const Vector3P &camera)
{
  if (entry._nearCrack || entry._farCrack)
    return IsPlaying(entry._nearCrack.GetRef()) || IsPlaying(entry._farCrack.GetRef());
  Entity *entity = entry._entity.GetLink();
  if (!entity)
    return false;
  const Vector3P &speed = entity->_speed;
  if (speed.SquareSize() < SpeedOfSound2)
    return false;
  // The flight frame: z along the flight, the camera's coordinates in it.
  Vector3P forward = speed.Normalized();
  Vector3P up = std::fabs(forward.y) >= SteepFlight ? ForwardVector : UpVector;
  Matrix3P frame;
  frame.SetDirectionAndUp(forward, up);
  Vector3P offset = camera - entity->WorldPosition();
  float x = offset.DotProduct(frame.Aside());
  float y = offset.DotProduct(frame.Up());
  float z = offset.DotProduct(frame.Direction());
  if (z > 0)
    return true; // still ahead of the entity
  // The cone has not reached the camera while M > -z / r; compared as M r > -z so that a
  // camera on the flight line (r = 0) needs no division.
  float mach = entity->GetForwardSpeed() / SpeedOfSound;
  float r = std::sqrt(x * x + y * y);
  if (mach * r > -z)
    return true;
  // Distance from the camera to the line along the entity's forward direction.
  const Vector3P &direction = entity->_direction;
  Vector3P across = offset - direction * offset.DotProduct(direction);
  float w = across.Size();
  float loudness = w > CrackNear ? 40.0f / w : 8.0f;
  float blend = InterpolateClamped(w, CrackNear, CrackFar, 1.0f, 0.0f);
  const EntityType *type = entity->GetEntityType();
  const SoundPars &nearPars = type ? type->GetSupersonicCrackNear() : EmptySoundPars();
  const SoundPars &farPars = type ? type->GetSupersonicCrackFar() : EmptySoundPars();
  float nearVolume = blend * loudness * nearPars.vol;
  float farVolume = (1.0f - blend) * loudness * farPars.vol;
  if (nearVolume > 0 && nearPars.name.GetLength() > 0)
    entry._nearCrack = GSoundScene->OpenAndPlay2D(nearPars.name.Text(), nearVolume, nearPars.freq, true);
  if (farVolume > 0 && farPars.name.GetLength() > 0)
    entry._farCrack = GSoundScene->OpenAndPlay2D(farPars.name.Text(), farVolume, farPars.freq, true);
  return entry._nearCrack || entry._farCrack;
}

} // namespace

void World::UpdateSounds(Entity *cameraEntity, float deltaT)
{
  if (!GSoundSystem || !GSoundScene)
    return;
  const Matrix4P &camera = _scene.GetCameraFrame();
  const Vector3P &position = camera.Position();
  GSoundSystem->SetListener(position, _scene.GetCameraSpeed(), camera.Orientation().Direction(),
                            camera.Orientation().Up());

  DistributedSounds(_vehicles, cameraEntity, deltaT);
  DistributedSounds(_animals, cameraEntity, deltaT);
  DistributedSounds(_slowVehicles, cameraEntity, deltaT);
  ListSounds(_verySlowVehicles, cameraEntity, deltaT);
  ListSounds(_fastVehicles, cameraEntity, deltaT);

  if (EnvSoundManager *manager = _envSoundManager.GetRef())
  {
    float factor = 0;
    if (!GEnvironmentDisabled)
    {
      float ground = _landscape ? _landscape->SurfaceY(position.x, position.z) : 0.0f;
      float height = position.y - ground;
      factor = std::clamp(1.0f - height / EnvSilentHeight, 0.0f, 1.0f);
    }
    float obstruction = 1.0f, occlusion = 1.0f;
    CheckSoundObstruction(nullptr, false, obstruction, occlusion);
    int32_t count = manager->UpdateVariables(position);
    SoundPars random;
    for (int32_t i = 0; i < count; i++)
    {
      float volume = 0;
      const SoundPars &pars = manager->GetSound(i, volume);
      GSoundScene->SetEnvSound(i, pars, factor * volume, obstruction, occlusion);
      if (volume > RandomSoundVolume && manager->SelectRandomSound(i, random))
      {
        float angle = GlobalRandom.RandomValue() * 6.2831855f;
        Vector3P point(position.x + RandomSoundDistance * std::sin(angle), 0,
                       position.z + RandomSoundDistance * std::cos(angle));
        float ground = _landscape ? _landscape->RoadSurfaceYAboveWaterXZ(point.x, point.z) : 0.0f;
        point.y = ground + RandomSoundHeight;
        GSoundScene->PlayEnvRandomSound(i, random, point, factor, obstruction, occlusion);
      }
    }
    if (GEnvSoundOverride.name.GetLength() > 0)
      GSoundScene->SetEnvSound(count++, GEnvSoundOverride, factor, obstruction, occlusion);
    GSoundScene->SetEnvSoundCount(count);
  }

  UpdateSupersonicCracks();
  UpdateNearMissSounds();
}

void World::UpdateSupersonicCracks()
{
  if (!GSoundScene)
    return;
  const Vector3P &camera = _scene.GetCameraPosition();
  KeepEntries(_supersonicList, [&camera](SupersonicEntry &entry) { return UpdateCrack(entry, camera); });
}

void World::UpdateNearMissSounds()
{
  if (!GSoundScene)
    return;
  const Vector3P &camera = _scene.GetCameraPosition();
  int32_t started = 0;
  KeepEntries(_nearMissList, [&](NearMissEntry &entry) {
    Entity *entity = entry._entity.GetLink();
    if (!entity)
      return IsPlaying(entry._sound.GetRef());
    if (entry._sound || started >= MaxFlyBysPerFrame)
      return true;
    if (TickDifference(uint32_t(entry._time), uint32_t(GGameClockMs)) > 0)
      return true; // not due yet
    float d2 = (camera - entity->WorldPosition()).SquareSize();
    if (d2 >= FlyByLimit2)
      return true;
    float factor = d2 < FlyByFull2 ? 1.0f : 1.0f - 0.99f * (d2 - FlyByFull2) / (FlyByLimit2 - FlyByFull2);
    float r = GlobalRandom.RandomValue();
    const EntityType *type = entity->GetEntityType();
    const SoundPars &pars = type ? type->GetFlyBySound(r) : EmptySoundPars();
    entry._sound = GSoundScene->OpenAndPlay3D(pars.name.Text(), nullptr, false, entity->WorldPosition(), entity->_speed,
                                             factor, pars.freq, pars.distance);
    started++;
    return true;
  });
}

void World::CheckSoundObstruction(Entity *, bool, float &obstruction, float &occlusion)
{
  obstruction = 1.0f;
  occlusion = 1.0f;
}
