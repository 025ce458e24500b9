// LODShape: a model held in memory as up to 32 levels of detail, each reached through a
// level reference, with what is true of the model as a whole (resolutions and special
// levels, box and centring, shadows, skeleton, convex components, load handlers, name).
// LODShapeWithShadow is the form the shape bank keeps by name.
#pragma once

#include "animation/AnimationHolder.h"
#include "animation/ConvexComponent.h"
#include "animation/Skeleton.h"
#include "core/AutoArray.h"
#include "core/InternedString.h"
#include "core/Links.h"
#include "core/Lists.h"
#include "core/Matrix3P.h"
#include "core/Matrix4P.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "shapes/RoadwayFaces.h"
#include "shapes/Shape.h"
#include "shapes/ShapeRef.h"

#include <cstdint>

class LODShape;
class ModelConfig;
class QIStream;
class QOStream;
class SerializeBinStream;

// Reads or writes a whole binarized model file in the stream's direction. Errors stay in
// the stream: 1 not binarized, 3 a version outside 28 to 48, 4 damaged data.
bool SerializeShapeBinary(LODShape &shape, SerializeBinStream &f);

// The interface through which whatever keeps data derived from a model hears that the
// model registered it (ShapeLoaded, then LevelLoaded for every level already loaded, in
// level order) and that it was removed (LevelUnloaded for every loaded level, then
// ShapeUnloaded); in between, levels are announced as they load and released before they go.
class LODShapeLoadHandler
{
public:
  virtual ~LODShapeLoadHandler() = default;
  // The handler was registered with shape; nothing in the base.
  virtual void ShapeLoaded(LODShape *shape) { (void)shape; }
  // The handler was removed, after the release of every loaded level; nothing in the base.
  virtual void ShapeUnloaded(LODShape *shape) { (void)shape; }
  // A level became usable, or is about to go.
  virtual void LevelLoaded(LODShape *shape, int32_t level) = 0;
  virtual void LevelUnloaded(LODShape *shape, int32_t level) = 0;
  // Offered the proxy objects of a streamed level before it is read (streamed is true from
  // the streamed loader); false holds the level back for this request. Every handler is
  // asked even after one answered false. The base accepts.
  virtual bool AcceptLevelData(LODShape *shape, int32_t level, const Ref<ProxyObject> *proxies, int32_t count,
                               bool streamed)
  {
    (void)shape, (void)level, (void)proxies, (void)count, (void)streamed;
    return true;
  }
};

// What a graphics engine reads of a shape.
class EngineShapeProperties
{
public:
  virtual ~EngineShapeProperties() = default;
  virtual int32_t EngineQuery() const { return 0; }
  // Copies the tree-crown box (minimum x, y, z, maximum x, y, z) into box.
  virtual void GetTreeCrown(float box[6]) = 0;
  virtual float GetShadowOffset() const { return 0; }
};

// The resolution name of a level ("geometry", "memory", ... or the value printed with %g).
RefString ResolutionName(float resolution);
// The special-level option of a resolution for the editable reader: 3 geometry-like and
// point levels, 2 shadow volume, 1 shadow buffer, 0 visual and the rest.
int32_t ClassifyLevelResolution(float resolution);
namespace LODShapeBinary
{
// Whether levels of the resolution keep their point and vertex maps.
bool IsPointIndexedSpecialLevel(float resolution);
// The point maps of a level: kept only where required and not the identity.
void CheckIdentityPointIndex(Shape &level, bool required);
} // namespace LODShapeBinary
// Whether a resolution names a shadow-volume level (the runs 10000 to 10999 and the
// unnamed shadow volumes at 1.8e16, 1.9e16 and 2e16).
bool IsShadowVolumeResolution(float resolution);

class LODShape : public RemoveLLinks, public LinkBidirWithFrameStoreT<FrameStoreTraits>, public EngineShapeProperties
{
public:
  // Most levels a shape holds.
  static constexpr int32_t MaxLevels = 32;
  // The level number by which the scene means no level.
  static constexpr int32_t NoLevel = 127;

  LODShape();
  // An anonymous copy of source filled by CopyLevels with the options; the armor values
  // are copied too.
  LODShape(const LODShape &source, bool components, bool levels, bool selections, bool tangents);
  LODShape(const LODShape &) = delete;
  LODShape &operator=(const LODShape &) = delete;
  ~LODShape() override;

