// Object, the base of everything placed in the world; as a networked object, links in
// messages name it by its network identity.
// Stand-in: the instance drawing that the engine's decals call, the presence locks that
// camera effects hold, an identifier that archives save links by, the plain ID, kind and
// flags bytes, a position and orientation, a model and the view-geometry queries on it.
#pragma once

#include "core/AutoArray.h"
#include "core/Links.h"
#include "core/Matrix4P.h"
#include "core/Vector3P.h"
#include "network/NetworkObject.h"
#include "shapes/LODShape.h"

#include <cstdint>

class EntityType;
class Landscape;
class ParamArchive;
class Object;

// One intersection of a segment with an object: the object and the fraction of the segment.
struct SegmentHit
{
  using RelocatableTag = void; // a plain pointer and a number
  Object *object = nullptr;
  float t = 0;
};

class Object : public NetworkObject
{
  // A place in the registry of objects with an identifier; a copied object is not
  // registered, so its place is not copied.
  struct RegistrySlot
  {
    int32_t _index = -1;
    RegistrySlot() = default;
    RegistrySlot(const RegistrySlot &) {}
    RegistrySlot &operator=(const RegistrySlot &) { return *this; }
  };
  int32_t _id = 0;              // the identifier saved links resolve by; 0 for none
  RegistrySlot _registry;       // place in the registry; -1 when not registered

public:
  Object() = default;
  explicit Object(int32_t id);
  ~Object() override;

  int32_t GetObjectId() const { return _id; }
  // The plain ID: the world file's number of a static object, a value of the landscape's
  // counter for others, -1 for none.
  int32_t GetPlainId() const { return _plainId; }
  void SetPlainId(int32_t id) { _plainId = id; }
  // The kind byte: 1 or 2 for objects that come from the world file (1 for a primary one),
  // anything else for objects added later.
  uint8_t GetKind() const { return _kind; }
  void SetKind(uint8_t kind) { _kind = kind; }
  // The flags byte (value 4: the static-shape flag; 1 and 2 enter the needs-saving query).
  uint8_t GetFlags() const { return _flags; }
  void SetFlags(uint8_t flags) { _flags = flags; }
  // The type bits that searches of objects by type test against their mask.
  uint32_t GetTypeBits() const { return _typeBits; }
  void SetTypeBits(uint32_t bits) { _typeBits = bits; }
  // The object's entity type, or null (a plain object has none).
  virtual EntityType *GetEntityType() const { return nullptr; }
  // Draws one instance of the object with the given frame; nothing yet.
  virtual void DrawInstance(int32_t level, int32_t clipFlags, int32_t drawFlags, const Matrix4P &frame,
                            float distance2)
  {
    (void)level, (void)clipFlags, (void)drawFlags, (void)frame, (void)distance2;
  }
  // Writes the reference to the object as "oid".
  int32_t SaveRef(ParamArchive &archive);
  // The object whose identifier "oid" holds, or null (absent entry, no such object).
  static Object *LoadRef(ParamArchive &archive);

  // The identity the network manager gave the object; without one, the identity of a map
  // object: (1, its identifier), an object that is not of a primary map kind logged first.
  NetworkId GetNetworkId() const override;
  // "<number>: <shape file name>" ("<no shape>" without a shape), "NOID <shape file name>"
  // for an object without a plain number.
  RefString GetLogName() const override;
  // The identifier of a static map object (negative); 0 for any other object.
  int32_t GetSoftLinkId() const override { return _id < 0 ? _id : 0; }
  // A static map object may be unloaded and found again by its identifier.
  bool IsRestorableById() const override { return _id < 0; }
  // Gives the object its network identity (creator 0 takes it back).
  void SetNetworkId(const NetworkId &id) { _networkId = id; }

  // A locked link keeps the object present (not unloaded) while it holds it; a static
  // object keeps its cell's streamed list loaded.
  void LockPresence() override;
  // A locked link lets go of the object.
  void UnlockPresence() override;
  // The number of locked links holding the object.
  int32_t GetPresenceLocks() const { return _presenceLocks; }

  // Placement in the world (stand-in for the visual state): the position in metres.
  const Vector3P &WorldPosition() const { return _position; }
  void SetPosition(const Vector3P &position) { _position = position; }
  Vector3P _position; // position in the world, in metres

  // The object's model, or null.
  LODShape *GetShape() const { return _shape.GetRef(); }
  void SetShape(LODShape *shape) { _shape = shape; }

