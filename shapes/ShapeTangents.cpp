// Tangent space of a level: the packed S and T vectors of every vertex, from the fan
// triangles of its faces, the normals and the first UV set.
#include "shapes/Shape.h"

#include "app/engine/EngineGeometry.h"
#include "core/AppFrameFunctions.h"
#include "shapes/LODShape.h"
#include "textures/MipmapLevel.h"

namespace ShapeTangentsFile
{

// The tangent pair of the corner p0 of the triangle (p0, p1, p2) for a packed normal.
bool ComputeCornerST(PackedNormal normal, const Vector3P &p0, const Vector3P &p1, const Vector3P &p2,
                     const TexCoord2 &uv0, const TexCoord2 &uv1, const TexCoord2 &uv2, STPair &st,
                     int32_t bitsA, int32_t bitsB)
{
  uint32_t s = st.s, t = st.t;
  bool ok = ComputeTangentFrame(UnpackNormal10(normal), p0, p1, p2, uv0, uv1, uv2, s, t, bitsA, bitsB);
  st.s = s;
  st.t = t;
  return ok;
}

} // namespace ShapeTangentsFile

void Shape::NormalMapBits(const ShapeSection &section, int32_t &bitsA, int32_t &bitsB)
{
  bitsA = bitsB = 8;
  TexMaterial *material = section._material.GetRef();
  if (!material)
    return;
  TexMaterial::LoadIfNeeded(material);
  if (material->NStages() < 2 || !material->GetStageTexture(1))
    return;
  Ref<Texture> texture = material->GetStageTexture(1); // held while it is asked
  switch (texture->GetFormat())
  {
  case PacRGB565:
  case PacDXT1:
  case PacDXT2:
  case PacDXT3:
    bitsA = 5, bitsB = 6;
    break;
  case PacARGB1555:
    bitsA = bitsB = 5;
    break;
  case PacARGB4444:
    bitsA = bitsB = 4;
    break;
  case PacDXT4:
  case PacDXT5:
    bitsA = 8, bitsB = 6;
    break;
  default:
    break;
  }
}

void Shape::GenerateST(const char *modelName, float resolution)
{
  using namespace ShapeTangentsFile;
  if (!HasData())
    return;
  VertexTableData &d = *GetData();
  int32_t n = NVertex();
  STPair defaultPair{PackNormal10(Vector3P(0, 0, 1)), PackNormal10(Vector3P(1, 0, 0))};
  d._st.Realloc(n);
  d._st.Resize(n);
  for (STPair &pair : d._st)
    pair = defaultPair;
  // Vertices no processed triangle touches keep their normals (rather than losing them to
  // the zero vector): each corner's normal is the one the triangle is computed with anyway.
  const FaceData *data = Faces().GetData();
  const UVSet &uv = UV(0);
  for (int32_t s = 0; data && s < NSections(); s++)
  {
    const ShapeSection &section = GetSection(s);
    if (section._special & SpecialProxyFace)
      continue;
    int32_t bitsA, bitsB;
    NormalMapBits(section, bitsA, bitsB);
    for (int32_t offset = section._beg; offset < section._end && offset < data->Length();
         offset = data->NextFace(offset))
    {
      int32_t size = data->FaceSize(offset);
      if (size < 3 || data->FaceVertex(offset, 0) == data->FaceVertex(offset, size - 1))
        continue;
      bool skip = false;
      for (int32_t k = 0; k < size && !skip; k++)
        skip = data->FaceVertex(offset, k) >= n ||
               (k > 0 && data->FaceVertex(offset, k) == data->FaceVertex(offset, k - 1));
      if (skip)
        continue;
      int32_t j = data->FaceVertex(offset, 0);
      for (int32_t k = 1; k + 1 < size; k++)
      {
        int32_t corners[3] = {j, data->FaceVertex(offset, k), data->FaceVertex(offset, k + 1)};
        bool ok = true;
        for (int32_t c = 0; c < 3; c++)
        {
          int32_t v0 = corners[c], v1 = corners[(c + 1) % 3], v2 = corners[(c + 2) % 3];
          TexCoord2 t0{uv.GetU(v0), uv.GetV(v0)}, t1{uv.GetU(v1), uv.GetV(v1)}, t2{uv.GetU(v2), uv.GetV(v2)};
          ok =
              ComputeCornerST(Norm(v0), Pos(v0), Pos(v1), Pos(v2), t0, t1, t2, d._st[v0], bitsA, bitsB) && ok;
        }
        if (ok)
          continue;
        if (_pointToVertex.Size() > 0)
        {
          int32_t points[3];
          for (int32_t c = 0; c < 3; c++)
            points[c] = corners[c] < _vertexToPoint.Size() ? _vertexToPoint[corners[c]] : corners[c];
          ReportLine("Warning: %s:%s Error while trying to generate ST for points: %d, %d, %d",
                     modelName ? modelName : "", ResolutionName(resolution).Text(), points[0], points[1],
                     points[2]);
        }
        else
          ReportLine("Warning: %s:%s Error while trying to generate ST for vertices: %d, %d, %d",
                     modelName ? modelName : "", ResolutionName(resolution).Text(), corners[0], corners[1],
                     corners[2]);
      }
    }
  }
  if (!d._norm.IsCondensed())
    d._norm.Condense();
}
