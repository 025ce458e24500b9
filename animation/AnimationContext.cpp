#include "animation/AnimationContext.h"

void AnimationContext::CopyVerticesFromShape(const ISelectionLevel &level)
{
  if (_verticesCopied)
    return;
  int32_t n = level.SelectionVertexCount();
  _positions.Resize(n);
  for (int32_t i = 0; i < n; i++)
    _positions[i] = level.SelectionVertexPosition(i);
  _verticesCopied = true;
}

void AnimationContext::CopyComponentsFromShape()
{
  if (_componentsCopied)
    return;
  _componentsOn.Resize(_componentCount);
  for (int32_t i = 0; i < _componentCount; i++)
    _componentsOn[i] = 1;
  _componentsCopied = true;
}
