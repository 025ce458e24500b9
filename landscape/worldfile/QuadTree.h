// QuadTree, the compressed two-dimensional array of the landscape's per-cell grids (cell
// information, environment bytes, texture indexes, object lists) and of the world file's
// offset indexes. The grid is divided into 4 x 4 blocks at every level; a block whose cells
// all hold one value is a single leaf word, any other block a node of sixteen children.
#pragma once

#include "core/AppFrameFunctions.h"
#include "core/MemFunctions.h"
#include "files/LSError.h"
#include "files/QIStream.h"
#include "files/SerializeBinStream.h"

#include <cstdint>
#include <new>
#include <type_traits>

// The element policy of a tree that owns nothing: replaced elements are dropped.
struct QuadTreeNoOwner
{
  template <class T> static void Release(T) {}
};

// The element policy of a tree of owned pointers: a write deletes the element it replaces,
// and so does emptying or destroying the tree.
struct QuadTreeOwner
{
  template <class T> static void Release(T *element) { delete element; }
};

// The packing of elements into leaf words. Value elements of 8, 16 and 32 bits share a
// 32-bit leaf word (2 x 2 bytes, 2 x 1 halves or one value; little-endian byte order); a
// pointer element has a leaf word of its own, one cell per leaf.
template <class T> struct QuadTreePacking
{
  static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4, "elements are 8, 16 or 32 bits wide");
  static_assert(std::is_integral_v<T>, "value elements are integers");
  using Word = uint32_t;
  static constexpr int32_t LeafBitsX = sizeof(T) <= 2 ? 1 : 0; // x bits resolved inside a leaf
  static constexpr int32_t LeafBitsZ = sizeof(T) == 1 ? 1 : 0; // z bits resolved inside a leaf
  static constexpr bool Streamed = true;                       // the tree has a stream form

  // Bit position of the element of cell (x, z) inside its leaf word.
  static int32_t Shift(int32_t x, int32_t z)
  {
    if constexpr (sizeof(T) == 1)
      return 8 * (((z & 1) << 1) | (x & 1));
    else if constexpr (sizeof(T) == 2)
      return 16 * (x & 1);
    else
      return (void)x, (void)z, 0;
  }
  static constexpr Word Mask = sizeof(T) == 4 ? 0xffffffffu : (1u << (8 * sizeof(T))) - 1;
  static T Extract(Word word, int32_t x, int32_t z) { return T((word >> Shift(x, z)) & Mask); }
  static Word Replace(Word word, int32_t x, int32_t z, T value)
  {
    int32_t shift = Shift(x, z);
    return (word & ~(Mask << shift)) | ((Word(value) & Mask) << shift);
  }
  // A word that holds value in every element.
  static Word Spread(T value)
  {
    Word v = Word(value) & Mask;
    if constexpr (sizeof(T) == 1)
      return v * 0x01010101u;
    else if constexpr (sizeof(T) == 2)
      return v | (v << 16);
    else
      return v;
  }
  // The word of an element in the cell that comes first in its leaf (a split hands an owned
  // element to the first child only; value trees copy the whole word).
  static Word FirstChildWord(Word word) { return word; }
  static Word OtherChildWord(Word word) { return word; }
};

template <class T> struct QuadTreePacking<T *>
{
  using Word = T *;
  static constexpr int32_t LeafBitsX = 0;
  static constexpr int32_t LeafBitsZ = 0;
  static constexpr bool Streamed = false; // pointers are never stored in a file
  static T *Extract(Word word, int32_t, int32_t) { return word; }
  static Word Replace(Word, int32_t, int32_t, T *value) { return value; }
  static Word Spread(T *value) { return value; }
  static Word FirstChildWord(Word word) { return word; }
  static Word OtherChildWord(Word) { return nullptr; }
};

