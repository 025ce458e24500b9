#include "animation/BoneHierarchy.h"

#include "core/AppFrameFunctions.h"

namespace BoneHierarchyFile
{

// One node of the walk: where its count byte is, the next child still to enter and how
// many children were entered.
struct Frame
{
  int32_t _node;
  int32_t _countPos;
  int32_t _nextChild;
  int32_t _children;
};

int32_t Encode(AutoArray<uint8_t> &counts, const BoneParents &skeleton, int32_t node, const uint8_t *marks,
               AutoArray<int32_t> &order)
{
  int32_t n = skeleton._count;
  // Children of every bone (and, at index n, of the virtual root) as lists in index order,
  // so the walk is linear in the bone count.
  AutoArray<int32_t> firstChild, nextSibling, lastChild;
  firstChild.Resize(n + 1);
  lastChild.Resize(n + 1);
  nextSibling.Resize(n);
  for (int32_t i = 0; i <= n; i++)
    firstChild[i] = lastChild[i] = -1;
  for (int32_t i = 0; i < n; i++)
  {
    nextSibling[i] = -1;
    int32_t parent = skeleton._parents[i];
    if (parent == i || (marks && !marks[i]) || parent < -1 || parent >= n)
      continue;
    int32_t slot = parent < 0 ? n : parent;
    if (lastChild[slot] < 0)
      firstChild[slot] = i;
    else
      nextSibling[lastChild[slot]] = i;
    lastChild[slot] = i;
  }
  auto slotOf = [n](int32_t bone) { return bone < 0 ? n : bone; };

  int32_t countsAtStart = counts.Size(), orderAtStart = order.Size();
  // The walk keeps its own stack, so a deep skeleton never deepens the call stack.
  AutoArray<Frame> stack;
  auto enter = [&](int32_t bone)
  {
    stack.Add(Frame{bone, counts.Size(), bone < n ? firstChild[slotOf(bone)] : -1, 0});
    counts.Add(0);
    if (bone >= 0)
      order.Add(bone);
  };
  if (node >= n)
    return 0;
  enter(node);
  int32_t result = 0;
  while (stack.Size() > 0)
  {
    Frame &frame = stack[stack.Size() - 1];
    int32_t child = frame._nextChild;
    if (child >= 0)
    {
      frame._nextChild = nextSibling[child];
      frame._children++;
      enter(child); // may move the stack's storage: frame is not used again
      continue;
    }
    if (frame._children > MaxBoneChildren)
    {
      ReportLine("Bone %d has %d children, more than a skeleton can code", int(frame._node),
                 int(frame._children));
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

} // namespace BoneHierarchyFile

int32_t EncodeHierarchy(AutoArray<uint8_t> &counts, const BoneParents &skeleton, int32_t node,
                        AutoArray<int32_t> &order)
{
  return BoneHierarchyFile::Encode(counts, skeleton, node, nullptr, order);
}

int32_t EncodeMarkedHierarchy(AutoArray<uint8_t> &counts, const BoneParents &skeleton, int32_t node,
                              const uint8_t *marks, AutoArray<int32_t> &order)
{
  return BoneHierarchyFile::Encode(counts, skeleton, node, marks, order);
}
