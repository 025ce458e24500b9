// Fuzz helper: the invariants every skeleton source keeps, whatever it was read from.
#pragma once

#include "animation/Skeleton.h"
#include "core/MapStringToClass.h"
#include "tests/support/FuzzCheck.h"

#include <set>
#include <string>

// Bones unique, parents before children, and the hierarchy bytes a pre-order walk that
// visits every bone exactly once.
inline void CheckSkeletonSource(const SkeletonSource &source)
{
  int32_t n = source.NBones();
  FuzzCheck(n >= 0 && n <= MaxSkeletonBones);
  std::set<std::string> names;
  for (int32_t i = 0; i < n; i++)
  {
    FuzzCheck(names.insert(source.GetBoneName(i).Text()).second);
    int32_t parent = source.GetParent(i);
    FuzzCheck(parent >= -1 && parent < i);
  }
  const AutoArray<uint8_t> &hierarchy = source.GetHierarchy();
  FuzzCheck(hierarchy.Size() == n + 1);
  // Walk the bytes without recursion: a stack of children still to visit per level.
  AutoArray<int32_t> pending;
  pending.Add(hierarchy[0]);
  int32_t visited = 0;
  for (int32_t pos = 1; pos < hierarchy.Size(); pos++)
  {
    while (pending.Size() > 0 && pending[pending.Size() - 1] == 0)
      pending.Resize(pending.Size() - 1);
    FuzzCheck(pending.Size() > 0);
    pending[pending.Size() - 1]--;
    visited++;
    pending.Add(hierarchy[pos]);
  }
  for (int32_t left : pending)
    FuzzCheck(left == 0);
  FuzzCheck(visited == n);
}
