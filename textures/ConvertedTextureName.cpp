#include "textures/ConvertedTextureName.h"

#include "core/AppFrameFunctions.h"

#include <cstring>

namespace ConvertedTextureNameLocal
{

FileMakeFunctions DefaultFileMake;
FileMakeFunctions *ActiveFileMake = &DefaultFileMake;

} // namespace ConvertedTextureNameLocal

RefString ConvertedTextureName(const RefString &name)
{
  const char *text = name.Text();
  const char *file = std::strrchr(text, '\\');
  if (file)
    file++;
  else if (text[0] && text[1] == ':')
    file = text + 2;
  else
    file = text;
  const char *extension = std::strrchr(file, '.');
  if (!extension || (std::strcmp(extension, ".tga") != 0 && std::strcmp(extension, ".png") != 0))
    return name;
  // The name up to its extension, then the extension the texture is loaded with.
  RefString stem = RefString::FromChars(text, int32_t(extension - text));
  return stem + ".paa";
}

int32_t FileMakeFunctions::Make(const char *name)
{
  WarningMessageLevel(3, "Make not available (requested by '%s')", name ? name : "");
  return -1;
}

FileMakeFunctions *GetFileMakeFunctions() { return ConvertedTextureNameLocal::ActiveFileMake; }

void SetFileMakeFunctions(FileMakeFunctions *functions)
{
  ConvertedTextureNameLocal::ActiveFileMake = functions ? functions : &ConvertedTextureNameLocal::DefaultFileMake;
}
