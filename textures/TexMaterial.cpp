#include "textures/TexMaterial.h"

#include "config/GameConfig.h"
#include "config/ParamEntry.h"
#include "config/ParamEntryHandle.h"
#include "config/ParamFile.h"
#include "config/archive/ParamArchive.h"
#include "core/AppFrameFunctions.h"
#include "core/Mutex.h"
#include "core/StringFunctions.h"
#include "core/UnixPath.h"
#include "files/QIFStreamB.h"
#include "files/SerializeBinStream.h"
#include "script/GameDataNamespace.h"
#include "script/GameState.h"
#include "textures/AbstractTextBank.h"
#include "textures/ConvertedTextureName.h"
#include "textures/TexMaterialBank.h"

#include <cmath>
#include <cstring>

namespace TexMaterialLocal
{

// An owned entry handle of the archive's class database, deleted at the end of scope.
struct TexMaterialEntry
{
  ClassEntry *_entry;
  ~TexMaterialEntry() { delete _entry; }
};

// The stage index an archive carries as its context (0 when none is set).
int32_t StageIndex(const ParamArchive &archive)
{
  const int32_t *index = static_cast<const int32_t *>(archive.GetParams());
  return index ? *index : 0;
}

// The generator a stage of index i uses by default.
int32_t DefaultTexGen(int32_t i) { return i < 7 ? i : 7; }

// The text in lower case: the same string when it holds no capital, else a private copy.
RefString LowerCased(const RefString &text)
{
  if (IsLowerCase(text))
    return text;
  RefString copy = RefString::FromChars(text.Text(), text.GetLength());
  StrLwr(copy.GetBlock()->Data());
  return copy;
}

// A colour as an array of four numbers: loading an absent (or short) array sets the default;
// saving a colour equal to the default writes nothing.
int32_t SerializeColorDef(ParamArchive &archive, const char *key, Color &color, const Color &defaultColor)
{
  if (archive.IsSaving())
  {
    if (color._r == defaultColor._r && color._g == defaultColor._g && color._b == defaultColor._b &&
        color._a == defaultColor._a)
      return 0;
    TexMaterialEntry array{archive.OpenArray(key)};
    if (array._entry)
    {
      array._entry->AddFloatValue(color._r);
      array._entry->AddFloatValue(color._g);
      array._entry->AddFloatValue(color._b);
      array._entry->AddFloatValue(color._a);
      archive.CloseArray(array._entry);
    }
    return 0;
  }
  if (archive.GetPass() != 1)
    return 0;
  TexMaterialEntry array{archive.GetEntry() ? archive.GetEntry()->FindEntry(key) : nullptr};
  if (!array._entry || array._entry->GetSize() < 4)
  {
    color = defaultColor;
    return 0;
  }
  float c[4];
  for (int32_t i = 0; i < 4; i++)
  {
    ClassArrayItem *item = array._entry->GetItem(i);
    c[i] = item ? item->GetFloat() : 0;
    delete item;
  }
  color = Color(c[0], c[1], c[2], c[3]);
  return 0;
}

// Three numbers of the array key of a class entry; false when the array is absent or short.
bool ReadVector(const ClassEntry &cls, const char *key, Vector3P &v)
{
  TexMaterialEntry array{cls.FindEntry(key)};
  if (!array._entry || array._entry->GetSize() < 3)
    return false;
  float c[3];
  for (int32_t i = 0; i < 3; i++)
  {
    ClassArrayItem *item = array._entry->GetItem(i);
    c[i] = item ? item->GetFloat() : 0;
    delete item;
  }
  v = Vector3P(c[0], c[1], c[2]);
  return true;
}

// A transform as a subclass of the arrays "aside", "up", "dir" and "pos": loading sets the
// default when the subclass or any of the four arrays is absent; saving a transform equal to
// the default writes nothing.
int32_t SerializeMatrix4Def(ParamArchive &archive, const char *key, Matrix4P &m, const Matrix4P &defaultValue)
{
  if (archive.IsSaving())
  {
    bool same = true;
    for (int32_t i = 0; i < 12; i++)
      same = same && m[i] == defaultValue[i];
    if (same)
      return 0;
    ParamArchive sub;
    if (!archive.OpenSubclass(key, sub))
      return 0;
    Vector3P aside = m.Orientation().Aside(), up = m.Orientation().Up(), dir = m.Orientation().Direction();
    Vector3P pos = m.Position();
    int32_t result = 0;
    if ((result = sub.SerializeVector3("aside", aside, 0)) == 0 && (result = sub.SerializeVector3("up", up, 0)) == 0 &&
        (result = sub.SerializeVector3("dir", dir, 0)) == 0)
      result = sub.SerializeVector3("pos", pos, 0);
    archive.CloseSubclass(sub);
    return result;
  }
  if (archive.GetPass() != 1)
    return 0;
  TexMaterialEntry cls{archive.GetEntry() ? archive.GetEntry()->FindEntry(key) : nullptr};
  Vector3P aside, up, dir, pos;
  if (!cls._entry || !ReadVector(*cls._entry, "aside", aside) || !ReadVector(*cls._entry, "up", up) ||
      !ReadVector(*cls._entry, "dir", dir) || !ReadVector(*cls._entry, "pos", pos))
  {
    m = defaultValue;
    return 0;
  }
  m = Matrix4P(Matrix3P(aside, up, dir), pos);
  return 0;
}

// An enumerated key; a name outside the table (reported by the archive) keeps the default.
int32_t SerializeEnumDef(ParamArchive &archive, const char *key, int32_t &value, const EnumName *table,
                         int32_t count, int32_t defaultValue)
{
  int32_t result = archive.SerializeEnum(key, value, 0, table);
  if (result == ParamArchive::NoEntryCode() && archive.IsLoading())
  {
    ParamArchive::ClearErrorContext();
    value = defaultValue;
    return 0;
  }
  if (archive.IsLoading() && (value < 0 || value >= count))
    value = defaultValue;
  return result;
}

// The texture of a stage name as written in a definition: lower-cased, converted, loaded.
Ref<Texture> LoadStageTexture(const RefString &written)
{
  if (written.IsEmpty())
    return Ref<Texture>();
  RefString name = ConvertedTextureName(LowerCased(written));
  return LoadTexture(InternedString(name.Text()), false);
}

// The surface of a name from the engine's texture bank; none for an empty name.
SurfaceInfo *SurfaceOfName(const RefString &name)
{
  AbstractTextBank *bank = EngineTextBank();
  if (name.IsEmpty() || !bank)
    return nullptr;
  return bank->NewSurfaceInfo(name.Text());
}

Matrix4P MatrixFromFloats(const float v[12])
{
  return Matrix4P(Matrix3P(Vector3P(v[0], v[1], v[2]), Vector3P(v[3], v[4], v[5]), Vector3P(v[6], v[7], v[8])),
                  Vector3P(v[9], v[10], v[11]));
}

} // namespace TexMaterialLocal

