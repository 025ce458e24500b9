// Object, the base of everything placed in the world: a networked, counted thing with a
// model, a frame in a counted visual state, its two identifiers, a classification (object
// type and destruction type), a destruction phase and a few flags, and the long ordered
// interface through which the world, the network, collision, damage and the script
// commands deal with it. Later classes only override.
// Also the small variants ObjectPlain, ObjectPlainNoInstancing, ObjectColored and
// ObjectWindAnim.
#pragma once

#include "core/AutoArray.h"
#include "core/Color.h"
#include "core/Links.h"
#include "core/Matrix4P.h"
#include "core/Vector3P.h"
#include "network/NetworkObject.h"
#include "objects/ObjectVisualState.h"
#include "shapes/LODShape.h"

#include <cstdint>

class AnimationContext;
class AnimationRT;
class CollisionBuffer;
class EntityType;
class GameVarSpace;
class Landscape;
class ParamArchive;
class Object;
class ProxyObject;
class RememberSplit;
class SortObject;
struct EnumName;

// One intersection of a segment with an object: the object and the fraction of the segment.
struct SegmentHit
{
  using RelocatableTag = void; // a plain pointer and a number
  Object *object = nullptr;
  float t = 0;
};

// What kind of world member an object is (single bits, compared for equality).
enum ObjectType : uint8_t
{
  TypePrimary = 1,     // a named model: static map objects, buildings, lamps
  TypeRoad = 2,        // a road element; a primary object of the map too
  TypeTemporary = 4,   // no model or an unnamed one: auxiliary and diagnostic objects
  TypeVehicle = 8,     // every entity
  TypeTempVehicle = 16 // short-lived effect entities
};

// How an object reacts when destroyed.
enum DestructType : uint8_t
{
  DestructNo = 0,
  DestructBuilding = 1,
  DestructEngine = 2,
  DestructTree = 3,
  DestructTent = 4,
  DestructMan = 5,
  DestructDefault = 6,
  DestructWreck = 7
};

// The two identifiers an object is made with: its sequence number and its ObjectId.
struct ObjectIdPair
{
  int32_t id = -1;       // sequence number, -1 for none
  int32_t objectId = 0;  // ObjectId: negative static, positive dynamic (id + 1), 0 none
};

// The side names that archives read and write sides by, ending with the row of value -1.
const EnumName *GetSideNames();

// Vertex clip flags that make a vertex follow the terrain: placed on the surface, or kept
// at its height above it.
constexpr uint32_t ClipOnSurfaceFlag = 0x100;
constexpr uint32_t ClipKeepHeightFlag = 0x800;

// Bones an animated level may have in one pass of the bone-matrix buffer.
constexpr int32_t ObjectMaxBoneMatrices = 128;

class Object : public NetworkObject
{
public:
  // A mark left by a hit: where it is and how far it reaches.
  struct HitMark
  {
    using RelocatableTag = void;
    Vector3P position;  // world position
    float invRadius2 = 0; // 1 / r² of the mark's radius r in metres
  };
  // What the object remembers of the damage it took; made at the first damage.
  struct DamageRecord
  {
    float totalDamage = 0;       // 0 intact .. 1 destroyed
    SoftLink<Object> lastDamager; // who damaged the object last
    AutoArray<HitMark> hitMarks;
  };
  // Entries of the scene's shadow cache that one object may own.
  static constexpr int32_t ShadowSplitCount = 32;
  // The scene's shadow cache gives back an object's entries before the object goes (none
  // installed: the entries are only forgotten).
  static inline void (*ReleaseShadowSplits)(Object *object, RememberSplit **splits) = nullptr;

  // Bits of the flag byte.
  static constexpr uint8_t FlagDamageNotRecorded = 1; // cleared when the object records who damaged it
  static constexpr uint8_t FlagDamageState = 2;
  static constexpr uint8_t FlagStatic = 4;            // a static member of the landscape grid

  // An object of shape (may be null) with the identifier pair; a new visual state when
  // createVisualState (classes with a state of their own install it themselves).
  Object(LODShape *shape, const ObjectIdPair &ids, bool createVisualState = true);
  // An object without a model, with no sequence number and the ObjectId objectId.
  explicit Object(int32_t objectId = 0) : Object(nullptr, ObjectIdPair{-1, objectId}, true) {}
  // A copy has a visual state of its own, no links, damage record or scene records, and is
  // not listed among the identified objects.
  Object(const Object &source);
  Object &operator=(const Object &) = delete;