  // --- Levels ---
  int32_t NLevels() const { return _levelCount; }
  // The level at index, or null (also when its data is not present).
  Shape *Level(int32_t index) const;
  // The reference of level index (null for an empty slot or an index out of range).
  ShapeRef *LevelRef(int32_t index) const;
  float Resolution(int32_t index) const { return _resolutions[index]; }
  // Puts level into slot index under a new permanent reference; the slot's previous
  // reference is released.
  void SetPermanentLevel(int32_t index, Shape *level);
  // Puts a reference into slot index (loaders that hold levels by other references).
  void SetLevelRef(int32_t index, ShapeRef *ref);
  // Appends a level of the resolution; a 33rd level is refused with a report line (-1).
  int32_t AddLevel(Shape *level, float resolution = 0);
  // Tells the handlers that every loaded level and the shape go away, then releases the
  // levels; the level count becomes 0.
  void ClearLevels();
  // Fills this (fresh or emptied) shape from source: with levels, a resident copy of every
  // level (selections and tangents passed to the level copies, components also copying
  // keyframes); the level count, resolutions and shape-wide values; with components the
  // convex component lists (sharing their components) and the vertex masses. The copy is
  // anonymous: no name, nothing entered in the shape bank.
  void CopyLevels(const LODShape &source, bool components, bool levels, bool selections, bool tangents);
  // ClearLevels, then CopyLevels with every option.
  void CopyFrom(const LODShape &source);

  // --- Shape-wide values ---
  const RefString &GetName() const { return _name; }
  void SetName(const RefString &name) { _name = name; }
  float BoundingSphere() const { return _boundingSphere; }
  void SetBoundingSphere(float radius) { _boundingSphere = radius; }
  const RefString &GetClassName() const { return _className; }
  void SetClassName(const RefString &name) { _className = name; }
  // Resets the shape-wide values (levels, name and handlers stay).
  void Clear();
  // The name becomes empty, then Clear.
  void InitEmpty();
  // ORs (ANDs) bits into the special flags of the shape, of every level and every section.
  void OrSpecial(int32_t bits);
  void AndSpecial(int32_t mask);
  // The skeleton, taken from the skeleton bank on the first call when the source names one.
  Skeleton *LoadSkeleton();
  // The skeleton source's name, empty without a source.
  RefString GetSkeletonName() const;
  // The bone of that name in the skeleton, -1 without skeleton.
  int32_t FindBone(const InternedString &name) const;
  // The value of a property of the geometry level, else of level 0.
  const char *PropertyValue(const char *name) const;
  // Recomputes the box over the loaded levels (with recalculateLevels, their own boxes
  // first), then centres the shape.
  void CalculateMinMax(bool recalculateLevels);
  // Sum of the memory usage of the loaded levels.
  float GetMemoryUsage() const override;
  // Adds the bytes of each present level whose geometry is not streamed to sums[kind] and
  // sums[13] (kinds as GetSpecialLevelName names them: the graphical levels 12, the special
  // levels 0 to 11; other special levels only in sums[13]); answers the bytes of the
  // streamed levels instead.
  int64_t MemoryByLevelKind(int64_t sums[14]) const;

  // --- Special levels and resolutions ---
  void FindSpecialLevels();
  int32_t FindLevel(float resolution, bool skipFlagged) const;
  bool IsLevelResolution(int32_t index, float resolution) const;
  int32_t FindLevelByResolution(float resolution) const;
  // The first level with low - 0.001 < resolution < high + 0.001 (-1 when none) and count.
  int32_t FindLevelsInRange(float low, float high, int32_t &count) const;
  bool IsShadowVolumeLevel(int32_t index) const;
  bool IsViewLevel(int32_t index) const;
  // Whether the vertex normals of the level follow its animation: graphical resolutions up
  // to 1500, never the geometry, fire-geometry or view-geometry levels.
  bool NeedsNormals(int32_t index) const;
  // The resolution name of the level whose reference holds level, "Error" when none.
  RefString LevelName(const Shape *level) const;
  // The view-geometry level that stands for an inside view (1000 gunner, 1100 pilot,
  // 1200 cargo), NoLevel when there is none.
  int32_t FindViewGeometryLevel(float resolution) const;
  // The convex components of a geometry-type level, null for others.
  const ConvexComponents *GetConvexComponents(int32_t index) const;
  // Sets the list that GetConvexComponents answers for index (nothing for other levels).
  void SetConvexComponents(int32_t index, ConvexComponents *components);

