// Operations on sections: their names for messages, animated texture frames, clamp flags
// and the area over texture area of each section.
#include "shapes/Shape.h"

#include "core/AppFrameFunctions.h"
#include "core/QSort.h"
#include "core/ScalarMath.h"
#include "textures/AnimatedTexture.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace ShapeSectionOpsFile
{

constexpr int32_t ClampMask = 0xe000;
constexpr int32_t ClampNone = 0x2000;
constexpr int32_t ClampU = 0x4000;
constexpr int32_t ClampV = 0x8000;
constexpr int32_t ClampBoth = 0xc000;
constexpr float WrapLow = -0.0078125f;
constexpr float WrapHigh = 1.0078125f;

struct RatioArea
{
  float _ratio;
  float _area;
};

} // namespace ShapeSectionOpsFile

RefString ShapeSection::DebugName() const
{
  std::string name = _texture ? _texture->GetName().Text() : "<null>";
  if (_material)
    name += std::string(",") + _material->GetName().Text();
  if (_special != 0)
  {
    char flags[16];
    std::snprintf(flags, sizeof(flags), " - %x", unsigned(_special));
    name += flags;
  }
  return RefString(name.c_str());
}

void ShapeSection::SetAnimationPhase(float phase)
{
  if (!_texture)
    return;
  int32_t n = GetAnimationFrameCount(_texture.GetRef());
  if (n < 2)
    return;
  int32_t k = AnimationPhaseFrame(n, phase);
  if (k >= 0)
    _texture = GetAnimationFrame(_texture.GetRef(), k);
}

int32_t ShapeSection::AnimationPhaseFrame(int32_t n, float phase)
{
  float x = float(n) * phase - 0.5f;
  if (!(std::fabs(x) < 1e9f))
    return -1; // not a number or far outside 0 .. 1
  int32_t k = int32_t(std::nearbyint(x)); // ties to even
  if (k < 0)
    k += n;
  else if (k >= n)
    k -= n;
  return k >= 0 && k < n ? k : -1; // a phase far outside 0 .. 1 names no frame
}

void Shape::MergeClampFlags()
{
  using namespace ShapeSectionOpsFile;
  for (int32_t i = 0; i < NSections(); i++)
    for (int32_t j = 0; j < i; j++)
    {
      ShapeSection &a = GetSection(i);
      ShapeSection &b = GetSection(j);
      if (a._texture != b._texture)
        continue;
      int32_t common = a._special & b._special & ClampMask;
      int32_t bits = common ? common : ClampNone;
      a._special = (a._special & ~ClampMask) | bits;
      b._special = (b._special & ~ClampMask) | bits;
    }
}

void Shape::SetClampFlags()
{
  using namespace ShapeSectionOpsFile;
  int32_t nTextures = _textures.Size();
  AutoArray<uint8_t> wrapsU, wrapsV;
  wrapsU.Resize(nTextures);
  wrapsV.Resize(nTextures);
  for (int32_t t = 0; t < nTextures; t++)
    wrapsU[t] = wrapsV[t] = 0;
  AutoArray<int32_t> faceTexture;
  faceTexture.Resize(_faceProperties.Size());

  const FaceData *data = _faces.GetData();
  int32_t nFaces = data ? NFaces() : 0;
  for (int32_t i = 0, offset = 0; i < _faceProperties.Size(); i++)
  {
    faceTexture[i] = -1;
    const FaceProperties &props = _faceProperties[i];
    bool hasFace = i < nFaces;
    int32_t here = offset;
    if (hasFace)
      offset = data->NextFace(offset);
    if ((props._special & ClampMask) || !props._texture)
      continue;
    int32_t t = 0;
    while (t < nTextures && _textures[t] != props._texture)
      t++;
    if (t == nTextures)
    {
      LogLine("%s", "Texture?");
      continue;
    }
    faceTexture[i] = t;
    if (!hasFace)
      continue;
    float minU = 0, maxU = 0, minV = 0, maxV = 0;
    bool first = true;
    for (int32_t k = 0; k < data->FaceSize(here); k++)
    {
      int32_t v = data->FaceVertex(here, k);
      if (v >= NVertex())
        continue;
      float u = UV(0).GetU(v), w = UV(0).GetV(v);
      minU = first || u < minU ? u : minU;
      maxU = first || u > maxU ? u : maxU;
      minV = first || w < minV ? w : minV;
      maxV = first || w > maxV ? w : maxV;
      first = false;
    }
    if (first)
      continue;
    if (minU < WrapLow || maxU > WrapHigh)
      wrapsU[t] = 1;
    if (minV < WrapLow || maxV > WrapHigh)
      wrapsV[t] = 1;
  }

  for (int32_t i = 0; i < _faceProperties.Size(); i++)
  {
    FaceProperties &props = _faceProperties[i];
    if (props._special & ClampMask)
      continue;
    if (!props._texture)
    {
      props._special |= ClampNone;
      continue;
    }
    int32_t t = faceTexture[i];
    if (t < 0)
      continue;
    if (wrapsU[t] && wrapsV[t])
      props._special |= ClampNone;
    else if (wrapsV[t])
      props._special |= ClampU;
    else if (wrapsU[t])
      props._special |= ClampV;
    else
      props._special |= ClampBoth;
  }
}