// --- Stages and generators ---

void TexStageInfo::SetDefault(int32_t texGenIndex)
{
  _texture = nullptr;
  _filter = TFAnizotropic;
  _texGenIndex = texGenIndex;
}

bool TexStageInfo::IsDefaultValue(ParamArchive &archive) const
{
  return !_texture && _filter == TFAnizotropic &&
         _texGenIndex == TexMaterialLocal::DefaultTexGen(TexMaterialLocal::StageIndex(archive));
}

void TexStageInfo::LoadDefaultValues(ParamArchive &archive)
{
  SetDefault(TexMaterialLocal::DefaultTexGen(TexMaterialLocal::StageIndex(archive)));
}

int32_t TexStageInfo::Serialize(ParamArchive &archive)
{
  const int32_t stage = TexMaterialLocal::StageIndex(archive);
  int32_t result = TexMaterialLocal::SerializeEnumDef(archive, "filter", _filter, TextureFilterNames(),
                                                      TextureFilterCount, TFAnizotropic);
  if (result != 0)
    return result;
  if (archive.IsSaving())
  {
    // Definitions are written by the content tools, never by the program.
    LogLine("%s", "TexMaterial save not implemented");
    return 0;
  }
  RefString texture;
  result = archive.SerializeStringDef("texture", texture, 0, RefString());
  if (result != 0)
    return result;
  _texture = TexMaterialLocal::LoadStageTexture(texture);
  const int32_t defaultGen = TexMaterialLocal::DefaultTexGen(stage);
  result = archive.SerializeIntDefVal("texGen", _texGenIndex, 0, defaultGen);
  if (result != 0)
    return result;
  if (_texGenIndex < 0 || _texGenIndex >= TexMaterial::MaxTexGens)
  {
    ReportLine("Stage %d: texGen %d out of range, %d used", int(stage), int(_texGenIndex), int(defaultGen));
    _texGenIndex = defaultGen;
  }
  return 0;
}

void TexStageInfo::SerializeBin(SerializeBinStream &f, int32_t version)
{
  if (f.IsSaving())
  {
    f.Transfer(_filter);
    RefString name = _texture ? RefString(_texture->GetName()) : RefString();
    f.SaveString(name);
    f.Transfer(_texGenIndex);
    return;
  }
  _filter = TFAnizotropic;
  if (version >= 5)
  {
    f.Transfer(_filter);
    if (_filter < 0 || _filter >= TextureFilterCount)
      _filter = TFAnizotropic;
  }
  RefString name = TexMaterialLocal::LowerCased(f.LoadString());
  _texture = name.IsEmpty() ? Ref<Texture>() : LoadTexture(InternedString(name.Text()), false);
  if (version >= 8)
  {
    f.Transfer(_texGenIndex);
    if (_texGenIndex < 0)
      _texGenIndex = 0;
    else if (_texGenIndex >= TexMaterial::MaxTexGens)
      _texGenIndex = TexMaterial::MaxTexGens - 1;
  }
}

bool TexGenInfo::IsDefaultValue(ParamArchive &archive) const
{
  (void)archive;
  double sum = 0;
  for (int32_t i = 0; i < 12; i++)
  {
    double d = double(_uvTransform[i]) - double(M4Identity[i]);
    sum += d * d;
  }
  return _uvSource == UVNone && sum <= 1e-10;
}

void TexGenInfo::LoadDefaultValues(ParamArchive &archive)
{
  (void)archive;
  _uvSource = UVNone;
  _uvTransform = M4Identity;
}

int32_t TexGenInfo::Serialize(ParamArchive &archive)
{
  int32_t result =
      TexMaterialLocal::SerializeEnumDef(archive, "uvSource", _uvSource, UVSourceNames(), UVSourceCount, UVTex);
  if (result != 0)
    return result;
  return TexMaterialLocal::SerializeMatrix4Def(archive, "uvTransform", _uvTransform, M4Identity);
}

void TexGenInfo::SerializeBin(SerializeBinStream &f)
{
  f.Transfer(_uvSource);
  float v[12];
  for (int32_t i = 0; i < 12; i++)
    v[i] = _uvTransform[i];
  for (float &value : v)
    f.Transfer(value);
  if (f.IsLoading())
    _uvTransform = TexMaterialLocal::MatrixFromFloats(v);
}

