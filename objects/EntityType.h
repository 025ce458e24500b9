// EntityType, the type of an object in the world read from its config class and shared by
// every object of that class, and EntityAIType, the type of an AI-capable entity.
// Stand-in: a type knows its class name, its parent type and whether its model is kept
// loaded; no model, animations or other config values are read yet.
#pragma once

#include "core/RefCount.h"
#include "core/RefString.h"

#include <cstdint>

class EntityType : public RefCount
{
public:
  // A type of the class name.
  explicit EntityType(const char *name);
  ~EntityType() override;
  EntityType(const EntityType &) = delete;
  EntityType &operator=(const EntityType &) = delete;

  // The config class name.
  const RefString &GetName() const { return _name; }
  // The type of the base class, or null.
  EntityType *GetParent() const { return _parent.GetRef(); }
  void SetParent(EntityType *parent) { _parent = parent; }
  // Whether the type is type or has it among its parents; false for a null type.
  bool IsKindOf(const EntityType *type) const;

  // Keeps the type's model loaded until the matching ShapeRelease.
  void ShapeAddRef() { _shapeRefs++; }
  void ShapeRelease()
  {
    if (_shapeRefs > 0)
      _shapeRefs--;
  }
  // Number of holders keeping the model loaded.
  int32_t GetShapeRefs() const { return _shapeRefs; }

private:
  RefString _name;          // config class name
  Ref<EntityType> _parent;  // type of the base class
  int32_t _shapeRefs = 0;   // holders keeping the model loaded
};

// The type of an AI-capable entity.
class EntityAIType : public EntityType
{
public:
  explicit EntityAIType(const char *name) : EntityType(name) {}
};
