// Entity, an object the world simulates: its time state and the stepping functions that
// split the frame's time into steps of the entity's own precision while the landscape
// around it is loaded, its physical and damage state, attachment to another entity, its
// long-running activities, script texts run on it, its base per-frame step and its deletion.
// Stand-in: no animation sources or state machines yet; the frame and velocity are kept
// beside the object's visual state.
#pragma once

#include "core/AutoArray.h"
#include "core/Color.h"
#include "core/RefString.h"
#include "core/Vector3P.h"
#include "objects/Animated.h"
#include "objects/EntityActivity.h"
#include "objects/EntityType.h"
#include "objects/IAmbLifeArea.h"
#include "objects/LandscapeCellRequest.h"
#include "objects/Object.h"
#include "objects/ObjectTyped.h"

#include <cstdint>

class EntityList;
class ParamArchive;

// The two values of one user animation slot: where the animation is and where it goes.
struct UserAnimationValue
{
  float current = 0; // phase now
  float wanted = 0;  // phase the animation moves towards
};

class Entity : public ObjectTyped, public Animated
{
public:
  // Importance of an entity that has not been classified yet.
  static constexpr int32_t Unclassified = 4;
  // Move-out states.
  static constexpr int32_t InLandscape = 0;
  static constexpr int32_t MoveOutInProgress = 1;
  static constexpr int32_t OutOfLandscape = 2;

  // Side an entity counts as until told otherwise ("CIV").
  static constexpr int32_t DefaultTargetSide = 3;
  // Game time (ms) after construction before the simulation may put the entity to rest.
  static constexpr int32_t RestDelayMs = 2000;

  // An entity of type (may be null: "No type" is logged and every array sized by the type
  // stays empty) with model shape (may be null), the identifier pair and a new visual state
  // when createVisualState: a vehicle-type object that is no static member of the
  // landscape grid, with one 0 per hit point, animated texture and user animation slot of
  // the type.
  Entity(LODShape *shape, EntityType *type, const ObjectIdPair &ids, bool createVisualState = true)
      : Entity(shape, type, ids, createVisualState, true)
  {
  }
  // Without a model, with the identifier saved links resolve the entity by (0 for none).
  // Stand-in: classes that get no type yet (sound sources, mission units, the archive's
  // plain entities) are made through these without the "No type" line.
  Entity() : Entity(nullptr, 0) {}
  explicit Entity(int32_t id) : Entity(nullptr, id) {}
  Entity(EntityType *type, int32_t id) : Entity(nullptr, type, ObjectIdPair{-1, id}, true, false) {}
  // Entities keep the network identity the network manager gives them; a primary object
  // answers the map object's identity.
  void SetNetworkId(const NetworkId &id) override { _networkId = id; }
  NetworkId GetNetworkId() const override
  {
    return GetKind() == TypePrimary ? Object::GetNetworkId() : _networkId;
  }
  // Whether this machine owns the entity; a new entity does, one made from a network
  // message does not.
  void SetLocal(bool local) override { _local = local ? 1 : 0; }
  // An entity of an ambient-life area leaves it here (once); the landscape cells it
  // kept are let go after its own links and arrays.
  ~Entity() override;
  size_t SizeOf() const override { return sizeof(Entity); }
  bool IsKindOf(const std::type_info &type) const override
  {
    return type == typeid(Entity) || ObjectTyped::IsKindOf(type);
  }

