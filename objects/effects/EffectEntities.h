// The small effect entities that plain and internal entity types create by simulation name:
// smoke and its source, explosions, craters, slop, destroyed-object remains, destruction
// effects, particle sources and light points, each built from what its type gives it.
// Stand-in: the classes keep their construction arguments (not their owners); none of them
// simulates, draws, emits or lights anything yet.
#pragma once

#include "config/ParamEntryHandle.h"
#include "core/AutoArray.h"
#include "core/Matrix4P.h"
#include "objects/Entity.h"

#include <cstdint>

// A smoke source entity reading its source from a CfgCloudlets class, with a density and a
// size that replace the class's values.
class SmokeSourceVehicle : public Entity
{
public:
  SmokeSourceVehicle(const ParamEntryHandle &source, float density, float size, Entity *owner)
      : Entity(nullptr, nullptr, ObjectIdPair{}, true, false), _source(source), _density(density), _size(size)
  {
    (void)owner;
  }
  const ParamEntryHandle &GetSource() const { return _source; }
  float GetDensity() const { return _density; }
  float GetSize() const { return _size; }

private:
  ParamEntryHandle _source;
  float _density, _size;
};

// An explosion of a model.
class Explosion : public Entity
{
public:
  Explosion(LODShape *shape, Entity *owner, const Vector3P *position, float size)
      : Entity(shape, nullptr, ObjectIdPair{}, true, false), _size(size)
  {
    (void)owner;
    if (position)
      _position = *position;
  }

private:
  Vector3P _position;
  float _size;
};

// A crater left on the ground.
class Crater : public Entity
{
public:
  Crater(const Matrix4P &transform, LODShape *shape, EntityType *type, Entity *owner, const AutoArray<float> &hits,
         float timeToLive, float size, float alpha)
      : Entity(shape, type, ObjectIdPair{}, true), _hits(hits), _timeToLive(timeToLive), _size(size),
        _alpha(alpha)
  {
    (void)owner;
    SetTransform(transform);
  }

private:
  AutoArray<float> _hits;
  float _timeToLive, _size, _alpha;
};

// A crater placed on a vehicle.
class CraterOnVehicle : public Entity
{
public:
  CraterOnVehicle(LODShape *shape, EntityType *type, const AutoArray<float> &hits)
      : Entity(shape, type, ObjectIdPair{}, true), _hits(hits)
  {
  }

private:
  AutoArray<float> _hits;
};

// A smoke cloud.
class Smoke : public Entity
{
public:
  Smoke(LODShape *shape, EntityType *type, float time, int32_t kind)
      : Entity(shape, type, ObjectIdPair{}, true), _time(time), _kind(kind)
  {
  }

private:
  float _time;
  int32_t _kind;
};

// The remains of a destroyed object.
class ObjectDestructed : public Entity
{
public:
  explicit ObjectDestructed(LODShape *shape) : Entity(shape, nullptr, ObjectIdPair{}, true, false) {}
};

// Runs the destruction effects of a destroyed object.
class DestructionEffects : public Entity
{
public:
  DestructionEffects() : Entity(nullptr, nullptr, ObjectIdPair{}, true, false) {}
};

// Mud or water thrown up.
class Slop : public Entity
{
public:
  Slop(LODShape *shape, EntityType *type, const Matrix4P &transform, float angle, float size)
      : Entity(shape, type, ObjectIdPair{}, true), _angle(angle), _size(size)
  {
    SetTransform(transform);
  }

private:
  float _angle, _size;
};

// A particle source of a type.
class CParticleSource : public Entity
{
public:
  explicit CParticleSource(EntityType *type) : Entity(nullptr, type, ObjectIdPair{}, true) {}
};

// A point light placed in the world.
class LightPointEntity : public Entity
{
public:
  LightPointEntity() : Entity(nullptr, nullptr, ObjectIdPair{}, true, false) {}
};
