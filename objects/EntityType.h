// EntityType, the shared description of one kind of simulated thing: read once from its
// config class (model, "simulation", model flags, placement, destruction effects, state
// machines, parent, scope), holding its model only while something uses it and building
// the data it derives from the model in the model's load callbacks; it creates the
// instances of its kind by simulation name. Also the plain, internal and AI type classes.
// Stand-in: hit points, animation sources, proxy objects and damage textures are built by
// empty steps (their lists stay empty); the animator entity and the cameras are not created
// yet; the proxy preloads answer ready.
#pragma once

#include "animation/AnimatedSections.h"
#include "animation/AnimationHolder.h"
#include "config/ParamEntryHandle.h"
#include "core/AutoArray.h"
#include "core/Links.h"
#include "core/Lists.h"
#include "core/Matrix4P.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "objects/fsm/FSMEntityType.h"
#include "shapes/LODShape.h"
#include "sound/SoundPars.h"

#include <cstdint>

class Entity;
class EntityAIType;
class EntityType;
class Object;
class ObjectDestroyAnim;
class ParamEntry;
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

// The interface through which a model's animations ask for their animation source.
class AnimatedType
{
public:
  virtual ~AnimatedType() = default;
  // Binds the source of animation (index in the animation list) named source.
  virtual void InitAnimationSources(int32_t animation, const char *source) = 0;
};

// How objects of a type stand on the ground ("placement"; names matched ignoring case).
enum PlacementType : uint8_t
{
  PlacementDefault = 0,
  PlacementVertical = 1,
  PlacementSlope = 2,
};

// One entry of "animateTextures": the selection whose textures switch through their frames
// and how fast (frames' phase per second: 1 / period, 0 for a period that is not positive).
class EntityAnimatedTexture : public RefCount
{
public:
  AnimationAnimatedTexture _section;
  float _speed = 0;
};

