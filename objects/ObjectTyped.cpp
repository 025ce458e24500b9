#include "objects/ObjectTyped.h"

ObjectTyped::ObjectTyped(LODShape *shape, EntityType *type, const ObjectIdPair &ids, bool createVisualState)
    : Object(shape, ids, createVisualState), _type(type)
{
  if (_type)
    _type->ShapeAddRef();
}

ObjectTyped::ObjectTyped(const ObjectTyped &source) : Object(source), _type(source._type)
{
  if (_type)
    _type->ShapeAddRef();
}

ObjectTyped::~ObjectTyped()
{
  if (_type)
    _type->ShapeRelease();
}

float ObjectTyped::GetFeatureSize() const { return _type ? _type->GetFeatureSize() : 0.0f; }

int32_t ObjectTyped::GetProxyCountOfLevel(int32_t level) const
{
  const AutoArray<EntityTypeProxy> *proxies = _type ? _type->GetLevelProxies(level) : nullptr;
  return proxies ? proxies->Size() : 0;
}

Object *ObjectTyped::GetProxyObject(LODShape *&shape, int32_t level, Matrix4P &transform, const Matrix4P &parent,
                                    int32_t index) const
{
  const AutoArray<EntityTypeProxy> *proxies = _type ? _type->GetLevelProxies(level) : nullptr;
  if (!proxies || index < 0 || index >= proxies->Size())
  {
    shape = nullptr;
    transform = parent;
    return nullptr;
  }
  const EntityTypeProxy &proxy = (*proxies)[index];
  shape = proxy._shape.GetRef();
  transform = GetProxyTransform(level, index, proxy._transform, parent);
  // Stand-in: the type's ready proxy object is answered once types keep them.
  return nullptr;
}

Matrix4P ObjectTyped::GetProxyTransform(int32_t level, int32_t index, const Matrix4P &proxy,
                                        const Matrix4P &parent) const
{
  (void)level, (void)index;
  return parent * proxy;
}

bool ObjectTyped::NeedsProxies(int32_t level) const
{
  if (LODShape *shape = GetShape(); shape && !shape->Level(level))
    return true;
  return GetProxyCountOfLevel(level) > 0;
}
