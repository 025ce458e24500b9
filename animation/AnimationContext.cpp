#include "animation/AnimationContext.h"

#include "animation/ActionMap.h"
#include "core/AppFrameFunctions.h"

namespace AnimationContextFile
{

const char *const UndefinedBoneRefs = "Error: Accessing undefined vertex bone references";

// The pairs of a record the skinning uses: counts above four are clamped.
int32_t UsedPairs(const VertexBoneRefs &refs)
{
  return refs._count < 0 ? 0 : refs._count > VertexBoneRefs::MaxRefs ? VertexBoneRefs::MaxRefs : refs._count;
}

// Whether a pair's bone byte names one of the matrices (255 and entries past the matrices
// name none).
bool PairUsable(const VertexBoneRefs::Pair &pair, int32_t matrices)
{
  return pair._bone != VertexBoneRefs::NoBone && pair._bone < matrices;
}

// The matrix of the first usable pair, null when none.
const Matrix4P *FirstBone(const VertexBoneRefs &refs, int32_t pairs, const BoneMatrices &matrices)
{
  for (int32_t i = 0; i < pairs; i++)
    if (PairUsable(refs._refs[i], matrices.Size()))
      return &matrices[refs._refs[i]._bone];
  return nullptr;
}

// The weighted sum of the usable pairs' transforms of p (and of the normal n when given).
// A record whose usable weights add to 0 follows its first usable bone; none at all leaves
// p and n.
void BlendVertex(const VertexBoneRefs &refs, int32_t pairs, const BoneMatrices &matrices, Vector3P &p, Vector3P *n)
{
  int32_t weightSum = 0;
  for (int32_t i = 0; i < pairs; i++)
    if (PairUsable(refs._refs[i], matrices.Size()))
      weightSum += refs._refs[i]._weight;
  if (weightSum == 0)
  {
    if (const Matrix4P *m = FirstBone(refs, pairs, matrices))
    {
      p = *m * p;
      if (n)
        *n = m->Rotate(*n);
    }
    return;
  }
  Vector3P pos, normal;
  for (int32_t i = 0; i < pairs; i++)
  {
    const VertexBoneRefs::Pair &pair = refs._refs[i];
    if (!PairUsable(pair, matrices.Size()) || pair._weight == 0)
      continue;
    const Matrix4P &m = matrices[pair._bone];
    float w = pair._weight * (1.0f / 255.0f);
    pos += (m * p) * w;
    if (n)
      normal += m.Rotate(*n) * w;
  }
  p = pos;
  if (n)
    *n = normal;
}

} // namespace AnimationContextFile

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