float TexGenInfo::GetAreaScale() const
{
  const Matrix3P &o = _uvTransform.Orientation();
  switch (_uvSource)
  {
  case UVTex:
  case UVTexWaterAnim:
  case UVTex1:
  case UVTexShoreAnim:
    return std::fabs(o.Aside().x * o.Up().y - o.Aside().y * o.Up().x);
  case UVPos:
  case UVWorldPos:
  {
    const Vector3P &a = o.Aside(), &u = o.Up(), &d = o.Direction();
    float det = a.x * (u.y * d.z - u.z * d.y) - a.y * (u.x * d.z - u.z * d.x) + a.z * (u.x * d.y - u.y * d.x);
    return float(std::pow(double(std::fabs(det)), double(0.6666666865348816)));
  }
  default:
    return -1;
  }
}

// --- Construction ---

TexMaterial::TexMaterial() : _type(GetNormalMaterialType()) {}

TexMaterial::TexMaterial(const RefString &name) : _name(name.Text()), _type(GetNormalMaterialType()) {}

TexMaterial::TexMaterial(const TexMaterialKey &key) : _loadState(NotLoaded) { Init(key); }

TexMaterial::TexMaterial(const TexMaterialKey &key, TexMaterial &source) : _name(key._name), _type(key._type)
{
  if (source._loadState < Loaded)
    source.Load();
  _loadState = Loaded;
  CopyDefinition(source);
  if (_type && source._type && !_type->IsEqual(*source._type))
    _type->Convert(*this);
}

TexMaterial::TexMaterial(const TexMaterialKey &key, SerializeBinStream &f)
    : _name(key._name), _type(key._type), _loadState(Loading)
{
  if (!SerializeBin(f))
  {
    _loadState = NotLoaded;
    Init(key);
  }
}

TexMaterial::TexMaterial(ParamEntry &cls) : _type(GetNormalMaterialType())
{
  LoadFromEntry(cls);
  _loadState = Loaded;
}

TexMaterial::~TexMaterial()
{
  // A material dies only out of the cache; a linked one leaves its generation here.
  Unlink();
}

void TexMaterial::SetDefaults()
{
  _mainLight = 1;
  _fogMode = 1;
  _renderFlags = 0;
  _terrainLayerMask = 0;
  _nextPass = nullptr;
  _pixelShaderID = PSNormal;
  _vertexShaderID = VSBasic;
  for (TexStageInfo &stage : _stage)
    stage.SetDefault(0);
  for (TexGenInfo &gen : _texGen)
  {
    gen._uvSource = UVTex;
    gen._uvTransform = M4Identity;
  }
  _stageTI.SetDefault(0);
  _filtersFinal = true;
  _lastStage = 0;
  _texGenCount = 1;
  _emmisive = Color(0, 0, 0, 1);
  _ambient = Color(1, 1, 1, 1);
  _diffuse = Color(1, 1, 1, 1);
  _forcedDiffuse = Color(0, 0, 0, 0);
  _specular = Color(0, 0, 0, 1);
  _specularPower = 0;
  _surfaceInfo = nullptr;
}

void TexMaterial::CopyDefinition(const TexMaterial &source)
{
  _pixelShaderID = source._pixelShaderID;
  _vertexShaderID = source._vertexShaderID;
  _mainLight = source._mainLight;
  _fogMode = source._fogMode;
  _renderFlags = source._renderFlags;
  for (int32_t i = 0; i < MaxStages; i++)
  {
    _stage[i]._texture = source._stage[i]._texture;
    _stage[i]._filter = source._stage[i]._filter;
    _stage[i]._texGenIndex = source._stage[i]._texGenIndex;
  }
  _lastStage = source._lastStage;
  _stageTI._texture = source._stageTI._texture;
  _stageTI._filter = source._stageTI._filter;
  _stageTI._texGenIndex = source._stageTI._texGenIndex;
  _filtersFinal = source._filtersFinal;
  for (int32_t i = 0; i < MaxTexGens; i++)
  {
    _texGen[i]._uvSource = source._texGen[i]._uvSource;
    _texGen[i]._uvTransform = source._texGen[i]._uvTransform;
  }
  _texGenCount = source._texGenCount;
  _emmisive = source._emmisive;
  _ambient = source._ambient;
  _diffuse = source._diffuse;
  _forcedDiffuse = source._forcedDiffuse;
  _specular = source._specular;
  _specularPower = source._specularPower;
  _surfaceInfo = source._surfaceInfo;
  _terrainLayerMask = source._terrainLayerMask;
}

Mutex &TexMaterial::MaterialLock()
{
  static NoDestroy<Mutex> lock;
  return lock._value;
}

// --- Loading ---

void TexMaterial::Init(const TexMaterialKey &key)
{
  _name = key._name;
  _type = key._type;
  if (_name.Text()[0] != '#')
  {
    _loadState = NotLoaded;
    RequestFile();
    return;
  }
  ParamEntryHandle materials = GetGameConfig() >> "CfgMaterials";
  ParamEntryHandle cls = materials ? materials->FindEntry(_name.Text() + 1) : ParamEntryHandle();
  if (!cls || !cls->IsClass())
  {
    ReportLine("Material %s not found in CfgMaterials", _name.Text());
    ResetToDefaults();
  }
  else
    LoadFromEntry(*cls.GetEntry());
  _loadState = Loaded;
}