  // Shape, placement and view geometry (view blocking of the camera's vehicle).
  // The level of the shape for an inside view of the camera type; LODShape::NoLevel for none.
  virtual int32_t GetInsideLevel(int32_t cameraType) const { (void)cameraType; return LODShape::NoLevel; }
  // The view-geometry level of the current inside view: when the inside level's
  // resolution is 1000, 1100 or 1200, the view-geometry level the shape keeps for it;
  // otherwise LODShape::NoLevel.
  virtual int32_t GetViewGeometryLevel(int32_t cameraType) const;
  // Appends every intersection of the segment from begin to end (world points) with the
  // components of the shape placed at the object's position and orientation; each hit names
  // the object.
  void OwnSegmentTest(AutoArray<SegmentHit> &hits, const Vector3P &begin, const Vector3P &end,
                      const ConvexComponents &components) const;
  Matrix3P _orientation = M3Identity; // orientation in the world
  // Camera controls of the camera object.
  // Processes the camera controls of the camera type for the time step in seconds.
  virtual void ControlCamera(int32_t cameraType, float deltaT) { (void)cameraType, (void)deltaT; }
  // Whether the view of the camera type can be re-centred (every type but 1).
  virtual bool CanLookCenter(int32_t cameraType) const { return cameraType != 1; }
  // Told that the player's person view switched between first and third person.
  virtual void OnViewChanged() {}
  // --- View camera hooks (the world's camera update asks the camera object) ---
  // The object's frame: its orientation and position.
  Matrix4P GetFrame() const { return Matrix4P(_orientation, _position); }
  void SetOrientation(const Matrix3P &orientation) { _orientation = orientation; }
  // The frame the INTERNAL view is relative to (written to frame) and the view relative to it.
  virtual Matrix4P GetInternalCameraTransform(Matrix4P &frame, int32_t camType) const
  {
    frame = GetFrame();
    return GetCameraTransform(camType);
  }
  // The view of the GUNNER camera relative to the object; its position is the pivot of the
  // EXTERNAL view.
  virtual Matrix4P GetCameraTransform(int32_t camType) const { return (void)camType, M4Identity; }
  // Where the EXTERNAL camera stands, in the camera's own axes.
  virtual Vector3P GetExternalCameraPosition(int32_t camType) const { return (void)camType, Vector3P(0, 2, -20); }
  // The direction the EXTERNAL camera looks along (world axes).
  virtual Vector3P GetCameraDirection(int32_t camType) const { return (void)camType, _orientation.Direction(); }
  // Distance of the GROUP camera from the view centre in metres.
  virtual float GetGroupCameraDistance(int32_t camType) const { return (void)camType, 20.0f; }
  // The point the GROUP camera looks at.
  virtual Vector3P GetViewCenter() const { return _position; }
  // Field of view of the camera on this object, and the one camera effects use.
  virtual float GetCameraFOV() const { return 1.0f; }
  virtual float GetDefaultFOV() const { return 0.7f; }
  // A world direction turned into the object's axes.
  Vector3P DirectionToModel(const Vector3P &direction) const
  {
    return Vector3P(_orientation.Aside().DotProduct(direction), _orientation.Up().DotProduct(direction),
                    _orientation.Direction().DotProduct(direction));
  }
  // The object's velocity in m/s.
  virtual Vector3P ObjectSpeed() const { return ZeroVector; }
  // How much the object blocks the view: -100 without a shape; above -3 it does not block
  // the camera, at or below -9 it is solid.
  virtual float GetViewDensity() const { return -100.0f; }
  // The fraction t (0..1) of the segment from begin to end at which it first meets the
  // object's geometry; false when it does not (no geometry yet in the base).
  virtual bool IntersectSegment(const Vector3P &begin, const Vector3P &end, float &t) const
  {
    return (void)begin, (void)end, (void)t, false;
  }

  // --- Roadway surfaces (what the landscape's height queries ask of an object) ---
  // Stand-in: objects are not animated yet; animating a level and restoring it change
  // nothing, every level animates as rigid (kind 0) and a roadway is always usable.
  virtual void Animate(int32_t level) { (void)level; }
  virtual void Deanimate(int32_t level) { (void)level; }
  // How a level is animated: 0 rigid, 1 software, 2 skeleton.
  virtual int32_t LevelAnimationKind(int32_t level) const { return (void)level, 0; }
  // Returns the object to its intact state as the world file placed it.
  virtual void ResetStatus() {}
  // Whether a saved game must keep the object's state (a static object only once damaged
  // or changed); nothing changes objects yet.
  virtual bool NeedsSaving() const { return false; }
  // Writes or reads the object's own state; it has none yet.
  virtual int32_t Serialize(ParamArchive &archive) { return (void)archive, 0; }
  // Bytes the object is estimated to take (a plain object: 60).
  float GetMemoryUsage() const override { return 60.0f; }
  // Whether a static object keeps the height its record stores instead of following the
  // terrain of the placement level (false for a plain object).
  virtual bool KeepsStoredHeight() const { return false; }
  // The object's feature value: how prominent it is as a landmark (0 for a plain object).
  virtual float GetFeatureSize() const { return 0.0f; }
  // Whether the object reports itself invisible (a plain object never does).
  virtual bool IsInvisible() const { return false; }
  // Called once a static object's frame is set from its record; may adjust the frame.
  virtual void PlaceInLandscape(Landscape *landscape) { (void)landscape; }
  // Whether the roadway level still carries (false once destruction removed it).
  virtual bool IsRoadwayActive() const { return true; }
  // The inverse of the object's frame: world points into model space.
  Matrix4P GetInvTransform() const
  {
    Matrix3P inverse;
    inverse.SetInvertGeneral(_orientation);
    return Matrix4P(inverse, -(inverse * _position));
  }

private:
  int32_t _plainId = -1;      // the plain ID, -1 for none
  uint8_t _kind = 0;          // the kind byte
  uint8_t _flags = 0;         // the flags byte
  uint32_t _typeBits = 0;     // the object's type bits, tested against search masks
  int32_t _presenceLocks = 0; // locked links holding the object present
  Ref<LODShape> _shape;       // the model
  NetworkId _networkId;       // the network identity, (0, 0) for none
};
