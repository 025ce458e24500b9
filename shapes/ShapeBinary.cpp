// The level record of the binarized model file: Shape::SerializeBinary and the proxy,
// section and keyframe records inside it. The same code loads and saves; on loading every
// count and index is checked against the bytes left and the arrays it addresses, so a
// damaged record fails the load instead of reading outside memory.
#include "core/StringFunctions.h"
#include "files/LSError.h"
#include "files/QIStream.h"
#include "files/SerializeBinStream.h"
#include "shapes/LODShape.h"
#include "shapes/ModelArrays.h"
#include "shapes/Shape.h"
#include "textures/AbstractTextBank.h"
#include "textures/TexMaterialBank.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace ShapeBinary
{
// The version written by the saving side.
constexpr int32_t WrittenVersion = 48;
// UV sets and area ratios a level keeps; further ones in a file are read and dropped.
constexpr int32_t KeptSets = 2;
// Most UV sets or ratios a record may announce.
constexpr int32_t MaxSets = 8;

bool LoadOk(SerializeBinStream &f)
{
  const QIStream *in = f.GetLoadStream();
  return f.GetError() == 0 && in && !in->Fail() && !in->Eof();
}

// Marks the load as damaged; answers false for the caller to return.
bool Damaged(SerializeBinStream &f, const char *what)
{
  LogLine("Damaged level record: %s", what);
  f.SetError(LSUnsupportedFormat);
  return false;
}

// Reads a count and checks that at least count * minBytes bytes can follow.
bool LoadCount(SerializeBinStream &f, int32_t &count, uint32_t minBytes, int32_t limit, const char *what)
{
  count = f.LoadInt();
  if (!LoadOk(f) || count < 0 || count > limit || !f.CheckRemaining(uint64_t(count) * minBytes))
  {
    count = 0;
    return Damaged(f, what);
  }
  return true;
}

void TransferVector(SerializeBinStream &f, Vector3P &v)
{
  f.Transfer(v.x);
  f.Transfer(v.y);
  f.Transfer(v.z);
}

void TransferBytes(SerializeBinStream &f, void *data, uint32_t n) { f.TransferBinary(data, n, false); }

// Whether a bone reference names only bones below nBones (or none).
bool BoneRefsValid(const VertexBoneRefs &refs, int32_t nBones)
{
  if (refs._count < 0 || refs._count > VertexBoneRefs::MaxRefs)
    return false;
  for (int32_t i = 0; i < refs._count; i++)
    if (refs._refs[i]._bone != VertexBoneRefs::NoBone && refs._refs[i]._bone >= nBones)
      return false;
  return true;
}

// Lower-cases ASCII capitals of a name.
RefString LowerCase(const RefString &name)
{
  AutoArray<char> text;
  int32_t n = name.GetLength();
  text.Resize(n + 1);
  memcpy(text.Data(), name.Text(), size_t(n) + 1);
  return RefString(StrLwr(text.Data()));
}
} // namespace ShapeBinary

bool ProxyObject::SerializeBinary(SerializeBinStream &f)
{
  if (f.IsSaving())
  {
    f.SaveInternedString(InternedString(_name.Text()));
  }
  else
  {
    InternedString name = f.LoadInternedString();
    _name = name.GetString();
  }
  float m[12];
  for (int32_t i = 0; i < 12; i++)
    m[i] = _transform[i];
  for (float &value : m)
    f.Transfer(value);
  f.Transfer(_id);
  f.Transfer(_selection);
  f.Transfer(_boneIndex);
  if (f.IsSaving() || f.GetVersion() >= 40)
    f.Transfer(_section);
  else
    _section = -1;
  if (f.IsLoading())
  {
    Matrix3P orientation;
    for (int32_t i = 0; i < 9; i++)
      orientation.Set(i % 3, i / 3, m[i]);
    _transform = Matrix4P(orientation, Vector3P(m[9], m[10], m[11]));
    _invTransform.SetInvertScaled(_transform);
    return ShapeBinary::LoadOk(f);
  }
  return true;
}