void TexMaterial::RequestFile()
{
  // A name that is no safe content path is a missing file.
  QIFStreamB in;
  const bool safe = IsSafeContentPath(_name.Text());
  if (safe)
    in.AutoOpen(_name.Text());
  if (!safe || in.Fail() || in.GetError() != 0)
  {
    WarningMessageLevel(1, "Cannot load material file %s.", _name.Text());
    ReportLine("Cannot load material file %s", _name.Text());
    ResetToDefaults();
    _loadState = Loaded;
    return;
  }
  in.PreRead(this, nullptr, 100, 0, in.GetDataSize());
}

void TexMaterial::LoadIfNeeded()
{
  if (_loadState == NotLoaded)
    RequestFile();
}

void TexMaterial::RequestDone(RequestContext *context, int32_t notDone)
{
  (void)context, (void)notDone;
  if (_loadState < Loaded)
    Load();
}

void TexMaterial::Load()
{
  ScopeLock<Mutex> lock(MaterialLock());
  if (_loadState > NotLoaded)
    return;
  GameDataNamespace space(GGameState, "", false, true);
  ParamFile file;
  const bool read = IsSafeContentPath(_name.Text()) && file.Load(_name.Text(), nullptr, nullptr, &space);
  if (read && file.GetEntryCount() > 0)
  {
    LoadFromEntry(file);
    if (_type)
      _type->Convert(*this);
  }
  else
  {
    ReportLine("Material %s load failed", _name.Text());
    ResetToDefaults();
  }
  _loadState = Loaded;
}

void TexMaterial::LoadFromEntry(ParamEntry &cls)
{
  ParamClass *paramClass = cls.GetClassInterface();
  _loadState = Loading;
  if (!paramClass)
  {
    ReportLine("Error while loading material %s", cls.GetName());
    ResetToDefaults();
    return;
  }
  ParamArchive archive(*paramClass, false, 0);
  if (Serialize(archive) != 0)
  {
    ReportLine("Error while loading material %s", cls.GetName());
    ResetToDefaults();
  }
}

int32_t TexMaterial::Serialize(ParamArchive &archive)
{
  using TexMaterialLocal::SerializeColorDef;
  using TexMaterialLocal::SerializeEnumDef;
  int32_t result = 0;
  if ((result = SerializeColorDef(archive, "emmisive", _emmisive, Color(0, 0, 0, 1))) != 0 ||
      (result = SerializeColorDef(archive, "ambient", _ambient, Color(1, 1, 1, 1))) != 0 ||
      (result = SerializeColorDef(archive, "diffuse", _diffuse, Color(1, 1, 1, 1))) != 0 ||
      (result = SerializeColorDef(archive, "forcedDiffuse", _forcedDiffuse, Color(0, 0, 0, 0))) != 0 ||
      (result = SerializeColorDef(archive, "specular", _specular, Color(0, 0, 0, 1))) != 0 ||
      (result = archive.SerializeFloatDef("specularPower", _specularPower, 0, 0)) != 0)
    return result;
  if ((result = SerializeEnumDef(archive, "pixelShaderID", _pixelShaderID, PixelShaderIDNames(), PixelShaderCount,
                                 PSNormal)) != 0 ||
      (result = SerializeEnumDef(archive, "vertexShaderID", _vertexShaderID, VertexShaderIDNames(), VertexShaderCount,
                                 VSBasic)) != 0)
    return result;
  if (archive.IsLoading())
    _terrainLayerMask = 0;
  if ((result = SerializeEnumDef(archive, "mainLight", _mainLight, MainLightNames(), MainLightCount, 1)) != 0 ||
      (result = SerializeEnumDef(archive, "fogMode", _fogMode, FogModeNames(), FogModeCount, 1)) != 0 ||
      (result = SerializeRenderFlags(archive, "renderFlags", _renderFlags)) != 0)
    return result;

  // The stage index travels to the stage operations as the archive's context.
  void *outerContext = archive.GetParams();
  int32_t stageIndex = 0;
  archive.SetParams(&stageIndex);
  char key[16];
  result = archive.SerializeObject("texGen0", _texGen[0], 0);
  if (result == ParamArchive::NoEntryCode() && archive.IsLoading())
  {
    // Stage-only layout: stage class i gives generator i and stage i; stages 8..14 are
    // not read.
    ParamArchive::ClearErrorContext();
    result = 0;
    for (int32_t i = 0; i < MaxTexGens && result == 0; i++)
    {
      std::snprintf(key, sizeof key, "stage%d", int(i));
      stageIndex = i;
      if ((result = archive.SerializeObjectDef(key, _texGen[i], 0)) == 0)
        result = archive.SerializeObjectDef(key, _stage[i], 0);
    }
    for (int32_t i = MaxTexGens; i < MaxStages && result == 0; i++)
    {
      stageIndex = i;
      _stage[i].LoadDefaultValues(archive);
    }
  }
  else if (result == 0)
  {
    for (int32_t i = 1; i < MaxTexGens && result == 0; i++)
    {
      std::snprintf(key, sizeof key, "texGen%d", int(i));
      result = archive.SerializeObjectDef(key, _texGen[i], 0);
    }
    for (int32_t i = 0; i < MaxStages && result == 0; i++)
    {
      std::snprintf(key, sizeof key, "stage%d", int(i));
      stageIndex = i;
      result = archive.SerializeObjectDef(key, _stage[i], 0);
    }
  }
  archive.SetParams(outerContext);
  if (result != 0)
    return result;

  if (archive.IsLoading())
  {
    _lastStage = 0;
    for (int32_t i = MaxStages - 1; i >= 1; i--)
      if (_stage[i]._texture)
      {
        _lastStage = i;
        break;
      }
    int32_t largest = 0;
    for (int32_t i = 0; i <= _lastStage; i++)
      if (_stage[i]._texGenIndex > largest)
        largest = _stage[i]._texGenIndex;
    _texGenCount = largest + 1;
    _filtersFinal = false;
    RefString nextPass;
    if ((result = archive.SerializeStringDef("nextPass", nextPass, 0, RefString())) != 0)
      return result;
    if (!nextPass.IsEmpty())
    {
      InternedString next(TexMaterialLocal::LowerCased(nextPass).Text());
      if (next == _name)
        ReportLine("Material %s names itself as its next pass, ignored", _name.Text());
      else if (TexMaterialBank *bank = TexMaterialBank::Current())
        _nextPass = bank->New(next);
    }
    CheckUVSources();
    ConvertTerrainLayers();
  }

  stageIndex = 0;
  archive.SetParams(&stageIndex);
  result = archive.SerializeObjectDef("stageTI", _stageTI, 0);
  archive.SetParams(outerContext);
  if (result != 0)
    return result;

  RefString surface = _surfaceInfo ? RefString(_surfaceInfo->_name) : RefString();
  if ((result = archive.SerializeStringDef("surfaceInfo", surface, 0, RefString())) != 0)
    return result;
  if (archive.IsLoading())
    _surfaceInfo = TexMaterialLocal::SurfaceOfName(surface);
  return 0;
}