  // ===== The interface, in its fixed order (subclasses append after it) =====
  // Releases shadow splits, the damage record, the model and the visual states; links to
  // the object read empty afterwards.
  ~Object() override;
  // Bytes the object is estimated to take (a plain object: 60).
  float GetMemoryUsage() const override { return 60.0f; }
  // The id soft-link trackers keep: the ObjectId of a static object, else 0.
  int32_t GetSoftLinkId() const override { return _objectId < 0 ? _objectId : 0; }
  // "<id>: <file name>" ("<no shape>" without a shape), "NOID <file name>" without id.
  virtual RefString GetDebugName() const;
  // The debug name (the network's log name).
  RefString GetLogName() const override { return GetDebugName(); }
  // A map object has no network id of its own: logs "Cannot set network id".
  void SetNetworkId(const NetworkId &id) override;
  // (1, objectId) for a primary or road object (logs "Type is not primary for object %s"
  // for other types).
  NetworkId GetNetworkId() const override;
  Vector3P GetCurrentPosition() const override { return WorldPosition(); }
  // A static object is always local.
  bool IsLocal() const override { return true; }
  // Logs "Object is always local".
  void SetLocal(bool local) override;
  // Logs "Cannot remove primary object".
  void DestroyObject() override;
  // A static object keeps its grid cell's object list loaded while locked links hold it.
  void LockPresence() override;
  void UnlockPresence() override;
  // A static object may be unloaded and found again by its ObjectId.
  bool IsRestorableById() const override { return _objectId < 0; }
  // The number of locked links holding the object present.
  int32_t GetPresenceLocks() const { return _presenceLocks; }
  size_t SizeOf() const override { return sizeof(Object); }
  bool IsKindOf(const std::type_info &type) const override
  {
    return type == typeid(Object) || NetworkObject::IsKindOf(type);
  }

  // Copies the visual state into the saved one (made at the first snapshot).
  virtual void SnapshotVisualState();
  // The frame operations forward to the visual state.
  virtual void SetPosition(const Vector3P &position) { _visualState->SetPosition(position); }
  virtual void SetTransform(const Matrix4P &transform) { _visualState->SetTransform(transform); }
  virtual void SetTransformPossiblySkewed(const Matrix4P &transform)
  {
    _visualState->SetTransformPossiblySkewed(transform);
  }
  virtual void SetPositionAndOrientation(const Matrix4P &transform)
  {
    _visualState->SetPositionAndOrientation(transform);
  }
  virtual void SetOrientationUniform(const Matrix3P &orientation) { _visualState->SetOrientationUniform(orientation); }
  virtual void SetOrientation(const Matrix3P &orientation) { _visualState->SetOrientation(orientation); }
  virtual void SetDirectionAndUp(const Vector3P &direction, const Vector3P &up)
  {
    _visualState->SetDirectionAndUp(direction, up);
  }
  virtual void SetScale(float scale) { _visualState->SetScale(scale); }
  // The inverse of the frame: world points into model space.
  virtual Matrix4P GetInvTransform() const { return _visualState->CalculateInvTransform(); }
  // The transform to draw with; true when it differs from the frame (the frame: false).
  virtual bool GetRenderTransform(Matrix4P &transform) const
  {
    transform = GetFrame();
    return false;
  }
  virtual bool UsesWreckGeometry() const { return false; }

  // Attachment: a plain object cannot be attached ("%s: Cannot attach to object %s -
  // entity needed").
  virtual void AttachTo(Object *target, const Vector3P &position, int32_t memoryIndex, int32_t flags);
  virtual void Detach() {}
  virtual bool IsAttached() const { return false; }
  virtual void SetAttachedTrans(const Matrix3P &orientation) { (void)orientation; }
  virtual Matrix3P GetAttachedTrans() const { return M3Identity; }
  virtual Object *GetAttachedTo() const { return nullptr; }

  // Lighting coefficients (4 values).
  virtual void GetLightingCoefs(float coefs[4]) const;
  virtual void SetBuildingIndex(int32_t index) { (void)index; }
  virtual float GetFrictionCoef() const { return 0.9f; }
  virtual float GetCollisionCoef() const { return 1.0f; }
  virtual float GetVisibilityFactor() const { return 1.0f; }
  // The object's script variables; none.
  virtual GameVarSpace *GetVars() { return nullptr; }

