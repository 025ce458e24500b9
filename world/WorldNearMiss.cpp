// The world's registration of near misses and supersonic flights, which its sound step
// turns into fly-by sounds and cracks, and the hand-over of the camera effect.
#include "world/World.h"

#include "world/SoundListEntry.h"

#include <cmath>


void World::RegisterNearMiss(Entity *entity)
{
  if (!entity)
    return;
  Vector3P toCamera = _scene.GetCameraPosition() - entity->WorldPosition();
  float distance2 = toCamera.SquareSize();
  if (!(distance2 > NearMissMinDistance2))
    return;
  float along = toCamera.DotProduct(entity->_direction);
  Vector3P closest = entity->WorldPosition() + entity->_direction * along;
  if (!((_scene.GetCameraPosition() - closest).SquareSize() < NearMissLineDistance2))
    return;
  // A shot at rest never arrives; the delay would divide by zero.
  float speed2 = entity->_speed.SquareSize();
  if (!(speed2 > 0))
    return;
  // The delay is the squared distance over the squared speed: the square of the travel
  // time in seconds, as the fly-by timing has always used it.
  double delayMs = std::floor(double(distance2) / double(speed2) * 1000.0 + 0.5);
  if (!(delayMs < 2147483647.0))
    delayMs = 2147483647.0;
  NearMissEntry &entry = _nearMissList.Append();
  entry._time = int32_t(uint32_t(GGameClockMs) + uint32_t(int32_t(delayMs)));
  LockSoundListEntry(entry, entity);
}

void World::RegisterSupersonic(Entity *entity)
{
  if (!entity)
    return;
  if (entity->_speed.SquareSize() < SupersonicSpeed2)
    return;
  // The forward coordinate of the camera in the entity's own frame.
  float ahead = (_scene.GetCameraPosition() - entity->WorldPosition()).DotProduct(entity->_direction);
  if (!(ahead > 0))
    return;
  SupersonicEntry &entry = _supersonicList.Append();
  LockSoundListEntry(entry, entity);
}

void World::RebuildSupersonicList()
{
  ClearSupersonicList();
  for (int32_t i = 0; i < _fastVehicles.Size(); i++)
    RegisterSupersonic(_fastVehicles[i]);
}

void World::ClearNearMissList()
{
  for (NearMissEntry &entry : _nearMissList)
  {
    entry._sound = nullptr;
    UnlockSoundListEntry(entry);
  }
  _nearMissList.Clear();
}

void World::ClearSupersonicList()
{
  for (SupersonicEntry &entry : _supersonicList)
  {
    entry._nearCrack = nullptr;
    entry._farCrack = nullptr;
    UnlockSoundListEntry(entry);
  }
  _supersonicList.Clear();
}

void World::TransferCameraEffect(Object *vehicle, Object *object)
{
  if (!vehicle || !_cameraEffect || _cameraEffect->GetObject() != vehicle)
    return;
  _cameraEffect->SetObject(object);
  _cameraEffect->Simulate(0);
}
