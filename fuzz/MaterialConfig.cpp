// Fuzz target for material definitions: the bytes are config text whose root class is read
// as a material definition. Every definition ends with a loaded material whose counts,
// indexes and enumerated values stay inside their tables.
#include "config/ParamFile.h"
#include "tests/support/ConfigText.h"
#include "fuzz/MaterialFuzzChecks.h"
#include "tests/support/SilentAppFrame.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  ParamFile file;
  if (!ParseFuzzConfigText(file, data, size, 8192))
    return 0;
  Ref<TexMaterial> material(new TexMaterial(static_cast<ParamEntry &>(file)));
  CheckMaterialInvariants(*material);
  return 0;
}