void TexMaterial::ResetToDefaults()
{
  _lastStage = 0;
  _texGenCount = 1;
  _filtersFinal = true;
  _texGen[0]._uvSource = UVTex;
  _texGen[0]._uvTransform = M4Identity;
  _stage[0]._texGenIndex = 0;
  _emmisive = Color(0, 0, 0, 1);
  _ambient = Color(1, 1, 1, 1);
  _diffuse = Color(1, 1, 1, 1);
  _forcedDiffuse = Color(0, 0, 0, 0);
  _specular = Color(0, 0, 0, 1);
  _specularPower = 0;
  _pixelShaderID = PSNormal;
  _vertexShaderID = VSBasic;
  _mainLight = 1;
  _fogMode = 1;
  _terrainLayerMask = 0;
}

void TexMaterial::CheckUVSources()
{
  const bool superOrSkin = _pixelShaderID == PSSuper || _pixelShaderID == PSSkin;
  for (int32_t i = 0; i < MaxStages; i++)
  {
    Texture *texture = _stage[i]._texture.GetRef();
    if (superOrSkin && i == 7)
    {
      if (texture)
      {
        texture->LoadHeaders();
        texture->SetUsageType(2);
      }
      continue;
    }
    if (!texture)
      continue;
    TexGenInfo &gen = _texGen[_stage[i]._texGenIndex];
    if (gen._uvSource != UVNone)
      continue;
    if (superOrSkin && i <= 5)
    {
      if (i >= 1)
        ReportLine("Bad uvSource None in %s stage %d (%s, tex %s)", _name.Text(), int(i),
                   PixelShaderName(_pixelShaderID), texture->GetName().Text());
      gen._uvSource = UVTex;
    }
    else
      texture->SetUVIndependent(1);
  }
  if (_pixelShaderID == PSMulti)
    for (int32_t i : {4, 9, 10})
      if (Texture *texture = _stage[i]._texture.GetRef())
        texture->SetUsageType(3);
}

void TexMaterial::ConvertTerrainLayers()
{
  const int32_t ps = _pixelShaderID;
  if (ps >= PSTerrainX && ps <= PSTerrainGrassX)
  {
    const int32_t n = (_lastStage - 2) / 2;
    for (int32_t i = 0; i < n && i < 4; i++)
      if (_stage[4 + 2 * i]._texture)
        _terrainLayerMask |= 1 << i;
    return;
  }
  int32_t mask = 0, layered = 0;
  if (ps >= PSTerrain1 && ps <= PSTerrain15)
    mask = ps - (PSTerrain1 - 1), layered = PSTerrainX;
  else if (ps >= PSTerrainSimple1 && ps <= PSTerrainSimple15)
    mask = ps - (PSTerrainSimple1 - 1), layered = PSTerrainSimpleX;
  else if (ps >= PSTerrainGrass1 && ps <= PSTerrainGrass15)
    mask = ps - (PSTerrainGrass1 - 1), layered = PSTerrainGrassX;
  else
    return;
  // The per-combination form: each present layer brings three stages from stage 3 on; the
  // layered form keeps two per layer at fixed places.
  Ref<Texture> texture[MaxStages];
  int32_t filter[MaxStages], texGen[MaxStages];
  for (int32_t i = 0; i < MaxStages; i++)
  {
    const bool used = i <= _lastStage;
    texture[i] = used ? _stage[i]._texture : Ref<Texture>();
    filter[i] = used ? _stage[i]._filter : int32_t(TFAnizotropic);
    texGen[i] = used ? _stage[i]._texGenIndex : 0;
  }
  int32_t m = 0;
  for (int32_t j = 0; j < 4; j++)
  {
    for (int32_t k = 0; k < 2; k++)
    {
      TexStageInfo &stage = _stage[3 + 2 * j + k];
      const int32_t from = 3 + 3 * m + k;
      if (mask & (1 << j) && from < MaxStages)
      {
        stage._texture = texture[from];
        stage._filter = filter[from];
        stage._texGenIndex = texGen[from];
      }
      else
        stage.SetDefault(0);
    }
    if (mask & (1 << j))
      m++;
  }
  _lastStage = MaxStages - 1;
  _terrainLayerMask = mask;
  _pixelShaderID = layered;
}