template <class T, class Owner = QuadTreeNoOwner> class QuadTree
{
  using Packing = QuadTreePacking<T>;
  using Word = typename Packing::Word;
  static constexpr bool Owns = !std::is_same_v<Owner, QuadTreeNoOwner>;
  static_assert(!Owns || std::is_pointer_v<T>, "only a tree of pointers owns its elements");

  struct Node;
  // A child slot: a node when the parent's mask bit is set, else a leaf word.
  union Slot
  {
    Node *_node;
    Word _leaf;
  };
  struct Node
  {
    Slot _child[16];     // children in index order xx + 4 * zz
    uint16_t _mask = 0;  // bit i set: child i is a node
    uint16_t _diff = 0;  // neighbour pairs (i, i + 1) that differ; 0 exactly when uniform
  };

public:
  // Largest logical size per side that Dim accepts (larger values are clamped).
  static constexpr int32_t MaxSize = 1 << 24;

  QuadTree() { _root._leaf = Packing::Spread(_default); }
  ~QuadTree() { Release(); }
  QuadTree(const QuadTree &) = delete;
  QuadTree &operator=(const QuadTree &) = delete;

  // Sizes the tree for a logical grid of nX x nZ cells (each clamped to 1 .. MaxSize). The
  // sides may exceed the logical size; the content is not changed.
  void Dim(int32_t nX, int32_t nZ);
  // The default value becomes value and every cell holds it; all nodes are freed.
  void Fill(T value);
  // Frees all nodes; every cell holds the default value.
  void Clear() { Fill(_default); }

  // The element of cell (x, z); the default value outside the sides.
  T Get(int32_t x, int32_t z) const;
  // Stores value in cell (x, z); outside the sides reports the coordinate and changes nothing.
  void Set(int32_t x, int32_t z, T value);
  // Moves (x, z) to the next cell in cell order within the sides; after the last cell
  // (x, z) = (side x, side z).
  void Next(int32_t &x, int32_t &z) const;
  // The value of cell (x, z) and, when there is one, the value of the next cell in cell
  // order that lies inside the logical grid (answers whether there is one).
  bool GetWithNext(int32_t x, int32_t z, T &value, T &next) const;
  // Adds d to every stored value that is 0 or more (32-bit signed trees).
  void AddToNonNegative(T d);
  // Replaces every stored element e by recode(e) (value trees).
  template <class Function> void Recode(Function recode);

  // Writes the tree in its stream form (a loading stream loads it instead).
  void SerializeRoot(SerializeBinStream &f);
  // Replaces the content by the tree read from f. A node below the last level, the end of
  // the data or a read error sets error LSStructure on f and leaves the tree at its default.
  bool LoadRoot(SerializeBinStream &f);

  // The logical size, the coordinate bits and the sides.
  int32_t GetXRange() const { return _nX; }
  int32_t GetZRange() const { return _nZ; }
  int32_t GetXBits() const { return _xBits; }
  int32_t GetZBits() const { return _zBits; }
  int32_t GetSideX() const { return 1 << _xBits; }
  int32_t GetSideZ() const { return 1 << _zBits; }
  T GetDefault() const { return _default; }
  // Whether the root is a node (false: one leaf word holds the whole tree).
  bool IsRootNode() const { return _rootIsNode; }
  // Number of nodes, and whether every node has a correct, non-zero difference count
  // (nodes read from a stream may be uniform: pass allowUniform).
  int32_t CountNodes() const { return _rootIsNode ? CountNodesIn(_root._node) : 0; }
  bool CheckDifferenceCounts(bool allowUniform) const
  {
    return !_rootIsNode || CheckNode(_root._node, allowUniform);
  }

private:
  // Node levels above the leaves.
  int32_t Levels() const { return (_xBits - Packing::LeafBitsX) >> 1; }
  static bool Differs(const Node *node, int32_t a, int32_t b)
  {
    return ((node->_mask >> a) & 1) || ((node->_mask >> b) & 1) || node->_child[a]._leaf != node->_child[b]._leaf;
  }
  // Stores a leaf word or a node into child i, keeping the difference count.
  static void StoreChild(Node *node, int32_t i, Slot slot, bool isNode);
  static Node *NewNode(Word word);
  static void FreeNode(Node *node);
  // Frees a node and everything below it, releasing owned elements.
  static void FreeTree(Node *node);
  // The write step in node with levelsBelow node levels under it; true when node became
  // uniform.
  static bool SetInNode(Node *node, int32_t levelsBelow, uint32_t sx, uint32_t sz, int32_t x, int32_t z, T value);
  // Advances (x, z) within a block of 2^bx x 2^bz cells; false when the block is finished.
  static bool NextInBlock(int32_t &x, int32_t &z, int32_t bx, int32_t bz);
  template <class Function> static void ForEachLeaf(Node *node, Function function);
  void SaveNode(SerializeBinStream &f, const Node *node) const;
  // Whether the last read of f ran past the data or failed.
  static bool ReadFailed(const SerializeBinStream &f)
  {
    const QIStream *in = f.GetLoadStream();
    return in->Fail() || in->Eof() || f.GetError() != 0;
  }
  bool LoadNode(SerializeBinStream &f, Node *node, int32_t levelsBelow);
  static int32_t CountNodesIn(const Node *node);
  static bool CheckNode(const Node *node, bool allowUniform);
  // Releases the owned elements and frees the nodes.
  void Release();

  T _default{};            // the value read outside the sides
  Slot _root;              // the leaf word, or the root node
  bool _rootIsNode = false;
  int32_t _nX = 1, _nZ = 1;       // logical size
  int32_t _xBits = 0, _zBits = 0; // coordinate bits resolved
};

