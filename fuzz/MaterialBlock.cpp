// Fuzz target for the binary material block of binarized models: the bytes are read as a
// block as they are, and once more with the version word set to each accepted and rejected
// version from 0 to 10. Every read ends with a loaded material whose counts, indexes and
// enumerated values stay inside their tables.
#include "files/QIStream.h"
#include "files/SerializeBinStream.h"
#include "fuzz/MaterialFuzzChecks.h"
#include "tests/support/SilentAppFrame.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace MaterialBlockFuzz
{

void ReadBlock(const std::string &bytes)
{
  QIStrStream in(bytes.data(), bytes.size());
  SerializeBinStream f(&in);
  Ref<TexMaterial> material(new TexMaterial(TexMaterialKey(InternedString("#fuzz"), GetNormalMaterialType()), f));
  CheckMaterialInvariants(*material);
  FuzzCheck(in.TellG() <= int64_t(bytes.size()));
}

} // namespace MaterialBlockFuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  if (size > 4096)
    return 0;
  std::string bytes(reinterpret_cast<const char *>(data), size);
  MaterialBlockFuzz::ReadBlock(bytes);
  if (bytes.size() < 4)
    bytes.resize(4, '\0');
  for (int32_t version = 0; version <= TexMaterial::BinaryVersion; version++)
  {
    uint32_t word = uint32_t(version);
    for (int32_t i = 0; i < 4; i++)
      bytes[size_t(i)] = char(word >> (8 * i));
    MaterialBlockFuzz::ReadBlock(bytes);
  }
  return 0;
}