// --- Binary block ---

bool TexMaterial::SerializeBin(SerializeBinStream &f)
{
  if (f.IsLoading())
    return LoadBin(f);
  SaveBin(f);
  return true;
}

bool TexMaterial::LoadBin(SerializeBinStream &f)
{
  int32_t version = f.LoadInt();
  if (version > BinaryVersion || version == 8)
  {
    ReportLine("Cannot load material %s - bad version %d (%d expected)", _name.Text(), int(version),
               int(BinaryVersion));
    // The rest of the block is not read: the model reading this stream cannot go on.
    f.SetError(5);
    return false;
  }
  for (Color *color : {&_emmisive, &_ambient, &_diffuse, &_forcedDiffuse, &_specular, &_specular})
  {
    f.Transfer(color->_r);
    f.Transfer(color->_g);
    f.Transfer(color->_b);
    f.Transfer(color->_a);
  }
  f.Transfer(_specularPower);
  f.Transfer(_pixelShaderID);
  f.Transfer(_vertexShaderID);
  _terrainLayerMask = 0;
  f.Transfer(_mainLight);
  f.Transfer(_fogMode);
  if (version == 3)
  {
    uint8_t spare = 0;
    f.TransferBinary(&spare, 1);
  }
  _surfaceInfo = nullptr;
  if (version >= 6)
    _surfaceInfo = TexMaterialLocal::SurfaceOfName(f.LoadString());
  if (version >= 4)
  {
    int32_t words = f.LoadInt();
    if (words < 0)
    {
      ReportLine("Material %s: negative flag word count %d", _name.Text(), int(words));
      f.SetError(3);
      words = 0;
    }
    for (int32_t i = 0; i < words && f.GetError() == 0 && !f.GetLoadStream()->Eof(); i++)
    {
      uint32_t word = 0;
      f.Transfer(word);
      if (i == 0)
        _renderFlags = word;
    }
  }
  int32_t stages = 4, gens = 4;
  if (version >= 7)
    gens = stages = f.LoadInt();
  if (version >= 8)
    gens = f.LoadInt();
  if (stages < 0 || gens < 0)
  {
    ReportLine("Material %s: negative stage or generator count (%d, %d)", _name.Text(), int(stages), int(gens));
    f.SetError(3);
    stages = gens = 0;
  }
  const int32_t first = version <= 1 ? 1 : 0;
  if (first == 1)
  {
    _stage[0].SetDefault(0);
    _texGen[0]._uvSource = UVTex;
    _texGen[0]._uvTransform = M4Identity;
  }
  for (int32_t i = stages; i < MaxStages; i++)
    _stage[i].SetDefault(i < MaxTexGens ? i : 0);
  for (int32_t i = gens; i < MaxTexGens; i++)
  {
    _texGen[i]._uvSource = UVTex;
    _texGen[i]._uvTransform = M4Identity;
  }
  // Records beyond the member arrays are read into scratch records, so the stream stays in
  // step with the block.
  TexStageInfo spareStage;
  TexGenInfo spareGen;
  auto stageAt = [&](int32_t i) -> TexStageInfo & { return i < MaxStages ? _stage[i] : spareStage; };
  auto genAt = [&](int32_t i) -> TexGenInfo & { return i < MaxTexGens ? _texGen[i] : spareGen; };
  auto ended = [&] { return f.GetError() != 0 || f.GetLoadStream()->Eof() || f.GetLoadStream()->Fail(); };
  if (version >= 8)
  {
    for (int32_t i = first; i < stages && !ended(); i++)
      stageAt(i).SerializeBin(f, version);
    for (int32_t i = first; i < gens && !ended(); i++)
      genAt(i).SerializeBin(f);
  }
  else
    for (int32_t i = first; i < stages && !ended(); i++)
    {
      genAt(i).SerializeBin(f);
      TexStageInfo &stage = stageAt(i);
      stage.SerializeBin(f, version);
      stage._texGenIndex = i < MaxTexGens ? i : MaxTexGens - 1;
    }
  if (version >= 10 && !ended())
    _stageTI.SerializeBin(f, version);

  const bool clamped = stages > MaxStages || gens > MaxTexGens || (version <= 7 && stages > MaxTexGens);
  if (clamped)
    ReportLine("Material %s: %d stages and %d generators, only %d and %d kept", _name.Text(), int(stages), int(gens),
               int(MaxStages), int(MaxTexGens));
  if (stages > MaxStages)
    stages = MaxStages;
  if (gens > MaxTexGens)
    gens = MaxTexGens;

  if (version >= 7)
    _lastStage = stages > 0 ? stages - 1 : 0;
  else
  {
    _lastStage = 0;
    for (int32_t i = MaxStages - 1; i >= 1; i--)
      if (_stage[i]._texture)
      {
        _lastStage = i;
        break;
      }
  }
  _texGenCount = gens > 0 ? gens : 1;
  _filtersFinal = false;

  // Values from outside the tables would index them later: the defaults, one report.
  bool outside = false;
  auto check = [&](int32_t &value, int32_t count, int32_t defaultValue) {
    if (value < 0 || value >= count)
      value = defaultValue, outside = true;
  };
  check(_pixelShaderID, PixelShaderCount, PSNormal);
  check(_vertexShaderID, VertexShaderCount, VSBasic);
  check(_mainLight, MainLightCount, 1);
  check(_fogMode, FogModeCount, 1);
  for (TexGenInfo &gen : _texGen)
    check(gen._uvSource, UVSourceCount, UVTex);
  if (outside)
    ReportLine("Material %s: values outside their tables replaced by defaults", _name.Text());

  if (ended())
  {
    ReportLine("Material %s: block data ends early or is damaged", _name.Text());
    ResetToDefaults();
  }
  CheckUVSources();
  ConvertTerrainLayers();
  _loadState = Loaded;
  return true;
}