  // Level animation (destruction pose, terrain following).
  // The destruction pose of a level into matrices (count set to the bones filled): false
  // without shape or destruction animation, true otherwise.
  virtual bool GetBoneMatrices(Matrix4P *matrices, int32_t &count, LODShape *shape, int32_t level) const;
  // Moves the vertices of a level in context: the destruction pose unless skipMatrices, and
  // terrain following of On Surface and Keep Height vertices of software-animated models.
  virtual void Animate(AnimationContext &context, int32_t level, bool skipMatrices, const Object *parent);
  virtual void Deanimate(int32_t level) { (void)level; }
  virtual void SimulateHead(float deltaT) { (void)deltaT; }

  virtual bool IsParticle() const { return false; }
  virtual bool GetParticleColor(Color &color) const { return (void)color, false; }
  virtual float GetParticleSize() const { return 0; }
  virtual float GetParticleAlpha() const { return 0; }

  // Bounds of a level and of the object (model space, scaled by the frame).
  virtual float GetLevelBoundingSphere(int32_t level, Vector3P &center) const;
  virtual float GetBoundingBox(Vector3P minMax[2]) const;
  virtual float GetBoundingSphere(Vector3P &center) const;
  // The destruction animation; none for a plain object.
  virtual const AnimationRT *GetDestroyAnimation() const { return nullptr; }
  // 2 when level must be animated before it is drawn or tested, else 0.
  virtual int32_t IsLevelAnimated(int32_t level) const;
  // Whether the destruction animation runs (phase above 0 and an animation exists).
  virtual bool IsDestroyAnimating() const { return _destroyPhase != 0 && GetDestroyAnimation(); }
  virtual bool CanBeInstanced(int32_t level, float distance2) const;
  virtual bool CanShadowBeInstanced(int32_t level, float distance2) const;
  virtual bool AreLevelTexturesReady(int32_t level) const { return (void)level, true; }
  virtual bool HasShape() const { return _shape.GetRef() != nullptr; }
  // Sets the whole transform or the position and moves the object between grid cells.
  virtual void MoveTransform(const Matrix4P &transform);
  virtual void MovePosition(const Vector3P &position);
  virtual RefString GetPlateNumber() const { return RefString(); }
  virtual void SetPlateNumber(const RefString &plate) { (void)plate; }
  virtual float GetVisibleSize() const { return 0; }
  virtual Vector3P GetReportedSpeed() const { return ObjectSpeed(); }
  // The object's velocity in its own terms (m/s); a static object does not move.
  virtual Vector3P ObjectSpeed() const { return ZeroVector; }
  virtual bool IsEngineOff() const { return false; }
  virtual bool IsVisibleFor(const Object *observer) const { return (void)observer, false; }
  // The object's feature value: how prominent it is as a landmark.
  virtual float GetFeatureSize() const { return 0.0f; }
  virtual bool IsInvisible() const { return _shape.GetRef() == nullptr; }
  virtual bool IsCollisionEnabled() const { return true; }
  virtual bool IsShadowEnabled() const { return true; }
  virtual bool IsForest() const { return false; }
  // How much the object blocks the view: the shape's view density, -100 without a shape;
  // above -3 it does not block the camera, at or below -9 it is solid.
  virtual float GetViewDensity() const;
  // Called after the object got a new transform; first is true at the first placement.
  virtual void OnPlaced(const Matrix4P &transform, bool first) { (void)transform, (void)first; }
  virtual RefString GetMapClassName() const { return RefString(); }
  virtual RefString GetDisplayName() const { return GetMapClassName(); }
  virtual RefString GetClassTypeName() const { return RefString(); }
  virtual bool HasClassNames() const { return false; }
  virtual int32_t GetAlphaClassOfView(int32_t level) const { return GetAlphaClass(level); }
  virtual int32_t GetDrawPriority() const { return 0; }
  virtual int32_t GetAlphaClass(int32_t level) const { return (void)level, 0; }
  virtual int32_t GetSpecialFlags() const;
  virtual int32_t GetObjectSpecialFlags() const { return 0; }

