// A material: how a surface is lit and textured (five lighting colours, pixel and vertex
// shader, up to 15 texture stages with their coordinate generators, main light, fog mode,
// render flags, a second-pass material and a ground surface). Materials are read from
// material definition files (config text or binarized), from classes of CfgMaterials (names
// beginning with '#') or from the binary blocks of binarized models, repaired after every
// read, and shared through the material bank (TexMaterialBank.h) by name and type.
#pragma once

#include "config/archive/SerializeClass.h"
#include "core/Color.h"
#include "core/InternedString.h"
#include "core/Lists.h"
#include "core/Matrix4P.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "files/RequestableObject.h"
#include "textures/MaterialNames.h"
#include "textures/SurfaceInfo.h"
#include "textures/TexMaterialType.h"
#include "textures/Texture.h"

#include <cstdint>

class Mutex;
class ParamArchive;
class ParamEntry;
class SerializeBinStream;

// The key of a banked material: its lower-case name and its type.
struct TexMaterialKey
{
  InternedString _name;
  Ref<TexMaterialType> _type;

  TexMaterialKey(const InternedString &name, TexMaterialType *type) : _name(name), _type(type) {}
};

// One texture stage: its texture (may be null), filter and generator. The archive's context
// (ParamArchive::GetParams, an int32_t) carries the stage index to the archive operations.
class TexStageInfo : public SerializeClass
{
public:
  Ref<Texture> _texture;
  int32_t _filter = TFAnizotropic; // filter value 0..7
  int32_t _texGenIndex = 0;        // index into the material's generators, 0..7

  // No texture, filter 3, generator texGenIndex.
  void SetDefault(int32_t texGenIndex);

  bool IsDefaultValue(ParamArchive &archive) const override;
  int32_t Serialize(ParamArchive &archive) override;
  void LoadDefaultValues(ParamArchive &archive) override;
  // One stage record of a binary block of the given version, either direction. Loading
  // gives a filter outside 0..7 the value 3 and a generator outside 0..7 the nearest one.
  void SerializeBin(SerializeBinStream &f, int32_t version);
};

// A texture-coordinate generator: the source of the coordinates and their transform.
class TexGenInfo : public SerializeClass
{
public:
  // The source that reads the second coordinate set.
  static constexpr int32_t UVTex1 = ::UVTex1;

  int32_t _uvSource = UVTex;        // source value 0..8
  Matrix4P _uvTransform = M4Identity; // aside, up, dir, pos

  bool IsDefaultValue(ParamArchive &archive) const override;
  int32_t Serialize(ParamArchive &archive) override;
  void LoadDefaultValues(ParamArchive &archive) override;
  // One generator record of a binary block (source, then the twelve floats), either direction.
  void SerializeBin(SerializeBinStream &f);
  // The texture-area scale of the transform for the source; -1 for sources without one.
  float GetAreaScale() const;
};

// The lighting record of a drawn object.
struct LightingMaterial
{
  Color _emissive;
  Color _ambient;
  Color _diffuse;
  Color _specular;
  Color _forcedDiffuse;
  int32_t _flags = 0;
  int32_t _specularPower = 0;
};

class TexMaterial : public RequestableObject, public LinkBidirWithFrameStore
{
public:
  static constexpr int32_t MaxStages = 15;
  static constexpr int32_t MaxTexGens = 8;
  // Load states; they only move forward.
  static constexpr int32_t NotLoaded = 0, Loading = 1, Loaded = 2;
  // The version of the binary block written.
  static constexpr int32_t BinaryVersion = 10;

  // Data other subsystems attach to a material; the material only holds it.
  class CustomData : public RefCount
  {
  };

  // A scratch material with the defaults; nothing to load.
  TexMaterial();
  // A material built in code under a name: the defaults, nothing to load, never requested
  // as a file.
  explicit TexMaterial(const RefString &name);
  // The material of a key: its definition is requested at once (Init).
  explicit TexMaterial(const TexMaterialKey &key);
  // The copy of source in the key's type: source is loaded first, and the copy converted
  // when the types differ.
  TexMaterial(const TexMaterialKey &key, TexMaterial &source);
  // The material read from the binary block at the stream's position; a rejected block
  // falls back to Init.
  TexMaterial(const TexMaterialKey &key, SerializeBinStream &f);
  // An unnamed material read from a config class.
  explicit TexMaterial(ParamEntry &cls);
  ~TexMaterial() override;
  TexMaterial(const TexMaterial &) = delete;
  TexMaterial &operator=(const TexMaterial &) = delete;