void TexMaterial::SaveBin(SerializeBinStream &f)
{
  if (_loadState < Loaded)
    Load();
  f.SaveInt(BinaryVersion);
  for (Color *color : {&_emmisive, &_ambient, &_diffuse, &_forcedDiffuse, &_specular, &_specular})
  {
    f.Transfer(color->_r);
    f.Transfer(color->_g);
    f.Transfer(color->_b);
    f.Transfer(color->_a);
  }
  f.Transfer(_specularPower);
  f.Transfer(_pixelShaderID);
  f.Transfer(_vertexShaderID);
  f.Transfer(_mainLight);
  f.Transfer(_fogMode);
  f.SaveString(_surfaceInfo ? RefString(_surfaceInfo->_name) : RefString());
  f.SaveInt(1);
  f.Transfer(_renderFlags);
  f.SaveInt(_lastStage + 1);
  f.SaveInt(_texGenCount);
  for (int32_t i = 0; i <= _lastStage; i++)
    _stage[i].SerializeBin(f, BinaryVersion);
  for (int32_t i = 0; i < _texGenCount; i++)
    _texGen[i].SerializeBin(f);
  _stageTI.SerializeBin(f, BinaryVersion);
}

void TexMaterial::SkipBinary(SerializeBinStream &f)
{
  Ref<TexMaterial> scratch(new TexMaterial());
  scratch->_name = _name;
  scratch->_type = _type;
  scratch->_loadState = Loading;
  scratch->SerializeBin(f);
  // Unbanked: the scratch is destroyed when its reference goes, even under a banked name.
}

// --- Queries ---

bool TexMaterial::PreloadForDistance(float area, float bias, float distance2)
{
  (void)bias;
  LoadIfNeeded();
  if (_loadState < Loaded)
    return false;
  float texArea = distance2 > 1.0f ? area / distance2 : area;
  return PrepareTextures(texArea, texArea, 1.0f);
}

bool TexMaterial::PrepareTextures(float areaTex0, float areaTex1, float areaFactor, float *readiness)
{
  if (_loadState <= Loading)
  {
    if (readiness)
      *readiness = 0;
    return false;
  }
  int32_t stageFlags = 0;
  if (_pixelShaderID == PSSuper || _pixelShaderID == PSCalmWater)
    stageFlags = 1 << 7;
  else if (_pixelShaderID == PSMulti)
    stageFlags = (1 << 1) | (1 << 2) | (1 << 3);
  bool ready = true;
  for (int32_t i = 0; i <= _lastStage; i++)
  {
    Texture *texture = _stage[i]._texture.GetRef();
    if (!texture)
      continue;
    const TexGenInfo &gen = _texGen[_stage[i]._texGenIndex];
    const int32_t flag = stageFlags & (1 << i);
    bool done;
    switch (gen._uvSource)
    {
    case UVTex:
    case UVTexWaterAnim:
    case UVTex1:
    case UVTexShoreAnim:
      done = texture->PrepareForArea(areaFactor * gen.GetAreaScale(), gen._uvSource == UVTex1 ? areaTex1 : areaTex0,
                                     flag, readiness);
      break;
    case UVPos:
    case UVWorldPos:
      done = texture->PrepareForArea(areaFactor * gen.GetAreaScale(), 1.0f, flag, readiness);
      break;
    default:
      done = texture->HeadersLoaded() && texture->RequestAllLevels(true);
      if (!done && readiness)
        *readiness = 0;
      break;
    }
    ready = ready && done;
  }
  if (!ready)
    return false;
  if (!_filtersFinal)
    ComputeDefaultFilters();
  return true;
}

void TexMaterial::ComputeDefaultFilters()
{
  const int32_t ps = _pixelShaderID;
  const bool terrain = (ps >= PSTerrain1 && ps <= PSTerrainSimple15) || (ps >= PSTerrainGrass1 && ps <= PSTerrainGrass15) ||
                       (ps >= PSTerrainX && ps <= PSTerrainGrassX);
  if (terrain)
  {
    _stage[0]._filter = TFAnizotropic8;
    _stage[1]._filter = TFAnizotropic4;
    _stage[2]._filter = TFAnizotropic4;
    for (int32_t i = 3; i <= _lastStage; i += 2)
    {
      _stage[i]._filter = TFAnizotropic4;
      if (i + 1 < MaxStages)
        _stage[i + 1]._filter = TFAnizotropic4;
    }
    _filtersFinal = true;
    return;
  }
  int32_t bias = 0;
  if (ps == PSNormalMapThrough || (ps >= PSNormalMapSpecularThrough && ps <= PSNormalMapSpecularThroughSimple) ||
      (ps >= PSTree && ps <= PSTreeSimple) || (ps >= PSTreeAdv && ps <= PSTreeAdvTrunkSimple) || ps == PSTreeSN)
    bias = -1;
  else if (ps == PSRoad)
    bias = 2;
  else if (ps == PSRoad2Pass)
    bias = -2;
  for (int32_t i = 0; i <= _lastStage; i++)
  {
    TexStageInfo &stage = _stage[i];
    if (stage._filter != TFAnizotropic)
      continue;
    int32_t base;
    if (Texture *texture = stage._texture.GetRef())
    {
      switch (texture->GetFormat())
      {
      case 0: // P8
      case 1: // AI88
        base = 5;
        break;
      case 2:  // RGB565
      case 3:  // ARGB1555
      case 7:  // DXT2
      case 8:  // DXT3
      case 9:  // DXT4
      case 11: // the table's "Unknown"
        base = 4;
        break;
      default:
        stage._filter = TFTrilinear;
        continue;
      }
    }
    else if (i == 0)
      base = 5;
    else
      continue;
    int32_t filter = base + bias;
    stage._filter = filter > TFAnizotropic16 ? TFAnizotropic16 : filter <= TFAnizotropic ? TFTrilinear : filter;
  }
  _filtersFinal = true;
}

