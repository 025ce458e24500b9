// IAmbLifeArea: the ambient-life area as the entities it creates see it: they hold it,
// ask it whether they are still inside and how strongly to leave, and tell it when they go.
#pragma once

#include "core/RefCount.h"
#include "core/RefString.h"
#include "core/Vector3P.h"

class Entity;
class ParamArchive;

class IAmbLifeArea : public RefCount
{
public:
  // Creates entities anywhere in the circle around camera while the budget allows.
  virtual void Reset(const Vector3P &camera) = 0;
  // Accounts for an entity of the area that goes away.
  virtual void OnEntityRemoved(Entity *entity) = 0;
  // Whether entity is still inside the area around camera.
  virtual bool IsInside(const Vector3P &camera, const Entity *entity) const = 0;
  // How strongly entity should leave, 0..1.
  virtual float GetLeaveFactor(const Vector3P &camera, const Entity *entity) const = 0;
  // Advances the area by deltaT seconds, creating entities at the edge when due.
  virtual void Simulate(const Vector3P &camera, float deltaT) = 0;
  // An empty reference (no area overrides it).
  virtual Ref<IAmbLifeArea> GetEmptyRef() const { return Ref<IAmbLifeArea>(); }
  ~IAmbLifeArea() override = default;
  // The area's class name.
  virtual const RefString &GetName() const = 0;
  // Writes or reads the area's name as "name".
  virtual void SerializeRef(ParamArchive &archive) = 0;
};
