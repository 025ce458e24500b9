// The second texture-coordinate set of an editable level: one pair per face corner, kept
// per vertex; a corner whose pair differs from its vertex's gets a vertex of its own.
#include "core/AppFrameFunctions.h"
#include "files/QIStream.h"
#include "shapes/Shape.h"

#include <cmath>
#include <cstring>

namespace ShapeEditableUVSetFile
{

bool ReadPairFloat(QIStream &in, float &value)
{
  uint8_t b[4];
  if (in.Read(b, 4) != 4)
    return false;
  uint32_t bits = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  std::memcpy(&value, &bits, 4);
  return true;
}

// The stream position of the corner that was j-th in the file (the reader reverses the
// winding: a triangle swaps its first two corners, a quad both pairs, others all).
int32_t StreamCorner(int32_t j, int32_t n)
{
  if (n == 3)
    return j < 2 ? 1 - j : j;
  if (n == 4)
    return j ^ 1;
  return n - 1 - j;
}

bool SamePair(const UVPair &a, const UVPair &b) { return a.u == b.u && a.v == b.v; }

} // namespace ShapeEditableUVSetFile

bool Shape::ReadSecondUVSet(QIStream &in, int32_t bytes, const AutoArray<int32_t> &counts, int32_t specialFlags,
                            int32_t &messagesLeft)
{
  using namespace ShapeEditableUVSetFile;
  bool clean = true;
  if (specialFlags & 2)
  {
    ReportLine("%s", "Warning: special LOD contains 2nd UV set.");
    clean = false;
  }
  FaceData *data = _faces.GetData();
  int32_t nVertex = NVertex();
  if (!data || !HasData() || nVertex == 0)
    return clean;
  AutoArray<UVPair> perVertex;
  perVertex.Resize(nVertex);
  for (UVPair &pair : perVertex)
    pair = UVPair();
  AutoArray<UVPair> perCorner; // four per stream face
  perCorner.Resize(counts.Size() * 4);
  AutoArray<int32_t> offsets;
  offsets.Realloc(counts.Size());
  int32_t left = bytes / 8;
  for (int32_t k = 0, offset = 0; k < counts.Size() && offset < data->Length(); k++, offset = data->NextFace(offset))
  {
    offsets.Add(offset);
    int32_t n = data->FaceSize(offset);
    for (int32_t c = 0; c < 4; c++)
      perCorner[k * 4 + c] = UVPair();
    for (int32_t j = 0; j < counts[k] && j < n; j++)
    {
      UVPair pair;
      if (left-- <= 0 || !ReadPairFloat(in, pair.u) || !ReadPairFloat(in, pair.v))
        break;
      if (!(std::fabs(pair.u) < 100000) || !(std::fabs(pair.v) < 100000))
      {
        auto point = [&](int32_t c) {
          int32_t v = c < n ? data->FaceVertex(offset, c) : -1;
          return v >= 0 && v < _vertexToPoint.Size() ? int(_vertexToPoint[v]) : -1;
        };
        if (--messagesLeft >= 0)
          ReportLine("Face %d, face points %d,%d,%d - invalid uv(2) %g,%g", int(k), point(0), point(1), point(2),
                     double(pair.u), double(pair.v));
        clean = false;
        pair = UVPair();
      }
      int32_t v = data->FaceVertex(offset, StreamCorner(j, n));
      if (v >= nVertex)
        continue;
      perVertex[v] = pair;
      for (int32_t c = 0; c < n && c < 4; c++)
        if (data->FaceVertex(offset, c) == v)
          perCorner[k * 4 + c] = pair;
    }
  }

  // The range covers the vertices' pairs and the corners' (a corner that splits a vertex
  // must encode in it too).
  UVPair min = perVertex[0], max = perVertex[0];
  auto grow = [&](const UVPair &p) {
    min.u = std::fmin(min.u, p.u), min.v = std::fmin(min.v, p.v);
    max.u = std::fmax(max.u, p.u), max.v = std::fmax(max.v, p.v);
  };
  for (const UVPair &pair : perVertex)
    grow(pair);
  for (int32_t k = 0; k < offsets.Size(); k++)
    for (int32_t c = 0; c < data->FaceSize(offsets[k]) && c < 4; c++)
      grow(perCorner[k * 4 + c]);
  VertexTableData &d = *GetData();
  UVPair inv1 = d.SetUVRange(min, max, 1);
  d._uv[1].Pairs().Resize(0);
  for (int32_t v = 0; v < nVertex; v++)
    d._uv[1].Add(inv1, perVertex[v].u, perVertex[v].v);

  UVPair inv0{1.0f / std::fmax(UV(0).Max().u - UV(0).Min().u, 1e-6f),
              1.0f / std::fmax(UV(0).Max().v - UV(0).Min().v, 1e-6f)};
  for (int32_t k = 0; k < offsets.Size(); k++)
  {
    int32_t offset = offsets[k];
    for (int32_t c = 0; c < data->FaceSize(offset) && c < 4; c++)
    {
      int32_t v = data->FaceVertex(offset, c);
      const UVPair &pair = perCorner[k * 4 + c];
      if (v >= perVertex.Size() || SamePair(pair, perVertex[v]))
        continue;
      int32_t before = NVertex();
      int32_t w = FindOrAddVertex(Pos(v), UnpackNormal10(Norm(v)), Clip(v), inv0, UV(0).GetU(v), UV(0).GetV(v),
                                  nullptr, 0, 0.0001f, 0.01f, &pair, inv1);
      if (w < 0 || w > 0xfffe)
        continue;
      if (NVertex() > before)
        CopyVertexMembership(v, w);
      data->SetFaceVertex(offset, c, w);
    }
  }
  d._uv[1].Pairs().Condense();
  if (specialFlags & 2)
    d._uv[1] = UVSet();
  if (min.u < -50 || min.v < -50 || max.u > 50 || max.v > 50)
    ReportLine("Warning: Suspicious values in the UV set 1 (minU=%f, minV=%f, maxU=%f, maxV=%f). The UV set may appear "
               "broken because of the compression.",
               double(min.u), double(min.v), double(max.u), double(max.v));
  return clean;
}