void TexMaterial::TouchTextures()
{
  if (_loadState == NotLoaded)
    return;
  for (TexStageInfo &stage : _stage)
    if (stage._texture)
      stage._texture->MarkUsed();
  if (_stageTI._texture)
    _stageTI._texture->MarkUsed();
}

void TexMaterial::CombineLighting(LightingMaterial &out, const LightingMaterial &in) const
{
  auto product = [](const Color &a, const Color &b) { return Color(a._r * b._r, a._g * b._g, a._b * b._b, a._a * b._a); };
  auto sum = [](const Color &a, const Color &own) { return Color(a._r + own._r, a._g + own._g, a._b + own._b, own._a); };
  out._ambient = product(in._ambient, _ambient);
  out._diffuse = product(in._diffuse, _diffuse);
  out._forcedDiffuse = sum(in._forcedDiffuse, _forcedDiffuse);
  out._specular = sum(in._specular, _specular);
  out._emissive = sum(in._emissive, _emmisive);
  out._specularPower = int32_t(float(in._specularPower) + _specularPower);
  out._flags = in._flags;
}

void TexMaterial::GetLighting(LightingMaterial &out, const LightingMaterial &in)
{
  if (_loadState < Loaded)
    Load();
  if (0.299f * _emmisive._r + 0.587f * _emmisive._g + 0.114f * _emmisive._b > 1e-8f)
  {
    out._emissive = _emmisive;
    out._ambient = _ambient;
    out._diffuse = _diffuse;
    out._specular = _specular;
    out._forcedDiffuse = _forcedDiffuse;
    out._specularPower = int32_t(_specularPower);
    out._flags = 0;
    return;
  }
  CombineLighting(out, in);
}

bool TexMaterial::IsAlphaTested()
{
  if (_loadState < Loaded)
    Load();
  const int32_t ps = _pixelShaderID;
  return ps == PSNormalDXTA || ps == PSNormalMapThrough || ps == PSNormalMapSpecularThrough ||
         ps == PSNormalMapThroughSimple || ps == PSNormalMapSpecularThroughSimple || (ps >= PSTree && ps <= PSTreeSimple) ||
         (ps >= PSTreeAdv && ps <= PSTreeAdvTrunkSimple) || ps == PSTreeSN;
}

int32_t TexMaterial::GetVertexComponents()
{
  // The components of each vertex shader, by value.
  static constexpr int32_t Components[VertexShaderCount] = {
      7, 39, 39, 7, 0, 0, 64, 39, 39, 4, 261, 39, 0, 1063, 7, 39, 39,
      7, 39, 39, 39, 1063, 1063, 39, 39, 39, 39, 7, 7, 39, 39, 39, 39};
  if (_loadState < Loaded)
    Load();
  const int32_t id = _vertexShaderID;
  int32_t components = id >= 0 && id < VertexShaderCount ? Components[id] : Components[VSBasic];
  for (int32_t i = 0; i < _texGenCount && i < MaxTexGens; i++)
    if (_texGen[i]._uvSource == UVTex1)
      components |= 8;
  return components;
}

// --- Access for code that builds materials ---

bool TexMaterial::SetVertexShaderName(const char *name)
{
  int32_t id = VertexShaderByName(name);
  if (id < 0)
    return false;
  _vertexShaderID = id;
  return true;
}

bool TexMaterial::SetPixelShaderName(const char *name)
{
  int32_t id = PixelShaderByName(name);
  if (id < 0)
    return false;
  _pixelShaderID = id;
  return true;
}

bool TexMaterial::InShaderSet()
{
  switch (GetPixelShaderID())
  {
  case 3: case 58: case 60: case 61: case 107: case 108: case 109: case 114: case 115: case 116: case 117: case 120:
    return true;
  default:
    return false;
  }
}

bool TexMaterial::AddStage(Texture *texture, int32_t texGenIndex)
{
  if (_stagesAdded >= MaxStages)
    return false;
  TexStageInfo &stage = _stage[_stagesAdded];
  stage._texture = texture;
  stage._texGenIndex = texGenIndex < 0 ? 0 : texGenIndex >= MaxTexGens ? MaxTexGens - 1 : texGenIndex;
  _lastStage = _stagesAdded++;
  if (_texGenCount < stage._texGenIndex + 1)
    _texGenCount = stage._texGenIndex + 1;
  return true;
}

void TexMaterial::OnLastRelease()
{
  const char *name = _name.Text();
  TexMaterialBank *bank = TexMaterialBank::Current();
  if (name[0] != 0 && name[0] != '$' && bank && bank->AddToCache(this))
    return;
  if (bank)
    bank->Forget(this);
  delete this;
}

TexMaterial *GetDefault2DMaterial()
{
  // Held by one reference of its own that is never released, so no caller's release can
  // delete it.
  static TexMaterial *material = [] {
    TexMaterial *created = new TexMaterial(RefString("#default2d"));
    created->AddRef();
    return created;
  }();
  return material;
}