  // Proxies: a plain object has none; asking for one reports "Proxy not supported when no
  // type exists - %s".
  virtual int32_t GetProxyCount() const { return 0; }
  virtual int32_t GetProxyCountOfLevel(int32_t level) const { return (void)level, 0; }
  virtual Object *GetProxyObject(LODShape *&shape, int32_t level, Matrix4P &transform, const Matrix4P &parent,
                                 int32_t index) const;
  virtual Matrix4P GetProxyTransform(int32_t level, int32_t index, const Matrix4P &proxy,
                                     const Matrix4P &parent) const;
  virtual float GetTextureDensity(int32_t level) const { return (void)level, GetTextureScale(); }
  virtual float AdjustLightIntensity(float intensity) const { return intensity; }
  virtual float GetShadowFactor() const { return 1.0f; }
  virtual float GetTextureScale() const { return 1.0f; }
  virtual bool HasProxies() const { return false; }
  virtual void DrawProxies(int32_t level) { (void)level; }
  virtual bool NeedsProxies(int32_t level) const { return (void)level, false; }
  virtual bool IsLevelReady(int32_t level) const { return (void)level, true; }
  virtual bool IsReady() const { return IsLevelReady(LODShape::NoLevel); }
  virtual bool GetLevelScale(float &scale1, float &scale2) const
  {
    scale1 = scale2 = 1.0f;
    return true;
  }
  // Drawing: nothing is drawn on the server.
  virtual void DrawInstanced(int32_t level, const Matrix4P *frames, int32_t count)
  {
    (void)level, (void)frames, (void)count;
  }
  virtual void Draw(int32_t level, int32_t clipFlags, const Matrix4P &frame) { (void)level, (void)clipFlags, (void)frame; }
  virtual int32_t GetProxiesComplexity(int32_t level, const Matrix4P &transform, float distance2) const
  {
    return (void)level, (void)transform, (void)distance2, 0;
  }
  // Faces of a level plus the proxies' complexity.
  virtual int32_t GetComplexity(int32_t level, const Matrix4P &transform) const;
  virtual bool IsShot() const { return false; }
  virtual void DrawDiags() {}
  virtual void DrawCameraCockpit() {}
  virtual void DrawSimple(int32_t level, const Matrix4P &frame) { (void)level, (void)frame; }

  // Armour and mass (from the shape).
  virtual float GetArmor() const { return _shape ? _shape->_armor : 200.0f; }
  virtual float GetInvArmor() const { return _shape ? _shape->_invArmor : 1.0f / 200; }
  virtual float GetLogArmor() const { return _shape ? _shape->_logArmor : 5.2983174f; }
  virtual float GetMass() const { return _shape ? _shape->_mass : 0.0f; }
  virtual float GetInvMass() const { return _shape ? _shape->_invMass : 1.0f; }
  virtual Vector3P GetCenterOfMass() const;
  virtual const void *GetBuildingPaths() const { return nullptr; }
  // The object's entity type, or null (a plain object has none).
  virtual EntityType *GetEntityType() const { return nullptr; }
  // The side of the object: 4, "UNKNOWN".
  virtual int32_t GetTargetSide() const { return 4; }
  virtual bool IsPerson() const { return false; }
  virtual RefString GetVarName() const { return RefString(); }
  virtual void DrawOptics() {}
  virtual void DrawCursor() {}
  virtual bool IsCameraConstruct() const { return false; }
  // Logs "SetConstantColor not supported on %s".
  virtual void SetConstantColor(const Color &color);
  // (1, 1, 1, 0.5).
  virtual Color GetConstantColor() const { return Color(1, 1, 1, 0.5f); }
  virtual void SetLineLength(float length) { (void)length; }
  virtual float GetLineLength() const { return 0; }
  virtual float GetCollisionRadius() const;
  virtual float GetCollisionRadiusOfView() const { return GetCollisionRadius(); }
  virtual Vector3P GeometryPosition() const;
  virtual Vector3P AimingPosition() const;
  virtual Vector3P AimingPositionFor(const Object *weapon) const { return (void)weapon, AimingPosition(); }
  virtual Vector3P CameraAimingPosition() const { return AimingPosition(); }
  virtual Vector3P VisiblePosition() const { return AimingPosition(); }
  virtual bool IsIlluminatedBy(const Object *light) const { return (void)light, false; }
  virtual float GetHorizontalRadius() const;
  virtual void SetMimic(const RefString &mimic) { (void)mimic; }
  virtual bool SetLipSync(const RefString &lipSync) { return (void)lipSync, true; }
  virtual float IsSpeaking() const { return 0; }
  virtual float GetFireVisibility() const { return 0; }
  virtual float GetBoundingRadius() const;