bool Shape::SerializeProxies(SerializeBinStream &f)
{
  int32_t count = _proxies.Size();
  if (f.IsSaving())
    f.SaveInt(count);
  else
  {
    _proxies.Clear();
    // A proxy record holds at least a NUL and 64 bytes of numbers.
    if (!ShapeBinary::LoadCount(f, count, 61, 1 << 16, "proxy count"))
      return false;
    _proxies.Realloc(count);
    for (int32_t i = 0; i < count; i++)
      _proxies.Add(Ref<ProxyObject>(new ProxyObject()));
  }
  for (int32_t i = 0; i < count; i++)
    if (!_proxies[i]->SerializeBinary(f))
      return ShapeBinary::Damaged(f, "proxy");
  return true;
}

// One section record; materials is the record's material list.
static bool ShapeBinarySection(SerializeBinStream &f, Shape &level, ShapeSection &section,
                               const RefArray<TexMaterial> &materials, const RefString &shapeName)
{
  f.Transfer(section._beg);
  f.Transfer(section._end);
  f.Transfer(section._minBoneIndex);
  f.Transfer(section._bonesCount);
  int32_t oldMaterial = 0;
  f.Transfer(oldMaterial);
  if (f.IsLoading() && oldMaterial != 0)
    ReportLine("Old style material %d used in %s\n%s", int(oldMaterial), shapeName.Text(), "ReportStack not available");
  int16_t texture = -1;
  if (f.IsSaving())
  {
    for (int32_t i = 0; i < level._textures.Size(); i++)
      if (section._texture && level._textures[i] == section._texture)
      {
        texture = int16_t(i);
        break;
      }
  }
  ShapeBinary::TransferBytes(f, &texture, 2);
  f.Transfer(section._special);
  int32_t material = -1;
  if (f.IsSaving())
  {
    for (int32_t i = 0; i < materials.Size(); i++)
      if (section._material && materials[i] == section._material)
      {
        material = i;
        break;
      }
    f.SaveInt(material);
    if (material < 0)
      f.SaveString(section._material ? section._material->GetName() : RefString());
  }
  else
  {
    material = f.LoadInt();
    if (texture >= level._textures.Size())
      return ShapeBinary::Damaged(f, "section texture");
    section._texture = texture >= 0 ? level._textures[texture] : Ref<Texture>();
    if (material >= 0 && material < materials.Size())
      section._material = materials[material];
    else
    {
      RefString name = f.LoadString();
      section._material = nullptr;
      if (!name.IsEmpty())
      {
        // The bank takes a material that waits in its cache back out of it before the
        // section holds it again, and loads it if needed.
        RefString lower = ShapeBinary::LowerCase(name);
        section._material = GTexMaterialBank().New(lower.Text());
      }
    }
  }
  if (f.IsSaving())
  {
    f.SaveInt(ShapeBinary::KeptSets);
    for (float &ratio : section._areaOverTex)
      f.Transfer(ratio);
  }
  else if (f.GetVersion() < 36)
  {
    f.Transfer(section._areaOverTex[0]);
    section._areaOverTex[1] = 0;
  }
  else
  {
    int32_t k = 0;
    if (!ShapeBinary::LoadCount(f, k, 4, ShapeBinary::MaxSets, "section ratio count"))
      return false;
    for (int32_t i = 0; i < k; i++)
    {
      float ratio = 0;
      f.Transfer(ratio);
      if (i < ShapeBinary::KeptSets)
        section._areaOverTex[i] = ratio;
    }
  }
  return f.IsSaving() || ShapeBinary::LoadOk(f);
}

