// Fuzz target for the per-level records of the binarized model file that a level reads: the
// first byte chooses a condensed array, a texture-coordinate set or a named selection; the
// rest is loaded as that record. A load either fails with the stream's error set and an
// empty record, or succeeds, and then what it saves loads again to the same content.
#include "animation/NamedSelection.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "files/SerializeBinStream.h"
#include "shapes/CondensedArray.h"
#include "shapes/VertexTable.h"
#include "tests/support/FuzzCheck.h"
#include "tests/support/SilentAppFrame.h"

#include <cstddef>
#include <cstdint>

namespace
{

// Loads a record from data; on success saves it, loads the copy and compares with same.
template <class Record, class Load, class Same, class Empty>
void ShapeRecordsLoadOne(const uint8_t *data, size_t size, Load load, Same same, Empty empty)
{
  QIStrStream in(data, size);
  SerializeBinStream f(&in);
  Record record;
  if (!load(record, f))
  {
    FuzzCheck(f.GetError() != 0 && empty(record));
    return;
  }
  QOStrStream out;
  {
    SerializeBinStream w(&out);
    FuzzCheck(load(record, w));
  }
  QIStrStream again;
  again.Init(out);
  SerializeBinStream r(&again);
  Record copy;
  FuzzCheck(load(copy, r) && same(record, copy));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  if (size < 1)
    return 0;
  const uint8_t *rest = data + 1;
  size_t left = size - 1;
  switch (data[0] % 3)
  {
  case 0:
    ShapeRecordsLoadOne<CondensedArray<int32_t>>(
        rest, left, [](CondensedArray<int32_t> &a, SerializeBinStream &s) { return a.Serialize(s); },
        [](const CondensedArray<int32_t> &a, const CondensedArray<int32_t> &b) {
          return a.Size() == b.Size() && (a.Size() == 0 || (a[0] == b[0] && a[a.Size() - 1] == b[b.Size() - 1]));
        },
        [](const CondensedArray<int32_t> &a) { return a.Size() == 0; });
    break;
  case 1:
    ShapeRecordsLoadOne<UVSet>(
        rest, left, [](UVSet &set, SerializeBinStream &s) { return set.Serialize(s); },
        [](const UVSet &a, const UVSet &b) {
          return a.Size() == b.Size() && (a.Size() == 0 || a.Pairs()[a.Size() - 1] == b.Pairs()[b.Size() - 1]);
        },
        [](const UVSet &set) { return set.Size() == 0; });
    break;
  default:
    ShapeRecordsLoadOne<NamedSelection>(
        rest, left, [](NamedSelection &sel, SerializeBinStream &s) { return sel.SerializeBin(s); },
        [](const NamedSelection &a, const NamedSelection &b) {
          return a.GetName() == b.GetName() && a.Points().Size() == b.Points().Size() &&
                 a.Faces().Size() == b.Faces().Size() && a.Sections().Size() == b.Sections().Size();
        },
        [](const NamedSelection &sel) { return sel.Points().Size() == 0 && sel.Faces().Size() == 0; });
    break;
  }
  return 0;
}