  // Damage.
  virtual float GetTotalDamageClamped() const;
  virtual void SetDamage(float damage);
  virtual float GetExplosionShielding() const { return 0; }
  virtual void Destroy(Object *killer, float overkill);
  // True unless destroyed as a tree or a tent.
  virtual bool IsStillStanding() const;
  virtual bool IsLight() const { return GetMass() < 10.0f; }
  virtual bool IsRootObject() const { return true; }
  virtual void HitBy(Object *shooter, float damage) { (void)shooter, (void)damage; }
  virtual void PlayHitSound(const Vector3P &position) { (void)position; }
  virtual void DestroyEffects(Object *killer, float overkill) { (void)killer, (void)overkill; }
  virtual bool IsDamageDestroyed() const { return GetTotalDamage() >= 1.0f; }
  virtual float GetHitVisibility() const { return 1.0f; }
  virtual float GetHitVisibilityAt(const Vector3P &position) const { return (void)position, 1.0f; }
  virtual void CrashDamage(float damage, const Vector3P &position) { (void)damage, (void)position; }
  virtual void DirectHit(Object *shooter, float damage) { (void)shooter, (void)damage; }
  virtual void OnHitReaction() {}
  virtual void CollisionDamage(Object *other, float damage) { (void)other, (void)damage; }
  virtual void OnDestroyed(Object *killer) { (void)killer; }
  virtual void LocalHit(Object *shooter, const Vector3P &position, float value, float range)
  {
    (void)shooter, (void)position, (void)value, (void)range;
  }
  virtual void ApplyDamage(Object *shooter, float damage) { (void)shooter, (void)damage; }
  virtual bool IsStable() const { return true; }
  // Returns the object to its intact state as the world file placed it.
  virtual void ResetStatus();
  virtual void SwitchLight(bool on) { (void)on; }
  virtual void ResetMovement() {}
  // Whether a saved game must keep the object's state (a static object only once damaged).
  virtual bool MustBeSaved() const { return NeedsSaving(); }
  // Writes or reads the object's own state; it has none yet.
  virtual int32_t Serialize(ParamArchive &archive) { return (void)archive, 0; }

  // Cameras (camera types: 0 INTERNAL, 1 GUNNER, 2 EXTERNAL, 3 GROUP).
  // Where the EXTERNAL camera stands, in the camera's own axes.
  virtual Vector3P GetExternalCameraPosition(int32_t camType) const { return (void)camType, Vector3P(0, 2, -20); }
  // The frame the INTERNAL view is relative to (written to frame) and the view relative to it.
  virtual Matrix4P GetInternalCameraTransform(Matrix4P &frame, int32_t camType) const
  {
    frame = GetFrame();
    return GetCameraTransform(camType);
  }
  virtual float GetOutsideCameraDistance(int32_t camType) const { return (void)camType, 20.0f; }
  virtual float GetCameraInterestRange() const { return 15.0f; }
  virtual float GetCameraSpeedFactor() const { return 1.0f; }
  // The direction the EXTERNAL camera looks along (world axes).
  virtual Vector3P GetCameraDirection(int32_t camType) const { return (void)camType, GetFrame().Orientation().Direction(); }
  virtual bool IsOutsideView(int32_t camType) const { return camType != 0; }
  virtual bool IsNotGunnerView(int32_t camType) const { return camType != 1; }
  virtual bool HasCameraView() const { return true; }
  virtual bool IsGunnerOrGroupView(int32_t camType) const { return camType == 1 || camType == 3; }
  // Field of view of the camera on this object.
  virtual float GetCameraFOV() const { return 0.7f; }
  virtual void GetCameraZoomRange(float &minimum, float &maximum) const
  {
    minimum = 1.0f;
    maximum = 0.0f;
  }
  virtual void ResetCamera() {}
  virtual void LimitCamera(int32_t camType, float &heading, float &dive, float &fov) const
  {
    (void)camType, (void)heading, (void)dive, (void)fov;
  }
  virtual void InitCamera(int32_t camType, float &heading, float &dive, float &fov) const
  {
    (void)camType, (void)heading, (void)dive, (void)fov;
  }
  virtual void SetCameraPosition(int32_t camType, const Vector3P &position) { (void)camType, (void)position; }
  virtual bool IsGroupView(int32_t camType) const { return camType == 3; }
  // The view of the GUNNER camera relative to the object; its position is the pivot of the
  // EXTERNAL view.
  virtual Matrix4P GetCameraTransform(int32_t camType) const { return (void)camType, M4Identity; }
  // The level of the shape for an inside view of the camera type; LODShape::NoLevel for none.
  virtual int32_t GetInsideLevel(int32_t cameraType) const { return (void)cameraType, LODShape::NoLevel; }
  // The view-geometry level of the current inside view: when the inside level's
  // resolution is 1000, 1100 or 1200, the view-geometry level the shape keeps for it;
  // otherwise LODShape::NoLevel.
  virtual int32_t GetViewGeometryLevel(int32_t cameraType) const;
  virtual bool IsIndividualView(int32_t camType) const { return camType == 0 || camType == 1 || camType == 2; }
  virtual bool IsGunnerCameraHidden() const { return false; }
  virtual bool ShowsCrew() const { return true; }
  virtual bool ShowsWeapons() const { return true; }
  virtual bool IsCameraAllowed(int32_t camType) const { return (void)camType, true; }
  virtual void OnCameraEnter() {}
  virtual void OnCameraLeave() {}

