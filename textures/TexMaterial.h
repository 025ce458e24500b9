// A material: the shader, stages and lighting colours shared by the model sections that
// name it, kept by name in the material bank.
// Stand-in: no material definition file is read yet (loading only marks the material
// loaded); the bank is a plain list by name; shader ids are set by name or value.
#pragma once

#include "core/AutoArray.h"
#include "core/Color.h"
#include "core/Matrix4P.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "textures/SurfaceInfo.h"
#include "textures/Texture.h"

#include <cstdint>

// One texture stage: its texture (may be null) and the generator of its coordinates.
struct TexStageInfo
{
  using RelocatableTag = void;
  Ref<Texture> _texture;
  int32_t _texGenIndex = 0; // index into the material's generators
};

// A texture-coordinate generator: the source of the coordinates and their transform.
struct TexGenInfo
{
  // The coordinate source that reads the second UV set.
  static constexpr int32_t UVTex1 = 5;
  int32_t _uvSource = 1;                                  // 0 None, 1 Tex, ... 5 Tex1, ... 8
  Matrix4P _uvTransform = Matrix4P(M3Identity, Vector3P()); // first two rows: the 2 x 2 UV matrix
};

class TexMaterial : public RefCount
{
public:
  static constexpr int32_t MaxStages = 15;
  static constexpr int32_t MaxTexGens = 8;
  // Load states: loading is needed while the state is at most Loading.
  static constexpr int32_t NotLoaded = 0, Loading = 1, Loaded = 2;

  TexMaterial() = default;
  explicit TexMaterial(const RefString &name) : _name(name) {}

  // The material file name.
  const RefString &GetName() const { return _name; }
  // Loads the definition when it is not loaded yet (the stand-in only marks it loaded).
  void Load();
  // Load when needed; every reader of a member calls it first.
  static void LoadIfNeeded(TexMaterial *material)
  {
    if (material && material->_loadState <= Loading)
      material->Load();
  }
  bool IsLoaded() const { return _loadState > Loading; }

  // Shader ids (values of the shader name tables).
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
  // The vertex-data components the material needs: the entry of the vertex-format mask
  // table its vertex shader selects, with 8 when a generator reads the second UV set.
  int32_t GetVertexComponents();

  // Number of stages, and the texture of the stage at index (may be null).
  int32_t NStages() const { return _stageCount; }
  Texture *GetStageTexture(int32_t index) const { return _stage[index]._texture.GetRef(); }
  const TexStageInfo &GetStage(int32_t index) const { return _stage[index]; }
  // Appends a stage with its texture (null for none) and generator; false when all 15 are used.
  bool AddStage(Texture *texture, int32_t texGenIndex = 0);
  // The generators in use.
  int32_t NTexGens() const { return _texGenCount; }
  TexGenInfo &TexGen(int32_t index) { return _texGen[index]; }
  void SetTexGenCount(int32_t count) { _texGenCount = count < 1 ? 1 : count > MaxTexGens ? MaxTexGens : count; }

  int32_t _passCount = 1;                     // rendering passes; 1 after construction
  Color _emmisive = Color(0, 0, 0, 1);        // the four lighting colour terms, in this order
  Color _ambient = Color(1, 1, 1, 1);
  Color _diffuse = Color(1, 1, 1, 1);
  Color _forcedDiffuse = Color(0, 0, 0, 0);
  Color _specular = Color(0, 0, 0, 1);
  int32_t _mainLight = 1;                     // "mainLight": 0 None, 1 Sun, ...
  int32_t _fogMode = 1;                       // "fogMode": 0 None, 1 Fog, 2 Alpha, ...
  uint32_t _renderFlags = 0;                  // "renderFlags": flag v is bit v
  Ref<SurfaceInfo> _surfaceInfo;              // ground surface; may be null
  Ref<TexMaterial> _nextPass;                 // the second-pass material; null for one pass

private:
  RefString _name;
  int32_t _loadState = NotLoaded;
  int32_t _vertexShaderID = 0; // "Basic"
  int32_t _pixelShaderID = 0;  // "Normal"
  TexStageInfo _stage[MaxStages];
  int32_t _stageCount = 0;
  TexGenInfo _texGen[MaxTexGens];
  int32_t _texGenCount = 1;
};

// Values of the material enumerations the core materials set.
inline constexpr int32_t MaterialMainLightNone = 0;
inline constexpr int32_t MaterialFogNone = 0;
inline constexpr int32_t MaterialFogAlpha = 2;
inline constexpr uint32_t MaterialRenderAddBlend = 1u << 6;

// The vertex-format mask table: the vertex component sets of the vertex declarations.
inline constexpr int32_t VertexFormatMaskCount = 13;
inline constexpr int32_t VertexFormatMasks[VertexFormatMaskCount] = {4, 261, 7, 39, 15, 47, 1063, 23, 55, 31, 63, 64, 128};

// Vertex shader and pixel shader values of a name (-1 outside the table), and the number
// of values of each table.
int32_t VertexShaderByName(const char *name);
int32_t PixelShaderByName(const char *name);
inline constexpr int32_t VertexShaderCount = 33;
inline constexpr int32_t PixelShaderCount = 121;

// The materials shared by name.
class TexMaterialBank
{
public:
  // The loaded material of the name, or null.
  TexMaterial *Find(const char *name, int32_t type = 0);
  // The material of the name, made and loaded on first use.
  TexMaterial *New(const char *name, int32_t type = 0);
  // Forgets every material.
  void Clear() { _materials.Clear(); }
  // Deletes the idle materials: those only the bank holds.
  void ReleaseIdle();
  int32_t Size() const { return _materials.Size(); }

private:
  RefArray<TexMaterial> _materials;
};

// The program's material bank.
TexMaterialBank &GTexMaterialBank();

// The shared default material of 2D drawing (glyphs, thick lines, quads): created on first
// use and kept for the life of the program.
TexMaterial *GetDefault2DMaterial();