// The landscape's trees of owned pointers (object lists, map-object lists).
template <class T> using QuadTreeOwned = QuadTree<T *, QuadTreeOwner>;

// Reports a write outside the sides (one line, the coordinate and the side).
void QuadTreeReportOutOfRange(bool xAxis, int32_t coordinate, int32_t side);

namespace QuadTreeDetail
{
// Bits needed for n - 1 (0 for n = 1).
inline int32_t BitsFor(int32_t n)
{
  int32_t bits = 0;
  while ((int64_t(1) << bits) < n)
    bits++;
  return bits;
}
} // namespace QuadTreeDetail

template <class T, class Owner> void QuadTree<T, Owner>::Dim(int32_t nX, int32_t nZ)
{
  if (nX < 1 || nX > MaxSize || nZ < 1 || nZ > MaxSize)
  {
    LogLine("Quad tree size %dx%d clamped to 1..%d", int(nX), int(nZ), int(MaxSize));
    nX = nX < 1 ? 1 : (nX > MaxSize ? MaxSize : nX);
    nZ = nZ < 1 ? 1 : (nZ > MaxSize ? MaxSize : nZ);
  }
  _nX = nX;
  _nZ = nZ;
  int32_t bx = QuadTreeDetail::BitsFor(nX);
  int32_t bz = QuadTreeDetail::BitsFor(nZ);
  if constexpr (Packing::LeafBitsX == 0)
  {
    int32_t half = ((bx + 1) >> 1) > ((bz + 1) >> 1) ? ((bx + 1) >> 1) : ((bz + 1) >> 1);
    _xBits = _zBits = 2 * half;
  }
  else if constexpr (Packing::LeafBitsZ == 0)
  {
    int32_t half = ((bz + 1) >> 1) > (bx >> 1) ? ((bz + 1) >> 1) : (bx >> 1);
    _xBits = 2 * half + 1;
    _zBits = 2 * half;
  }
  else
  {
    int32_t k = (bx >> 1) > (bz >> 1) ? (bx >> 1) : (bz >> 1);
    _xBits = _zBits = 2 * k + 1;
  }
}

template <class T, class Owner> void QuadTree<T, Owner>::Fill(T value)
{
  Release();
  _default = value;
  _root._leaf = Packing::Spread(value);
  _rootIsNode = false;
}