  // The position of a vertex of a level after terrain following (model space).
  virtual Vector3P AnimatePoint(int32_t level, int32_t index) const;
  virtual void AnimateMatrices() {}
  virtual bool IsHierarchyChild() const { return false; }
  // World transforms; an object's frame is already in world space.
  virtual Matrix4P WorldTransform() const { return GetFrame(); }
  virtual Matrix4P WorldInvTransform() const { return GetInvTransform(); }
  virtual Vector3P WorldSpeed() const { return ObjectSpeed(); }
  virtual Vector3P WorldPosition() const { return _visualState->Position(); }
  // The child's frame (given in this object's space) in world space, and its inverse.
  virtual Matrix4P ChildWorldTransform(const Object &child) const { return GetFrame() * child.GetFrame(); }
  virtual Matrix4P ChildWorldInvTransform(const Object &child) const
  {
    return child.GetInvTransform() * GetInvTransform();
  }
  virtual bool GetPlacementContact(Vector3P &point) const { return (void)point, false; }
  // Fits transform to the surface of landscape; false when it cannot.
  virtual bool PlaceOnSurface(Landscape *landscape, Matrix4P &transform) const;
  // Places the own frame on the surface of landscape; false when it cannot.
  virtual bool PlaceOnSurfaceSelf(Landscape *landscape);
  virtual void MakeSurfaceRelative(Matrix4P &transform) const { (void)transform; }
  virtual bool PlaceOnSurfaceInLandscape(Matrix4P &transform) const;
  // The negated bounding centre of the shape.
  virtual Vector3P ShapeCenterOffset() const;
  virtual bool IsParticleSource() const { return false; }
  virtual void DrawPoints(int32_t level) { (void)level; }

  // ===== Operations other subsystems added =====
  // Draws one instance of the object with the given frame; nothing on the server.
  virtual void DrawInstance(int32_t level, int32_t clipFlags, int32_t drawFlags, const Matrix4P &frame,
                            float distance2)
  {
    (void)level, (void)clipFlags, (void)drawFlags, (void)frame, (void)distance2;
  }
  // Camera controls of the camera object: processes the controls of the camera type for
  // the time step in seconds.
  virtual void ControlCamera(int32_t cameraType, float deltaT) { (void)cameraType, (void)deltaT; }
  // Whether the view of the camera type can be re-centred (every type but 1).
  virtual bool CanLookCenter(int32_t cameraType) const { return cameraType != 1; }
  // Told that the player's person view switched between first and third person.
  virtual void OnViewChanged() {}
  // Distance of the GROUP camera from the view centre in metres.
  virtual float GetGroupCameraDistance(int32_t camType) const { return (void)camType, 20.0f; }
  // The point the GROUP camera looks at.
  virtual Vector3P GetViewCenter() const { return WorldPosition(); }
  // The field of view camera effects use.
  virtual float GetDefaultFOV() const { return 0.7f; }
  // The fraction t (0..1) of the segment from begin to end at which it first meets the
  // object's geometry; false when it does not (no geometry yet in the base).
  virtual bool IntersectSegment(const Vector3P &begin, const Vector3P &end, float &t) const
  {
    return (void)begin, (void)end, (void)t, false;
  }
  // Roadway surfaces: animating a level for the landscape's height queries and restoring
  // it; how a level is animated (0 rigid, 1 software, 2 skeleton).
  virtual void Animate(int32_t level) { (void)level; }
  virtual int32_t LevelAnimationKind(int32_t level) const { return (void)level, 0; }
  // Whether a saved game must keep the object's state; nothing changes objects yet.
  virtual bool NeedsSaving() const { return false; }
  // Whether a static object keeps the height its record stores instead of following the
  // terrain of the placement level (false for a plain object).
  virtual bool KeepsStoredHeight() const { return false; }
  // Called once a static object's frame is set from its record; may adjust the frame.
  virtual void PlaceInLandscape(Landscape *landscape) { (void)landscape; }
  // Whether the roadway level still carries (false once destruction removed it).
  virtual bool IsRoadwayActive() const { return true; }
  // Whether the object stops fire lines and view lines (a plain object stops both).
  virtual bool IsFireVisible() const { return true; }
  virtual bool IsSightVisible() const { return true; }
  // Appends to buffer the contacts of this object (in state) with the object with placed at
  // withFrame; hierLevel is the proxy nesting depth of this object, contactMethod picks one
  // of the two ways of making contacts. Stand-in: no contacts until the collision geometry
  // of objects exists.
  virtual void Intersect(CollisionBuffer &buffer, Object *with, const FrameBase &state, const FrameBase &withFrame,
                         int32_t hierLevel, uint8_t contactMethod)
  {
    (void)buffer, (void)with, (void)state, (void)withFrame, (void)hierLevel, (void)contactMethod;
  }
  // Appends to buffer one contact per convex component of the level of the line kind (0
  // and 3 fire geometry, 1 view geometry, 2 geometry) that the segment from begin to end,
  // radius metres thick, crosses with the object in state. Stand-in until the collision
  // geometry of objects exists: one contact (no component or level) where IntersectSegment
  // first meets the segment.
  virtual void IntersectLine(const FrameBase &state, CollisionBuffer &buffer, const Vector3P &begin,
                             const Vector3P &end, float radius, int32_t kind, int32_t hierLevel);

