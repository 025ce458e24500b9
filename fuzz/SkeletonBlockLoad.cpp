// Fuzz target for the skeleton block of binarized models: the first byte picks the block
// version (22, 40 or 48), the rest is the block. Every read ends with a usable source whose
// bones and hierarchy bytes are consistent, and the same bytes go through the bank.
#include "files/QIStream.h"
#include "files/SerializeBinStream.h"
#include "fuzz/SkeletonFuzzChecks.h"
#include "tests/support/SilentAppFrame.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  if (size < 1 || size > 65536)
    return 0;
  static const int32_t versions[] = {22, 40, 48};
  int32_t version = versions[data[0] % 3];
  {
    QIStrStream in(data + 1, size - 1);
    SerializeBinStream f(&in);
    f.SetVersion(version);
    Ref<SkeletonSource> source(new SkeletonSource(InternedString("fuzz")));
    source->SerializeBin(f);
    CheckSkeletonSource(*source);
  }
  QIStrStream in(data + 1, size - 1);
  SerializeBinStream f(&in);
  f.SetVersion(version);
  SkeletonSourceBank bank;
  if (SkeletonSource *banked = bank.NewFromStream(InternedString("fuzz"), f))
    CheckSkeletonSource(*banked);
  return 0;
}
