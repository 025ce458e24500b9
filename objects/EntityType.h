// EntityType: what the entities of one config class share (their name, their parent types
// and the sounds they make), created once by the vehicle type bank.
// Stand-in: reads nothing of its config class yet; no shape, and every preload is ready.
#pragma once

#include "core/RefCount.h"
#include "core/RefString.h"
#include "sound/SoundPars.h"

class Entity;

class EntityType : public RefCount
{
public:
  // A type of the class name.
  explicit EntityType(const char *name);
  ~EntityType() override = default;
  EntityType(const EntityType &) = delete;
  EntityType &operator=(const EntityType &) = delete;

  // The config class name.
  const RefString &GetName() const { return _name; }
  // The type of the base class, or null.
  EntityType *GetParent() const { return _parent.GetRef(); }
  void SetParent(EntityType *parent) { _parent = parent; }
  // Whether the type is type or has it among its parents; false for a null type.
  bool IsKindOf(const EntityType *type) const;

  // The fly-by sound of a shot of this type for a random value in [0, 1); empty here.
  virtual const SoundPars &GetFlyBySound(float random) const;
  // The near and far sonic crack of a supersonic flight of this type; empty here.
  virtual const SoundPars &GetSupersonicCrackNear() const;
  virtual const SoundPars &GetSupersonicCrackFar() const;
  // Loads the shape and the textures seen at distance metres; true when all are ready.
  virtual bool PreloadDistance(float distance) { (void)distance; return true; }
  // A new entity of this type (not yet in any list of the world).
  virtual Entity *CreateEntity();

private:
  RefString _name;         // config class name
  Ref<EntityType> _parent; // type of the base class
};

// The empty sound parameters that types without a sound answer.
const SoundPars &EmptySoundPars();
