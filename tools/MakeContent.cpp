// The content generator of the build: writes the binary files of the sample content that
// are not kept in the source tree, each kind into a folder of its own.
//
//   vexa_make_content <kind> <output folder>
//
// Kinds: "textures" (the tiny ".paa" files the sample core config names: fill, line,
// cursor, window, compass, side, flare and height-map textures). The files are made with
// the project's texture-file builder, and the same call always writes the same bytes.
#include "tests/support/TextureFileBuilder.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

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

bool Write(const std::filesystem::path &path, const std::string &bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  if (!out)
  {
    std::fprintf(stderr, "vexa_make_content: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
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
    ok = Write(folder / (std::string(solid._name) + ".paa"), SolidTexture(solid._color)) && ok;
  for (int i = 0; i < 16; i++)
  {
    char name[32];
    std::snprintf(name, sizeof name, "flare_%02d.paa", i);
    ok = Write(folder / name, SolidTexture(uint16_t(0x0841 * (i + 1)))) && ok;
  }
  return Write(folder / "ground_height.paa", HeightMap()) && ok;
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
  std::fprintf(stderr, "%s: unknown kind %s\n", argv[0], argv[1]);
  return 2;
}
