// The content generator of the build: writes the binary files of the sample content that
// are not kept in the source tree, each kind into a folder of its own.
//
//   vexa_make_content <kind> <output folder>
//
// Kinds: "textures" (the tiny ".paa" files the sample core config names: fill, line,
// cursor, window, compass, side, flare and height-map textures); "models" (the ".p3d"
// models of the sample world: bridge with a roadway level, house, tree); "animations" (the
// ".rtm" keyframe files of the sample character); "characters" (the skinned ".p3d" model of
// the sample character, with the animations of its class in the output folder's model.cfg);
// "world" (the sample terrain "flatland.wrp",
// tools/SampleWorld.cpp). The files are made with the project's texture-file, shape,
// raw-animation and world-file builders, and the same call always writes the same bytes.
#include "config/ParamClass.h"
#include "config/ParamFile.h"
#include "config/preproc/CPreprocessorFunctions.h"
#include "files/QOStream.h"
#include "shapes/LODShape.h"
#include "tests/support/ShapeBuilder.h"
#include "tests/support/TextureFileBuilder.h"
#include "tools/MakeAnimations.h"
#include "tools/SampleWorld.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace MakeContentTool
{

// A DXT1 texture of one 4 x 4 level in one colour (RGB565); 8 bytes of level data.
std::string SolidTexture(uint16_t color)
{
  TexLevelSpec level;
  level._width = 4;
  level._height = 4;
  level._data = std::string{char(color & 0xFF), char(color >> 8), char(color & 0xFF), char(color >> 8)} +
                std::string(4, '\0');
  TexFileSpec spec;
  spec._formatWord = 0xFF01;
  spec._levels = {level};
  return BuildTextureFile(spec);
}

// An 8 x 8 DXT1 height map of two levels: four blocks of rising grey, then a 4 x 4 level.
std::string HeightMap()
{
  TexLevelSpec top;
  top._width = 8;
  top._height = 8;
  for (uint16_t grey : {0x0841, 0x4208, 0x8410, 0xC618})
    top._data += std::string{char(grey & 0xFF), char(grey >> 8), char(grey & 0xFF), char(grey >> 8)} +
                 std::string(4, '\0');
  TexLevelSpec low;
  low._width = 4;
  low._height = 4;
  low._data = std::string{char(0x10), char(0x84), char(0x10), char(0x84)} + std::string(4, '\0');
  TexFileSpec spec;
  spec._formatWord = 0xFF01;
  spec._levels = {top, low};
  return BuildTextureFile(spec);
}

bool MakeTextures(const std::filesystem::path &folder)
{
  const struct
  {
    const char *_name;
    uint16_t _color;
  } solids[] = {
      {"half", 0x8410},      {"black", 0x0000},     {"zero", 0x0000},      {"default", 0xF81F},
      {"line", 0xFFFF},      {"track", 0x4208},     {"flare", 0xFFE0},     {"cursor", 0xFFFF},
      {"corner", 0x8410},    {"window", 0x2104},    {"compass", 0xC618},   {"sign_east", 0xF800},
      {"sign_west", 0x001F}, {"sign_guer", 0x07E0}, {"flag_east", 0xF800}, {"flag_west", 0x001F},
      {"flag_guer", 0x07E0},
  };
  bool ok = true;
  for (const auto &solid : solids)
    ok = WriteContentFile(folder / (std::string(solid._name) + ".paa"), SolidTexture(solid._color)) && ok;
  for (int i = 0; i < 16; i++)
  {
    char name[32];
    std::snprintf(name, sizeof name, "flare_%02d.paa", i);
    ok = WriteContentFile(folder / name, SolidTexture(uint16_t(0x0841 * (i + 1)))) && ok;
  }
  return WriteContentFile(folder / "ground_height.paa", HeightMap()) && ok;
}

// Writes shape, whose box is min to max, as a binarized model file.
bool SaveModel(const std::filesystem::path &path, LODShapeWithShadow &shape, const Vector3P &min,
               const Vector3P &max)
{
  shape.FindSpecialLevels();
  shape._minMax[0] = min;
  shape._minMax[1] = max;
  shape._boundingSphere = (max - min).Size() * 0.5f;
  // Written through the tool's own file writer: the game's file layer lower-cases names,
  // and the output folder of a build may have capitals in its path.
  QOStrStream out;
  if (!shape.SerializeBinarizedOut(out))
  {
    std::fprintf(stderr, "vexa_make_content: cannot make %s\n", path.c_str());
    return false;
  }
  return WriteContentFile(path, std::string(out.GetData(), out.GetLength()));
}

// A model of a visual level (a box), a geometry level with one component and a memory
// level, plus (with a roadway) a flat roadway level on top of the box.
bool WriteModel(const std::filesystem::path &path, const Vector3P &min, const Vector3P &max, bool roadway)
{
  Ref<LODShapeWithShadow> shape(new LODShapeWithShadow());
  Ref<Shape> visual(new Shape()), geometry(new Shape()), memory(new Shape());
  ShapeFixtureBox(*visual, min, max, nullptr);
  visual->CalculateMinMax();
  ShapeFixtureBox(*geometry, min, max, "component01");
  geometry->AddProperty(InternedString("class"), InternedString("building"));
  geometry->CalculateMinMax();
  ShapeFixtureBuild(*memory, {Vector3P(0, max.y, 0)}, {});
  memory->CalculateMinMax();
  shape->AddLevel(visual.GetRef(), 1);
  shape->AddLevel(geometry.GetRef(), 1e13f);
  shape->AddLevel(memory.GetRef(), 1e15f);
  if (roadway)
  {
    Ref<Shape> road(new Shape());
    ShapeFixtureBuild(*road,
                      {Vector3P(min.x, max.y, min.z), Vector3P(max.x, max.y, min.z), Vector3P(max.x, max.y, max.z),
                       Vector3P(min.x, max.y, max.z)},
                      {{0, 2, 1}, {0, 3, 2}});
    road->CalculateMinMax();
    shape->AddLevel(road.GetRef(), 3e15f);
  }
  return SaveModel(path, *shape, min, max);
}

bool MakeModels(const std::filesystem::path &folder)
{
  bool ok = WriteModel(folder / "bridge.p3d", Vector3P(-2, 0, -10), Vector3P(2, 1, 10), true);
  ok = WriteModel(folder / "house.p3d", Vector3P(-4, 0, -5), Vector3P(4, 6, 5), false) && ok;
  return WriteModel(folder / "tree.p3d", Vector3P(-0.5f, 0, -0.5f), Vector3P(0.5f, 8, 0.5f), false) && ok;
}

// The bones' selections of a skinned level: per bone its vertices with their weights.
using BoneSelections = std::map<std::string, std::vector<NamedSelection::PointEntry>>;

// Appends a box whose eight vertices all follow bone (weight 255); with below, its four
// lowest vertices follow that bone as much as bone.
void AddBoneBox(Shape &level, BoneSelections &bones, const Vector3P &min, const Vector3P &max, const char *bone,
                const char *below = nullptr)
{
  int16_t base = int16_t(level.NVertex());
  ShapeFixtureBox(level, min, max);
  for (int16_t i = 0; i < 8; i++)
  {
    bones[bone].push_back({int16_t(base + i), 255});
    if (below && !(i & 2))
      bones[below].push_back({int16_t(base + i), 255});
  }
}

// Gives level its bone selections, then its bone references and palette over skeleton.
void SkinLevel(Shape &level, BoneSelections &bones, SkeletonSource &skeleton, float resolution)
{
  for (auto &[name, points] : bones)
    level.AddNamedSel(NamedSelection(name.c_str(), points.data(), int32_t(points.size()), nullptr, 0));
  level.BuildSubSkeletons(skeleton, false, 55, "man.p3d", resolution);
  level.CalculateMinMax();
}

// Gives shape the "Animations" of class "man" of the model configuration file "model.cfg" of
// folder, bound to the levels it has; false, with a line on stderr, when there is none.
bool LoadCharacterAnimations(LODShapeWithShadow &shape, const std::filesystem::path &folder)
{
  // Read through the preprocessor, as the server reads it, by a name relative to the folder:
  // the game's file layer lower-cases names, and the folder's path may have capitals.
  char previous[4096];
  if (!getcwd(previous, sizeof previous) || chdir(folder.c_str()) != 0)
  {
    std::fprintf(stderr, "vexa_make_content: cannot enter %s\n", folder.c_str());
    return false;
  }
  InstallPreprocessorFunctions();
  ParamFile file;
  ParamEntryHandle animations;
  if (file.Parse("model.cfg") == 0)
    if (ParamEntryHandle models = file.FindEntry("CfgModels"); models && models->IsClass())
      if (ParamEntryHandle man = models->FindEntry("man"); man && man->IsClass())
        animations = man->FindEntry("Animations");
  bool ok = chdir(previous) == 0;
  if (!animations || !animations->IsClass())
  {
    std::fprintf(stderr, "vexa_make_content: no class CfgModels/man/Animations in %s/model.cfg\n", folder.c_str());
    return false;
  }
  shape.LoadConfigAnimations(*animations);
  return ok;
}

// The sample character, skinned over the skeleton SampleMan. Its visual level has a box per
// bone around the bone's origin: the pelvis, the spine above it (whose lowest vertices
// follow pelvis and spine half each), the head, and the two legs hanging below the origin;
// and the axis selections its animations name. Its geometry level is one component box that
// follows the pelvis.
bool MakeCharacters(const std::filesystem::path &folder)
{
  Ref<SkeletonSource> skeleton = SampleSkeletonSource();
  if (!skeleton)
    return false;
  Ref<LODShapeWithShadow> shape(new LODShapeWithShadow());
  shape->_skeletonSource = skeleton;
  shape->_animationKind = 2;

  Ref<Shape> visual(new Shape());
  BoneSelections bones;
  AddBoneBox(*visual, bones, Vector3P(-0.2f, -0.1f, -0.1f), Vector3P(0.2f, 0.1f, 0.1f), "pelvis");
  AddBoneBox(*visual, bones, Vector3P(-0.2f, 0, -0.1f), Vector3P(0.2f, 0.3f, 0.1f), "spine", "pelvis");
  AddBoneBox(*visual, bones, Vector3P(-0.1f, 0, -0.1f), Vector3P(0.1f, 0.25f, 0.1f), "head");
  AddBoneBox(*visual, bones, Vector3P(-0.08f, -0.8f, -0.08f), Vector3P(0.08f, 0, 0.08f), "leftleg");
  AddBoneBox(*visual, bones, Vector3P(-0.08f, -0.8f, -0.08f), Vector3P(0.08f, 0, 0.08f), "rightleg");
  SkinLevel(*visual, bones, *skeleton, 1);
  // Corners of the boxes (vertex 8 b + i of box b, i's bits choosing max x, y, z): the left
  // leg's top front edge, two opposite corners of the head's top, the spine's front edge.
  const std::pair<const char *, std::vector<int16_t>> axes[] = {
      {"leftleg_axis", {26, 27}}, {"head_axis", {18, 23}}, {"spine_begin", {8}}, {"spine_end", {10}}};
  for (const auto &[name, vertices] : axes)
  {
    std::vector<NamedSelection::PointEntry> points;
    for (int16_t vertex : vertices)
      points.push_back({vertex, 255});
    visual->AddNamedSel(NamedSelection(name, points.data(), int32_t(points.size()), nullptr, 0));
  }

  Ref<Shape> geometry(new Shape());
  BoneSelections pelvis;
  Vector3P min(-0.3f, -0.9f, -0.2f), max(0.3f, 0.6f, 0.2f);
  ShapeFixtureBox(*geometry, min, max, "component01");
  for (int16_t i = 0; i < 8; i++)
    pelvis["pelvis"].push_back({i, 255});
  SkinLevel(*geometry, pelvis, *skeleton, 1e13f);

  shape->AddLevel(visual.GetRef(), 1);
  shape->AddLevel(geometry.GetRef(), 1e13f);
  shape->_skeleton = new Skeleton();
  shape->_skeleton->SetSource(skeleton.GetRef());
  if (!LoadCharacterAnimations(*shape, folder))
    return false;
  return SaveModel(folder / "man.p3d", *shape, min, max);
}

} // namespace MakeContentTool

int main(int argc, char **argv)
{
  if (argc != 3)
  {
    std::fprintf(stderr, "usage: %s <kind> <output folder>\n", argv[0]);
    return 2;
  }
  std::filesystem::path folder(argv[2]);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error)
  {
    std::fprintf(stderr, "%s: cannot create %s\n", argv[0], argv[2]);
    return 1;
  }
  if (std::strcmp(argv[1], "textures") == 0)
    return MakeContentTool::MakeTextures(folder) ? 0 : 1;
  if (std::strcmp(argv[1], "models") == 0)
    return MakeContentTool::MakeModels(folder) ? 0 : 1;
  if (std::strcmp(argv[1], "characters") == 0)
    return MakeContentTool::MakeCharacters(folder) ? 0 : 1;
  if (std::strcmp(argv[1], "animations") == 0)
    return MakeAnimations(folder) ? 0 : 1;
  if (std::strcmp(argv[1], "world") == 0)
    return MakeSampleWorld(folder) ? 0 : 1;
  std::fprintf(stderr, "%s: unknown kind %s\n", argv[0], argv[1]);
  return 2;
}