bool Shape::TransferFaceBlock(SerializeBinStream &f)
{
  if (f.IsSaving())
  {
    const FaceData *data = _faces.GetData();
    int32_t count = NFaces(), bytes = _faces.StreamLength();
    f.SaveInt(count);
    f.SaveInt(bytes);
    int16_t reserved = 0;
    ShapeBinary::TransferBytes(f, &reserved, 2);
    // The faces go out as one block: per face the low byte of its count and its indices.
    AutoArray<uint8_t> block;
    block.Realloc(bytes > count ? bytes - count : 0);
    for (int32_t offset = 0; data && offset < bytes; offset = data->NextFace(offset))
    {
      int32_t n = data->FaceSize(offset);
      if (n > 255)
      {
        LogLine("Face of %d vertices cannot be saved", int(n));
        f.SetError(LSUnsupportedFormat);
        return false;
      }
      block.Add(uint8_t(n));
      for (int32_t i = 0; i < n; i++)
      {
        uint16_t index = uint16_t(data->FaceVertex(offset, i));
        block.Add(uint8_t(index & 0xff));
        block.Add(uint8_t(index >> 8));
      }
    }
    ShapeBinary::TransferBytes(f, block.Data(), uint32_t(block.Size()));
    return true;
  }
  int32_t count = 0, bytes = 0;
  // A face is at least its count byte in the file.
  if (!ShapeBinary::LoadCount(f, count, 1, 1 << 24, "face count"))
    return false;
  bytes = f.LoadInt();
  int16_t reserved = 0;
  ShapeBinary::TransferBytes(f, &reserved, 2);
  // Each face takes one byte more in memory than in the file (an int16 count).
  if (!ShapeBinary::LoadOk(f) || bytes < 0 || bytes < count || bytes > (1 << 30) ||
      !f.CheckRemaining(uint64_t(bytes - count)))
    return ShapeBinary::Damaged(f, "face bytes");
  Ref<FaceData> data(new FaceData());
  data->_stream.Realloc(bytes);
  f.PreReadSequential(int64_t(bytes) - count);
  uint16_t indices[255];
  for (int32_t i = 0; i < count; i++)
  {
    uint8_t k = 0;
    ShapeBinary::TransferBytes(f, &k, 1);
    f.TransferBinary(indices, uint32_t(k) * 2, false);
    if (!ShapeBinary::LoadOk(f))
      return ShapeBinary::Damaged(f, "faces");
    for (int32_t j = 0; j < k; j++)
      if (indices[j] >= _nVertex)
        return ShapeBinary::Damaged(f, "face vertex");
    data->AddFace(indices, k);
  }
  if (data->Length() != bytes)
    return ShapeBinary::Damaged(f, "face stream size");
  _faces.SetData(data.GetRef());
  return true;
}

bool KeyframePhase::SerializeBinary(SerializeBinStream &f)
{
  f.Transfer(_time);
  if (f.IsSaving())
  {
    f.SaveInt(_points.Size());
    for (Vector3P &p : _points)
      ShapeBinary::TransferVector(f, p);
    return true;
  }
  int32_t count = 0;
  if (!ShapeBinary::LoadCount(f, count, 12, 1 << 20, "keyframe positions"))
    return false;
  _points.Clear();
  _points.Realloc(count);
  _points.Resize(count);
  for (Vector3P &p : _points)
    ShapeBinary::TransferVector(f, p);
  return ShapeBinary::LoadOk(f) || ShapeBinary::Damaged(f, "keyframe phase");
}

bool VertexTable::CheckCounts() const
{
  if (!_data)
    return true;
  const VertexTableData &d = *_data;
  auto optional = [&](int32_t size) { return size == 0 || size == _nVertex; };
  return d._pos.Size() == _nVertex && d._norm.Size() == _nVertex && d._clip.Size() == _nVertex &&
         d._uv[0].Size() == _nVertex && optional(d._uv[1].Size()) && optional(d._st.Size()) &&
         optional(d._boneRefs.Size()) && optional(d._neighbours.Size());
}