class EntityType : public RemoveLLinks,
                   public LODShapeLoadHandler,
                   public AnimatedType,
                   public LinkBidirWithFrameStoreT<FrameStoreTraits>
{
public:
  // The byte size the type bank books for a type of this class in its cache.
  static constexpr int32_t BookedSize = 276;

  // A type of the config class entry: its class (locked) and its name.
  explicit EntityType(const ParamEntry &entry);
  // A type made from a model (may be null): one use of it taken and, with a model, the
  // model data prepared before the constructor returns.
  explicit EntityType(LODShape *shape);
  // A type named name without config class (built-in and test types); Load may follow.
  explicit EntityType(const char *name);
  // A type that loads the model file shapeName (empty stays empty), without config class.
  static EntityType *FromShapeName(const char *shapeName);
  ~EntityType() override;
  EntityType(const EntityType &) = delete;
  EntityType &operator=(const EntityType &) = delete;

  // --- Life in the bank ---
  // A named type goes to the type bank's cache of idle types; an unnamed one is deleted.
  void OnLastRelease() override;

  // --- Config ---
  // Reads the type from its config class entry; shapeOverride (may be null or empty) wins
  // over the class's "model". Every subclass's Load calls this first.
  virtual void Load(const ParamEntry &entry, const char *shapeOverride = nullptr);
  // A new instance of the type's kind (no references yet; the caller takes the first), or
  // null for a simulation the class does not know. full is for the soldier type.
  virtual Object *CreateObject(bool full = false);
  // The armor multiplier of the hit points; 1 here.
  virtual float GetArmor() const { return 1.0f; }
  virtual bool IsPersonType() const { return false; }
  // The config's "featureSize" (0 when missing): above 0 the landscape lists the objects of
  // this type among its feature objects.
  virtual float GetFeatureSize() const { return _featureSize; }
  // The proxy objects of level of the model: their count (0 outside the level list).
  virtual int32_t GetProxyCount(int32_t level) const;
  // The proxy's bone in the model's skeleton (-1 when none).
  virtual int32_t GetProxyBone(int32_t level, int32_t index) const;
  // The section of the level that holds the proxy's face (-1 when none).
  virtual int32_t GetProxySection(int32_t level, int32_t index) const;
  // The weapon slot of a proxy weapon type; -1 here.
  virtual int32_t GetProxyWeaponSlot() const { return -1; }
  // Model-dependent data: built when the model arrives and released when it goes.
  virtual void InitShape();
  virtual void DeinitShape();
  virtual void InitShapeLevel(int32_t level);
  virtual void DeinitShapeLevel(int32_t level);
  // The byte size of the type object booked by the bank (a constant per class).
  virtual int32_t SizeOf() const { return BookedSize; }
  void InitAnimationSources(int32_t animation, const char *source) override;
  // The resolvers of entity state-machine functions by name.
  virtual FSMEntityConditionFactory GetFSMConditionFactory() const;
  virtual FSMEntityActionFactory GetFSMEnterActionFactory() const;
  virtual FSMEntityActionFactory GetFSMLeaveActionFactory() const;
  // Load callbacks of the model.
  void ShapeLoaded(LODShape *shape) override;
  void ShapeUnloaded(LODShape *shape) override;
  void LevelLoaded(LODShape *shape, int32_t level) override;
  void LevelUnloaded(LODShape *shape, int32_t level) override;
  // Whether the static objects of this type keep their landscape cell's list loaded.
  virtual bool MustStayLoaded() const { return MustStayLoadedForUse() || MustStayLoadedAlways(); }
  virtual bool MustStayLoadedForUse() const { return true; }
  virtual bool MustStayLoadedAlways() const { return true; }
  bool KeepsCellLoaded() const { return MustStayLoaded(); }
  // Whether no instance of this class may exist; reading "scope" depends on it.
  virtual bool IsAbstract() const { return true; }
  // Drops the model's skeletal animation kind when the model has no bones to animate.
  virtual void UpdateShapeAnimated();

  // --- Model use ---
  // Takes one use of the model; the first loads it and prepares the model data.
  void ShapeAddRef();
  // Gives one use back; the last drops the strong reference (the data stays).
  void ShapeRelease();
  // Number of current users of the model.
  int32_t GetShapeRefs() const { return _shapeUseCount; }
  // The model while a use is taken (else null).
  LODShape *GetShape() const { return _heldShape.GetRef(); }
  // The model the type is registered with, while it lives.
  LODShape *GetShapeLinked() const;

  // --- Queries ---
  const RefString &GetName() const { return _className; }
  const RefString &GetShapeName() const { return _shapeName; }
  const RefString &GetSimulation() const { return _simulation; }
  // The type's config class, or null.
  const ParamClass *GetParamEntry() const { return _config.GetClass(); }
  // The type of the base class, or null.
  EntityType *GetParent() const { return _parentType.GetRef(); }
  // Whether the type is type or has it among its parents; false for a null type.
  bool IsKindOf(const EntityType *type) const;
  // 0 abstract, 1 instances may be created, 2 also the model data is prepared.
  int32_t GetCreationState() const { return _creationState; }
  float GetAccuracy() const { return _accuracy; }
  bool IsReversed() const { return _reversed; }
  bool HasShadow() const { return _shadow; }
  bool IsAutoCenter() const { return _autoCenter; }
  bool UsesRoadwayForVehicles() const { return _useRoadwayForVehicles; }
  int8_t GetAnimated() const { return _animated; }
  PlacementType GetPlacement() const { return PlacementType(_placement); }
  // 1 / "armorStructural" (1e10 for a value not above 0, 1 without the key).
  float GetStructuralArmorCoef() const { return _structuralArmorCoef; }
  bool HasDestructionEffects() const { return _hasDestructionEffects; }
  const AutoArray<ParamClassHandle> &GetDestructionEffects() const { return _destructionEffects; }
  const RefArray<FSMEntityType> &GetFSMTypes() const { return _fsmTypes; }
  // The destruction animation, or null (also for one without entries).
  ObjectDestroyAnim *GetDestroyAnimation() const;
  // The index of the memory level's "bounding" selection, -1 when none.
  int32_t GetBoundingSelection() const { return _boundingSelection; }
  // The animated textures of the model and the speeds of their phases.
  const RefArray<EntityAnimatedTexture> &GetAnimatedTextures() const { return _animatedTextures; }
  const AutoArray<float> &GetTextureAnimationSpeeds() const { return _animatedTextureSpeeds; }
  void SetTextureAnimationSpeeds(const AutoArray<float> &speeds) { _animatedTextureSpeeds = speeds; }
  // The model's animations read from the class when the model brings none of its own.
  const AnimationHolder &GetAnimations() const { return _animations; }
  void SetFeatureSize(float size) { _featureSize = size; }

  // The number of hit points and of user animation slots an entity of the type keeps.
  // Stand-in: hit points are 0 until the type builds them from its model; tests set the
  // counts from outside.
  int32_t GetHitPointCount() const { return _hitPointCount; }
  int32_t GetUserSourceCount() const { return _userSourceCount; }
  void SetModelDataCounts(int32_t hitPoints, int32_t userSources)
  {
    _hitPointCount = hitPoints > 0 ? hitPoints : 0;
    _userSourceCount = userSources > 0 ? userSources : 0;
  }

  // --- Other subsystems' hooks ---
  // The fly-by sound of a shot of this type for a random value in [0, 1); empty here.
  virtual const SoundPars &GetFlyBySound(float random) const;
  // The near and far sonic crack of a supersonic flight of this type; empty here.
  virtual const SoundPars &GetSupersonicCrackNear() const;
  virtual const SoundPars &GetSupersonicCrackFar() const;
  // Loads the shape and the textures seen at distance metres; true when all are ready.
  virtual bool PreloadDistance(float distance) { return (void)distance, true; }
  // The proxy objects the type places in level of its model; null for a level outside the
  // model's level list.
  virtual const AutoArray<EntityTypeProxy> *GetLevelProxies(int32_t level) const;
  // Asks for the type's data with a read priority; true when it is ready.
  virtual bool PreloadType(int32_t priority) { return (void)priority, true; }

protected:
  // Applies the defaults of Load (model flags, placement, feature size).
  void SetLoadDefaults();
  // Holds the model reached through shapeLink in heldShape for the duration of a callback
  // when no use holds it; answers whether it did.
  bool HoldLinkedShape();
  void ReleaseTemporaryShape(bool held);

  int32_t _shapeUseCount = 0;          // current users of the model
  Ref<LODShape> _heldShape;  // the model while a user needs it
  LLink<LODShape> _shapeLink; // the model the type registered with
  RefString _className;                // name in messages and in the bank
  RefString _shapeNameOverride;        // model name given by the creator; wins over "model"
  RefString _shapeName;                // model file ShapeAddRef loads
  ParamClassHandle _config;            // the config class, locked
  Ref<EntityType> _parentType;         // type of the config class's base class
  float _accuracy = 1.0f;
  bool _reversed = true;
  bool _shadow = true;
  bool _autoCenter = true;
  bool _useRoadwayForVehicles = false;
  int8_t _animated = 0;                // 0 none, 1 software, 2 skeletal
  uint8_t _placement = PlacementDefault;
  RefString _simulation;               // selects the instance class
  int32_t _creationState = 0;          // 0 abstract, 1 creatable, 2 creatable and prepared
  RefArray<EntityAnimatedTexture> _animatedTextures;
  AutoArray<float> _animatedTextureSpeeds; // one per animated texture
  AnimationHolder _animations;         // used when the model brings no holder of its own
  int32_t _userSourceCount = 0;        // user-value slots an entity of the type needs
  int32_t _hitPointCount = 0;          // hit points of the type
  Ref<ObjectDestroyAnim> _destroyAnimation; // from "destruction"
  AutoArray<ParamClassHandle> _destructionEffects; // the classes of "DestructionEffects"
  float _structuralArmorCoef = 1.0f;   // 1 / "armorStructural"
  float _featureSize = 0;              // "featureSize"
  bool _hasDestructionEffects = false;
  AutoArray<AutoArray<EntityTypeProxy>> _proxies; // one list per model level
  int32_t _boundingSelection = -1;     // memory level selection "bounding"
  RefArray<FSMEntityType> _fsmTypes;   // the state machines of "fsm"
};

