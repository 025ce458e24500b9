// The roadway face tree: a loose quadtree over the horizontal plane (x and z of model space)
// that finds the roadway faces whose rectangles overlap a small probe rectangle, so that the
// ground-contact tests need not test every face of a model's roadway level.
#pragma once

#include "core/AutoArray.h"
#include "core/RefCount.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <new>

// One roadway face: its x/z rectangle and its place in the roadway level.
struct RoadwayFace
{
  using RelocatableTag = void;
  float _minX = 0, _maxX = 0; // smallest and largest x of the face's vertices
  float _minZ = 0, _maxZ = 0; // smallest and largest z
  int32_t _faceOffset = 0;    // byte offset of the face in the level's face stream
  int32_t _faceIndex = 0;     // number of the face over all sections, from 0
  int32_t _sectionIndex = 0;  // the section that holds the face
};

// Where an item's region lies.
template <class Item> struct OffTreeRegionTraits
{
  static float MinX(const Item &item) { return item._minX; }
  static float MaxX(const Item &item) { return item._maxX; }
  static float MinZ(const Item &item) { return item._minZ; }
  static float MaxZ(const Item &item) { return item._maxZ; }
};
template <class Item> struct OffTreeDefTraits : public OffTreeRegionTraits<Item>
{
};
template <class Item, class Allocator> struct OffTreeTraits : public OffTreeDefTraits<Item>
{
};

