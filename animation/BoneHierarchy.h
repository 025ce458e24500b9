// The hierarchy code of a skeleton: a pre-order walk of its bone tree written as one child
// count byte per visited node (the first for a virtual root above all roots) and, beside
// it, the visited bones in the same order. A bone whose parent chain does not reach a root
// (a cycle, or a bone that is its own parent) is never visited.
#pragma once

#include "core/AutoArray.h"

#include <cstdint>

// A skeleton as the coding sees it: n bones, each naming its parent (-1 for a root).
struct BoneParents
{
  const int32_t *_parents = nullptr;
  int32_t _count = 0;
};

// The most children a count byte can hold.
inline constexpr int32_t MaxBoneChildren = 255;

// Appends the code of the tree below node (-1: the whole skeleton) to counts and the
// visited bones to order; returns the node's child count. A node with more than 255
// children cannot be coded: both lists are left as they were, a report line names the
// bone, and -1 is returned.
int32_t EncodeHierarchy(AutoArray<uint8_t> &counts, const BoneParents &skeleton, int32_t node,
                        AutoArray<int32_t> &order);
// The same, visiting only bones whose mark byte is not 0.
int32_t EncodeMarkedHierarchy(AutoArray<uint8_t> &counts, const BoneParents &skeleton, int32_t node,
                              const uint8_t *marks, AutoArray<int32_t> &order);
// The same as EncodeHierarchy, appending to newBones a copy of each visited bone's record
// (its strings shared) instead of its index.
template <class Bone>
int32_t SortBonesByHierarchy(AutoArray<uint8_t> &counts, const BoneParents &skeleton, int32_t node,
                             const Bone *bones, AutoArray<Bone> &newBones)
{
  AutoArray<int32_t> order;
  int32_t result = EncodeHierarchy(counts, skeleton, node, order);
  if (result < 0)
    return result;
  newBones.Realloc(newBones.Size() + order.Size());
  for (int32_t bone : order)
    newBones.Add(bones[bone]);
  return result;
}