template <class T, class Owner> void QuadTree<T, Owner>::Release()
{
  if (_rootIsNode)
    FreeTree(_root._node);
  else if constexpr (Owns)
    Owner::Release(_root._leaf);
  _rootIsNode = false;
  _root._leaf = Word{};
}

template <class T, class Owner> T QuadTree<T, Owner>::Get(int32_t x, int32_t z) const
{
  if ((uint32_t(x) >> _xBits) != 0 || (uint32_t(z) >> _zBits) != 0)
    return _default;
  if (!_rootIsNode)
    return Packing::Extract(_root._leaf, x, z);
  // The most significant resolved bit of each coordinate goes to bit 31.
  uint32_t sx = uint32_t(x) << (32 - _xBits);
  uint32_t sz = uint32_t(z) << (32 - _zBits);
  const Node *node = _root._node;
  for (;;)
  {
    int32_t i = int32_t((sx >> 30) | ((sz >> 30) << 2));
    if (!((node->_mask >> i) & 1))
      return Packing::Extract(node->_child[i]._leaf, x, z);
    node = node->_child[i]._node;
    sx <<= 2;
    sz <<= 2;
  }
}

template <class T, class Owner> void QuadTree<T, Owner>::StoreChild(Node *node, int32_t i, Slot slot, bool isNode)
{
  if (i > 0 && Differs(node, i - 1, i))
    node->_diff--;
  if (i < 15 && Differs(node, i, i + 1))
    node->_diff--;
  node->_child[i] = slot;
  if (isNode)
    node->_mask |= uint16_t(1u << i);
  else
    node->_mask &= uint16_t(~(1u << i));
  if (i > 0 && Differs(node, i - 1, i))
    node->_diff++;
  if (i < 15 && Differs(node, i, i + 1))
    node->_diff++;
}

template <class T, class Owner> typename QuadTree<T, Owner>::Node *QuadTree<T, Owner>::NewNode(Word word)
{
  Node *node = new (MemAllocChecked(sizeof(Node))) Node();
  node->_child[0]._leaf = Packing::FirstChildWord(word);
  Word other = Packing::OtherChildWord(word);
  for (int32_t i = 1; i < 16; i++)
    node->_child[i]._leaf = other;
  node->_diff = node->_child[0]._leaf != other ? 1 : 0;
  return node;
}

template <class T, class Owner> void QuadTree<T, Owner>::FreeNode(Node *node)
{
  node->~Node();
  GMemFunctions->Delete(node);
}

template <class T, class Owner> void QuadTree<T, Owner>::FreeTree(Node *node)
{
  for (int32_t i = 0; i < 16; i++)
  {
    if ((node->_mask >> i) & 1)
      FreeTree(node->_child[i]._node);
    else if constexpr (Owns)
      Owner::Release(node->_child[i]._leaf);
  }
  FreeNode(node);
}

template <class T, class Owner>
bool QuadTree<T, Owner>::SetInNode(Node *node, int32_t levelsBelow, uint32_t sx, uint32_t sz, int32_t x, int32_t z,
                                   T value)
{
  int32_t i = int32_t((sx >> 30) | ((sz >> 30) << 2));
  if (!((node->_mask >> i) & 1))
  {
    Word leaf = node->_child[i]._leaf;
    T old = Packing::Extract(leaf, x, z);
    if (old == value)
      return false;
    // At the last level the leaf holds the cell itself (below it only after a Dim that
    // shrank a tree without filling it: the leaf is written, nothing is split further).
    if (levelsBelow <= 0)
    {
      Slot slot;
      slot._leaf = Packing::Replace(leaf, x, z, value);
      if constexpr (Owns)
        Owner::Release(old);
      StoreChild(node, i, slot, false);
      return node->_diff == 0;
    }
    // The leaf covers more than one leaf's worth of cells: split it and go on below.
    Slot slot;
    slot._node = NewNode(leaf);
    StoreChild(node, i, slot, true);
  }
  Node *child = node->_child[i]._node;
  if (!SetInNode(child, levelsBelow - 1, sx << 2, sz << 2, x, z, value))
    return false;
  // The child became uniform: its common word takes its place.
  Slot slot;
  slot._leaf = child->_child[0]._leaf;
  FreeNode(child);
  StoreChild(node, i, slot, false);
  return node->_diff == 0;
}