bool Shape::TransferVertexBlock(SerializeBinStream &f)
{
  VertexTableData &d = *_data;
  int32_t version = f.IsSaving() ? ShapeBinary::WrittenVersion : f.GetVersion();
  bool ok = true;
  // UV sets: set 0, then (from version 35) the set count and the further sets.
  if (version < 45)
    ok = LoadLegacyUVSet(f, d._uv[0]);
  else
    ok = d._uv[0].Serialize(f);
  int32_t sets = 1;
  if (ok && version >= 35)
  {
    if (f.IsSaving())
    {
      sets = NUVSets();
      f.SaveInt(sets);
    }
    else if (!ShapeBinary::LoadCount(f, sets, 5, ShapeBinary::MaxSets, "UV set count"))
      return false;
  }
  if (f.IsLoading())
    d._uv[1].InitConstant(UVPair(), 0);
  for (int32_t i = 1; ok && i < sets; i++)
  {
    UVSet dropped;
    UVSet &set = i < ShapeBinary::KeptSets ? d._uv[i] : dropped;
    ok = version < 45 ? LoadLegacyUVSet(f, set) : set.Serialize(f);
  }
  if (!ok)
    return ShapeBinary::Damaged(f, "UV set");
  f.TransferArray(d._pos, true);
  if (version < 45)
    ok = LoadLegacyNormals(f, d._norm);
  else
    ok = d._norm.Serialize(f);
  if (!ok)
    return ShapeBinary::Damaged(f, "normals");
  if (version >= 45)
    f.TransferArray(d._st, true);
  else if (version >= 29)
    LoadLegacyTangents(f, d._st);
  else
    d._st.Clear();
  f.TransferArray(d._boneRefs, true);
  f.TransferArray(d._neighbours, true);
  if (f.IsSaving())
    return true;
  if (!ShapeBinary::LoadOk(f))
    return ShapeBinary::Damaged(f, "vertex arrays");
  if (version == 45)
    NegateNormalsAndTangents(d);
  return true;
}

// Checks what the loaded record's indices address; false for a damaged record.
bool Shape::CheckLoadedIndices(SerializeBinStream &f, const RefString &shapeName, int32_t faceBytes,
                               const AutoArray<int32_t> &faceOffsets,
                               int32_t skeletonBones)
{
  // Sections partition the face stream on face boundaries, in order.
  int32_t expected = 0;
  for (int32_t i = 0; i < NSections(); i++)
  {
    const ShapeSection &section = GetSection(i);
    auto onBoundary = [&](int32_t offset) {
      if (offset == faceBytes)
        return true;
      int32_t lo = 0, hi = faceOffsets.Size();
      while (lo < hi)
      {
        int32_t mid = (lo + hi) / 2;
        if (faceOffsets[mid] < offset)
          lo = mid + 1;
        else
          hi = mid;
      }
      return lo < faceOffsets.Size() && faceOffsets[lo] == offset;
    };
    if (section._beg != expected || section._end < section._beg || section._end > faceBytes ||
        !onBoundary(section._end))
      return ShapeBinary::Damaged(f, "section range");
    expected = section._end;
  }
  if (NSections() > 0 && expected != faceBytes)
    return ShapeBinary::Damaged(f, "sections do not cover the faces");
  // Selections address vertices, faces and sections of this level.
  for (const NamedSelection &selection : _namedSelections)
    if (const char *bad = selection.CheckIndices(_nVertex, faceOffsets.Size(), NSections()))
    {
      LogLine("Damaged level record of %s: named selection %s: %s out of range", shapeName.Text(),
              selection.GetName().Text(), bad);
      f.SetError(LSUnsupportedFormat);
      return false;
    }
  // Bone maps address the skeleton (when known) and each other.
  int32_t levelBones = _subSkeletonToSkeleton.Size();
  for (int32_t bone : _subSkeletonToSkeleton)
    if (bone < 0 || (skeletonBones >= 0 && bone >= skeletonBones))
      return ShapeBinary::Damaged(f, "level bone");
  for (const AutoArray<int32_t> &list : _skeletonToSubSkeleton)
    for (int32_t bone : list)
      if (bone < 0 || bone >= levelBones)
        return ShapeBinary::Damaged(f, "skeleton bone map");
  if (skeletonBones >= 0 && _skeletonToSubSkeleton.Size() > skeletonBones)
    return ShapeBinary::Damaged(f, "skeleton bone map size");
  for (const Ref<ProxyObject> &proxy : _proxies)
  {
    if (proxy->_selection < -1 || proxy->_selection >= _namedSelections.Size() || proxy->_section < -1 ||
        proxy->_section >= NSections() || proxy->_boneIndex < -1 ||
        (skeletonBones >= 0 && proxy->_boneIndex >= skeletonBones))
      return ShapeBinary::Damaged(f, "proxy index");
  }
  return true;
}

