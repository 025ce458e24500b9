// Fuzz target for the named-selection record of a binarized model level. The first byte
// picks the stream version (below 13, with the older list, or from 13 on); the next three
// give the vertex, face and section counts of the level the record is checked against; the
// rest is the record. A load either fails with the stream's error set and an empty
// selection, or succeeds; then the index check runs and what it saves loads again equal.
#include "animation/NamedSelection.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "files/SerializeBinStream.h"
#include "tests/support/FuzzCheck.h"
#include "tests/support/SilentAppFrame.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace
{

bool NamedSelectionLoadSame(const IndexSelection &a, const IndexSelection &b)
{
  if (a.Size() != b.Size() || a.HasWeights() != b.HasWeights())
    return false;
  for (int32_t i = 0; i < a.Size(); i++)
    if (a[i] != b[i] || a.Weight(i) != b.Weight(i))
      return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  if (size < 4)
    return 0;
  int32_t version = data[0] & 1 ? 12 : 13;
  int32_t nVertex = data[1] * 16, nFaces = data[2] * 8, nSections = data[3] % 16;
  QIStrStream in(data + 4, size - 4);
  SerializeBinStream f(&in);
  f.SetVersion(version);
  NamedSelection selection;
  if (!selection.SerializeBin(f))
  {
    FuzzCheck(f.GetError() != 0 && selection.Points().Size() == 0 && selection.Faces().Size() == 0 &&
              selection.Sections().Size() == 0);
    return 0;
  }
  const char *bad = selection.CheckIndices(nVertex, nFaces, nSections);
  if (!bad)
  {
    for (int32_t i = 0; i < selection.Points().Size(); i++)
      FuzzCheck(selection.Points()[i] < nVertex);
  }
  QOStrStream out;
  {
    SerializeBinStream w(&out);
    w.SetVersion(13);
    FuzzCheck(selection.SerializeBin(w));
  }
  QIStrStream again;
  again.Init(out);
  SerializeBinStream r(&again);
  r.SetVersion(13);
  NamedSelection copy;
  FuzzCheck(copy.SerializeBin(r));
  FuzzCheck(NamedSelectionLoadSame(selection.Points(), copy.Points()) &&
            NamedSelectionLoadSame(selection.Faces(), copy.Faces()) &&
            selection.Sections().Size() == copy.Sections().Size() &&
            selection.NeedsSections() == copy.NeedsSections() &&
            std::string_view(selection.GetName().Text()) == copy.GetName().Text());
  return 0;
}