template <class T, class Owner> void QuadTree<T, Owner>::Set(int32_t x, int32_t z, T value)
{
  if ((uint32_t(x) >> _xBits) != 0)
  {
    QuadTreeReportOutOfRange(true, x, 1 << _xBits);
    return;
  }
  if ((uint32_t(z) >> _zBits) != 0)
  {
    QuadTreeReportOutOfRange(false, z, 1 << _zBits);
    return;
  }
  if (!_rootIsNode)
  {
    T old = Packing::Extract(_root._leaf, x, z);
    if (old == value)
      return;
    if (Levels() == 0)
    {
      // The whole tree is one leaf.
      _root._leaf = Packing::Replace(_root._leaf, x, z, value);
      if constexpr (Owns)
        Owner::Release(old);
      return;
    }
    _root._node = NewNode(_root._leaf);
    _rootIsNode = true;
  }
  Node *root = _root._node;
  if (SetInNode(root, Levels() - 1, uint32_t(x) << (32 - _xBits), uint32_t(z) << (32 - _zBits), x, z, value))
  {
    _root._leaf = root->_child[0]._leaf;
    _rootIsNode = false;
    FreeNode(root);
  }
}

template <class T, class Owner>
bool QuadTree<T, Owner>::NextInBlock(int32_t &x, int32_t &z, int32_t bx, int32_t bz)
{
  if (bx <= 2 && bz <= 2)
  {
    if (++x < (1 << bx))
      return true;
    x = 0;
    return ++z < (1 << bz);
  }
  int32_t subX = bx > 2 ? bx - 2 : 0;
  int32_t subZ = bz > 2 ? bz - 2 : 0;
  int32_t width = 1 << subX, height = 1 << subZ;
  int32_t originX = x & ~(width - 1), originZ = z & ~(height - 1);
  int32_t innerX = x - originX, innerZ = z - originZ;
  if (NextInBlock(innerX, innerZ, subX, subZ))
  {
    x = originX + innerX;
    z = originZ + innerZ;
    return true;
  }
  x = originX + width;
  z = originZ;
  if (x < (1 << bx))
    return true;
  x = 0;
  z = originZ + height;
  return z < (1 << bz);
}

template <class T, class Owner> void QuadTree<T, Owner>::Next(int32_t &x, int32_t &z) const
{
  if (!NextInBlock(x, z, _xBits, _zBits))
  {
    x = 1 << _xBits;
    z = 1 << _zBits;
  }
}

