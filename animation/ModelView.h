// What the skeleton and collision-capsule code read of a model named by file name: its
// memory and geometry levels (through ISelectionLevel), its centring offset and the
// numbers of its geometry components. The shapes subsystem installs the loader that
// answers, so this folder never includes the model code.
#pragma once

#include "animation/NamedSelection.h"
#include "core/Vector3P.h"

#include <cstdint>
#include <utility>

// One loaded model as the animation code sees it, valid during a visit only.
class IModelView
{
public:
  virtual ~IModelView() = default;
  // The memory level, or null when the model has none or it holds no vertices.
  virtual const ISelectionLevel *MemoryLevel() const = 0;
  // The geometry level, or null when the model has none or it holds no vertices.
  virtual const ISelectionLevel *GeometryLevel() const = 0;
  // The vector the model's vertices were shifted by when it was centred: a level's vertex
  // plus this offset is the point in the model's own coordinates.
  virtual Vector3P CentringOffset() const = 0;
  // Whether the geometry level has a convex component of that number.
  virtual bool HasGeometryComponent(int32_t number) const = 0;
};

// Called with the model while it is loaded and its levels are held.
class IModelViewVisitor
{
public:
  virtual ~IModelViewVisitor() = default;
  virtual void Visit(const IModelView &model) = 0;
};

// Loads the model of that file name and visits it: through the shape bank (shared, kept
// there) when banked, else into a private model discarded afterwards. False (no visit)
// when the model cannot be loaded.
using ModelViewLoader = bool (*)(const char *name, bool banked, IModelViewVisitor &visitor);

// Installs the loader (null empties the slot); answers the previous one.
ModelViewLoader SetModelViewLoader(ModelViewLoader loader);
// Visits the model through the installed loader; false when there is none, the name is not
// a safe content path, or the model cannot be loaded.
bool VisitModel(const char *name, bool banked, IModelViewVisitor &visitor);

// The same with a callable taking the model.
template <class Func> bool VisitModelWith(const char *name, bool banked, Func &&func)
{
  struct Visitor : IModelViewVisitor
  {
    Func &_func;
    explicit Visitor(Func &func) : _func(func) {}
    void Visit(const IModelView &model) override { _func(model); }
  } visitor(func);
  return VisitModel(name, banked, visitor);
}