// Checks the per-vertex arrays just read: counts, and the vertices and bones they name.
bool Shape::CheckLoadedVertices(SerializeBinStream &f)
{
  if (!CheckCounts())
    return ShapeBinary::Damaged(f, "vertex counts");
  const VertexTableData &d = *_data;
  int32_t nBones = _subSkeletonToSkeleton.Size();
  for (const VertexBoneRefs &refs : d._boneRefs)
    if (!ShapeBinary::BoneRefsValid(refs, nBones))
      return ShapeBinary::Damaged(f, "vertex bones");
  for (const VertexNeighbourInfo &info : d._neighbours)
    if (info._posA < -1 || info._posA >= _nVertex || info._posB < -1 || info._posB >= _nVertex ||
        !ShapeBinary::BoneRefsValid(info._rtwA, nBones) || !ShapeBinary::BoneRefsValid(info._rtwB, nBones))
      return ShapeBinary::Damaged(f, "vertex neighbours");
  return true;
}

bool Shape::SerializeBinary(SerializeBinStream &f, bool loadGeometry, int64_t &vertexStart, int64_t &vertexEnd,
                            int64_t &faceStart, int64_t &faceEnd, LODShape *shape)
{
  bool saving = f.IsSaving();
  if (saving && !_data && _nVertex > 0)
  {
    LogLine("A level without vertex data cannot be saved");
    return false;
  }
  if (saving && _data)
  {
    // Equal elements are stored once.
    _data->_clip.Condense();
    _data->_norm.Condense();
    for (UVSet &set : _data->_uv)
      set.Pairs().Condense();
  }
  RefString shapeName = shape ? shape->GetName() : RefString();
  Skeleton *skeleton = nullptr;
  int32_t skeletonBones = -1;
  if (shape && f.IsLoading() && shape->_skeletonSource)
  {
    skeleton = shape->_skeleton ? shape->_skeleton.GetRef() : shape->LoadSkeleton();
    skeletonBones = shape->_skeletonSource->NBones();
  }

  // 1-2: proxies.
  if (!SerializeProxies(f))
    return false;
  // 3-4: bone maps.
  f.TransferIntArray(_subSkeletonToSkeleton);
  int32_t maps = _skeletonToSubSkeleton.Size();
  if (saving)
    f.SaveInt(maps);
  else if (!ShapeBinary::LoadCount(f, maps, 4, 1 << 16, "skeleton bone map"))
    return false;
  if (!saving)
  {
    _skeletonToSubSkeleton.Clear();
    _skeletonToSubSkeleton.Resize(maps);
  }
  for (AutoArray<int32_t> &list : _skeletonToSubSkeleton)
    f.TransferIntArray(list);
  if (!saving)
  {
    if (!ShapeBinary::LoadOk(f))
      return ShapeBinary::Damaged(f, "bone maps");
    if (skeleton)
      BuildBoneTree(*skeleton);
    _loadWarnings = false;
  }
  // 5: clip flags.
  if (saving)
  {
    CondensedArray<int32_t> clip = _data ? _data->_clip : CondensedArray<int32_t>();
    clip.Serialize(f);
  }
  else
  {
    delete _pendingClip;
    _pendingClip = new CondensedArray<int32_t>();
    if (!_pendingClip->Serialize(f))
      return ShapeBinary::Damaged(f, "clip flags");
    if (_pendingClip->Size() > 65536)
      return ShapeBinary::Damaged(f, "vertex count");
    _nVertex = _pendingClip->Size();
  }
  // 6-11: hints and bounds.
  f.Transfer(_orHints);
  f.Transfer(_andHints);
  ShapeBinary::TransferVector(f, _min);
  ShapeBinary::TransferVector(f, _max);
  ShapeBinary::TransferVector(f, _bCenter);
  f.Transfer(_bRadius);
  // 12-13: textures.
  int32_t count = _textures.Size();
  if (saving)
  {
    f.SaveInt(count);
    for (const Ref<Texture> &texture : _textures)
      f.SaveString(texture ? texture->GetName().GetString() : RefString());
  }
  else
  {
    _texturesReady = false;
    if (!ShapeBinary::LoadCount(f, count, 1, 1 << 15, "texture count"))
      return false;
    _textures.Clear();
    _textures.Realloc(count);
    for (int32_t i = 0; i < count; i++)
    {
      RefString name = f.LoadString();
      _textures.Add(name.IsEmpty() ? Ref<Texture>() : LoadTexture(InternedString(name.Text())));
    }
  }
  // 14-15: the materials the sections use, each with its own record.
  RefArray<TexMaterial> materials;
  if (saving)
  {
    for (int32_t i = 0; i < NSections(); i++)
    {
      TexMaterial *material = GetSection(i).GetMaterial();
      if (!material || material->GetName().IsEmpty())
        continue;
      bool listed = false;
      for (const Ref<TexMaterial> &m : materials)
        listed = listed || strcmp(m->GetName().Text(), material->GetName().Text()) == 0;
      if (!listed)
        materials.Add(Ref<TexMaterial>(material));
    }
    f.SaveInt(materials.Size());
    for (const Ref<TexMaterial> &material : materials)
    {
      f.SaveString(material->GetName());
      material->SerializeBin(f);
    }
  }
  else
  {
    if (!ShapeBinary::LoadCount(f, count, 2, 1 << 15, "material count"))
      return false;
    materials.Realloc(count);
    for (int32_t i = 0; i < count; i++)
    {
      RefString name = f.LoadString();
      Ref<TexMaterial> material = GTexMaterialBank().LoadFromStream(ShapeBinary::LowerCase(name).Text(), f);
      if (!ShapeBinary::LoadOk(f) || !material)
        return ShapeBinary::Damaged(f, "material");
      materials.Add(material);
    }
  }
  // 16-17: point maps.
  f.TransferArray(_pointToVertex, true);
  f.TransferArray(_vertexToPoint, true);
  if (!saving && !ShapeBinary::LoadOk(f))
    return ShapeBinary::Damaged(f, "point maps");
  // 18-21: the face block.
  faceStart = saving ? int64_t(f.TellP()) : f.TellG();
  if (!TransferFaceBlock(f))
    return false;
  faceEnd = saving ? int64_t(f.TellP()) : f.TellG();
  int32_t faceBytes = _faces.StreamLength();
  AutoArray<int32_t> faceOffsets;
  if (!saving)
  {
    const FaceData *data = _faces.GetData();
    faceOffsets.Realloc(NFaces());
    for (int32_t offset = 0; data && offset < faceBytes; offset = data->NextFace(offset))
      faceOffsets.Add(offset);
    if (!loadGeometry)
      _faces.SetData(nullptr);
  }
  // 22-23: sections.
  count = NSections();
  if (saving)
    f.SaveInt(count);
  else
  {
    if (!ShapeBinary::LoadCount(f, count, 26, 1 << 16, "section count"))
      return false;
    AutoArray<ShapeSection> sections;
    sections.Resize(count);
    _faces.SetSections(sections.Data(), count);
  }
  for (int32_t i = 0; i < count; i++)
    if (!ShapeBinarySection(f, *this, GetSection(i), materials, shapeName))
      return ShapeBinary::Damaged(f, "section");
  if (!saving)
  {
    _vertexFormatValid = false;
    CheckMaterialsSupported();
    UpdateTextureUsage();
  }
  // 24-25: named selections.
  count = _namedSelections.Size();
  if (saving)
    f.SaveInt(count);
  else
  {
    if (!ShapeBinary::LoadCount(f, count, 8, 1 << 16, "selection count"))
      return false;
    _namedSelections.Clear();
    _namedSelections.Resize(count);
  }
  for (NamedSelection &selection : _namedSelections)
    if (!selection.SerializeBin(f) && !saving)
      return ShapeBinary::Damaged(f, "named selection");
  // 26-27: properties.
  count = _properties.Size();
  if (saving)
    f.SaveInt(count);
  else
  {
    if (!ShapeBinary::LoadCount(f, count, 2, 1 << 16, "property count"))
      return false;
    _properties.Clear();
    _properties.Resize(count);
  }
  for (ShapeProperty &property : _properties)
  {
    f.Transfer(property._name);
    f.Transfer(property._value);
  }
  if (!saving && !ShapeBinary::LoadOk(f))
    return ShapeBinary::Damaged(f, "properties");
  // 28-29: keyframe phases, kept only with a "keyframe" property.
  const char *keyframe = PropertyValue("keyframe");
  bool keyframed = keyframe && strtol(keyframe, nullptr, 10) != 0;
  if (saving && _keyframes.Size() > 0 && !keyframed)
    _keyframes.Clear();
  count = _keyframes.Size();
  if (saving)
    f.SaveInt(count);
  else
  {
    if (!ShapeBinary::LoadCount(f, count, 8, 1 << 16, "keyframe count"))
      return false;
    _keyframes.Clear();
    _keyframes.Resize(count);
  }
  for (KeyframePhase &phase : _keyframes)
    if (!phase.SerializeBinary(f) && !saving)
      return false;
  if (!saving && _keyframes.Size() > 0)
  {
    bool countsMatch = true;
    for (const KeyframePhase &phase : _keyframes)
      countsMatch = countsMatch && phase._points.Size() == _nVertex;
    if (!keyframed || !countsMatch)
    {
      ReportLine("Keyframe animation, no keyframe property");
      _keyframes.Clear();
      _loadWarnings = true;
    }
  }
  // 30-33: colours, flags, level byte.
  f.Transfer(_colorTop);
  f.Transfer(_color);
  f.Transfer(_special);
  ShapeBinary::TransferBytes(f, &_levelByte, 1);
  if (!saving)
  {
    if (!ShapeBinary::LoadOk(f))
      return ShapeBinary::Damaged(f, "level flags");
    _facePlanesValid = true;
    if (!CheckLoadedIndices(f, shapeName, faceBytes, faceOffsets, skeletonBones))
      return false;
  }
  // 34-35: the vertex block with its size.
  if (saving)
  {
    uint32_t sizeAt = f.ReserveInt();
    vertexStart = sizeAt;
    // A level of no vertices writes empty arrays.
    bool temporary = !_data;
    if (temporary)
      EnsureData();
    bool ok = TransferVertexBlock(f);
    if (temporary)
      ClearData();
    f.PatchInt(sizeAt, int32_t(f.TellP() - sizeAt));
    vertexEnd = f.TellP();
    return ok && f.GetError() == 0;
  }
  vertexStart = f.TellG();
  int32_t size = f.LoadInt();
  if (!ShapeBinary::LoadOk(f) || size < 4 || !f.CheckRemaining(uint64_t(size) - 4))
    return ShapeBinary::Damaged(f, "vertex block size");
  vertexEnd = vertexStart + size;
  if (!loadGeometry)
  {
    f.SeekG(vertexEnd);
    return true;
  }
  EnsureData();
  f.PreReadSequential(size);
  VertexTableData &d = *_data;
  d._clip = *_pendingClip;
  if (!TransferVertexBlock(f))
    return false;
  if (f.TellG() != vertexEnd)
    return ShapeBinary::Damaged(f, "vertex block size");
  if (!CheckLoadedVertices(f))
    return false;
  if (!KeepsUserClipFlags() && NFaces() > 0 && (_orHints & 0x0ff00000u))
  {
    AndClipFlags(int32_t(0xf00fffffu));
    d._clip.Condense();
  }
  if (_nVertex == 0)
    ClearData();
  return true;
}