  // ===== Non-virtual operations =====
  // Sets id to the argument and the ObjectId to id + 1 (a dynamic object; -1 gives 0).
  void SetID(int32_t id);
  // Sets both identifiers.
  void SetIds(const ObjectIdPair &ids);
  // Sets the sequence number alone.
  void SetIdOnly(int32_t id) { _id = id; }
  int32_t GetObjectId() const override { return _objectId; }
  // The sequence number: the world file's number of a static object, a value of the
  // landscape's counter for others, -1 for none.
  int32_t GetPlainId() const { return _id; }
  void SetPlainId(int32_t id) { _id = id; }
  // The object type byte (ObjectType).
  uint8_t GetKind() const { return _objectType; }
  void SetKind(uint8_t kind) { _objectType = kind; }
  uint8_t GetDestructType() const { return _destrType; }
  void SetDestructType(uint8_t type) { _destrType = type; }
  // Progress of the destruction animation, 0..255 for 0..1.
  uint8_t GetDestroyPhase() const { return _destroyPhase; }
  void SetDestroyPhase(uint8_t phase) { _destroyPhase = phase; }
  // The flag byte (FlagDamageNotRecorded, FlagDamageState, FlagStatic).
  uint8_t GetFlags() const { return _flags; }
  void SetFlags(uint8_t flags) { _flags = flags; }
  bool IsStatic() const { return (_flags & FlagStatic) != 0; }
  // The type bits that searches of objects by type test against their mask.
  uint32_t GetTypeBits() const { return _typeBits; }
  void SetTypeBits(uint32_t bits) { _typeBits = bits; }
  // The bits the object contributes to its grid cell's class byte.
  uint8_t GetCellClassFlags() const;

  // The object's model, or null.
  LODShape *GetShape() const { return _shape.GetRef(); }
  void SetShape(LODShape *shape) { _shape = shape; }
  // The visual state (the frame), the saved snapshot (null before the first), and the
  // frame's transform.
  ObjectVisualState *GetVisualState() const { return _visualState.GetRef(); }
  ObjectVisualState *GetSavedVisualState() const { return _savedVisualState.GetRef(); }
  const Matrix4P &GetFrame() const { return _visualState->Transform(); }
  float GetScale() const { return _visualState->Scale(); }
  // A world direction turned into the object's axes.
  Vector3P DirectionToModel(const Vector3P &direction) const
  {
    const Matrix3P &o = GetFrame().Orientation();
    return Vector3P(o.Aside().DotProduct(direction), o.Up().DotProduct(direction), o.Direction().DotProduct(direction));
  }

  // The damage record (null before the first damage); made when missing.
  DamageRecord *GetDamageRecord() const { return _damageRecord; }
  DamageRecord &AccessDamageRecord();
  float GetTotalDamage() const { return _damageRecord ? _damageRecord->totalDamage : 0.0f; }
  // The scene's draw record of the object (not owned).
  SortObject *GetSortObject() const { return _sortObject; }
  void SetSortObject(SortObject *record) { _sortObject = record; }
  // The shadow-cache entries of the object: the array of ShadowSplitCount slots, made when
  // missing.
  RememberSplit **AccessShadowSplits();
  RememberSplit **GetShadowSplits() const { return _shadowSplits; }

  // When the object is local, MoveTransform; otherwise the owner is asked to move it.
  void Move(const Matrix4P &transform);