  // --- Convex components and the roles of the geometry levels ---
  // Recomputes the special levels, marks the geometry-type levels, and settles which levels
  // serve as view and fire geometry (fallbacks, and the geometry level's "firegeometry" and
  // "viewgeometry" properties).
  void UpdateSpecialLevels();
  // Builds the component lists of the geometry-type levels with the ground and occluder
  // preparation, and the geometry centre, geometry radius and aiming point.
  void InitConvexComponents();
  // Appends the components of level ("component" selections with more than 3 faces).
  void BuildConvexComponents(ConvexComponents &list, Shape &level);
  // A new list built from level into slot; nothing for a null level.
  void NewConvexComponents(Ref<ConvexComponents> &slot, Shape *level);
  // Lowers below the ground line the top vertices of geometry components that rest inside
  // settled ones.
  void PrepareGroundComponents();
  // Collects the weighted bottom edges of the settled view-geometry components as occluder
  // edges, heaviest first; clears canOcclude when none remains.
  void PrepareOccluderComponents();

  // --- Mass and the whole-model transform ---
  // Mass, centre of mass and inertia from vertexMasses (one per point of the geometry
  // level), which it then frees; a count that does not match changes nothing.
  void CalculateMass();
  // Moves every level's vertices and keyframes by the transform (the centring undone
  // first), recomputes planes, box and centring, and with recomputeMass the mass.
  void Transform(const Matrix4P &transform, bool recomputeMass);

  // --- Roadway faces ---
  // Builds a new roadway face tree over the roadway level's faces (the old tree goes with
  // its last reference); nothing without a roadway level.
  void InitRoadwayFaces();

  // --- Shape-wide queries ---
  // A memory point's position (zero without a memory level, or one at index 0).
  Vector3P MemoryPoint(const char *name, const char *second = nullptr) const;
  // LevelPoint on level index while a use of it is taken.
  Vector3P LevelPointLocked(int32_t index, const char *name, const char *second) const;
  // The position of the first vertex of the selection name (else second); zero when none.
  static Vector3P LevelPoint(Shape &level, const char *name, const char *second);
  // Whether the memory level has a point of that name.
  bool HasMemoryPoint(const char *name) const;
  // A property of the geometry level (found by the interned name), else of level 0.
  const char *PropertyValueInterned(const InternedString &name) const;
  // How the shadow is drawn for the scene's shadow mode.
  bool ShadowFromVisualLevels(int32_t mode) const;
  bool ShadowFromShadowVolume(int32_t mode) const;
  // ORs 0x20 into the shape's special flags (the levels keep theirs).
  void MarkSpecial20() { _special |= 0x20; }
  // Whether point lies inside one of the geometry components.
  bool IsInsideGeometry(const Vector3P &point);
  // The indices of the fire-geometry components whose vertex set contains, or lies in, that
  // of the fire-geometry selection name.
  void ComponentsOfSelection(AutoArray<int32_t> &out, const char *name) const;
  // Whether level index is loaded; with request it is asked for when not.
  bool CheckLevelLoaded(int32_t index, bool request) const;
  // Prepares a level's engine data while the frame's budget has time for category 0.
  bool PrepareLevelForDrawing(int32_t index, bool flag);
  bool PrepareShadowVolumeForDrawing(bool flag);
  // Gives back a skeleton use; the last one releases the skeleton.
  void UnloadSkeleton();
  // The skeleton source's discrete flag; true without a source.
  bool SkeletonSourceFlag() const;
  // Proxies of an editable level (resolution names the level in messages). Selections named
  // "proxy:" and a model name (with an optional "." and number) must hold one triangle:
  // FlagProxyFaces marks their faces as proxy faces (never hidden); CreateProxies turns
  // each into a placed proxy of the level and takes the texture off its sections. Bad
  // selections are reported by both and get no proxy.
  void FlagProxyFaces(Shape &level, float resolution) const;
  void CreateProxies(Shape &level, float resolution) const;
  // Centring moves: subtract offset from the vertices and keyframes of level index, or
  // from its box and the positions of its proxies.
  void MoveLevelVertices(int32_t index, const Vector3P &offset);
  void MoveLevelProxies(int32_t index, const Vector3P &offset);