float Shape::FaceUVArea(int32_t offset, int32_t set) const
{
  const FaceData *data = _faces.GetData();
  if (!data || set < 0 || set >= NUVSets())
    return 0;
  const UVSet &uv = UV(set);
  int32_t n = data->FaceSize(offset);
  if (n < 3)
    return 0;
  int32_t v0 = data->FaceVertex(offset, 0);
  if (v0 >= uv.Size())
    return 0;
  float sum = 0;
  for (int32_t k = 1; k + 1 < n; k++)
  {
    int32_t v1 = data->FaceVertex(offset, k), v2 = data->FaceVertex(offset, k + 1);
    if (v1 >= uv.Size() || v2 >= uv.Size())
      continue;
    float au = uv.GetU(v1) - uv.GetU(v0), av = uv.GetV(v1) - uv.GetV(v0);
    float bu = uv.GetU(v2) - uv.GetU(v0), bv = uv.GetV(v2) - uv.GetV(v0);
    float cross = au * bv - av * bu;
    float q = cross * cross;
    sum += q > 1.1754944e-38f ? q * InvSqrtFast(q) : 0.0f;
  }
  return sum * 0.5f;
}

void Shape::CalculateAreaOverTex()
{
  using namespace ShapeSectionOpsFile;
  const FaceData *data = _faces.GetData();
  if (!data)
    return;
  int32_t sets = NUVSets() > 1 && UV(1).Size() == NVertex() ? 2 : 1;
  AutoArray<RatioArea> ratios;
  for (int32_t s = 0; s < NSections(); s++)
  {
    ShapeSection &section = GetSection(s);
    for (int32_t set = 0; set < sets; set++)
    {
      ratios.Resize(0);
      float total = 0;
      for (int32_t offset = section._beg; offset < section._end; offset = data->NextFace(offset))
      {
        int32_t n = data->FaceSize(offset);
        if (n < 3)
        {
          LogLine("Degenerate face - %d vertices", n);
          continue;
        }
        float area = FaceArea(offset);
        float uvArea = FaceUVArea(offset, set);
        float ratio = uvArea > 0 ? area / uvArea : 1.0f;
        int32_t k = 0;
        while (k < ratios.Size() && ratios[k]._ratio != ratio)
          k++;
        if (k < ratios.Size())
          ratios[k]._area += area;
        else
          ratios.Add(RatioArea{ratio, area});
        total += area;
      }
      // No face to measure: a neutral ratio.
      float chosen = 1.0f;
      if (ratios.Size() > 0)
      {
        QSort(ratios.Data(), ratios.Size(), [](const RatioArea &a, const RatioArea &b) {
          return a._ratio > b._ratio ? -1 : a._ratio < b._ratio ? 1 : 0;
        });
        chosen = ratios[0]._ratio;
        float sum = 0;
        for (const RatioArea &entry : ratios)
        {
          sum += entry._area;
          if (sum >= 0.3f * total)
          {
            chosen = entry._ratio;
            break;
          }
        }
      }
      section._areaOverTex[set] = chosen;
    }
  }
}