// The type of the plain entities of CfgNonAIVehicles: creatable, instances by simulation.
class EntityPlainType : public EntityType
{
public:
  explicit EntityPlainType(const ParamEntry &entry) : EntityType(entry) { _creationState = 1; }
  // A plain type of a model: creatable at once (prepared when the model is given).
  explicit EntityPlainType(LODShape *shape) : EntityType(shape)
  {
    if (_creationState == 0)
      _creationState = 1;
  }
  explicit EntityPlainType(const char *name) : EntityType(name) { _creationState = 1; }
  Object *CreateObject(bool full = false) override;
  bool IsAbstract() const override { return false; }
};

// A plain type whose model proxies are not used: every instance is a plain typed object.
class EntityPlainTypeNoProxy : public EntityPlainType
{
public:
  explicit EntityPlainTypeNoProxy(const ParamEntry &entry) : EntityPlainType(entry) {}
  explicit EntityPlainTypeNoProxy(const char *name) : EntityPlainType(name) {}
  Object *CreateObject(bool full = false) override;
  // No proxies: 0; the bone query reports "No proxy, cannot get" and answers -1.
  int32_t GetProxyCount(int32_t level) const override { return (void)level, 0; }
  int32_t GetProxyBone(int32_t level, int32_t index) const override;
  const AutoArray<EntityTypeProxy> *GetLevelProxies(int32_t level) const override { return (void)level, nullptr; }
};

// The type of an internal name beginning with "#" (no config class): its simulation is the
// name without the "#".
class EntityInternalType : public EntityType
{
public:
  // The type of name with the model shapeName (may be null or empty), set up as Load would.
  EntityInternalType(const char *name, const char *shapeName);
  Object *CreateObject(bool full = false) override;
  bool IsAbstract() const override { return false; }
};

// The type of an AI-capable entity.
// Stand-in: one class for every CfgVehicles simulation until the vehicle type classes
// exist, so it is concrete and creates a plain AI entity.
class EntityAIType : public EntityType
{
public:
  explicit EntityAIType(const ParamEntry &entry) : EntityType(entry) {}
  explicit EntityAIType(const char *name) : EntityType(name) {}
  Object *CreateObject(bool full = false) override;
  bool IsAbstract() const override { return false; }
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

// The "placement" value of a name (any case); 0 for a name outside the table.
uint8_t PlacementByName(const char *name);