  // The name: a definition path, '#' and a CfgMaterials class name, or empty.
  const RefString &GetName() const { return _name.GetString(); }
  const InternedString &GetInternedName() const { return _name; }

  // --- Loading ---
  // Takes name and type from the key and starts the load: a '#' name is read from
  // CfgMaterials at once, any other name is requested as a file.
  void Init(const TexMaterialKey &key);
  // Opens the definition file and asks the file server to read it ahead on the material's
  // behalf; a missing or refused file gives the defaults at once.
  void RequestFile();
  // Requests the file again when the definition was never read (state NotLoaded).
  void LoadIfNeeded();
  // Reads the definition file now unless it was read; under the material lock.
  void Load();
  // Loads material unless it is loaded (readers of the members call it first); null allowed.
  static void LoadIfNeeded(TexMaterial *material)
  {
    if (material && material->_loadState < Loaded)
      material->Load();
  }
  bool IsLoaded() const { return _loadState >= Loaded; }
  // Reads a definition from a config class; a key that cannot be read resets to defaults.
  void LoadFromEntry(ParamEntry &cls);
  // Transfers the definition keys; the archive's result code (0 or the first error).
  int32_t Serialize(ParamArchive &archive);
  // Lighting, shaders, main light, fog, the first stage and generator and the counts
  // to their defaults; textures, other stages and generators, flags, next pass and surface
  // keep what they hold.
  void ResetToDefaults();
  // Post-load repair: stages whose generator has no source, usage hints of some shaders.
  void CheckUVSources();
  // Post-load repair: per-combination terrain shaders become the layered ones with a mask.
  void ConvertTerrainLayers();

  // --- Binary block ---
  // Reads (true when read; false for a rejected version) or writes the block.
  bool SerializeBin(SerializeBinStream &f);
  // Reads one block into a scratch material and drops it, moving the stream past it.
  void SkipBinary(SerializeBinStream &f);

  // --- Queries of a loaded material ---
  // Asks the used stage textures for the detail an area needs; true when all are ready.
  // areaTex0 and areaTex1 are the texture-coordinate areas of the two coordinate sets.
  bool PrepareTextures(float areaTex0, float areaTex1, float areaFactor, float *readiness = nullptr);
  // Whether the material is loaded and its textures are detailed enough for a texture area
  // of area square metres seen at the squared distance distance2; asks for what is missing
  // (the definition and the texture levels). bias shifts the detail (stand-in: not used
  // until the texture bank weighs levels by it).
  bool PreloadForDistance(float area, float bias, float distance2);
  // The default filters of stages still at "Anizotropic", from shader and texture formats.
  void ComputeDefaultFilters();
  // Marks every texture of the material as used.
  void TouchTextures();
  // Combines the material's colours with the object's lighting.
  void CombineLighting(LightingMaterial &out, const LightingMaterial &in) const;
  // The lighting an object is drawn with: a glowing material's own colours, else combined.
  void GetLighting(LightingMaterial &out, const LightingMaterial &in);
  // Whether the pixel shader is alpha-tested.
  bool IsAlphaTested();
  // The vertex-data components the material needs (8 added when a used generator reads the
  // second coordinate set).
  int32_t GetVertexComponents();
  // A texture-coordinate transform of the material; none here.
  virtual bool GetUVTransform(Matrix4P &transform) const { return (void)transform, false; }