template <class T, class Owner> bool QuadTree<T, Owner>::GetWithNext(int32_t x, int32_t z, T &value, T &next) const
{
  value = Get(x, z);
  if (x >= _nX - 1 && z >= _nZ - 1)
    return false;
  bool inside = (uint32_t(x) >> _xBits) == 0 && (uint32_t(z) >> _zBits) == 0;
  if (_rootIsNode && inside && Packing::LeafBitsX == 0 && Packing::LeafBitsZ == 0)
  {
    // Descend to the cell's leaf, keeping the path.
    const Node *path[16];
    int32_t index[16];
    int32_t depth = 0;
    uint32_t sx = uint32_t(x) << (32 - _xBits);
    uint32_t sz = uint32_t(z) << (32 - _zBits);
    const Node *node = _root._node;
    for (;;)
    {
      int32_t i = int32_t((sx >> 30) | ((sz >> 30) << 2));
      path[depth] = node;
      index[depth] = i;
      depth++;
      if (!((node->_mask >> i) & 1))
        break;
      node = node->_child[i]._node;
      sx <<= 2;
      sz <<= 2;
    }
    // The leaf at path depth d (0 = root) covers blocks of 2^(bits - 2 (d + 1)) cells per side.
    int32_t leafBitsX = _xBits - 2 * depth, leafBitsZ = _zBits - 2 * depth;
    int32_t blockMaskX = (1 << leafBitsX) - 1, blockMaskZ = (1 << leafBitsZ) - 1;
    if ((x & blockMaskX) != blockMaskX || (z & blockMaskZ) != blockMaskZ)
    {
      next = value;
      return true;
    }
    // The last cell of its block: the next child inside the logical grid, level by level up.
    for (int32_t d = depth - 1; d >= 0; d--)
    {
      int32_t childBitsX = _xBits - 2 * (d + 1), childBitsZ = _zBits - 2 * (d + 1);
      int32_t i = index[d];
      int32_t xx = i & 3, zz = i >> 2;
      // Origin of the node's block.
      int32_t nodeX = (x >> (childBitsX + 2)) << (childBitsX + 2);
      int32_t nodeZ = (z >> (childBitsZ + 2)) << (childBitsZ + 2);
      int32_t nextChild = -1;
      if (xx < 3 && nodeX + ((xx + 1) << childBitsX) < _nX)
        nextChild = i + 1;
      else if (zz < 3 && nodeZ + ((zz + 1) << childBitsZ) < _nZ)
        nextChild = 4 * (zz + 1);
      if (nextChild < 0)
        continue;
      const Node *n = path[d];
      int32_t c = nextChild;
      while ((n->_mask >> c) & 1)
      {
        n = n->_child[c]._node;
        c = 0;
      }
      next = Packing::Extract(n->_child[c]._leaf, 0, 0);
      return true;
    }
    return false;
  }
  // Walk to the next cell inside the logical grid; no logical cell follows one outside in
  // both coordinates.
  int32_t nx = x, nz = z;
  for (;;)
  {
    Next(nx, nz);
    bool inX = nx < _nX, inZ = nz < _nZ;
    if (inX && inZ)
    {
      next = Get(nx, nz);
      return true;
    }
    if (!inX && !inZ)
      return false;
  }
}

template <class T, class Owner>
template <class Function>
void QuadTree<T, Owner>::ForEachLeaf(Node *node, Function function)
{
  for (int32_t i = 0; i < 16; i++)
  {
    if ((node->_mask >> i) & 1)
    {
      ForEachLeaf(node->_child[i]._node, function);
      continue;
    }
    Slot slot;
    slot._leaf = function(node->_child[i]._leaf);
    StoreChild(node, i, slot, false);
  }
}

template <class T, class Owner> void QuadTree<T, Owner>::AddToNonNegative(T d)
{
  static_assert(std::is_same_v<T, int32_t>, "offsets are 32-bit signed values");
  auto add = [d](Word word) { return int32_t(word) >= 0 ? Word(uint32_t(word) + uint32_t(d)) : word; };
  if (_rootIsNode)
    ForEachLeaf(_root._node, add);
  else
    _root._leaf = add(_root._leaf);
}

template <class T, class Owner>
template <class Function>
void QuadTree<T, Owner>::Recode(Function recode)
{
  static_assert(!std::is_pointer_v<T>, "only value trees are re-coded");
  auto word = [&recode](Word w) {
    // Every element of the word; the cell coordinates below name each element once.
    for (int32_t z = 0; z <= Packing::LeafBitsZ; z++)
      for (int32_t x = 0; x <= Packing::LeafBitsX; x++)
        w = Packing::Replace(w, x, z, T(recode(Packing::Extract(w, x, z))));
    return w;
  };
  if (_rootIsNode)
    ForEachLeaf(_root._node, word);
  else
    _root._leaf = word(_root._leaf);
}

