// ConvexComponent: one convex solid of a geometry-type level (geometry, fire, view
// geometry), made from a named selection "component" with a number: its vertices, the faces
// whose planes bound it, its box, centre and radius, and the texture and surface of the
// section it lies in. ConvexComponents is the list of one level, shared by reference.
// The level is read through IComponentLevel, which the model's level implements.
#pragma once

#include "animation/NamedSelection.h"
#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "core/Vector3P.h"
#include "textures/SurfaceInfo.h"
#include "textures/TexMaterial.h"
#include "textures/Texture.h"

#include <cstdint>

// A bounding plane: the points p with normal·p + d <= 0 are on the inner side.
struct ConvexPlane
{
  using RelocatableTag = void;
  Vector3P normal; // outward, unit length
  float d = 0;     // offset along the normal
};

// A face plane of a level: the points p with normal·p + d = 0; the level's face normals
// point into the solid.
struct ComponentFacePlane
{
  Vector3P _normal;
  float _d = 0;
};

// What a convex component reads of its level besides the named-selection view: the
// texture and material of a section, the face planes by face index, and the preparation
// of the face offset table and the face planes.
class IComponentLevel : public ISelectionLevel
{
public:
  // Texture of section i (below SelectionSectionCount), null when none.
  virtual Texture *ComponentSectionTexture(int32_t i) const = 0;
  // Material of section i, null when none.
  virtual TexMaterial *ComponentSectionMaterial(int32_t i) const = 0;
  // Number of face planes the level holds (0 before they are computed, else one per face).
  virtual int32_t ComponentPlaneCount() const = 0;
  // Plane of face i (below ComponentPlaneCount).
  virtual ComponentFacePlane ComponentPlane(int32_t i) const = 0;
  // Makes the level's face offset table and face planes ready.
  virtual void PrepareComponentFaces() = 0;
};

class ConvexComponent : public RefCount
{
public:
  // Empty: no name, no vertices or faces, centre zero, radius 0, no texture or surface.
  ConvexComponent() = default;
  ConvexComponent(const ConvexComponent &) = delete;
  ConvexComponent &operator=(const ConvexComponent &) = delete;
  // Releases the surface and texture, the index arrays and the name.
  ~ConvexComponent() override;

  // Fills the component from a named selection of level: its vertices and faces, name and
  // number, box, centre and radius, and the texture and surface of the section it lies in
  // (the selection's first listed section; else the level's only one; else the first that
  // holds all of its faces, or the one holding most of them, a later one on a tie, the last
  // one when none holds any); makes sure the level's face index and face planes exist, and
  // keeps the bounding planes. A level without sections leaves texture and surface as
  // they were.
  void Init(IComponentLevel &level, const NamedSelection &selection, int32_t number);
  // Recomputes box, centre and radius (and the bounding planes from the level's face planes)
  // from the level's current vertex positions; vertices outside the level are skipped, no
  // vertices give zeros.
  void Recalculate(const IComponentLevel &level);
  // Whether point lies on the inner side of every face plane of the component in level (the
  // level's face normals point into the solid; a point on a plane is inside); true for a
  // component without faces.
  bool IsInside(const IComponentLevel &level, const Vector3P &point) const;

  // Adds a bounding plane.
  void AddPlane(const Vector3P &normal, float d);
  // Whether the segment from a to b meets the solid bounded by the planes; t receives the
  // fraction of the segment at which it enters (0 when a is inside). A segment of length 0
  // meets nothing.
  bool IntersectSegment(const Vector3P &a, const Vector3P &b, float &t) const;

  // 4 bytes per element of the faces array's capacity.
  float GetMemoryUsage() const override;
  // Accounted bytes: 2 per vertex index and 4 per element of the faces array's capacity.
  int32_t MemoryUsed() const;

  const RefString &GetName() const { return _name; }
  int32_t GetNumber() const { return _number; }
  const IndexSelection &Vertices() const { return _vertices; }
  const AutoArray<int32_t> &Faces() const { return _faces; }
  const Vector3P &Min() const { return _min; }
  const Vector3P &Max() const { return _max; }
  const Vector3P &Center() const { return _center; }
  float Radius() const { return _radius; }
  Texture *GetTexture() const { return _texture.GetRef(); }
  SurfaceInfo *GetSurface() const { return _surface.GetRef(); }

private:
  void TakePlanes(const IComponentLevel &level);

  RefString _name;                // the selection's name
  int32_t _number = 0;            // the number after "component"
  IndexSelection _vertices;       // vertex indices of the level
  AutoArray<int32_t> _faces;      // face indices of the level
  Vector3P _min, _max;            // box of the vertices (set by Init)
  Vector3P _center;               // mean of the vertex positions
  float _radius = 0;              // largest distance from the centre (metres)
  Ref<Texture> _texture;          // may be null
  Ref<SurfaceInfo> _surface;      // may be null
  AutoArray<ConvexPlane> _planes; // bounding planes for segment tests
};

// The convex components of one level, in build order.
class ConvexComponents : public RefCount
{
public:
  // Appends a component (the list takes a reference).
  void Add(ConvexComponent *component) { _components.Add(Ref<ConvexComponent>(component)); }
  int32_t Size() const { return _components.Size(); }
  const ConvexComponent &operator[](int32_t index) const { return *_components[index]; }
  ConvexComponent *Get(int32_t index) const { return _components[index].GetRef(); }
  // Index of the first component with the number, -1 when none.
  int32_t FindByNumber(int32_t number) const;
  // Recalculates every component from level; the bounds are then valid.
  void Recalculate(const IComponentLevel &level);
  // Recalculate, only when the bounds are not valid.
  void RecalculateIfNeeded(const IComponentLevel &level);
  // Accounted bytes: the list's record, a pointer per element of capacity, the components.
  int32_t MemoryUsed() const;

  bool _boundsValid = false; // every component's box, centre and radius match the level

private:
  RefArray<ConvexComponent> _components;
};