void TextureAreaList::Add(Texture *texture, float value, bool flag)
{
  for (ShapeTextureArea &entry : _entries)
    if (entry._texture.GetRef() == texture)
    {
      if (value > entry._areaOverTex)
        entry._areaOverTex = value;
      if (flag)
        entry._flag = 1;
      return;
    }
  ShapeTextureArea entry;
  entry._texture = texture;
  entry._areaOverTex = value;
  entry._flag = flag ? 1 : 0;
  _entries.Add(entry);
}

namespace ShapeSectionOpsFile
{

// The largest finite float: the area of a stage without coordinates, or of a transform that
// squeezes the texture to nothing.
constexpr float NoArea = 3.4028235e38f;

// area / scale, held to NoArea where the scale is zero or the quotient is not finite.
float AreaOverScale(float area, float scale)
{
  float value = scale > 0 ? area / scale : NoArea;
  return value < NoArea ? value : NoArea;
}

} // namespace ShapeSectionOpsFile

void Shape::CollectTextureAreas(TextureAreaList &list)
{
  using namespace ShapeSectionOpsFile;
  for (int32_t s = 0; s < NSections(); s++)
  {
    const ShapeSection &section = GetSection(s);
    if (section._texture)
      list.Add(section._texture.GetRef(), section._areaOverTex[0], false);
    TexMaterial *material = section._material.GetRef();
    if (!material)
      continue;
    TexMaterial::LoadIfNeeded(material);
    for (int32_t stage = 0; stage < material->NStages() && stage < TexMaterial::MaxStages; stage++)
    {
      Texture *texture = material->GetStageTexture(stage);
      if (!texture)
        continue;
      int32_t gen = material->GetStage(stage)._texGenIndex;
      const TexGenInfo &info = material->_texGen[gen >= 0 && gen < TexMaterial::MaxTexGens ? gen : 0];
      float value = 0;
      switch (info._uvSource)
      {
      case UVNone:
        value = NoArea;
        break;
      case UVTex:
      case UVTexWaterAnim:
      case UVTexShoreAnim:
        value = AreaOverScale(section._areaOverTex[0], info.GetAreaScale());
        break;
      case UVTex1:
        value = AreaOverScale(section._areaOverTex[1], info.GetAreaScale());
        break;
      case UVPos:
      case UVWorldPos:
        value = AreaOverScale(1.0f, info.GetAreaScale());
        break;
      default:
        LogLine("%s", "UVSource not implemented");
        break;
      }
      list.Add(texture, value, stage != 0 && texture->GetSourceType() == 0);
    }
  }
  list._entries.Realloc(list._entries.Size());
  list._valid = true;
}

void Shape::PrepareTextures()
{
  // Model textures are of usage kind 2.
  for (int32_t s = 0; s < NSections(); s++)
    if (Texture *texture = GetSection(s)._texture.GetRef())
      texture->SetUsageType(2);
}

int32_t Shape::PreloadTextures(float distance2)
{
  // The area a texture covers shrinks with the squared distance; asking also requests the
  // missing levels.
  float area = distance2 > 1.0f ? 1.0f / distance2 : 1.0f;
  int32_t missing = 0;
  for (int32_t s = 0; s < NSections(); s++)
    if (Texture *texture = GetSection(s)._texture.GetRef())
      if (!texture->PrepareForArea(1.0f, area, 0, nullptr) || !texture->IsReady())
        missing++;
  return missing;
}

void Shape::SetMaterialsColor(int32_t term, const Color &color)
{
  for (int32_t s = 0; s < NSections(); s++)
  {
    TexMaterial *material = GetSection(s)._material.GetRef();
    if (!material)
      continue;
    Color *terms[4] = {&material->_emmisive, &material->_ambient, &material->_diffuse, &material->_forcedDiffuse};
    if (term >= 0 && term < 4)
      *terms[term] = color;
  }
}