  // Advances the entity by one step of deltaT seconds at importance level (0 most important
  // .. 3): the animated textures' phases, the animations (unless SkipAnimationStep) and the
  // ambient-life check, which deletes an entity its area lets go. Subclasses call it first
  // or last.
  virtual void Simulate(float deltaT, int32_t &level);
  // Advances the slower step by deltaT at level: the entity's activities here (crewed
  // vehicles and soldiers add their crew and AI step).
  virtual void SimulateAI(float deltaT, int32_t &level) { SimulateActivities(deltaT, level); }
  // Steps every activity in order with deltaT and importance; those that answer false are
  // released, the others stay packed to the front in their order, followed by activities
  // added while they ran. Answers the number of activities kept.
  int32_t SimulateActivities(float deltaT, int32_t importance);
  // Adds a long-running activity after the others (null adds nothing).
  void AddActivity(EntityActivity *activity);
  const RefArray<EntityActivity> &GetActivities() const { return _activities; }
  // Advances the animation sources of the type by deltaT and answers whether any still
  // moves. Stand-in: the types have no animation sources yet, so nothing moves.
  virtual bool SimulateAnimations(float deltaT, int32_t &level) { return (void)deltaT, (void)level, false; }
  // Whether Simulate leaves the animations alone; false here.
  virtual bool SkipAnimationStep() const { return false; }
  // Whether the landscape around the entity is loaded: the cells within twice the bounding
  // radius plus 5 m of its position (see CellsReady).
  virtual bool SimulationReady(int32_t &level);
  // Whether the landscape cells [xMin, xMax] x [zMin, zMax] (inclusive) are loaded: true
  // when the world knows them loaded (the cell request is then let go); otherwise the
  // entity's cell request holds them and the answer is whether they are all in now.
  bool CellsReady(int32_t xMin, int32_t xMax, int32_t zMin, int32_t zMax);
  // Called when the entity joins a list and before the fast list's steps of every frame.
  virtual void StartSimulationFrame() {}
  // Called after the fast list's steps of every frame.
  virtual void EndSimulationFrame() {}
  // Releases drawing resources (the world's Clear asks every entity).
  virtual void ReleaseDrawingResources() {}
  // How much the entity draws the eye (the focus of the view): 2 for a plain entity.
  virtual float GetFocusInterest() const { return 2.0f; }
  // Whether this machine simulates the entity.
  virtual bool IsLocal() const { return _local != 0; }
  // Whether the entity is saved with its list (false for ambient life).
  virtual bool IsPersistent() const { return _ambientArea.IsNull(); }
  // Whether the entity asks to be treated as active near a camera at position that sees
  // as far as distance (aircraft with a running engine); false in the base.
  virtual bool IsActiveNearCamera(const Vector3P &position, float distance) const
  {
    return (void)position, (void)distance, false;
  }
  // The coarsest and the finest importance level the entity may get.
  virtual int32_t GetWorstImportance() const { return 3; }
  virtual int32_t GetBestImportance() const { return 0; }

  // --- Attachment to another entity ---
  // Attaches the entity to target at offset (parent model space) or at the parent's memory
  // point memoryIndex (-1 for the offset alone), with the identity as relative orientation.
  // The entity is detached first; a null target leaves it detached; a target that is no
  // entity logs "Object %s: Cannot attach to %s - entity needed" and leaves it detached; a
  // target that is the entity or hangs below it (a cycle) is refused without a line. flags
  // are not used by entities.
  void AttachTo(Object *target, const Vector3P &offset, int32_t memoryIndex, int32_t flags = 0) override;
  // The parent drops the entity from its attached objects, then the link is emptied.
  void Detach() override;
  bool IsAttached() const override { return _attachedTo.GetLink() != nullptr; }
  void SetAttachedTrans(const Matrix3P &orientation) override { _attachedTrans = orientation; }
  Matrix3P GetAttachedTrans() const override { return _attachedTrans; }
  // The entity this one hangs on, or null.
  Object *GetAttachedTo() const override { return _attachedTo.GetLink(); }
  // Appends a link to child to parent's attached objects (duplicates are not checked);
  // nothing without parent or child.
  static void AddAttachedObject(Entity *parent, Entity *child);
  // Offset and memory point the entity hangs on; -1 for the offset alone.
  const Vector3P &GetAttachedOffset() const { return _attachedOffset; }
  int32_t GetAttachedMemoryPoint() const { return _attachedMemoryPoint; }
  // The entities attached to this one (links of entities that went read empty).
  const AutoArray<LockedSoftLink<Entity>> &GetAttachedObjects() const { return _attachedObjects; }

