// Shape: one level of detail of a model: its vertex table, the faces grouped into sections,
// named selections and properties, proxies and keyframes, and the values derived from them
// (face planes, average colours, vertex format, bone tree).
#pragma once

#include "animation/AnimationContext.h"
#include "animation/ConvexComponent.h"
#include "core/AutoArray.h"
#include "core/InternedString.h"
#include "core/Lists.h"
#include "core/RefCount.h"
#include "shapes/FaceData.h"
#include "shapes/KeyframePhase.h"
#include "shapes/ProxyObject.h"
#include "shapes/ShapeLoadSource.h"
#include "shapes/ShapeSection.h"
#include "shapes/VertexTable.h"
#include "textures/TexMaterial.h"
#include "textures/Texture.h"

#include <cstdint>

class AnimationContext;
class AnimationContextGeometry;
class ParamClass;
class LODShape;
class QFBankPointer;
class QIStream;
class SerializeBinStream;
class ShapeRef;
class Skeleton;
class SkeletonSource;

// A face plane: the points p with normal . p + d = 0.
struct ShapePlane
{
  Vector3P _normal;
  float _d = 0;
};

// A named property of a level.
struct ShapeProperty
{
  using RelocatableTag = void;
  InternedString _name;
  InternedString _value;
};

// The largest surface-area-per-texture-area ratio of a texture the level uses.
struct ShapeTextureArea
{
  using RelocatableTag = void;
  Ref<Texture> _texture;
  float _areaOverTex = 0;
  uint8_t _flag = 0; // 1 when a later material stage uses the texture and it is of kind 0
};

// The textures of a level (or a caller's collection) with their largest area over texture
// area; one entry per texture.
class TextureAreaList
{
public:
  AutoArray<ShapeTextureArea> _entries;
  bool _valid = false;

  // Keeps the larger value for a texture already listed (and sets its flag when flag is
  // set), else appends the texture.
  void Add(Texture *texture, float value, bool flag);
  int32_t Size() const { return _entries.Size(); }
  const ShapeTextureArea &operator[](int32_t i) const { return _entries[i]; }
  void Clear()
  {
    _entries.Clear();
    _valid = false;
  }
};

// One face of a level taken apart for editing: its properties and, per vertex, position,
// normal, both UV pairs (the second zero without a second set), clip flags, model point
// and vertex index.
struct EditPolygon
{
  using RelocatableTag = void;
  static constexpr int32_t MaxVertices = 32;
  struct Corner
  {
    Vector3P pos;
    Vector3P normal;
    UVPair uv0, uv1;
    int32_t clip = 0;
    uint16_t point = 0;
    uint16_t vertex = 0;
  };
  FaceProperties props;
  int32_t n = 0;
  Corner corners[MaxVertices];
};

