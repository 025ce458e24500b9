// ObjectTyped, an object of an entity type: it holds its type by counted reference and one
// use of the type's model for its whole life, and answers its proxies, feature size and
// level readiness from the type. Entity and every simulated class derive from it.
// Stand-in: the type keeps its proxies as models and types only; the ready proxy objects
// (and with them drawing proxies and their complexity) come with the type's proxy objects.
// Level readiness is Object's until types prepare their model data.
#pragma once

#include "objects/EntityType.h"
#include "objects/Object.h"

#include <cstdint>

class ObjectTyped : public Object
{
public:
  // An object of type (may be null) with model shape (may be null) and the identifier
  // pair; takes one use of the type's model. A new visual state when createVisualState.
  ObjectTyped(LODShape *shape, EntityType *type, const ObjectIdPair &ids, bool createVisualState = true);
  // A copy is one more object of the same type: it takes a use of the model of its own.
  ObjectTyped(const ObjectTyped &source);
  ObjectTyped &operator=(const ObjectTyped &) = delete;
  // Gives the model use back.
  ~ObjectTyped() override;

  size_t SizeOf() const override { return sizeof(ObjectTyped); }
  bool IsKindOf(const std::type_info &type) const override
  {
    return type == typeid(ObjectTyped) || Object::IsKindOf(type);
  }
  // The type's "featureSize" (0 without a type).
  float GetFeatureSize() const override;
  // The number of proxies the type places in level of its model.
  int32_t GetProxyCountOfLevel(int32_t level) const override;
  // Proxy index of level: its model into shape and its world transform (parent times the
  // proxy's placement) into transform. Stand-in: null until the type keeps ready proxy
  // objects; null with no shape for an index the level does not have.
  Object *GetProxyObject(LODShape *&shape, int32_t level, Matrix4P &transform, const Matrix4P &parent,
                         int32_t index) const override;
  // parent times proxy: an object of a type may have proxies.
  Matrix4P GetProxyTransform(int32_t level, int32_t index, const Matrix4P &proxy,
                             const Matrix4P &parent) const override;
  bool HasProxies() const override { return true; }
  // True while the model's level is not loaded (its proxies are not known yet), else when
  // the type places proxies in it.
  bool NeedsProxies(int32_t level) const override;
  EntityType *GetEntityType() const override { return _type.GetRef(); }

private:
  Ref<EntityType> _type; // the type, or null; holds one use of its model while set
};
