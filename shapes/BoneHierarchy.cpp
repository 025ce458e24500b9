#include "shapes/BoneHierarchy.h"

#include "core/AppFrameFunctions.h"

namespace
{

// One node of the walk: where its count byte is, how far its children were scanned and
// how many were found.
struct BoneHierarchyFrame
{
  int32_t _node;
  int32_t _countPos;
  int32_t _nextChild;
  int32_t _children;
};

int32_t BoneHierarchyEncode(AutoArray<uint8_t> &counts, const BoneParents &skeleton, int32_t node,
                            const uint8_t *marks, AutoArray<int32_t> &order)
{
  int32_t countsAtStart = counts.Size(), orderAtStart = order.Size();
  // The walk keeps its own stack, so a deep skeleton never deepens the call stack.
  AutoArray<BoneHierarchyFrame> stack;
  auto enter = [&](int32_t bone) {
    stack.Add(BoneHierarchyFrame{bone, counts.Size(), 0, 0});
    counts.Add(0);
    if (bone >= 0)
      order.Add(bone);
  };
  enter(node);
  int32_t result = 0;
  while (stack.Size() > 0)
  {
    BoneHierarchyFrame &frame = stack[stack.Size() - 1];
    int32_t child = -1;
    for (int32_t i = frame._nextChild; i < skeleton._count; i++)
      if (skeleton._parents[i] == frame._node && i != frame._node && (!marks || marks[i]))
      {
        child = i;
        break;
      }
    if (child >= 0)
    {
      frame._nextChild = child + 1;
      frame._children++;
      enter(child); // may move the stack's storage: frame is not used again
      continue;
    }
    if (frame._children > MaxBoneChildren)
    {
      ReportLine("Bone %d has %d children, more than a skeleton can code", int(frame._node), int(frame._children));
      counts.Resize(countsAtStart);
      order.Resize(orderAtStart);
      return -1;
    }
    // Written by position: appending may have moved the list's storage.
    counts[frame._countPos] = uint8_t(frame._children);
    result = frame._children;
    stack.Resize(stack.Size() - 1);
  }
  return result;
}

} // namespace

int32_t EncodeHierarchy(AutoArray<uint8_t> &counts, const BoneParents &skeleton, int32_t node,
                        AutoArray<int32_t> &order)
{
  return BoneHierarchyEncode(counts, skeleton, node, nullptr, order);
}

int32_t EncodeMarkedHierarchy(AutoArray<uint8_t> &counts, const BoneParents &skeleton, int32_t node,
                              const uint8_t *marks, AutoArray<int32_t> &order)
{
  return BoneHierarchyEncode(counts, skeleton, node, marks, order);
}