  // --- Access for code that builds materials itself ---
  int32_t GetVertexShaderID() { return LoadIfNeeded(this), _vertexShaderID; }
  int32_t GetPixelShaderID() { return LoadIfNeeded(this), _pixelShaderID; }
  void SetVertexShaderID(int32_t id) { _vertexShaderID = id; }
  void SetPixelShaderID(int32_t id) { _pixelShaderID = id; }
  // Sets a shader by its name; false (nothing changed) for a name outside its table.
  bool SetVertexShaderName(const char *name);
  bool SetPixelShaderName(const char *name);
  // Whether the pixel shader is one of the see-through and tree shaders (3, 58, 60, 61,
  // 107, 108, 109, 114, 115, 116, 117, 120).
  bool InShaderSet();
  // The used stages (_lastStage + 1) and a stage's texture (may be null).
  int32_t NStages() const { return _lastStage + 1; }
  Texture *GetStageTexture(int32_t index) const { return _stage[index]._texture.GetRef(); }
  const TexStageInfo &GetStage(int32_t index) const { return _stage[index]; }
  // Sets the next stage of a material built in code (stage 0 first), raising _lastStage and
  // _texGenCount to cover it; false when all 15 are set.
  bool AddStage(Texture *texture, int32_t texGenIndex = 0);
  // The generators in use.
  int32_t NTexGens() const { return _texGenCount; }
  TexGenInfo &TexGen(int32_t index) { return _texGen[index]; }
  void SetTexGenCount(int32_t count) { _texGenCount = count < 1 ? 1 : count > MaxTexGens ? MaxTexGens : count; }

  // RequestableObject: completion calls run on the file server's owner thread; a completed
  // read loads the definition.
  int32_t RequestContextIndex() override { return 0; }
  void RequestDone(RequestContext *context, int32_t notDone) override;
  // The last reference went: private materials are destroyed, banked ones cached.
  void OnLastRelease() override;

  // The process-wide recursive lock held while one definition is read.
  static Mutex &MaterialLock();

  InternedString _name;
  Ref<TexMaterialType> _type;
  int32_t _loadState = Loaded;
  int32_t _mainLight = 1;             // "Sun"
  int32_t _fogMode = 1;               // "Fog"
  uint32_t _renderFlags = 0;          // flag v is bit v
  int32_t _terrainLayerMask = 0;      // bits 0..3: terrain layers present
  Ref<TexMaterial> _nextPass;         // drawn as a second pass; may be null
  int32_t _pixelShaderID = PSNormal;  // 0..120
  int32_t _vertexShaderID = VSBasic;  // 0..32
  TexStageInfo _stage[MaxStages];
  TexGenInfo _texGen[MaxTexGens];
  TexStageInfo _stageTI;              // the stage read from class "stageTI"
  bool _filtersFinal = true;          // false until the default filters were computed
  int32_t _lastStage = 0;             // index of the last used stage, 0..14
  int32_t _texGenCount = 1;           // generators in use, 1..8
  Color _emmisive = Color(0, 0, 0, 1);
  Color _ambient = Color(1, 1, 1, 1);
  Color _diffuse = Color(1, 1, 1, 1);
  Color _forcedDiffuse = Color(0, 0, 0, 0);
  Color _specular = Color(0, 0, 0, 1);
  float _specularPower = 0;
  Ref<SurfaceInfo> _surfaceInfo;      // ground surface; may be null
  Ref<CustomData> _customData;        // held for other subsystems; may be null
  int32_t _passCount = 1;             // rendering passes of a material built in code

private:
  // Members to the defaults of a new material (name, type and state untouched).
  void SetDefaults();
  // Reads the block on a loading stream; see SerializeBin.
  bool LoadBin(SerializeBinStream &f);
  // Writes the block on a saving stream.
  void SaveBin(SerializeBinStream &f);
  // Copies the definition of source (not name, type, state, next pass or custom data).
  void CopyDefinition(const TexMaterial &source);

  int32_t _stagesAdded = 0; // stages set by AddStage
};

// Values of the material enumerations the core materials set.
inline constexpr int32_t MaterialMainLightNone = 0;
inline constexpr int32_t MaterialFogNone = 0;
inline constexpr int32_t MaterialFogAlpha = 2;
inline constexpr uint32_t MaterialRenderAddBlend = 1u << 6;

// The vertex-format mask table: the vertex component sets of the vertex declarations.
inline constexpr int32_t VertexFormatMaskCount = 13;
inline constexpr int32_t VertexFormatMasks[VertexFormatMaskCount] = {4, 261, 7, 39, 15, 47, 1063, 23, 55, 31, 63, 64, 128};

// The shared default material of 2D drawing (glyphs, thick lines, quads): created on first
// use and kept for the life of the program.
TexMaterial *GetDefault2DMaterial();
