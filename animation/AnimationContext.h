// The animated copy of one level that an object owns: vertex positions and the enabled
// flags of the level's convex components, copied from the level on first use.
// Stand-in: holds only what collision capsules write; normals, face planes, sections and
// component bounds are not copied yet.
#pragma once

#include "animation/NamedSelection.h"
#include "core/AutoArray.h"
#include "core/Vector3P.h"

#include <cstdint>

class AnimationContext
{
  AutoArray<Vector3P> _positions;   // copied vertex positions
  AutoArray<uint8_t> _componentsOn; // 1 when the component is enabled
  int32_t _componentCount = 0;      // components of the level
  bool _verticesCopied = false;
  bool _componentsCopied = false;

public:
  // A context for a level with that many convex components.
  explicit AnimationContext(int32_t componentCount = 0) : _componentCount(componentCount) {}

  // Copies the level's vertex positions on first use; later calls do nothing.
  void CopyVerticesFromShape(const ISelectionLevel &level);
  // Marks every component enabled on first use; later calls do nothing.
  void CopyComponentsFromShape();

  bool VerticesCopied() const { return _verticesCopied; }
  bool ComponentsCopied() const { return _componentsCopied; }
  int32_t NVertices() const { return _positions.Size(); }
  const Vector3P &GetPos(int32_t i) const { return _positions[i]; }
  void SetPos(int32_t i, const Vector3P &pos) { _positions[i] = pos; }
  int32_t NComponents() const { return _componentCount; }
  // Whether component i is enabled (every component is until the copy says otherwise).
  bool IsComponentEnabled(int32_t i) const { return !_componentsCopied || _componentsOn[i] != 0; }
  void EnableComponent(int32_t i, bool enable) { _componentsOn[i] = enable ? 1 : 0; }
};
