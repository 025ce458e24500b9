// Fuzz target for the binarized config reader: any bytes are read as a config.bin, once with
// every class read at once and once with a source that leaves classes as placeholders, which
// are then all read again at their offsets, unloaded and read once more. Damaged data must
// fail the load cleanly, never recurse or loop without bound, never allocate by a count the
// data cannot hold; a file that was read without error must be written as one that reads
// back without error, into the same bytes.
#include "config/ParamClassOwner.h"
#include "config/ParamFile.h"
#include "config/ParamFileContext.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "tests/support/SilentAppFrame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

// Inputs longer than this are cut, so one input stays fast.
const size_t MaxInput = 1 << 16;

// Looks at every entry of the tree, restoring placeholders on the way.
void Walk(const ParamClass &cls, int depth)
{
  if (depth > ParamClass::MaxClassDepth + 1)
    std::abort();
  for (int32_t i = 0; i < cls.GetEntryCount(); i++)
  {
    ParamEntryHandle entry = cls.GetEntry(i);
    if (const ParamClass *nested = entry->GetClassInterfaceConst(); nested && nested->IsDefined())
      Walk(*nested, depth + 1);
  }
}

bool Save(ParamFile &file, QOStrStream &out) { return file.SaveBinStream(out); }

// Reads what in holds and writes it to out; false when either fails.
bool Rewrite(const QOStrStream &in, QOStrStream &out)
{
  ParamFile file;
  QIStrStream stream(in.GetData(), in.GetLength());
  return file.ParseBinStream(stream) && Save(file, out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  AppFrameFunctions *previous = SetAppFrameFunctions(&frame);
  if (size > MaxInput)
    size = MaxInput;

  // Written and read again, a tree keeps its bytes. (The first writing may lose what version
  // 8 cannot say, and a file read in the order of older versions may link other bases, so
  // the second and the third writing are compared.)
  ParamFile file;
  QIStrStream in(data, size);
  if (file.ParseBinStream(in))
  {
    QOStrStream first;
    if (!Save(file, first))
      std::abort();
    QOStrStream second;
    QOStrStream third;
    if (!Rewrite(first, second) || !Rewrite(second, third) || second.GetLength() != third.GetLength() ||
        std::memcmp(second.GetData(), third.GetData(), second.GetLength()) != 0)
      std::abort();
  }

  ParamFile streamed;
  Ref<ParamClassOwnerFilename> source =
      new ParamClassOwnerFilename("fuzz", &streamed, "fuzz.bin", new QIStrStream(data, size));
  ParamFileContext context;
  context._loadNested = false;
  QIStrStream again(data, size);
  if (streamed.ParseBinStream(again, source.GetRef(), context) == 0)
  {
    Walk(streamed, 0);
    while (streamed.FreeOneItem() > 0)
      ;
    Walk(streamed, 0);
  }
  SetAppFrameFunctions(previous);
  return 0;
}
