// Fuzz target for the stream form of the quad-tree arrays: the first byte chooses the grid
// size (2^(b % 11) cells per side); the rest is loaded as a tree of 8-, 16- and 32-bit
// elements in turn. A load either succeeds, reads back within its
// sides and writes the very bytes it consumed, or fails with the structure error and an
// empty tree.
#include "files/LSError.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "landscape/worldfile/QuadTree.h"
#include "tests/support/FuzzCheck.h"
#include "tests/support/SilentAppFrame.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{

template <class T> void QuadTreeLoadOne(const uint8_t *data, size_t size, int32_t n)
{
  QuadTree<T> tree;
  tree.Dim(n, n);
  tree.Fill(T(5));
  QIStrStream in(data, size);
  SerializeBinStream f(&in);
  bool ok = tree.LoadRoot(f);
  if (!ok)
  {
    FuzzCheck(f.GetError() == LSStructure);
    FuzzCheck(!tree.IsRootNode() && tree.Get(0, 0) == T(5) && tree.Get(n - 1, n - 1) == T(5));
    return;
  }
  FuzzCheck(f.GetError() == 0);
  FuzzCheck(tree.CheckDifferenceCounts(true));
  int32_t step = tree.GetSideX() / 16 > 0 ? tree.GetSideX() / 16 : 1;
  for (int32_t z = -1; z <= tree.GetSideZ(); z += step)
    for (int32_t x = -1; x <= tree.GetSideX(); x += step)
      (void)tree.Get(x, z);
  FuzzCheck(tree.Get(-1, 0) == T(5) && tree.Get(0, tree.GetSideZ()) == T(5));
  // The tree writes back exactly the bytes it read.
  int64_t consumed = in.TellG();
  QOStrStream out;
  SerializeBinStream w(&out);
  tree.SerializeRoot(w);
  FuzzCheck(int64_t(out.GetLength()) == consumed && std::memcmp(out.GetData(), data, size_t(consumed)) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  if (size < 1)
    return 0;
  int32_t n = 1 << (data[0] % 11);
  const uint8_t *rest = data + 1;
  size_t left = size - 1;
  QuadTreeLoadOne<uint8_t>(rest, left, n);
  QuadTreeLoadOne<uint16_t>(rest, left, n);
  QuadTreeLoadOne<int32_t>(rest, left, n);
  return 0;
}
