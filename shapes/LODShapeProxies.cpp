// Proxies of editable levels: selections that name another model and hold one triangle
// become proxy faces and then placed proxy objects.
#include "shapes/LODShape.h"

#include "core/AppFrameFunctions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace LODShapeProxiesFile
{

constexpr const char ProxyPrefix[] = "proxy:";
constexpr int32_t ProxyPrefixLength = 6;
// The longest model name (with its number) taken from a proxy selection.
constexpr int32_t MaxProxyText = 1024;

bool IsProxySelection(const NamedSelection &selection)
{
  return std::strncmp(selection.GetName().Text(), ProxyPrefix, ProxyPrefixLength) == 0;
}

// Whether the proxy selection can be used; the reasons it cannot (or is doubtful) are
// reported.
bool ProxySelectionValid(const LODShape &shape, const NamedSelection &selection, float resolution)
{
  if (selection.Points().Size() != 3)
  {
    ReportLine("%s:%s: Bad proxy object definition %s", shape.GetName().Text(),
               ResolutionName(resolution).Text(), selection.GetName().Text());
    return false;
  }
  if (selection.Faces().Size() != 1)
  {
    ReportLine("%s: Proxy object should be single face %s", shape.GetName().Text(),
               selection.GetName().Text());
    return selection.Faces().Size() > 0;
  }
  return true;
}

// The id after the last '.' (held to the int32 range); the name before it.
void SplitProxyText(const char *text, RefString &name, int32_t &id)
{
  int32_t length = int32_t(strnlen(text, MaxProxyText));
  int32_t dot = length - 1;
  while (dot >= 0 && text[dot] != '.')
    dot--;
  if (dot < 0)
  {
    name = RefString::FromChars(text, length);
    id = -1;
    return;
  }
  name = RefString::FromChars(text, dot);
  char digits[MaxProxyText + 1];
  std::memcpy(digits, text + dot + 1, size_t(length - dot - 1));
  digits[length - dot - 1] = 0;
  errno = 0;
  long value = std::strtol(digits, nullptr, 10);
  id = value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
}

} // namespace LODShapeProxiesFile

void LODShape::FlagProxyFaces(Shape &level, float resolution) const
{
  using namespace LODShapeProxiesFile;
  for (const NamedSelection &selection : level._namedSelections)
  {
    if (!IsProxySelection(selection) || !ProxySelectionValid(*this, selection, resolution))
      continue;
    for (int32_t i = 0; i < selection.Faces().Size(); i++)
    {
      int32_t face = selection.Faces()[i];
      if (face >= level.FaceProps().Size())
        continue;
      int32_t &special = level.FaceProps()[face]._special;
      special = (special | SpecialProxyFace) & ~SpecialHidden;
    }
  }
}

void LODShape::CreateProxies(Shape &level, float resolution) const
{
  using namespace LODShapeProxiesFile;
  AutoArray<int32_t> faceOffsets;
  for (int32_t i = 0; i < level._namedSelections.Size(); i++)
  {
    const NamedSelection &selection = level._namedSelections[i];
    if (!IsProxySelection(selection) || !ProxySelectionValid(*this, selection, resolution))
      continue;
    for (int32_t section : selection.Sections())
      if (section >= 0 && section < level.NSections())
        level.GetSection(section)._texture = nullptr;

    Ref<ProxyObject> proxy(new ProxyObject());
    SplitProxyText(selection.GetName().Text() + ProxyPrefixLength, proxy->_name, proxy->_id);

    // K ends at the corner opposite the longest edge, L at the other end of the shortest
    // edge from K, M at the third corner, whatever order the selection lists them in.
    int32_t k = selection.Points()[0], l = selection.Points()[1], m = selection.Points()[2];
    if (k >= level.NVertex() || l >= level.NVertex() || m >= level.NVertex())
    {
      ReportLine("%s:%s: Bad proxy object definition %s", GetName().Text(), ResolutionName(resolution).Text(),
                 selection.GetName().Text());
      continue;
    }
    Vector3P K = level.Pos(k), L = level.Pos(l), M = level.Pos(m);
    if ((L - K).SquareSize() > (M - K).SquareSize())
      std::swap(L, M);
    if ((L - K).SquareSize() > (M - L).SquareSize())
    {
      std::swap(K, M);
      if ((M - K).SquareSize() > (M - L).SquareSize())
        std::swap(K, L);
    }
    else if ((M - K).SquareSize() > (M - L).SquareSize())
      std::swap(K, L);
    Matrix3P orientation;
    orientation.SetDirectionAndUp(L - K, M - K);
    proxy->_transform = Matrix4P(orientation, K);
    proxy->_invTransform.SetInvertScaled(proxy->_transform);

    proxy->_boneIndex = -1;
    const VertexTableData *data = level.GetData();
    if (_skeletonSource && data && k < data->_boneRefs.Size() && data->_boneRefs[k]._count > 0)
    {
      int32_t bone = data->_boneRefs[k]._refs[0]._bone;
      if (bone != VertexBoneRefs::NoBone && bone < level._subSkeletonToSkeleton.Size())
        proxy->_boneIndex = level._subSkeletonToSkeleton[bone];
    }

    proxy->_selection = i;
    proxy->_section = -1;
    if (selection.Faces().Size() == 1)
    {
      if (faceOffsets.Size() != level.NFaces())
        level.BuildFaceIndex(faceOffsets);
      int32_t face = selection.Faces()[0];
      if (face < faceOffsets.Size())
        for (int32_t s = 0; s < level.NSections(); s++)
          if (faceOffsets[face] >= level.GetSection(s)._beg && faceOffsets[face] < level.GetSection(s)._end)
          {
            proxy->_section = s;
            break;
          }
    }
    level._proxies.Add(proxy);
  }
}