  // --- Load handlers ---
  void AddLoadHandler(LODShapeLoadHandler *handler);
  void RemoveLoadHandler(LODShapeLoadHandler *handler);
  bool HasLoadHandler(LODShapeLoadHandler *handler) const;
  // The registered handlers, in registration order.
  int32_t NLoadHandlers() const { return _loadHandlers.Size(); }
  LODShapeLoadHandler *GetLoadHandler(int32_t index) const { return _loadHandlers[index]; }
  void NotifyLevelUnloaded(int32_t level);
  // The per-level work when level index arrives: the shadow-volume material, texture
  // flags and tree crown, then every handler hears of it.
  void OnLevelLoaded(int32_t index);
  // Replaces the animations with those of the model config's "Animations" class, bound to
  // every loaded level as a load handler; animations whose selection is in no level go.
  void LoadConfigAnimations(const ParamEntry &animations);
  // Unregisters and deletes the config animations' handler (the holder stays).
  void DropAnimationsHandler();
  // --- Binarized model files ---
  // Reads the shape from a binarized model file at the stream's position. False when the
  // data is not binarized (the stream is then to be read another way); true otherwise,
  // also for a refused or damaged file, which is reported (fatal while the server starts,
  // a report line later) and leaves the one-empty-level failure state.
  bool LoadBinarized(QIStream &in);
  // Writes the shape as a binarized model file (every level must be loaded); false when a
  // level cannot be written.
  bool SerializeBinarizedOut(QOStream &out);
  // SerializeBinarizedOut into the file name.
  bool SaveBinarized(const char *name);
  // Loads the model file name (at most 1023 characters, lower-cased) turned by 180 degrees
  // when reversed; false when the name is refused or the file cannot be opened ("Cannot
  // open object %s"), else LoadFromStream's answer.
  bool LoadFromFile(const char *name, bool reversed, int32_t boneLimit = 55);
  // Loads the model at the stream's position under name: a binarized file (true, also
  // when it was refused or damaged and reported), else false with one empty level.
  bool LoadFromStream(QIStream &in, const RefString &name, bool reversed, int32_t boneLimit,
                      SkeletonSource *skeleton);
  // The editable branch of LoadFromStream at the stream's position: false (with one empty
  // level) when the header or a level cannot be read.
  bool LoadEditableModel(QIStream &in, bool reversed, int32_t boneLimit, SkeletonSource *skeleton);
  // Turns the whole shape by 180 degrees about the vertical axis.
  void Reverse();
  // Drops the levels and leaves one empty level of resolution 0.
  void EnterFailureState();
  // "Bad file format in p3d file '%s'." for this shape: fatal while the server starts, a
  // report line later.
  void ReportBadFileFormat();
  // Makes level index stay in memory for the shape's life: a bank-managed level is loaded
  // and put under a permanent reference; unless keepAsIs, its geometry is read from its
  // source and the source closed.
  void MakeLevelResident(int32_t index, bool keepAsIs);
  // Drops unusable levels and chooses the shadow level (not for bank-managed levels), then
  // settles the special levels.
  void ScanLevels();
  // Whether shadows are drawn from the visual levels.
  void UpdateVisualShadowFlag();
  // Editable loads. The per-level processing after a level is read and added at index:
  // foliage merge, configured sections, proxy faces, shadow preparation, sections,
  // sub-skeletons, vertex format and tangents, point maps, proxies or section order, area
  // over texture, warnings and texture usage.
  void ProcessEditableLevel(Shape &level, int32_t index, float resolution, const ModelConfig &config,
                            int32_t boneLimit);
  // The "properties" pairs of the model's class set on the geometry level (or level 0).
  void ApplyConfigProperties(const ModelConfig &config);
  // The shadow-buffer source from "sbsource" and "shadow", with shadow-buffer levels made
  // from the copies of the shadow-volume levels read when that source applies.
  void ChooseShadowBufferSource(const AutoArray<Ref<Shape>> &volumeCopies, const ModelConfig &config,
                                int32_t boneLimit);
  // Level editing: bank-managed levels made resident (keepAsIs: without reading their
  // sources), and the special flags of the shape, its levels and sections set.
  void MakeLevelsResident(bool keepAsIs);
  void SetSpecial(int32_t flags);

  // Asks the file server to read the model file name ahead with priority; true when there
  // is nothing to wait for (already available, or the file is missing, which is reported).
  static bool Preload(int32_t priority, const char *name);

  // --- Engine properties ---
  void GetTreeCrown(float box[6]) override;
  float GetShadowOffset() const override { return _shadowOffset; }