void AnimationContext::CopyVerticesFromLevel(const ISkinLevel &level)
{
  int32_t n = level.SkinVertexCount();
  const Vector3P *stored = level.SkinPositions();
  if (!stored)
    n = 0;
  if (!_verticesCopied)
  {
    _positions.Resize(n);
    for (int32_t i = 0; i < n; i++)
      _positions[i] = stored[i];
    _verticesCopied = true;
  }
  if (!_normalsCopied)
  {
    _normals.Resize(n);
    for (int32_t i = 0; i < n; i++)
      _normals[i] = level.SkinStoredNormal(i);
    _normalsCopied = true;
  }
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

void AnimationContext::InvalidatePlanes()
{
  _planesValid = false;
  _componentBoundsValid = false;
  if (_geometry)
    _geometry->OnPositionsChanged();
}

void AnimationContext::SkinLevel(ISkinLevel &level, const BoneMatrices &matrices, bool normals)
{
  if (matrices.Size() == 0)
    return;
  if (!level.SkinPrepare())
    return;
  if (level.SkinRigid())
    SkinRigid(level, matrices, normals);
  else
    SkinBlended(level, matrices, normals);
}

void AnimationContext::SkinRigid(ISkinLevel &level, const BoneMatrices &matrices, bool normals)
{
  using namespace AnimationContextFile;
  CopyVerticesFromLevel(level);
  const Vector3P *stored = level.SkinPositions();
  const VertexBoneRefs *refs = level.SkinBoneRefs();
  // A vertex the context holds no copy for (the level grew) is left alone.
  int32_t n = stored ? level.SkinVertexCount() : 0;
  if (n > _positions.Size())
    n = _positions.Size();
  for (int32_t v = 0; v < n; v++)
  {
    const Matrix4P *m = refs ? FirstBone(refs[v], UsedPairs(refs[v]), matrices) : nullptr;
    if (!m)
    {
      _positions[v] = stored[v];
      if (normals)
        _normals[v] = level.SkinStoredNormal(v);
      continue;
    }
    _positions[v] = *m * stored[v];
    if (normals)
      _normals[v] = level.SkinPackNormal(m->Rotate(level.SkinUnpackNormal(level.SkinStoredNormal(v))));
  }
  InvalidatePlanes();
}

void AnimationContext::SkinBlended(ISkinLevel &level, const BoneMatrices &matrices, bool normals)
{
  using namespace AnimationContextFile;
  const VertexBoneRefs *refs = level.SkinBoneRefs();
  if (!refs)
  {
    LogLine("%s", UndefinedBoneRefs);
    return;
  }
  CopyVerticesFromLevel(level);
  const Vector3P *stored = level.SkinPositions();
  int32_t n = stored ? level.SkinVertexCount() : 0;
  if (n > _positions.Size())
    n = _positions.Size();
  for (int32_t v = 0; v < n; v++)
  {
    Vector3P p = stored[v];
    if (normals)
    {
      Vector3P normal = level.SkinUnpackNormal(level.SkinStoredNormal(v));
      BlendVertex(refs[v], UsedPairs(refs[v]), matrices, p, &normal);
      _normals[v] = UsedPairs(refs[v]) > 0 ? level.SkinPackNormal(normal) : level.SkinStoredNormal(v);
    }
    else
      BlendVertex(refs[v], UsedPairs(refs[v]), matrices, p, nullptr);
    _positions[v] = p;
  }
  InvalidatePlanes();
}

Vector3P SkinVertexPosition(const ISkinLevel &level, const BoneMatrices &matrices, int32_t vertex)
{
  using namespace AnimationContextFile;
  const Vector3P *stored = level.SkinPositions();
  if (!level.SkinLoaded() || !stored)
    return Vector3P();
  const VertexBoneRefs *refs = level.SkinBoneRefs();
  if (!refs)
  {
    LogLine("%s", UndefinedBoneRefs);
    return Vector3P();
  }
  if (vertex < 0 || vertex >= level.SkinVertexCount())
    return Vector3P();
  Vector3P p = stored[vertex];
  int32_t pairs = UsedPairs(refs[vertex]);
  if (pairs == 1)
  {
    if (PairUsable(refs[vertex]._refs[0], matrices.Size()))
      p = matrices[refs[vertex]._refs[0]._bone] * p;
    return p;
  }
  BlendVertex(refs[vertex], pairs, matrices, p, nullptr);
  return p;
}

void BlendPointByBones(Vector3P &point, const ISkinLevel &level, const Matrix4P &m, const BlendAnimInfo *bones,
                       int32_t count, int32_t vertex)
{
  using namespace AnimationContextFile;
  if (vertex < 0)
    return;
  const VertexBoneRefs *refs = level.SkinBoneRefs();
  if (!refs)
  {
    LogLine("%s", UndefinedBoneRefs);
    return;
  }
  if (vertex >= level.SkinVertexCount())
    return;
  const VertexBoneRefs &record = refs[vertex];
  int32_t pairs = UsedPairs(record);
  if (pairs == 0)
    return;
  SkinnedLevelBones levelBones = level.SkinBones();
  Vector3P moved = m * point;
  Vector3P sum;
  for (int32_t i = 0; i < pairs; i++)
  {
    const VertexBoneRefs::Pair &pair = record._refs[i];
    int32_t bone = pair._bone != VertexBoneRefs::NoBone && pair._bone < levelBones._palette.Size()
                       ? levelBones._palette[pair._bone]
                       : -1;
    Vector3P q = point;
    if (bone >= 0)
      for (int32_t k = 0; k < count; k++)
        if (bones[k]._bone == bone)
        {
          float f = bones[k]._weight;
          q = point * (1 - f) + moved * f;
          break;
        }
    sum += q * (pair._weight * (1.0f / 255.0f));
  }
  point = sum;
}