  // --- Script texts from config and entity data ---
  // Runs text when it begins with "script:" (any case) on the entity: the rest of the text
  // is executed in the mission namespace with the local "_this" set to the entity. Other
  // texts are ignored. Only texts of config classes and of the entity's own saved data may
  // come here, never text received from the network.
  virtual void ExecuteScriptText(const char *text);
  // The same, but evaluates the rest of the text and answers its number; a text without
  // the prefix (or no script state) answers the largest float (3.4028235e38), which
  // callers read as "no script".
  virtual float EvaluateScriptNumber(const char *text);

  // --- Notifications and answers that subclasses give a meaning ---
  // Stores the script variable name that names the entity.
  virtual void SetVarName(const RefString &name) { _varName = name; }
  RefString GetVarName() const override { return _varName; }
  // The controls category of the entity: "Characters" here.
  virtual const char *GetControlsCategory() const { return "Characters"; }
  // Called after each user animation value received over the network; nothing here.
  virtual void OnUserAnimationChanged() {}
  // Called by an EntityAnimator when the animations it ran have stopped; nothing here.
  virtual void OnAnimatorFinished() {}
  // Whether an animator has to run the entity's animations; false here.
  virtual bool NeedsAnimator() const { return false; }
  // Called by an entity list just before it inserts the entity; nothing here.
  virtual void OnAddToList() {}
  // Called when a hit point's damage crosses 0.5 or 0.7; nothing here.
  virtual void OnHitPointDamaged(int32_t hitPoint, Object *shooter) { (void)hitPoint, (void)shooter; }
  // Called when the entity is destroyed; nothing here.
  virtual void OnDestroyed() {}
  // The damage as the entity filters it; unchanged here.
  virtual float FilterDamage(float damage) const { return damage; }
  // Whether the entity counts as a real one (camera objects answer false).
  virtual bool IsRealEntity() const { return true; }
  // The multiplier a default value is scaled by: 0.1 here.
  virtual float GetDefaultFactor() const { return 0.1f; }
  // Whether the object is hidden: the invisible flag, or no model.
  bool IsInvisible() const override { return _invisible != 0 || !GetShape(); }
  // Opaque white until set.
  void SetConstantColor(const Color &color) override { _constantColor = color; }
  Color GetConstantColor() const override { return _constantColor; }
  // False while the entity moves out into a parent or has moved out.
  bool IsRootObject() const override { return _moveOut == InLandscape; }

  // --- Phases the type binds by name ---
  // The phase of the animation source "damage": the total damage below 1, else 1 (also
  // for a damage that is not a number).
  float GetDamagePhase() const;

  // The importance level for the viewer points (0 to 3) with the object view distance;
  // a remote entity already classified keeps its byte; a local entity stores the result.
  int32_t CalculateImportance(const Vector3P *points, int32_t count, float viewDistance);

  // The stepping functions the world calls per list. Each returns at once while the
  // simulation is switched off, takes a deltaT that is not finite as 0, adds it to its
  // accumulator and asks readiness at most once per frame while the answer is no.
  // Steps of min(left, precision) until at most 0.0001 s is left; stops at deletion; the
  // rest (and the whole time when not ready) is dropped.
  static void SimulateSubSteps(Entity *entity, float deltaT, int32_t &level);
  // Whole steps of the precision while one fits; the rest stays accumulated; stops at
  // deletion with the accumulator as before that step.
  static void SimulateFixedSteps(Entity *entity, float deltaT, int32_t &level);
  // All accumulated time in one step once it exceeds 0.0001 s; kept while not ready.
  static void SimulateAccumulated(Entity *entity, float deltaT, int32_t &level);
  // At most one step of the precision once that much is accumulated.
  static void SimulateAtPrecision(Entity *entity, float deltaT, int32_t &level);
  // At most one step of step seconds once that much is accumulated.
  static void SimulateWithStep(Entity *entity, float deltaT, int32_t &level, float step);
  // One of SimulateAccumulated, SimulateWithStep and SimulateAtPrecision chosen by the size
  // the scene estimated for the entity when it last listed it; an entity the scene did not
  // list (always so on the server) steps at its precision.
  static void SimulateByDistance(Entity *entity, float deltaT, int32_t &level);
  // The choice of SimulateByDistance for an entity whose draw record estimates sizeEstimate
  // pixels: the estimate grows with the distance the entity moves over the time it now
  // simulates; above 100 pixels one step a frame, below 16 at the precision, between them
  // steps shrinking linearly from the precision to 0.05 s.
  static void SimulateBySizeEstimate(Entity *entity, float deltaT, int32_t &level, float sizeEstimate);
  // At most one SimulateAI step of the AI precision once that much is accumulated.
  static void SimulateAIAtPrecision(Entity *entity, float deltaT, int32_t &level);
  // All accumulated AI time in one SimulateAI step when it is above 0; no readiness test.
  static void SimulateAIAccumulated(Entity *entity, float deltaT, int32_t &level);

