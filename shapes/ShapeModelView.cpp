#include "shapes/ShapeModelView.h"

#include "animation/ModelView.h"
#include "animation/ConvexComponent.h"
#include "shapes/LODShape.h"
#include "shapes/ShapeBank.h"
#include "shapes/ShapeRef.h"

namespace ShapeModelViewFile
{

// A loaded model seen through IModelView; holds its memory and geometry levels while the
// visit runs.
class View : public IModelView
{
  LODShape &_shape;
  Ref<ShapeRef> _memoryRef, _geometryRef;
  Shape *_memory = nullptr, *_geometry = nullptr;

  static Shape *Hold(LODShape &shape, int32_t index, Ref<ShapeRef> &ref)
  {
    if (index < 0)
      return nullptr;
    ref = shape.LevelRef(index);
    if (!ref)
      return nullptr;
    ref->Lock();
    Shape *level = ref->GetLevel();
    return level && level->NVertex() > 0 ? level : nullptr;
  }

public:
  explicit View(LODShape &shape) : _shape(shape)
  {
    _memory = Hold(shape, shape._memoryLevel, _memoryRef);
    _geometry = Hold(shape, shape._geometryLevel, _geometryRef);
  }
  ~View() override
  {
    if (_memoryRef)
      _memoryRef->Unlock();
    if (_geometryRef)
      _geometryRef->Unlock();
  }
  View(const View &) = delete;
  View &operator=(const View &) = delete;

  const ISelectionLevel *MemoryLevel() const override { return _memory; }
  const ISelectionLevel *GeometryLevel() const override { return _geometry; }
  Vector3P CentringOffset() const override { return _shape._boundingCenter; }
  bool HasGeometryComponent(int32_t number) const override
  {
    const ConvexComponents *components = _shape.GetConvexComponents(_shape._geometryLevel);
    return components && components->FindByNumber(number) >= 0;
  }
};

bool Load(const char *name, bool banked, IModelViewVisitor &visitor)
{
  Ref<LODShapeWithShadow> shape;
  if (banked)
    shape = GShapeBank().New(name, 1);
  else
  {
    shape = new LODShapeWithShadow(name, false);
    if (!shape->LoadFromFile(name, false))
      shape.Free();
  }
  if (!shape)
    return false;
  {
    View view(*shape);
    visitor.Visit(view);
  }
  return true;
}

} // namespace ShapeModelViewFile

void RegisterShapeModelViews()
{
  SetModelViewLoader(&ShapeModelViewFile::Load);
}