// A loose quadtree of items stored by value. Each node's children cover the quarters of its
// square, each reaching a tenth of its own size beyond it on every side; an item goes down
// while it fits one loose child and stays in the node where it fits none. Items never
// descend below nodes of the root's size / 2^MaxDepth, so an item without extent stops too.
template <class Item, class Traits, class Allocator> class OffTree : public Allocator, public Traits
{
public:
  // Deepest level a node may have (the root is level 0).
  static constexpr int32_t MaxDepth = 16;

  // An empty tree over the square from (x, z) with side size.
  OffTree(float x, float z, float size) : _root(NewNode()), _originX(x), _originZ(z), _size(size) {}
  OffTree(const OffTree &) = delete;
  OffTree &operator=(const OffTree &) = delete;
  ~OffTree() { DestroyNode(_root); }

  // Gives the tree a new square; the tree is emptied.
  void SetSquare(float x, float z, float size)
  {
    _originX = x, _originZ = z, _size = size;
    Clear();
  }
  float OriginX() const { return _originX; }
  float OriginZ() const { return _originZ; }
  float Size() const { return _size; }

  // Destroys every node and makes a new empty root; the square stays.
  void Clear()
  {
    DestroyNode(_root);
    _root = NewNode();
  }

  // Inserts a copy of item.
  void Add(const Item &item)
  {
    Node *node = _root;
    float x = _originX, z = _originZ, s = _size;
    for (int32_t depth = 0;; depth++)
    {
      float h = s * 0.5f;
      float m = Margin(h);
      float lowFitX = Fit(Traits::MinX(item), Traits::MaxX(item), x - m, x + h + m);
      float highFitX = Fit(Traits::MinX(item), Traits::MaxX(item), x + h - m, x + s + m);
      float lowFitZ = Fit(Traits::MinZ(item), Traits::MaxZ(item), z - m, z + h + m);
      float highFitZ = Fit(Traits::MinZ(item), Traits::MaxZ(item), z + h - m, z + s + m);
      // Equal fits go to the high half.
      bool highX = highFitX >= lowFitX, highZ = highFitZ >= lowFitZ;
      float fitX = highX ? highFitX : lowFitX, fitZ = highZ ? highFitZ : lowFitZ;
      if (fitX < 0 || fitZ < 0 || depth >= MaxDepth)
      {
        node->_items.Add(item);
        return;
      }
      Node *&child = node->_children[(highX ? 2 : 0) + (highZ ? 1 : 0)];
      if (!child)
        child = NewNode();
      node = child;
      x += highX ? h : 0.0f;
      z += highZ ? h : 0.0f;
      s = h;
    }
  }

  // Appends to out a copy of every item whose region overlaps the rectangle (touching is
  // not overlapping), in pre-order: a node's items in stored order, then its children low
  // x/low z, high x/low z, low x/high z, high x/high z. out is not emptied first.
  template <class OutAllocator>
  void Query(AutoArray<Item, OutAllocator> &out, float minX, float minZ, float maxX, float maxZ) const
  {
    QueryBox box{std::max(minX, _originX), std::max(minZ, _originZ), std::min(maxX, _originX + _size),
                 std::min(maxZ, _originZ + _size)};
    QueryNode(out, box, _root, _originX, _originZ, _size);
  }

  // Calls visit(depth, x, z, size, items) for every node in pre-order (diagnostics).
  template <class Visit> void ForEachNode(Visit visit) const { VisitNode(visit, _root, 0, _originX, _originZ, _size); }

private:
  struct Node
  {
    Node *_children[4] = {}; // low x/low z, low x/high z, high x/low z, high x/high z
    AutoArray<Item, Allocator> _items;
  };
  struct QueryBox
  {
    float _minX, _minZ, _maxX, _maxZ;
  };

  static float Margin(float h) { return std::min(h * 0.1f, FLT_MAX); }
  // How far [lo, hi] lies inside [a, b] (the smaller gap), -1 when it does not.
  static float Fit(float lo, float hi, float a, float b)
  {
    return a <= lo && hi <= b ? std::min(b - hi, lo - a) : -1.0f;
  }
  static bool Overlaps(float a0, float a1, float b0, float b1) { return std::max(a0, b0) < std::min(a1, b1); }

  Node *NewNode()
  {
    int32_t one = 1;
    return new (Allocator::template Allocate<Node>(one)) Node();
  }
  // Destroys a subtree (its depth is bounded by MaxDepth).
  void DestroyNode(Node *&node)
  {
    if (!node)
      return;
    for (Node *&child : node->_children)
      DestroyNode(child);
    node->~Node();
    Allocator::Free(node);
    node = nullptr;
  }

  template <class OutAllocator>
  void QueryNode(AutoArray<Item, OutAllocator> &out, const QueryBox &q, const Node *node, float x, float z,
                 float s) const
  {
    for (const Item &item : node->_items)
      if (Overlaps(q._minX, q._maxX, Traits::MinX(item), Traits::MaxX(item)) &&
          Overlaps(q._minZ, q._maxZ, Traits::MinZ(item), Traits::MaxZ(item)))
        out.Add(item);
    float h = s * 0.5f;
    float m = Margin(h);
    bool lowX = Overlaps(q._minX, q._maxX, x - m, x + h + m);
    bool highX = Overlaps(q._minX, q._maxX, x + h - m, x + s + m);
    if (Overlaps(q._minZ, q._maxZ, z - m, z + h + m))
    {
      if (node->_children[0] && lowX)
        QueryNode(out, q, node->_children[0], x, z, h);
      if (node->_children[2] && highX)
        QueryNode(out, q, node->_children[2], x + h, z, h);
    }
    if (Overlaps(q._minZ, q._maxZ, z + h - m, z + s + m))
    {
      if (node->_children[1] && lowX)
        QueryNode(out, q, node->_children[1], x, z + h, h);
      if (node->_children[3] && highX)
        QueryNode(out, q, node->_children[3], x + h, z + h, h);
    }
  }

  template <class Visit> void VisitNode(Visit &visit, const Node *node, int32_t depth, float x, float z, float s) const
  {
    visit(depth, x, z, s, node->_items);
    float h = s * 0.5f;
    for (int32_t slot = 0; slot < 4; slot++)
      if (node->_children[slot])
        VisitNode(visit, node->_children[slot], depth + 1, x + (slot & 2 ? h : 0.0f), z + (slot & 1 ? h : 0.0f), h);
  }

  Node *_root;                      // never null while the tree exists
  float _originX, _originZ, _size; // the root's square
};

// The roadway face tree of a model, shared by reference.
class RoadwayFaces : public RefCount, public OffTree<RoadwayFace, OffTreeTraits<RoadwayFace, MemAllocD>, MemAllocD>
{
public:
  // An empty tree over the square (0, 0) with side 1.
  RoadwayFaces() : OffTree(0, 0, 1) {}
};