  // Sets the length of a simulation step, of an AI step, or both (seconds); a length that is
  // not a finite positive number is refused with a log line and the old one kept.
  void SetSimulationPrecision(float step);
  void SetAIPrecision(float aiStep);
  void SetBothPrecisions(float step, float aiStep);
  // Starts both accumulators at minus a random part of their precision, so that entities
  // made together do not step in the same frames.
  void RandomizeSimulationTime();

  // Marks the entity for deletion once: PreDelete, the flag, then its list is told to drop
  // it at the next maintenance.
  void SetDelete();
  // The same without PreDelete (effects that end themselves).
  void MarkForDeletion();
  // Asks the list holding the entity to drop it at its next maintenance; nothing without
  // a list.
  void RemoveFromList();
  // Called by SetDelete before the flag is set: tells the ambient-life area that the
  // entity goes.
  virtual void PreDelete();
  // Whether the scene camera is within distance metres of the entity (never on the server).
  bool IsCameraWithin(float distance) const;

  // --- Archive of entities (world state archive) ---
  // The kind name the archive factory makes the entity again by.
  virtual const char *GetArchiveType() const { return "Entity"; }
  // Writes or reads the entity's own state (stand-in: the position only).
  virtual int32_t Serialize(ParamArchive &archive);
  // Re-initialises the animation state of the type after a load with the entity's frame;
  // nothing yet (no types or animations).
  virtual void InitState(const Matrix4P &frame, bool flag) { (void)frame, (void)flag; }
  // Makes a new entity of a kind with the identifier.
  using ArchiveCreator = Entity *(*)(int32_t id);
  // Registers the maker of a kind (a later registration of the same name replaces it).
  static void RegisterArchiveType(const char *type, ArchiveCreator creator);
  // A new entity of the archive's "type" with its "oid" (read in pass 1); null for a kind
  // nobody registered ("Entity" is always known).
  static Entity *CreateFromArchive(ParamArchive &archive);

  // Time state that the stepping functions and the world's lists read and write.
  float _simPrecision = 1.0f / 15.0f; // seconds per simulation step
  float _aiPrecision = 0.2f;          // seconds per AI step
  float _simAccumulated = 0;          // simulation seconds not yet stepped; may be negative
  float _aiAccumulated = 0;           // AI seconds not yet stepped; may be negative
  uint8_t _importance = Unclassified; // importance level 0..3, 4 until classified
  int32_t _readyFrame = -1;           // frame of the last readiness question
  uint8_t _readyAnswer = 0;           // its answer
  uint8_t _simulationOff = 0;         // "enableSimulation" false: every stepping function returns
  EntityList *_list = nullptr;        // the list that holds the entity
  uint8_t _delete = 0;                // flagged for deletion
  uint8_t _moveOut = InLandscape;     // move-out state
  uint8_t _local = 1;                 // this machine simulates the entity
  float _radius = 0;                  // bounding radius of the shape times its scale
  LandscapeCellRequest _landscapeRequest;   // the landscape cells the entity keeps loaded
  AutoArray<float> _textureAnimationPhases; // phase in [0, 1) per animated texture of the type
  uint8_t _editorSimulationDisabled = 0;    // the editor switched the simulation off
  AutoArray<float> _hitDamage;              // damage 0..1 per hit point of the type
  AutoArray<LockedSoftLink<Object>> _hitEffects; // effect each hit point started; empty links
  Color _constantColor = Color(1, 1, 1, 1);  // colour the entity is drawn with
  Vector3P _angVelocity;                    // world space, radians per second
  Vector3P _angMomentum;                    // world space
  Matrix3P _invInertia = M3Identity;        // world-space inverse inertia tensor
  Vector3P _force;                          // force accumulated for the next step (N)
  Vector3P _torque;                         // torque accumulated for the next step (N m)
  int32_t _targetSide = DefaultTargetSide;  // side the entity counts as when targeted
  uint8_t _objectContact = 0;               // touched another object in the last step
  uint8_t _landContact = 1;                 // touched the ground in the last step
  uint8_t _waterContact = 0;                // touched water in the last step
  uint8_t _invisible = 0;                   // hidden on purpose (scripts, editor)
  LockedSoftLink<Object> _hierParent;       // the vehicle the entity moved out into
  int32_t _restTime = 0;                    // game ms before which the entity is not put to rest
  AutoArray<UserAnimationValue> _userAnimationValues; // one per user slot of the type
  float _animatedRadius = 0;                // bounding radius after animation (metres)
  Vector3P _animatedMin;                    // bounding box after animation, model space
  Vector3P _animatedMax;