  // Writes the reference to the object as "oid" (nothing for ObjectId 0).
  int32_t SaveRef(ParamArchive &archive);
  // The object whose ObjectId "oid" holds, or null (archive error, 0, no such object).
  // Presence locks are back where they were afterwards.
  static Object *LoadRef(ParamArchive &archive);
  // The object of an ObjectId, locked present while the link holds it: a static object
  // through the landscape, a dynamic one among the identified objects ("Id %s not found"
  // when missing). The look-up of soft links that restore an object by its id.
  static LockedSoftLink<Object> FindById(int32_t objectId);
  // Makes soft links restore objects through FindById's look-up (done at start-up; the
  // world installs it again when it is made).
  static void InstallLinkLookup();

  // Shape, placement and view geometry (view blocking of the camera's vehicle).
  // Appends every intersection of the segment from begin to end (world points) with the
  // components of the shape placed at the object's frame; each hit names the object.
  void OwnSegmentTest(AutoArray<SegmentHit> &hits, const Vector3P &begin, const Vector3P &end,
                      const ConvexComponents &components) const;

protected:
  // Installs a visual state (classes that make their own).
  void SetVisualState(ObjectVisualState *state) { _visualState = state; }

  NetworkId _networkId; // the network identity of entities, (0, 0) for none

private:
  // Enters or leaves the list of identified objects as the ObjectId says.
  void UpdateRegistration();
  // Logs the destruction type decision of a shape.
  void ClassifyFromShape();

  Ref<ObjectVisualState> _visualState;      // the frame; never null after construction with a state
  Ref<ObjectVisualState> _savedVisualState; // the last snapshot, null before the first
  Ref<LODShape> _shape;                     // the model, or null
  int32_t _id = -1;                         // sequence number, -1 for none
  int32_t _objectId = 0;                    // ObjectId: <0 static, >0 dynamic, 0 none
  uint8_t _objectType = TypeTemporary;      // ObjectType
  uint8_t _destrType = DestructBuilding;    // DestructType
  uint8_t _destroyPhase = 0;                // 0..255
  uint8_t _flags = FlagDamageNotRecorded | FlagStatic; // every bit set explicitly
  DamageRecord *_damageRecord = nullptr;    // owned, made at the first damage
  SortObject *_sortObject = nullptr;        // not owned
  RememberSplit **_shadowSplits = nullptr;  // owned array of ShadowSplitCount slots
  uint32_t _typeBits = 0;                   // the object's type bits, tested against search masks
  int32_t _registryIndex = -1;              // place among the identified objects; -1 when not listed
  int32_t _presenceLocks = 0;               // locked links holding the object present
};

// A static map object without a type.
class ObjectPlain : public Object
{
public:
  ObjectPlain(LODShape *shape, const ObjectIdPair &ids) : Object(shape, ids, true) {}
};

// A static map object that is always drawn one by one.
class ObjectPlainNoInstancing : public Object
{
public:
  ObjectPlainNoInstancing(LODShape *shape, const ObjectIdPair &ids) : Object(shape, ids, true) {}
  bool CanBeInstanced(int32_t level, float distance2) const override { return (void)level, (void)distance2, false; }
  bool CanShadowBeInstanced(int32_t level, float distance2) const override
  {
    return (void)level, (void)distance2, false;
  }
  bool AreLevelTexturesReady(int32_t level) const override { return (void)level, false; }
  bool HasShape() const override { return false; }
};

// An object of one constant colour (diagnostic arrows and lines, scene helpers).
class ObjectColored : public Object
{
public:
  // Every level of the shape is made resident.
  ObjectColored(LODShape *shape, const ObjectIdPair &ids);
  bool CanBeInstanced(int32_t level, float distance2) const override { return (void)level, (void)distance2, false; }
  int32_t GetSpecialFlags() const override;
  int32_t GetObjectSpecialFlags() const override { return _specialFlags; }
  void SetConstantColor(const Color &color) override { _constantColor = color; }
  Color GetConstantColor() const override { return _constantColor; }
  void SetObjectSpecialFlags(int32_t flags) { _specialFlags = flags; }

private:
  Color _constantColor{1, 1, 1, 1};
  int32_t _specialFlags = 0; // OR-ed with the shape's special flags
};

// A static tree or bush swayed by the wind; each concrete kind answers its parameters.
class ObjectWindAnim : public Object
{
public:
  ObjectWindAnim(LODShape *shape, const ObjectIdPair &ids) : Object(shape, ids, true) {}
  // The wind animation parameters of the kind (none until the kinds exist).
  virtual const void *GetWindAnimPar() const { return nullptr; }
};
