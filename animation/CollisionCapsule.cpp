#include "animation/CollisionCapsule.h"

#include "animation/AnimationContext.h"
#include "animation/ModelView.h"
#include "core/AppFrameFunctions.h"

#include <cstring>

bool CollisionCapsule::Init(const AutoArray<RefString> &vertexPattern,
                            const AutoArray<int32_t> &componentPattern)
{
  if (_initialised)
    return true;
  if (_loadFailed)
    return false;
  bool hasGeometry = false;
  VisitModelWith(_name.Text(), false,
                 [&](const IModelView &model)
                 {
                   const ISelectionLevel *geometry = model.GeometryLevel();
                   if (!geometry)
                     return;
                   hasGeometry = true;
                   Vector3P offset = model.CentringOffset();
                   _points.Resize(vertexPattern.Size());
                   for (Vector3P &point : _points)
                     point = Vector3P();
                   for (int32_t s = 0; s < geometry->SelectionCount(); s++)
                   {
                     const NamedSelection *selection = geometry->SelectionAt(s);
                     if (!selection || selection->Points().Size() != 1)
                       continue;
                     const char *name = selection->GetName().Text();
                     int32_t k = -1;
                     for (int32_t i = 0; i < vertexPattern.Size() && k < 0; i++)
                       if (strcmp(vertexPattern[i].Text(), name) == 0)
                         k = i;
                     if (k < 0)
                     {
                       WarningMessage("Unknown selection %s in collision geometry pattern.", name);
                       continue;
                     }
                     int32_t vertex = selection->Points()[0];
                     if (vertex < geometry->SelectionVertexCount())
                       _points[k] = geometry->SelectionVertexPosition(vertex) + offset;
                   }
                   _componentFlags.Resize(componentPattern.Size());
                   for (int32_t j = 0; j < componentPattern.Size(); j++)
                     _componentFlags[j] = model.HasGeometryComponent(componentPattern[j]) ? 1 : 0;
                 });
  if (!hasGeometry)
  {
    // Reading the model again would fail the same way at every move that names it.
    WarningMessage("No geometry level found in collision shape %s", _name.Text());
    _loadFailed = true;
    _points.Clear();
    _componentFlags.Clear();
    return false;
  }
  _initialised = true;
  return true;
}

void CollisionCapsule::Apply(AnimationContext &context, const ISelectionLevel &level,
                             const AutoArray<int32_t> &vertexMap, const AutoArray<int32_t> &componentMap)
{
  if (!_initialised)
  {
    // Applied every frame: said once.
    if (!_notInitialisedReported)
      ReportLine("Collision capsule %s not initialized.", _name.Text());
    _notInitialisedReported = true;
    return;
  }
  int32_t nVertices = level.SelectionVertexCount();
  for (int32_t i = 0; i < vertexMap.Size() && i < _points.Size(); i++)
  {
    int32_t v = vertexMap[i];
    if (v < 0 || v >= nVertices)
      continue;
    context.CopyVerticesFromShape(level);
    if (v < context.NVertices())
      context.SetPos(v, _points[i]);
  }
  for (int32_t j = 0; j < _componentFlags.Size() && j < componentMap.Size(); j++)
  {
    int32_t c = componentMap[j];
    if (c < 0 || c >= context.NComponents())
      continue;
    context.CopyComponentsFromShape();
    context.EnableComponent(c, _componentFlags[j] != 0);
  }
}
