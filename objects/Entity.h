// Entity, an object the world simulates: its scheduling state and the wrappers that step
// its physics and AI at the precision its list asks for.
// Stand-in: no shape or activities yet; Simulate and SimulateAI do nothing and every entity
// is ready.
#pragma once

#include "core/Vector3P.h"
#include "objects/EntityType.h"
#include "objects/IAmbLifeArea.h"
#include "objects/Object.h"
#include "objects/ObjectTyped.h"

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
  Entity(EntityType *type, int32_t id) : ObjectTyped(nullptr, type, ObjectIdPair{-1, id}, true)
  {
    SetKind(TypeVehicle);
    SetFlags(uint8_t(GetFlags() & ~FlagStatic));
  }
  // Entities keep the network identity the network manager gives them.
  void SetNetworkId(const NetworkId &id) override { _networkId = id; }
  // An entity of an ambient-life area leaves it here (once).
  ~Entity() override;

  // Advances the physics by deltaT at level.
  virtual void Simulate(float deltaT, int32_t &level) { (void)deltaT, (void)level; }
  // Advances the AI by deltaT at level.
  virtual void SimulateAI(float deltaT, int32_t &level) { (void)deltaT, (void)level; }
  // Whether the landscape around the entity is loaded.
  virtual bool SimulationReady(int32_t &level) { (void)level; return true; }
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

  // The stepping wrappers: each does nothing while the simulation is switched off and
  // adds deltaT to the matching accumulator first.
  // All accumulated time in one step once it exceeds 0.0001 s.
  static void SimulateAccumulated(Entity *entity, float deltaT, int32_t &level);
  // One step of the precision once it is accumulated.
  static void SimulateAtPrecision(Entity *entity, float deltaT, int32_t &level);
  // Steps of the precision while accumulated; stops at deletion.
  static void SimulateFixedSteps(Entity *entity, float deltaT, int32_t &level);
  // Steps of at most the precision until less than 0.0001 s is left; stops at deletion;
  // then empties the accumulator.
  static void SimulateSubSteps(Entity *entity, float deltaT, int32_t &level);
  // A step chosen by distance (stand-in: always at precision).
  static void SimulateByDistance(Entity *entity, float deltaT, int32_t &level);
  // All accumulated AI time at once when positive, without asking readiness.
  static void SimulateAIAccumulated(Entity *entity, float deltaT, int32_t &level);
  // One AI step of the AI precision once it is accumulated.
  static void SimulateAIAtPrecision(Entity *entity, float deltaT, int32_t &level);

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

  // Scheduling state that the world's lists read and write.
  float _simPrecision = 1.0f / 15.0f; // seconds per simulation step
  float _aiPrecision = 0.2f;          // seconds per AI step
  float _simAccumulated = 0;          // simulation time not yet stepped
  float _aiAccumulated = 0;           // AI time not yet stepped
  uint8_t _importance = Unclassified; // importance level, 4 until classified
  int32_t _readyFrame = -1;           // frame of the last readiness question
  uint8_t _readyAnswer = 0;           // its answer
  uint8_t _simulationOff = 0;         // the simulation is switched off
  EntityList *_list = nullptr;        // the list that holds the entity
  uint8_t _delete = 0;                // flagged for deletion
  uint8_t _moveOut = InLandscape;     // move-out state
  uint8_t _local = 1;                 // this machine simulates the entity
  float _radius = 0;                  // bounding radius of the shape times its scale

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
  // Whether the entity may step now: asks at most once per frame while the answer is no.
  bool IsReady(int32_t &level);
  // Marks the readiness to be asked again at the next call of the same frame.
  void AfterStep();
};
