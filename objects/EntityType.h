// EntityType, the type of an object in the world read from its config class and shared by
// every object of that class (with the sounds its entities make), and EntityAIType, the
// type of an AI-capable entity.
// Stand-in: a type knows its class name, its parent type, its "featureSize" and whether its
// model is kept loaded; no model, animations or other config values are read yet, and
// every preload is ready.
#pragma once

#include "core/AutoArray.h"
#include "core/Matrix4P.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "sound/SoundPars.h"

#include <cstdint>

class Entity;
class EntityAIType;
class EntityType;
class LODShape;
class TurretType;

// What EntityAIType::ForEachTurret calls for each turret: the vehicle type, the turret's
// type and the path of indices from the top-level turret list down to it; true stops the
// walk.
class ITurretTypeVisitor
{
public:
  virtual ~ITurretTypeVisitor() = default;
  virtual bool Visit(const EntityAIType &vehicle, const TurretType &turret, const AutoArray<int32_t> &path) = 0;
};

// A proxy object that a type places in a level of its model: the proxy's model, its type
// (null for a plain model) and its placement in the level's model space.
struct EntityTypeProxy
{
  using RelocatableTag = void; // counted handles and a matrix
  Ref<LODShape> _shape;
  Ref<EntityType> _type;
  Matrix4P _transform = Matrix4P(M3Identity, Vector3P());
};

class EntityType : public RefCount
{
public:
  // A type of the class name.
  explicit EntityType(const char *name);
  ~EntityType() override;
  EntityType(const EntityType &) = delete;
  EntityType &operator=(const EntityType &) = delete;

  // The config class name.
  const RefString &GetName() const { return _name; }
  // The type of the base class, or null.
  EntityType *GetParent() const { return _parent.GetRef(); }
  void SetParent(EntityType *parent) { _parent = parent; }
  // Whether the type is type or has it among its parents; false for a null type.
  bool IsKindOf(const EntityType *type) const;

  // Keeps the type's model loaded until the matching ShapeRelease.
  void ShapeAddRef() { _shapeRefs++; }
  void ShapeRelease()
  {
    if (_shapeRefs > 0)
      _shapeRefs--;
  }
  // Number of holders keeping the model loaded.
  int32_t GetShapeRefs() const { return _shapeRefs; }
  // The config's "featureSize" (0 when missing): above 0 the landscape lists the objects of
  // this type among its feature objects.
  float GetFeatureSize() const { return _featureSize; }
  void SetFeatureSize(float size) { _featureSize = size; }

  // The phase speeds (phases per second) of the type's animated textures, one per animated
  // texture; empty until the type reads its animations.
  const AutoArray<float> &GetTextureAnimationSpeeds() const { return _textureAnimationSpeeds; }
  void SetTextureAnimationSpeeds(const AutoArray<float> &speeds) { _textureAnimationSpeeds = speeds; }
  // The number of hit points and of user animation slots an entity of the type keeps.
  // Stand-in: set from outside until the type builds its hit points and animation sources
  // from its model (0 until then).
  int32_t GetHitPointCount() const { return _hitPointCount; }
  int32_t GetUserSourceCount() const { return _userSourceCount; }
  void SetModelDataCounts(int32_t hitPoints, int32_t userSources)
  {
    _hitPointCount = hitPoints > 0 ? hitPoints : 0;
    _userSourceCount = userSources > 0 ? userSources : 0;
  }

  // The fly-by sound of a shot of this type for a random value in [0, 1); empty here.
  virtual const SoundPars &GetFlyBySound(float random) const;
  // The near and far sonic crack of a supersonic flight of this type; empty here.
  virtual const SoundPars &GetSupersonicCrackNear() const;
  virtual const SoundPars &GetSupersonicCrackFar() const;
  // Loads the shape and the textures seen at distance metres; true when all are ready.
  virtual bool PreloadDistance(float distance) { (void)distance; return true; }
  // The proxy objects the type places in level of its model (none for a plain type).
  virtual const AutoArray<EntityTypeProxy> *GetLevelProxies(int32_t level) const { return (void)level, nullptr; }
  // Asks for the type's data with a read priority; true when it is ready.
  virtual bool PreloadType(int32_t priority) { return (void)priority, true; }
  // Whether the static objects of this type keep their cell's list loaded.
  virtual bool KeepsCellLoaded() const { return true; }
  // A new entity of this type (not yet in any list of the world).
  virtual Entity *CreateEntity();

private:
  RefString _name;          // config class name
  Ref<EntityType> _parent;  // type of the base class
  int32_t _shapeRefs = 0;   // holders keeping the model loaded
  float _featureSize = 0;   // "featureSize"
  AutoArray<float> _textureAnimationSpeeds; // phases per second of each animated texture
  int32_t _hitPointCount = 0;   // hit points of the type
  int32_t _userSourceCount = 0; // user animation slots an entity of the type needs
};

// The type of an AI-capable entity.
class EntityAIType : public EntityType
{
public:
  explicit EntityAIType(const char *name) : EntityType(name) {}
  // Visits the type's turrets depth first, each before its sub-turrets; 1 when the visitor
  // stopped the walk, else 0. Stand-in: an AI entity type has no turrets; the crewed
  // vehicle types walk theirs.
  virtual int32_t ForEachTurret(ITurretTypeVisitor &visitor) const
  {
    (void)visitor;
    return 0;
  }
};

// The empty sound parameters that types without a sound answer.
const SoundPars &EmptySoundPars();
