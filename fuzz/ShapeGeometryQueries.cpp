// Fuzz target for the whole-model work on a level whose content comes from a model file:
// vertices, faces (whose vertex indices may lie outside the table) and named selections
// (whose vertices and faces may too) build the convex components with the ground and
// occluder preparation, the roadway face tree and the mass; then inside tests, memory
// points, selections' components and roadway queries run. Nothing may crash, and the
// inverse mass and inertia stay finite.
#include "shapes/LODShape.h"
#include "tests/support/FuzzByteReader.h"
#include "tests/support/FuzzCheck.h"
#include "tests/support/SilentAppFrame.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ShapeGeometryQueriesFile
{

const char *const SelectionNames[] = {"component1", "component", "Component-3", "component07a", "component 2",
                                      "zamerny",    "turret",    "componen",    "component99999999999"};
const float Resolutions[] = {1e13f, 6e15f, 7e15f, 3e15f, 1e15f, 1.0f};

void FillLevel(Shape &level, FuzzByteReader &in)
{
  int32_t vertices = in.Next() % 48;
  for (int32_t i = 0; i < vertices; i++)
  {
    Vector3P p(in.Coordinate(), in.Coordinate(), in.Coordinate());
    level.AddVertex(p, Vector3P(0, 1, 0), 0, UVPair{1, 1}, 0, 0);
  }
  int32_t faces = in.Next() % 24;
  for (int32_t f = 0; f < faces; f++)
  {
    uint16_t indices[6];
    int32_t n = in.Next() % 7;
    for (int32_t k = 0; k < n; k++)
      indices[k] = uint16_t(in.Next() % 56);
    level.Faces().AddFace(indices, n);
    if (in.Next() & 1)
      level.Faces().AddSectionNoMerge(ShapeSection());
  }
  if (level.NFaces() > 0)
    level.Faces().AddSectionNoMerge(ShapeSection());
  int32_t selections = in.Next() % 6;
  for (int32_t s = 0; s < selections; s++)
  {
    const char *name = SelectionNames[in.Next() % (sizeof(SelectionNames) / sizeof(SelectionNames[0]))];
    NamedSelection::PointEntry points[16];
    int16_t faceIndices[16];
    int32_t nPoints = in.Next() % 17, nFaces = in.Next() % 17;
    for (int32_t i = 0; i < nPoints; i++)
      points[i] = {int16_t(in.Next() % 56), 255};
    for (int32_t i = 0; i < nFaces; i++)
      faceIndices[i] = int16_t(in.Next() % 28);
    level.AddNamedSel(NamedSelection(name, points, nPoints, faceIndices, nFaces));
  }
  level.CalculateMinMax();
}

} // namespace ShapeGeometryQueriesFile

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace ShapeGeometryQueriesFile;
  static SilentAppFrame frame;
  FuzzByteReader in(data, size);
  Ref<LODShape> shape(new LODShape());
  shape->SetName(RefString("fuzz.p3d"));
  int32_t levels = 1 + in.Next() % 4;
  for (int32_t l = 0; l < levels; l++)
  {
    Ref<Shape> level(new Shape());
    FillLevel(*level, in);
    shape->AddLevel(level.GetRef(), Resolutions[in.Next() % (sizeof(Resolutions) / sizeof(Resolutions[0]))]);
  }
  uint8_t flags = in.Next();
  shape->_levelsManaged = flags & 1;
  shape->_canOcclude = flags & 2;
  shape->_boundingCenter.y = float(int8_t(in.Next())) * 0.0625f;
  shape->UpdateSpecialLevels();
  shape->InitConvexComponents();
  if (Shape *geometry = shape->Level(shape->_geometryLevel))
  {
    int32_t points = geometry->NVertex();
    for (int32_t i = 0; i < points; i++)
      shape->_vertexMasses.Add(float(in.Next() % 4));
  }
  shape->CalculateMass();
  FuzzCheck(std::isfinite(shape->_invMass) && shape->_invInertia.IsFinite());
  for (int32_t i = 0; i < 4; i++)
  {
    Vector3P p(in.Coordinate(), in.Coordinate(), in.Coordinate());
    shape->IsInsideGeometry(p);
    shape->MemoryPoint(SelectionNames[i + 4], SelectionNames[i]);
  }
  AutoArray<int32_t> components;
  shape->ComponentsOfSelection(components, SelectionNames[in.Next() % 9]);
  if (const ConvexComponents *fire = shape->GetConvexComponents(shape->_fireGeometryLevel))
    for (int32_t index : components)
      FuzzCheck(index >= 0 && index < fire->Size());
  if (shape->_roadwayLevel >= 0)
  {
    shape->InitRoadwayFaces();
    AutoArray<RoadwayFace> found;
    float x = in.Coordinate(), z = in.Coordinate();
    shape->_roadwayFaces->Query(found, x - 0.5f, z - 0.5f, x + 0.5f, z + 0.5f);
    for (const RoadwayFace &face : found)
      FuzzCheck(face._minX < x + 0.5f && face._maxX > x - 0.5f);
  }
  return 0;
}