class Shape : public VertexTable, public LinkBidirWithFrameStoreT<FrameStoreTraits>, public IComponentLevel,
              public ISkinLevel
{
  friend class ShapeRef;

public:
  AutoArray<int32_t> _subSkeletonToSkeleton;            // skeleton bone of each sub-skeleton bone
  AutoArray<AutoArray<int32_t>> _skeletonToSubSkeleton; // sub-skeleton bones of each skeleton bone
  AutoArray<uint8_t> _boneTreeChildCounts;              // bone tree code: child counts
  AutoArray<int32_t> _boneTreeOrder;                    // bone tree code: bones
private:
  ShapeRef *_levelRef = nullptr;                        // the reference holding this level (not counted)
public:
  Ref<IShapeLoadSource> _loadSource;                    // where geometry is read on demand (owned); null when resident
  int32_t _loadSourceUses = 0;                          // geometry uses counted for the load source
private:
  ShapeFaces _faces;                                    // face stream and sections
public:
  TextureAreaList _textureAreas;                        // per texture
  int32_t _vertexFormatIndex = 2;                       // index into VertexFormatMasks
  int32_t _textureFlags = 0;                            // OR of the engine's texture flags
  bool _vertexFormatValid = true;
  bool _materialsSupported = true;
  bool _simpleLevel = true;
  bool _texturesReady = true;
  AutoArray<FaceProperties> _faceProperties;            // per face
  AutoArray<ShapePlane> _facePlanes;                    // empty or one per face
  RefArray<Texture> _textures;                          // textures the level names
  AutoArray<uint16_t> _pointToVertex;                   // per point: a vertex made from it
  AutoArray<uint16_t> _vertexToPoint;                   // per vertex: its point (0xffff none)
  AutoArray<int32_t> _faceOffsets;                      // byte offset of each face, on demand
  AutoArray<NamedSelection> _namedSelections;
  AutoArray<ShapeProperty> _properties;
  AutoArray<KeyframePhase> _keyframes;                  // sorted by time
  uint32_t _colorTop = 0xff000000u;                     // ARGB, weighted by area seen from above
  uint32_t _color = 0xff000000u;                        // ARGB, weighted by face area
  int32_t _special = 0;                                 // special flags; every section carries them
  bool _facePlanesValid = false;
  bool _loadWarnings = false;
  RefArray<ProxyObject> _proxies;

  Shape() = default;
  // An independent copy of source: its own vertex data, face stream, sections and proxy
  // records (textures, materials and names shared). keyframes copies the keyframe phases,
  // selections the named selections with the vertex bone data and sub-skeleton maps,
  // tangents the tangent pairs and the second UV set. The copy has no level reference, no
  // load source, no texture areas and no load warnings.
  Shape(const Shape &source, bool keyframes, bool selections, bool tangents);
  Shape(const Shape &) = delete;
  Shape &operator=(const Shape &) = delete;
  ~Shape() override;

  // Memory: the float usage of the level's arrays, and the accounted bytes (with the
  // sections and the face stream when withFaces).
  float GetMemoryUsage() const override;
  int32_t MemoryUsed(bool withFaces) const;
  // The vertex data may be used: always without a load source, else while the engine
  // draws or a geometry use is counted.
  bool IsGeometryUsable() const override;
  void OnGeometryUsed() override {}
  // Whether the geometry may be read: always without a load source, else while the engine
  // keeps geometry itself or a use is counted (the shape bank's LockLevel).
  bool IsGeometryReady() const override;
  // Whether the bank may unload the geometry of an idle streamed level; always.
  bool CanReleaseGeometry() const { return true; }

  // The reference that holds the level (null when none).
  ShapeRef *GetLevelRef() const { return _levelRef; }
  // The holding reference, or a new permanent one.
  Ref<ShapeRef> GetPermanentRef();

  // Faces and sections.
  ShapeFaces &Faces() { return _faces; }
  // The drawing properties of each face, in face order (editable levels).
  AutoArray<FaceProperties> &FaceProps() { return _faceProperties; }
  // The textures the level names.
  RefArray<Texture> &Textures() { return _textures; }
  const AutoArray<FaceProperties> &FaceProps() const { return _faceProperties; }
  const ShapeFaces &Faces() const { return _faces; }
  int32_t NFaces() const { return _faces.NFaces(); }
  int32_t NSections() const { return _faces.NSections(); }
  const ShapeSection &GetSection(int32_t index) const { return _faces.GetSection(index); }
  ShapeSection &GetSection(int32_t index) { return _faces.GetSection(index); }
  // Replaces the sections by copies (the face index is dropped).
  void SetSections(const ShapeSection *sections, int32_t count);
  // Special flags of the level and of every section.
  void SetSpecial(int32_t flags);
  void OrSpecial(int32_t bits);
  void AndSpecial(int32_t mask);
  int32_t Special() const { return _special; }

  // Lookups.
  Texture *FindTexture(const char *name) const;
  int32_t FindNamedSel(const char *name) const;
  // The same, trying altName when name finds nothing.
  int32_t FindNamedSel(const char *name, const char *altName) const
  {
    int32_t index = FindNamedSel(name);
    return index >= 0 ? index : FindNamedSel(altName);
  }
  // The first vertex of the named selection; -1 when absent, or (with the line "No point
  // in selection %s.") when it has no vertex.
  int32_t FindSelectionPoint(const char *name) const override;
  int32_t FindProperty(const char *name) const;
  const char *PropertyValue(const char *name) const;
  const char *PropertyValueInterned(const InternedString &name) const;
  void SetProperty(const InternedString &name, const InternedString &value);
  int32_t AddProperty(const InternedString &name, const InternedString &value);
  int32_t AddNamedSel(const NamedSelection &selection) { return _namedSelections.Add(selection); }

  // Marks the named selections listed in "sections" of the model's class, and of every
  // class its "sectionsInherit" names in modelsClass, as needing sections of their own. A
  // chain that comes back to a class already visited stops there with one report line.
  void MarkConfigSections(const ParamClass *modelsClass, const ParamClass *modelClass);

  // Face geometry (faces by byte offset). A face naming a vertex outside the table counts
  // as degenerate: area 0 and the zero plane.
  ShapePlane FacePlane(int32_t offset) const;
  // The plane through three points (normal from (r - p) x (q - p)).
  static ShapePlane PlaneOfPoints(const Vector3P &p, const Vector3P &q, const Vector3P &r);
  void CalculateFacePlanes(bool full);
  void InitFacePlanes();
  // Makes sure there is one face plane per face and that the planes are up to date.
  void EnsureFacePlanes();
  float FaceArea(int32_t offset) const;
  float FaceTopArea(int32_t offset) const;
  void FaceBox(int32_t offset, Vector3P &min, Vector3P &max) const;
  void BuildFaceIndex(AutoArray<int32_t> &table) const;
  void EnsureFaceIndex();

  // Derived flags and values.
  void UpdateVertexFormat();
  // textureFlags := OR of the engine's flags of the sections' textures.
  void UpdateTextureFlags();
  void UpdateSimpleFlag();
  void CalculateColor();
  // Whether the level keeps the clip flags its user gave.
  bool KeepsUserClipFlags() const;
  // Tells the textures of the sections how their materials use them.
  void UpdateTextureUsage();
  // materialsSupported := whether the engine supports the vertex shader of every section's
  // material.
  void CheckMaterialsSupported();

  // Groups the faces into sections by their face properties: faces of selections that
  // need sections of their own get sections of their own, faces kept in modelled order
  // (0x20000, alive only when some face has 0x100) come last in that order; the face
  // stream, the per-face properties and the selections' face lists follow the new order.
  // Sections without material get the one configured for their texture.
  void BuildSections();
  // Replaces the sections by one section over the whole face stream with props.
  void SetSingleSection(const FaceProperties &props);
  // Sections of one texture agree on their clamp bits: the bits both have, or 0x2000
  // (clamp in neither) when they share none.
  void MergeClampFlags();
  // Gives every face without explicit clamping the clamp bits its texture's UV range asks
  // for: a texture whose faces reach below -0.0078125 or above 1.0078125 wraps that way.
  void SetClampFlags();
  // The area of the face at offset in the coordinates of UV set (0 or 1).
  float FaceUVArea(int32_t offset, int32_t set) const;
  // Each section's area over texture area per UV set: the ratio at which the faces of the
  // largest ratios reach 30 % of the section's area.
  void CalculateAreaOverTex();
  // Adds every section's texture with its area over texture (UV set 0), and every stage
  // texture of its material with the area its generator's transform gives, to list.
  void CollectTextureAreas(TextureAreaList &list);
  // Tells every section texture it is used by a model.
  void PrepareTextures();
  // Asks every section texture for the detail it needs at the squared distance (metres
  // squared); the number of them that are not ready yet.
  int32_t PreloadTextures(float distance2);
  // Sets one colour term (0 emissive, 1 ambient, 2 diffuse, 3 forced diffuse) of every
  // section's material; another term changes nothing.
  void SetMaterialsColor(int32_t term, const Color &color);
  // The group order of sections: by material, then special flags, then texture.
  static int CompareSectionsByMaterial(const FaceProperties &a, const FaceProperties &b);
  // The drawing order of levels without named selections: 0x20000 sections last, the
  // others by category, then as CompareSectionsByMaterial.
  static int CompareSectionsForDrawing(const ShapeSection &a, const ShapeSection &b);

  // Loads or saves the level's record of the binarized model file. Loading with
  // loadGeometry false keeps everything but the faces and the vertex data. The positions
  // of the face block and of the vertex block (from its size field) are handed back.
  // shape (may be null) gives the skeleton and the name for messages. False when the
  // record is damaged (the stream's error is set) or the level cannot be saved.
  bool SerializeBinary(SerializeBinStream &f, bool loadGeometry, int64_t &vertexStart, int64_t &vertexEnd,
                       int64_t &faceStart, int64_t &faceEnd, LODShape *shape);
  // Turns the level by 180 degrees about the vertical axis: vertices (when present), box,
  // centre and proxies.
  void Reverse();
  // Reads one level of an editable model file at the stream's position (turned by 180
  // degrees when reversed; specialFlags bit 0 gives every normal (0, 1, 0), bit 1 drops the
  // texture coordinates). A "#Mass#" section of a file with a version fills masses. Answers
  // the level's resolution, -1 when the level cannot be read (reported; the level is then
  // partly filled and to be discarded).
  float LoadEditable(QIStream &in, bool reversed, int32_t version, int32_t specialFlags, AutoArray<float> &masses,
                     LODShape *shape, int32_t levelIndex);
  // The face block of the record: face count, stream bytes, a reserved word, the faces.
  bool TransferFaceBlock(SerializeBinStream &f);
  // The vertex block of the record after its size: UV sets, positions, normals, tangents,
  // bone references, neighbours. The level must have vertex data.
  bool TransferVertexBlock(SerializeBinStream &f);

  // Streamed geometry: the faces and vertex data of a level read on demand from its model
  // file. A new source over the two file parts (none for a level without vertices).
  void SetLoadSource(QFBankPointer *vertexPart, QFBankPointer *facePart, LODShape *shape, int32_t version, bool lzo);
  // Forgets the source and its geometry uses.
  void DropLoadSource();
  // Reads the geometry from the source and drops it: the level is resident for good.
  void CloseLoadSource();
  // Reads the geometry through the source (nothing without one).
  void LoadFromSource();
  // Asks for the geometry to be read ahead; true when it is ready. A level without a
  // source reports that and counts as ready.
  bool RequestGeometry();
  // Asks for a file part to be read ahead (priority 10); true when the data is ready. The
  // first form answers true at once when the level has vertex data already.
  bool RequestFilePart(QFBankPointer *part);
  bool RequestFilePartAlways(QFBankPointer *part);
  // Reads the vertex block from its part (from its size field on), turned and moved as the
  // shape was; false when the level has vertex data already. A damaged block is reported
  // and leaves the level empty.
  bool LoadVertexBlock(QFBankPointer *part, LODShape *shape, int32_t version, bool lzo);
  // Reads the face block from its part unless the level has faces; a damaged block is
  // reported and leaves the level empty.
  void LoadFaceBlock(QFBankPointer *part, LODShape *shape, int32_t version, bool lzo);
  // Lets go of the vertex data and the faces (the source stays, to read them again).
  void ReleaseGeometry();
  // Turns positions, normals and tangents (when present) by 180 degrees.
  void ReverseVertices();
  // The proxy count and records of the level record.
  bool SerializeProxies(SerializeBinStream &f);

  // Vertex editing. The vertex at t on the way from a to b (interpolated position, normal,
  // UV set 0, tangents and vertex byte; hint flags both share): an equal vertex when one
  // exists within the tolerances unless alwaysNew, else a new one. -1 for a vertex outside
  // the table.
  int32_t AddVertexBetween(int32_t a, int32_t b, float t, bool alwaysNew);
  // A new vertex like v (position, normal, clip flags, both UV sets) that belongs to what v
  // belongs to; -1 for a vertex outside the table. Per-vertex arrays the level keeps one
  // entry per vertex in (tangents, bone references, ...) get an empty entry for it.
  int32_t DuplicateVertex(int32_t v);
  // w joins every selection v is in (with v's weight), takes v's point and v's position in
  // every keyframe phase.
  void CopyVertexMembership(int32_t v, int32_t w);
  // Gives every face corner a vertex of its own, duplicating vertices already used.
  void UnshareVertices();
  // Reorders the vertices that have a point so that equal hint flags, then equal points,
  // lie together; faces, selections, point maps and keyframes follow.
  void SortVerticesByHints();
  // For every vertex the next and previous corner of the (last) face it is in, with their
  // bone references; vertices of no proper face get vertex 0 for both, reported once.
  void BuildVertexNeighbours(const AutoArray<VertexBoneRefs> &refs, AutoArray<VertexNeighbourInfo> &out,
                             const char *modelName, float resolution) const;

  // Keyframes. The phases around time x (window start w: the one-unit window from w,
  // wrapping; w < 0: the whole list) and the factor between them.
  struct KeyframePair
  {
    int32_t _before = -1; // phase index, -1 without phases
    int32_t _after = -1;
    float _factor = 1;
  };
  KeyframePair FindKeyframes(float x, float w) const;
  // Moves the context's positions to the phases' interpolation at time x (at least two
  // phases); the face planes and bounds of geometry (when given) become stale.
  void AnimateKeyframes(AnimationContext &context, float x, float w,
                        AnimationContextGeometry *geometry = nullptr) const;
  // Inserts a phase in time order, after phases of the same time.
  void InsertKeyframe(const KeyframePhase &phase);

  // Shadow levels. BuildShadowVolume prepares a shadow-volume level: it reports selections
  // that need sections, drops a second UV set, optionally gives every face corner its own
  // vertex, and closes the triangle mesh: every edge matched with the opposite edge of the
  // best-facing triangle gets two triangles placed right after their faces (selections
  // follow); unmatched edges and unusable faces are reported (each once) under shapeName.
  void BuildShadowVolume(bool ownVertices, const char *shapeName);
  // Per-face stripping: shadow-volume faces keep only their proxy and no-shadow bits;
  // shadow-buffer faces keep a transparent texture (marked 0x200) and those bits.
  void StripShadowVolumeFaces();
  void StripShadowBufferFaces();
  // Two-sided foliage: faces of foliage-through materials that have a back face (same
  // corners with opposite normals, or the same positions in reverse order) lose the back
  // face and get 0x1000. Only levels without selections whose faces are not yet sectioned.
  void MergeTwoSidedFoliage();
  // The faces as polygons (second UV pairs with withUV1), and the level rebuilt from them
  // (vertices merged within 0.0001 in position and 0.01 in normal).
  void ToPolygons(AutoArray<EditPolygon> &out, bool withUV1) const;
  void FromPolygons(const AutoArray<EditPolygon> &polygons, bool withUV1);

  // Editing. Merge appends source's vertices (moved by transform) and faces with its
  // sections; it refuses (false, nothing changed) a result past the 16-bit vertex index
  // limit. A level with selections gets the merged faces closed into sections all the
  // same, with the log line that selections do not follow them.
  // With a clip box (both corners given, in this level's space), faces whose moved corners
  // lie wholly on the outer side of one of the box's planes are left out.
  bool Merge(const Shape &source, const Matrix4P &transform, const Vector3P *clipMin = nullptr,
             const Vector3P *clipMax = nullptr);
  // Drops the level's geometry and derived lists (face properties, maps and proxies stay).
  void Clear();
  // Shrinks the level's arrays to their sizes.
  void Compact();
  // Appends a section record (not with selections: logged and ignored).
  void AddSection(const ShapeSection &section);

  // Building a mesh face by face. CloseSection makes the faces appended since the furthest
  // section end into a section with the template's texture, material, flags and areas;
  // without force it extends the last section instead when that one ends where the new faces
  // begin and draws alike. Nothing happens when no face was appended.
  void CloseSection(const ShapeSection &templ, bool force);
  // Merges, from section first on, each section into the one before it when that one draws
  // alike and ends where it begins; sections before first take no part.
  void MergeSectionsFrom(int32_t first);
  // Finishes a built mesh: bounds of the vertices, arrays trimmed, and every vertex's clip
  // flags replaced by the one shared value clip.
  void FinishMesh(int32_t clip);

  // Tangent pairs of every vertex from the level's triangles (fans of its faces) and UV
  // set 0; proxy sections and faces that repeat a vertex are skipped, and their vertices
  // keep the default pair. Degenerate mappings are reported per triangle with the model's
  // name and the level's resolution. Normals are kept.
  void GenerateST(const char *modelName, float resolution);
  // The normal-map precisions (bits of the two channels) of a section's material.
  static void NormalMapBits(const ShapeSection &section, int32_t &bitsA, int32_t &bitsB);

  // Sub-skeletons of a skinned level: every vertex keeps its four heaviest bones, sections
  // are split so that none uses more than boneLimit bones, each section gets a window of
  // the sub-skeleton, and vertices shared by sections of different windows are duplicated.
  // shadowVolume adds the neighbours' bones; modelName and resolution name the level in
  // messages.
  void BuildSubSkeletons(SkeletonSource &source, bool shadowVolume, int32_t boneLimit, const char *modelName,
                         float resolution);
  // Per vertex the skeleton bones of the bone selections it is in (at most four, the
  // heaviest, normalised; one only for a discrete skeleton); sets the one-bone-per-vertex
  // level byte. A bone a byte cannot name is reported and left out.
  void BuildVertexBoneRefs(const SkeletonSource &source, AutoArray<VertexBoneRefs> &refs);
  // Fits the bones of a section into the sub-skeleton window from start with limit places,
  // appending the bones not there yet; false (nothing changed) when they do not fit.
  static bool PlaceSectionBones(int32_t start, int32_t limit, AutoArray<int32_t> &subSkeletonToSkeleton,
                                const AutoArray<int32_t> &sectionBones, int32_t &minBoneIndex, int32_t &bonesCount);
  // Adds the bones of one vertex's weights to the face's bones and, when the section does
  // not use them yet, to the new bones.
  static void CollectFaceBones(const VertexBoneRefs &weights, const AutoArray<int32_t> &sectionBones,
                               AutoArray<int32_t> &newBones, AutoArray<int32_t> &faceBones);

  // Bones.
  void BuildBoneTree(const Skeleton &skeleton);
  VertexBoneRefs MapWeightsToSubSkeleton(const VertexBoneRefs &weights, int32_t minBone, int32_t maxBone) const;

  // What named selections read of the level.
  int32_t SelectionSectionCount() const override { return NSections(); }
  void SelectionFaceSections(AutoArray<int32_t> &sectionOfFace) const override;
  int32_t SelectionCount() const override { return _namedSelections.Size(); }
  const NamedSelection *SelectionAt(int32_t i) const override { return &_namedSelections[i]; }
  int32_t SelectionVertexCount() const override { return NVertex(); }
  Vector3P SelectionVertexPosition(int32_t i) const override { return Pos(i); }
  // What convex components read of the level.
  Texture *ComponentSectionTexture(int32_t i) const override { return GetSection(i)._texture.GetRef(); }
  TexMaterial *ComponentSectionMaterial(int32_t i) const override { return GetSection(i).GetMaterial(); }
  int32_t ComponentPlaneCount() const override { return _facePlanes.Size(); }
  ComponentFacePlane ComponentPlane(int32_t i) const override
  {
    return ComponentFacePlane{_facePlanes[i]._normal, _facePlanes[i]._d};
  }
  void PrepareComponentFaces() override
  {
    EnsureFaceIndex();
    EnsureFacePlanes();
  }
  // What skinning and proxy binding read of the level.
  const ISelectionLevel &SkinSelections() const override { return *this; }
  bool SkinPrepare() override
  {
    if (!HasData() && _loadSource)
      LoadFromSource();
    return HasData();
  }
  bool SkinLoaded() const override { return HasData(); }
  int32_t SkinVertexCount() const override { return HasData() ? NVertex() : 0; }
  const Vector3P *SkinPositions() const override
  {
    return HasData() && _data->_pos.Size() >= NVertex() ? _data->_pos.Data() : nullptr;
  }
  const VertexBoneRefs *SkinBoneRefs() const override
  {
    return HasData() && NVertex() > 0 && _data->_boneRefs.Size() >= NVertex() ? _data->_boneRefs.Data() : nullptr;
  }
  bool SkinRigid() const override { return GetLevelByte() != 0; }
  uint32_t SkinStoredNormal(int32_t i) const override { return Norm(i); }
  Vector3P SkinUnpackNormal(uint32_t packed) const override { return ::UnpackNormal10(packed); }
  uint32_t SkinPackNormal(const Vector3P &normal) const override { return ::PackNormal10(normal); }
  SkinnedLevelBones SkinBones() const override
  {
    return SkinnedLevelBones{_subSkeletonToSkeleton, _skeletonToSubSkeleton, _boneTreeChildCounts, _boneTreeOrder};
  }
  int32_t SkinProxyCount() const override { return _proxies.Size(); }
  int32_t SkinProxySelection(int32_t i) const override { return _proxies[i] ? _proxies[i]->_selection : -1; }
  void SkinSetProxyBone(int32_t i, int32_t bone) override
  {
    if (_proxies[i])
      _proxies[i]->_boneIndex = bone;
  }

private:
  // The "#UVSet#" section of index 1 (its data after the index, bytes long): a pair per
  // corner of every file face (counts: their vertex counts in stream order, file corner
  // order), stored as the second UV set; corners whose pair differs from their vertex's
  // get a vertex of their own. messagesLeft is the level's message counter. False when a
  // message marks the level as having problems.
  bool ReadSecondUVSet(QIStream &in, int32_t bytes, const AutoArray<int32_t> &counts, int32_t specialFlags,
                       int32_t &messagesLeft);
  bool CheckLoadedIndices(SerializeBinStream &f, const RefString &shapeName, int32_t faceBytes,
                          const AutoArray<int32_t> &faceOffsets,
                          int32_t skeletonBones);
  bool CheckLoadedVertices(SerializeBinStream &f);
  // Whether the face at offset lies in the stream and names only existing vertices.
  bool FaceValid(int32_t offset) const;
  // A damaged streamed block: reported for the shape, and the level left without
  // vertices, faces or anything that addresses them.
  void EmptyDamagedLevel(LODShape *shape);
};
