// Fuzz target for the per-level processing of a level whose content comes from a model
// file: vertices with texture coordinates, faces (whose vertex indices may lie outside the
// table), named selections (bones, proxies, others; their vertices and faces may lie
// outside too), a point map and keyframe phases. Proxy faces are flagged, sub-skeletons
// built to a small bone limit, tangents generated, proxies created, vertices unshared,
// reordered and split, neighbours recorded, keyframes looked up and the animated object's
// planes and box recomputed. Nothing may crash, the per-vertex arrays keep one entry per
// vertex and every section's window lies in the sub-skeleton.
#include "animation/AnimationContext.h"
#include "animation/Skeleton.h"
#include "config/ParamFile.h"
#include "shapes/AnimationContextGeometry.h"
#include "shapes/LODShape.h"
#include "tests/support/ConfigText.h"
#include "tests/support/FuzzByteReader.h"
#include "tests/support/FuzzCheck.h"
#include "tests/support/SilentAppFrame.h"

#include <cstddef>
#include <cstdint>

namespace LevelProcessingFile
{

const char *const SelectionNames[] = {
    "b0",      "b1",     "B2",  "b3", "b4", "b5", "proxy:crew.1", "proxy:gun", "proxy:a.b.99999999999",
    "Proxy:x", "proxy:", "deck"};
constexpr int32_t NameCount = int32_t(sizeof(SelectionNames) / sizeof(SelectionNames[0]));

SkeletonSource *FuzzSkeleton(bool discrete)
{
  static Ref<SkeletonSource> sources[2];
  Ref<SkeletonSource> &source = sources[discrete ? 1 : 0];
  if (!source)
  {
    ParamFile config;
    ParseConfigText(config,
                    std::string("class CfgSkeletons { class s { skeletonInherit = \"\"; isDiscrete = ") +
                        (discrete ? "1" : "0") +
                        "; skeletonBones[] = {\"b0\",\"\",\"b1\",\"b0\",\"b2\",\"b1\",\"b3\",\"\",\"b4\","
                        "\"b3\",\"b5\",\"b4\"}; }; };");
    source = new SkeletonSource((config >> "CfgSkeletons").GetEntry(), InternedString("s"));
  }
  return source.GetRef();
}

void FillLevel(Shape &level, FuzzByteReader &in)
{
  level.EnsureData();
  UVPair inv = level.GetData()->SetUVRange({-1, -1}, {1, 1});
  int32_t vertices = in.Next() % 40;
  bool points = in.Next() & 1;
  for (int32_t i = 0; i < vertices; i++)
  {
    Vector3P p(in.Coordinate(), in.Coordinate(), in.Coordinate());
    Vector3P n(in.Coordinate(), in.Coordinate(), in.Coordinate());
    level.AddVertex(p, n, int32_t(in.Next() & 3) << 16 | 0x3f, inv, in.Coordinate() * 0.0625f,
                    in.Coordinate() * 0.0625f);
    if (points)
    {
      level._vertexToPoint.Add(uint16_t(in.Next() % 48));
      level._pointToVertex.Add(uint16_t(in.Next() % 48));
    }
  }
  int32_t faces = in.Next() % 24;
  for (int32_t f = 0; f < faces; f++)
  {
    uint16_t indices[6];
    int32_t n = in.Next() % 7;
    for (int32_t k = 0; k < n; k++)
      indices[k] = uint16_t(in.Next() % 44);
    level.Faces().AddFace(indices, n);
    FaceProperties props;
    props._special = int32_t(in.Next() & 0x80) << 15; // 0x400000 hidden now and then
    level.FaceProps().Add(props);
    if (in.Next() & 1)
    {
      ShapeSection section;
      section._special = in.Next() & 0x40 ? SpecialProxyFace : 0;
      level.Faces().AddSectionNoMerge(section);
    }
  }
  if (level.NFaces() > 0)
    level.Faces().AddSectionNoMerge(ShapeSection());
  int32_t selections = in.Next() % 8;
  for (int32_t s = 0; s < selections; s++)
  {
    const char *name = SelectionNames[in.Next() % NameCount];
    NamedSelection::PointEntry entries[8];
    int16_t faceIndices[4];
    int32_t nPoints = in.Next() % 9, nFaces = in.Next() % 5;
    for (int32_t i = 0; i < nPoints; i++)
      entries[i] = {int16_t(in.Next() % 44), in.Next()};
    for (int32_t i = 0; i < nFaces; i++)
      faceIndices[i] = int16_t(in.Next() % 28);
    level.AddNamedSel(NamedSelection(name, entries, nPoints, faceIndices, nFaces));
    level._namedSelections[level._namedSelections.Size() - 1].ComputeSections(level);
  }
  int32_t phases = in.Next() % 4;
  for (int32_t k = 0; k < phases; k++)
  {
    KeyframePhase phase;
    phase._time = float(in.Next()) / 128.0f - 0.5f;
    int32_t count = in.Next() % 48; // may miss vertices
    for (int32_t i = 0; i < count; i++)
      phase._points.Add(Vector3P(in.Coordinate(), 0, 0));
    level.InsertKeyframe(phase);
  }
  level.CalculateMinMax();
}

void CheckLevel(const Shape &level)
{
  FuzzCheck(level.CheckCounts());
  for (int32_t s = 0; s < level.NSections(); s++)
  {
    const ShapeSection &section = level.GetSection(s);
    FuzzCheck(section._bonesCount >= 0 &&
              section._minBoneIndex + section._bonesCount <= level._subSkeletonToSkeleton.Size());
  }
}

} // namespace LevelProcessingFile

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace LevelProcessingFile;
  static SilentAppFrame frame;
  FuzzByteReader in(data, size);
  Ref<LODShape> shape(new LODShape());
  shape->SetName(RefString("fuzz.p3d"));
  Ref<Shape> level(new Shape());
  FillLevel(*level, in);
  uint8_t steps = in.Next();
  shape->FlagProxyFaces(*level, 1);
  if (steps & 1)
  {
    shape->_skeletonSource = FuzzSkeleton(steps & 2);
    level->BuildSubSkeletons(*shape->_skeletonSource, steps & 4, 1 + in.Next() % 6, "fuzz.p3d", 1);
    CheckLevel(*level);
  }
  level->GenerateST("fuzz.p3d", 1);
  FuzzCheck(level->GetData()->_st.Size() == level->NVertex());
  shape->CreateProxies(*level, 1);
  for (int32_t i = 0; i < level->_proxies.Size(); i++)
    FuzzCheck(level->_proxies[i]->_section < level->NSections());
  if (steps & 8)
    level->UnshareVertices();
  if (steps & 16)
    level->SortVerticesByHints();
  CheckLevel(*level);
  for (int32_t i = 0; i < 3; i++)
  {
    int32_t v =
        level->AddVertexBetween(in.Next() % 44, in.Next() % 44, float(in.Next()) / 255.0f, in.Next() & 1);
    FuzzCheck(v < level->NVertex());
    int32_t w = level->DuplicateVertex(in.Next() % 44);
    FuzzCheck(w < level->NVertex());
  }
  CheckLevel(*level);
  AutoArray<VertexNeighbourInfo> neighbours;
  level->BuildVertexNeighbours(level->GetData()->_boneRefs, neighbours, "fuzz.p3d", 1);
  for (const VertexNeighbourInfo &info : neighbours)
    FuzzCheck(info._posA >= 0 && info._posA < level->NVertex() && info._posB >= 0 &&
              info._posB < level->NVertex());
  float x = float(in.Next()) / 64.0f - 1, w = float(int8_t(in.Next())) / 64.0f;
  Shape::KeyframePair pair = level->FindKeyframes(x, w);
  FuzzCheck(pair._before < level->_keyframes.Size() && pair._after < level->_keyframes.Size());
  AnimationContext context;
  AnimationContextGeometry geometry(context);
  geometry.InitConvexComponents(*level, nullptr, true);
  geometry.CopySectionsFromShape(*level);
  level->AnimateKeyframes(context, x, w, &geometry);
  geometry.RecalculatePlanes(*level, nullptr);
  FuzzCheck(geometry._facePlanes.Size() == level->NFaces());
  geometry.InvalidatePlanes(*level);
  geometry.RecalculatePlanesAndBox(*level);
  FuzzCheck(!geometry._boundsStale);
  return 0;
}