  // Flight state that the near-miss and supersonic registration read (stand-in for the
  // visual state's frame and velocity).
  Vector3P _speed;                    // velocity in metres per second
  Vector3P _direction{0, 0, 1};       // forward direction, a unit vector
  // Whether the entity affects the area of radius metres around position (the ground
  // clutter asks); false for entities in general.
  virtual bool AffectsArea(const Vector3P &position, float radius) const
  {
    (void)position, (void)radius;
    return false;
  }

  // Sounds, shots and ambient life (stand-in for the visual state and the type).
  // The entity's sound update of the frame; isCameraEntity for the entity the camera is on.
  virtual void Sound(bool isCameraEntity, float deltaT) { (void)isCameraEntity, (void)deltaT; }
  // Lets go of every sound the entity holds (before a reset or the sound system goes).
  virtual void UnloadSound() {}
  // The forward component of the velocity in the entity's own coordinates (m/s).
  float GetForwardSpeed() const { return _speed.DotProduct(_direction); }
  // Makes the entity one of the area's creatures; camera is the camera position at creation.
  virtual void SetAmbientArea(IAmbLifeArea *area, const Vector3P &camera);
  // The area that created the entity, or null.
  IAmbLifeArea *GetAmbientArea() const { return _ambientArea.GetRef(); }
  // Tells the area that the entity goes and forgets it; nothing when there is none.
  void LeaveAmbientArea();
  Ref<IAmbLifeArea> _ambientArea;      // the ambient-life area that created the entity

  // The construction; "No type" is logged for a missing type when reportNoType. Classes
  // that get no type yet (the effect entities) pass false.
  Entity(LODShape *shape, EntityType *type, const ObjectIdPair &ids, bool createVisualState, bool reportNoType);

private:
  RefString _varName;                       // the script variable naming the entity
  RefArray<EntityActivity> _activities;     // long-running activities, stepped in order
  LockedSoftLink<Entity> _attachedTo;       // the entity this one hangs on
  Vector3P _attachedOffset;                 // position in the parent's model space
  Matrix3P _attachedTrans = M3Identity;     // orientation relative to the parent
  int32_t _attachedMemoryPoint = -1;        // parent's memory point, -1 for the offset
  AutoArray<LockedSoftLink<Entity>> _attachedObjects; // entities attached to this one

  // Whether the entity may step now: the answer is asked at most once per frame and kept
  // for the rest of it; a step asks again (ResetReadiness).
  bool IsReady(int32_t &level);
  // Before a main step: the next readiness test of this frame asks again.
  void ResetReadiness();
};

// The object as an Entity, or null when it is none.
Entity *CastToEntity(Object *object);

// Whether the scene camera is nearer to point than distance metres (and the view distance);
// always false on the dedicated server, which has no viewer.
bool IsNearCamera(const Vector3P &point, float distance);
