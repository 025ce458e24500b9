// Fuzz target for the readers of texture-file heads and font files. The first byte
// chooses the reader: a texture head read as ".paa" or ".pac" into ten level records, or
// a font file. Counts and sizes from the data must never read past it, allocate beyond
// what it can hold, or leave records outside their limits.
#include "app/engine/Font.h"
#include "files/QIStream.h"
#include "tests/support/FuzzCheck.h"
#include "tests/support/TextureFileBuilder.h"
#include "textures/TextureSourcePac.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 1)
    return 0;
  int kind = data[0] % 3;
  data++;
  size--;
  if (kind < 2)
  {
    TextureSourcePacMem source(new TextureBytesSupplier(std::string(reinterpret_cast<const char *>(data), size)),
                               kind == 0 ? "fuzz.paa" : "fuzz.pac");
    MipmapLevel levels[10];
    if (source.Init(levels, 10))
    {
      FuzzCheck(source.GetMipmapCount() >= 0 && source.GetMipmapCount() <= 10);
      FuzzCheck(source.GetFileInfo()._palette.Size() <= TextureSourcePacBase::MaxPaletteEntries);
      for (int i = 0; i < source.GetMipmapCount(); i++)
        FuzzCheck(levels[i]._width >= 0 && levels[i]._width <= TextureSourcePacBase::MaxLevelSize);
    }
    return 0;
  }
  QIStrStream in(data, size);
  Ref<FontWithSize> font(new FontWithSize());
  font->LoadFromStream(in, "fuzz");
  FuzzCheck(font->GetHeight() >= 0 && font->GetHeight() <= 0xFFFF);
  FuzzCheck(font->NTextures() <= 0x10000);
  return 0;
}
