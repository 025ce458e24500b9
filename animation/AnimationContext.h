// The animated copy of one level that an object owns: vertex positions and packed normals,
// copied from the level on first write, and the enabled flags of the level's convex
// components. A skinned level is skinned into it from one matrix per bone-palette entry;
// ISkinLevel is what the skinning reads of a level, ISkinModel what the keyframe code
// reads of a model. Face planes and component bounds live with the shape side of the
// context, which hears through IContextGeometry when the positions have changed.
#pragma once

#include "animation/AnimationRT.h"
#include "animation/NamedSelection.h"
#include "animation/VertexBoneRefs.h"
#include "core/AutoArray.h"
#include "core/Matrix4P.h"
#include "core/Vector3P.h"

#include <cstdint>

struct BlendAnimInfo;

// What skinning, single-vertex skinning, point blending and proxy binding read of a level.
class ISkinLevel
{
public:
  virtual ~ISkinLevel() = default;
  // The level's named selections.
  virtual const ISelectionLevel &SkinSelections() const = 0;
  // Makes the level's vertex data resident; false when the level has none.
  virtual bool SkinPrepare() = 0;
  // Whether the vertex data is resident now.
  virtual bool SkinLoaded() const = 0;
  // Number of vertices; the stored positions (null when not loaded).
  virtual int32_t SkinVertexCount() const = 0;
  virtual const Vector3P *SkinPositions() const = 0;
  // One record per vertex, null when the level has no bone references.
  virtual const VertexBoneRefs *SkinBoneRefs() const = 0;
  // Whether every record has at most one pair.
  virtual bool SkinRigid() const = 0;
  // The stored packed normal of vertex i; unpacking and packing of normals.
  virtual uint32_t SkinStoredNormal(int32_t i) const = 0;
  virtual Vector3P SkinUnpackNormal(uint32_t packed) const = 0;
  virtual uint32_t SkinPackNormal(const Vector3P &normal) const = 0;
  // The level's bone palette and bone tree.
  virtual SkinnedLevelBones SkinBones() const = 0;
  // Proxies: their number, the selection of proxy i (-1 none) and its bone (-1 none).
  virtual int32_t SkinProxyCount() const { return 0; }
  virtual int32_t SkinProxySelection(int32_t i) const
  {
    (void)i;
    return -1;
  }
  virtual void SkinSetProxyBone(int32_t i, int32_t bone)
  {
    (void)i;
    (void)bone;
  }
};

// What the keyframe code reads of a model when it poses one of its levels.
class ISkinModel
{
public:
  virtual ~ISkinModel() = default;
  // The level of that index, held for the caller until SkinLevelDone; null when the model
  // has no such level or it has no shape.
  virtual ISkinLevel *SkinLevelAt(int32_t index) = 0;
  // The level's use has ended.
  virtual void SkinLevelDone(int32_t index) = 0;
  // Whether the level's normals follow its animation (never for geometry levels).
  virtual bool SkinNormalsFollow(int32_t index) const = 0;
  // Whether the model has a skeleton; its name for messages.
  virtual bool SkinHasSkeleton() const = 0;
  virtual const char *SkinModelName() const = 0;
};

// The shape side of a context: told when the skinned positions changed, so that its face
// planes and component bounds are computed again when next needed.
class IContextGeometry
{
public:
  virtual ~IContextGeometry() = default;
  virtual void OnPositionsChanged() = 0;
};

class AnimationContext
{
  AutoArray<Vector3P> _positions;   // copied vertex positions
  AutoArray<uint32_t> _normals;     // copied packed normals (skinned levels)
  AutoArray<uint8_t> _componentsOn; // 1 when the component is enabled
  int32_t _componentCount = 0;      // components of the level
  IContextGeometry *_geometry = nullptr;
  bool _verticesCopied = false;
  bool _normalsCopied = false;
  bool _componentsCopied = false;
  bool _planesValid = true;          // face planes match the positions
  bool _componentBoundsValid = true; // component bounds match the positions

public:
  // A context for a level with that many convex components.
  explicit AnimationContext(int32_t componentCount = 0) : _componentCount(componentCount) {}

  // Copies the level's vertex positions on first use; later calls do nothing.
  void CopyVerticesFromShape(const ISelectionLevel &level);
  // Copies positions and packed normals of a skinned level on first use.
  void CopyVerticesFromLevel(const ISkinLevel &level);
  // Marks every component enabled on first use; later calls do nothing.
  void CopyComponentsFromShape();
  // The positions changed: face planes and component bounds are out of date.
  void InvalidatePlanes();
  // The shape side told about changed positions (not owned; null for none).
  void SetGeometry(IContextGeometry *geometry) { _geometry = geometry; }
  IContextGeometry *Geometry() const { return _geometry; }

  // Skins the level from one matrix per palette entry: nothing for empty matrices; else
  // the level is made resident and skinned rigidly or blended by its rigid flag. With
  // normals the packed normals follow too.
  void SkinLevel(ISkinLevel &level, const BoneMatrices &matrices, bool normals);
  // Every vertex follows its first bone fully (a weight is not applied).
  void SkinRigid(ISkinLevel &level, const BoneMatrices &matrices, bool normals);
  // Every vertex is the weighted sum of its bones' transforms; a vertex whose weights add
  // to 0 follows its first bone.
  void SkinBlended(ISkinLevel &level, const BoneMatrices &matrices, bool normals);

  bool VerticesCopied() const { return _verticesCopied; }
  bool NormalsCopied() const { return _normalsCopied; }
  bool ComponentsCopied() const { return _componentsCopied; }
  bool PlanesValid() const { return _planesValid; }
  bool ComponentBoundsValid() const { return _componentBoundsValid; }
  // The shape side recomputed planes and bounds (both, or one of them).
  void SetPlanesValid() { _planesValid = _componentBoundsValid = true; }
  void SetFacePlanesValid() { _planesValid = true; }
  void SetComponentBoundsValid() { _componentBoundsValid = true; }
  int32_t NVertices() const { return _positions.Size(); }
  const Vector3P &GetPos(int32_t i) const { return _positions[i]; }
  void SetPos(int32_t i, const Vector3P &pos) { _positions[i] = pos; }
  uint32_t GetNormal(int32_t i) const { return _normals[i]; }
  int32_t NComponents() const { return _componentCount; }
  // Whether component i is enabled (every component is until the copy says otherwise).
  bool IsComponentEnabled(int32_t i) const { return !_componentsCopied || _componentsOn[i] != 0; }
  void EnableComponent(int32_t i, bool enable) { _componentsOn[i] = enable ? 1 : 0; }
};

// The skinned position of one vertex: the stored position for a record without pairs, its
// bone's transform of it for one pair, else the weighted sum. Zero for a level that is not
// loaded or a vertex outside it; zero with "Error: Accessing undefined vertex bone
// references" for a level without bone references.
Vector3P SkinVertexPosition(const ISkinLevel &level, const BoneMatrices &matrices, int32_t vertex);
// Blends point towards m applied to it by the vertex's bones listed in bones (skeleton
// bone, factor; the first entry of a bone counts): each pair contributes its weight share
// of (1 - f) * point + f * (m * point), or of point for a bone not listed. A negative or
// outside vertex, a level without bone references (logged) or a record without pairs
// leave the point.
void BlendPointByBones(Vector3P &point, const ISkinLevel &level, const Matrix4P &m, const BlendAnimInfo *bones,
                       int32_t count, int32_t vertex);