template <class T, class Owner> void QuadTree<T, Owner>::SaveNode(SerializeBinStream &f, const Node *node) const
{
  uint8_t mask[2] = {uint8_t(node->_mask & 0xff), uint8_t(node->_mask >> 8)};
  f.TransferBinary(mask, 2);
  for (int32_t i = 0; i < 16; i++)
  {
    if ((node->_mask >> i) & 1)
      SaveNode(f, node->_child[i]._node);
    else
    {
      uint32_t word = node->_child[i]._leaf;
      f.Transfer(word);
    }
  }
}

template <class T, class Owner> void QuadTree<T, Owner>::SerializeRoot(SerializeBinStream &f)
{
  static_assert(Packing::Streamed, "trees of pointers have no stream form");
  if (f.IsLoading())
  {
    LoadRoot(f);
    return;
  }
  uint8_t flag = _rootIsNode ? 1 : 0;
  f.TransferBinary(&flag, 1);
  if (_rootIsNode)
    SaveNode(f, _root._node);
  else
  {
    uint32_t word = _root._leaf;
    f.Transfer(word);
  }
}

template <class T, class Owner>
bool QuadTree<T, Owner>::LoadNode(SerializeBinStream &f, Node *node, int32_t levelsBelow)
{
  uint8_t mask[2] = {0, 0};
  f.TransferBinary(mask, 2);
  if (ReadFailed(f))
    return false;
  uint16_t bits = uint16_t(mask[0] | (mask[1] << 8));
  // Below the last level no child can be a node: such data would nest without end.
  if (bits != 0 && levelsBelow <= 0)
    return false;
  for (int32_t i = 0; i < 16; i++)
  {
    Slot slot;
    if ((bits >> i) & 1)
    {
      slot._node = NewNode(Word{});
      StoreChild(node, i, slot, true);
      if (!LoadNode(f, slot._node, levelsBelow - 1))
        return false;
    }
    else
    {
      uint32_t word = 0;
      f.Transfer(word);
      if (ReadFailed(f))
        return false;
      slot._leaf = word;
      StoreChild(node, i, slot, false);
    }
  }
  return true;
}

template <class T, class Owner> bool QuadTree<T, Owner>::LoadRoot(SerializeBinStream &f)
{
  static_assert(Packing::Streamed, "trees of pointers have no stream form");
  Release();
  QIStream *in = f.GetLoadStream();
  bool ok = in != nullptr && f.GetError() == 0;
  uint8_t flag = 0;
  if (ok)
  {
    f.TransferBinary(&flag, 1);
    ok = !ReadFailed(f) && flag <= 1;
  }
  if (ok && flag == 0)
  {
    uint32_t word = 0;
    f.Transfer(word);
    ok = !ReadFailed(f);
    _root._leaf = word;
  }
  else if (ok)
  {
    _root._node = NewNode(Word{});
    _rootIsNode = true;
    // A tree whose root is a node has at least one node level.
    ok = Levels() > 0 && LoadNode(f, _root._node, Levels() - 1);
  }
  if (ok)
    return true;
  f.SetError(LSStructure);
  Fill(_default);
  return false;
}

template <class T, class Owner> int32_t QuadTree<T, Owner>::CountNodesIn(const Node *node)
{
  int32_t count = 1;
  for (int32_t i = 0; i < 16; i++)
    if ((node->_mask >> i) & 1)
      count += CountNodesIn(node->_child[i]._node);
  return count;
}

template <class T, class Owner> bool QuadTree<T, Owner>::CheckNode(const Node *node, bool allowUniform)
{
  int32_t diff = 0;
  for (int32_t i = 0; i < 15; i++)
    diff += Differs(node, i, i + 1) ? 1 : 0;
  if (diff != node->_diff || (diff == 0 && !allowUniform))
    return false;
  for (int32_t i = 0; i < 16; i++)
    if (((node->_mask >> i) & 1) && !CheckNode(node->_child[i]._node, allowUniform))
      return false;
  return true;
}