  // Fields (special-level indices hold a level index or -1).
  int32_t _engineProperty[2] = {-1, -1};
  int32_t _special = 0;              // OR of the visual levels' special flags
  float _boundingSphere = 0;         // metres around the centre
  float _geometrySphere = 0;         // metres
  int32_t _remarks = 0;              // bit 0: loaded turned by 180 degrees
  uint32_t _andHints = 0;
  uint32_t _orHints = 0;
  int32_t _reserved = 0;
  bool _levelsManaged = false;       // levels are bank-managed references
  Vector3P _aimingCenter;
  uint32_t _color = 0xff000000u;
  uint32_t _colorTop = 0xff000000u;
  float _viewDensity = -100;
  float _resolutions[MaxLevels] = {};
  Vector3P _minMax[2];               // box over all levels, after centring
  Vector3P _boundingCenter;          // offset the model was moved by when centred
  Vector3P _boundingCenterOriginal;
  Vector3P _geometryCenter;
  Vector3P _centerOfMass;
  Matrix3P _invInertia = M3Identity;
  Matrix3P _inertia = M3Identity;
  uint8_t _levelCount = 0;
  int8_t _memoryLevel = -1, _geometryLevel = -1, _fireGeometryLevel = -1, _viewGeometryLevel = -1;
  int8_t _viewPilotGeometryLevel = -1, _viewGunnerGeometryLevel = -1, _viewCargoGeometryLevel = -1;
  int8_t _landContactLevel = -1, _roadwayLevel = -1, _pathsLevel = -1, _hitpointsLevel = -1;
  int8_t _shadowVolumeLevel = -1, _shadowVolumeCount = 0, _shadowBufferLevel = -1, _shadowBufferCount = 0;
  int8_t _wreckLevel = -1;
  int8_t _shadowLevel = 0;
  bool _visualShadow = false;
  uint8_t _nGraphical = 0;           // the visual levels come first
  bool _autoCenter = true;
  bool _lockAutoCenter = false;
  bool _canOcclude = false;
  bool _canBeOccluded = false;
  bool _forceNotAlpha = false;
  int32_t _sbSource = 0;             // 0 visual, 1 shadow volume, 2 explicit, 3 none
  bool _preferShadowVolume = true;
  float _shadowOffset = 3.4028235e38f;
  int32_t _animationKind = 0;        // 0 rigid, 1 software, 2 skeleton
  Ref<SkeletonSource> _skeletonSource;
  Ref<Skeleton> _skeleton;
  int32_t _skeletonUses = 0;
  AnimationHolder *_animations = nullptr; // owned
  // The handler that keeps animations read from the model config bound to the levels as
  // they load; owned, registered while the holder came from the config.
  LODShapeLoadHandler *_animationsHandler = nullptr;
  float *_treeCrown = nullptr;       // owned box of 6 floats; null until built
  bool _throughLighting = false;
  RefString _damage;
  bool _frequent = false;
  uint8_t _mapType = 22;             // HIDE
  AutoArray<float> _vertexMasses;
  Ref<ConvexComponents> _geomComponents, _viewComponents, _fireComponents;
  AutoArray<int32_t> _occluderEdges; // pairs
  Ref<RoadwayFaces> _roadwayFaces;   // null until built
  Ref<ConvexComponents> _viewPilotComponents, _viewGunnerComponents, _viewCargoComponents;
  float _mass = 0;
  float _invMass = 1e10f;
  float _armor = 200;
  float _invArmor = 1.0f / 200;
  float _logArmor = 5.2983174f;      // ln 200

protected:
  Ref<ShapeRef> _lods[MaxLevels];
  AutoArray<LODShapeLoadHandler *> _loadHandlers; // not owned, registration order
  RefString _name;                  // lower-cased file name
  RefString _className;             // the "class" property

private:
  void ReportBadModel(const char *text);
  // The surface and lighting hint checks of an editable load (report lines, software
  // animation).
  void CheckSurfaceHints();
  void BuildTreeCrown();
  float LevelsRadius() const;
  void TellHandlersGone();
};

class LODShapeWithShadow : public LODShape
{
public:
  Ref<LODShape> _shadowShape; // shared by copies only
  InternedString _bankName;   // the key's name while the shape bank holds it; empty otherwise
  int32_t _bankFlags = 0;     // the key's load flags
  int32_t _vertexBufferKind = 0; // the engine's buffer usage: 0 not set, 1 animated, 3 static, 5 skinned

  LODShapeWithShadow() = default;
  // A shape named name (lower-cased): read from its file by the model loader; the
  // turned flag goes to the remarks. Nothing is read yet, so the shape stays empty.
  LODShapeWithShadow(const char *name, bool reversed);
  // A copy: the levels and shape-wide values of source (components as asked, selections
  // and tangents always), no name, the same shadow shape.
  explicit LODShapeWithShadow(const LODShapeWithShadow &source, bool components = true);
  ~LODShapeWithShadow() override;

  // A shape the bank holds stays alive as an idle model of the bank; others delete
  // themselves.
  void OnLastRelease() override;
  // The bytes an idle model holds: the object, its levels that no managed reference holds,
  // and its component lists (each counted once).
  int64_t CachedMemorySize() const;
  // The vertex-buffer kind from the animation kind: 1 animated, 5 skinned, 3 all others.
  void UpdateVertexBufferKind();
};
