// Entity, an object the world simulates: its time state and the stepping functions that
// split the frame's time into steps of the entity's own precision while the landscape
// around it is loaded, its base per-frame step and its deletion.
// Stand-in: no activities or animation sources yet; SimulateAI does nothing.
#pragma once

#include "core/AutoArray.h"
#include "core/Vector3P.h"
#include "objects/EntityType.h"
#include "objects/IAmbLifeArea.h"
#include "objects/Object.h"
#include "objects/ObjectTyped.h"
#include "world/LandscapeCellRequest.h"

#include <cstdint>

class EntityList;
class ParamArchive;

class Entity : public ObjectTyped
{
public:
  // Importance of an entity that has not been classified yet.
  static constexpr int32_t Unclassified = 4;
  // Move-out states.
  static constexpr int32_t InLandscape = 0;
  static constexpr int32_t MoveOutInProgress = 1;
  static constexpr int32_t OutOfLandscape = 2;

  Entity() : Entity(nullptr, 0) {}
  explicit Entity(int32_t id) : Entity(nullptr, id) {}
  // An entity of type (may be null) with the identifier saved links resolve it by (0 for
  // none): a vehicle-type object that is no static member of the landscape grid.
  Entity(EntityType *type, int32_t id) : Entity(nullptr, type, ObjectIdPair{-1, id}, true) {}
  // An entity of type (may be null) with model shape (may be null), the identifier pair
  // and a new visual state when createVisualState.
  Entity(LODShape *shape, EntityType *type, const ObjectIdPair &ids, bool createVisualState)
      : ObjectTyped(shape, type, ids, createVisualState)
  {
    SetKind(TypeVehicle);
    SetFlags(uint8_t(GetFlags() & ~FlagStatic));
    if (type)
      _textureAnimationPhases.Resize(type->GetTextureAnimationSpeeds().Size());
  }
  // Entities keep the network identity the network manager gives them.
  void SetNetworkId(const NetworkId &id) override { _networkId = id; }
  // An entity of an ambient-life area leaves it here (once).
  ~Entity() override;

  // Advances the entity by one step of deltaT seconds at importance level (0 most important
  // .. 3): the animated textures' phases, the animations (unless SkipAnimationStep) and the
  // ambient-life check, which deletes an entity its area lets go. Subclasses call it first
  // or last.
  virtual void Simulate(float deltaT, int32_t &level);
  // Advances the slower step (activities; crew brains in vehicles) by deltaT at level.
  virtual void SimulateAI(float deltaT, int32_t &level) { (void)deltaT, (void)level; }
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
  AutoArray<float> _textureAnimationPhases; // phase in [0, 1) per animated texture of the type
  LandscapeCellRequest _landscapeRequest;   // the landscape cells the entity keeps loaded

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

private:
  // Whether the entity may step now: the answer is asked at most once per frame and kept
  // for the rest of it; a step asks again (ResetReadiness).
  bool IsReady(int32_t &level);
  // Before a main step: the next readiness test of this frame asks again.
  void ResetReadiness();
};

// Whether the scene camera is nearer to point than distance metres (and the view distance);
// always false on the dedicated server, which has no viewer.
bool IsNearCamera(const Vector3P &point, float distance);
