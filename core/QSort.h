// The program's quicksort, QSort, with its named forms QSortRefs and QSortInts. It sorts in
// place and is not stable; the shape, landscape and list code depend on the order in which it
// leaves elements that compare equal, so its steps are fixed and must not be "improved".
#pragma once

#include <cassert>
#include <cstdint>
#include <utility>

template <class T> class Ref;

namespace QSortDetail
{

// Ranges of at most this many elements are finished by selection of the greatest.
inline constexpr int32_t ShortRange = 8;
// Room for pending ranges. The larger part of every split waits and the smaller is sorted
// first, so each waiting range is at most half of the one below it: 30 cover any count.
inline constexpr int32_t MaxPending = 30;

template <class T> inline void SwapElements(T &a, T &b)
{
  if (&a == &b)
    return;
  using std::swap;
  swap(a, b);
}

// Sorts lo..hi (inclusive) by moving the greatest element to the end and shortening the
// range by one. The scan from the front takes a later element only when it compares greater
// (the later element is the comparator's first argument), so of several equal greatest
// elements the first one moves.
template <class T, class Compare> void SortShortRange(T *lo, T *hi, Compare &compare)
{
  while (hi > lo)
  {
    T *greatest = lo;
    for (T *p = lo + 1; p <= hi; p++)
      if (compare(*p, *greatest) > 0)
        greatest = p;
    SwapElements(*greatest, *hi);
    hi--;
  }
}

// Sorts data[0 .. n-1] and returns the most ranges that waited at once.
//
// A range of more than ShortRange elements swaps its middle element (position size / 2) to
// the front as the pivot. A left cursor moves right past elements that compare at most 0 to
// the pivot and a right cursor moves left, never onto the pivot, past elements that compare
// at least 0 (the element is always the comparator's first argument, the pivot the second);
// out-of-place pairs are swapped until the cursors cross, and the pivot is swapped with the
// element at the right cursor. Both cursors stop at the range's ends, so a comparator that
// is not consistent (NaN keys) cannot walk them out of the range.
template <class T, class Compare> int32_t SortRanges(T *data, int32_t n, Compare &compare)
{
  if (!data || n < 2)
    return 0;
  T *pendingLo[MaxPending];
  T *pendingHi[MaxPending];
  int32_t pending = 0;
  int32_t peak = 0;
  T *lo = data;
  T *hi = data + (n - 1);
  for (;;)
  {
    int64_t size = hi - lo + 1;
    if (size <= ShortRange)
      SortShortRange(lo, hi, compare);
    else
    {
      SwapElements(lo[size / 2], *lo);
      T *left = lo;
      T *right = hi + 1;
      for (;;)
      {
        do
          left++;
        while (left <= hi && compare(*left, *lo) <= 0);
        do
          right--;
        while (right > lo && compare(*right, *lo) >= 0);
        if (right < left)
          break;
        SwapElements(*left, *right);
      }
      SwapElements(*lo, *right);
      // Now lo .. right - 1 sort at or before the pivot and left .. hi at or after it;
      // whatever lies between equals the pivot and is in place. The larger part waits.
      T *waitLo;
      T *waitHi;
      T *nextLo;
      T *nextHi;
      if (right - lo >= hi - left + 1)
      {
        waitLo = lo, waitHi = right - 1;
        nextLo = left, nextHi = hi;
      }
      else
      {
        waitLo = left, waitHi = hi;
        nextLo = lo, nextHi = right - 1;
      }
      if (waitLo < waitHi)
      {
        assert(pending < MaxPending);
        pendingLo[pending] = waitLo;
        pendingHi[pending] = waitHi;
        pending++;
        if (pending > peak)
          peak = pending;
      }
      if (nextLo < nextHi)
      {
        lo = nextLo;
        hi = nextHi;
        continue;
      }
    }
    if (pending == 0)
      break;
    pending--;
    lo = pendingLo[pending];
    hi = pendingHi[pending];
  }
  return peak;
}

} // namespace QSortDetail

// Sorts the n elements at data in place so that for neighbours a before b compare(a, b) is
// never above 0. compare(a, b) returns a negative, zero or positive int; fewer than 2
// elements are left as they are. Not stable: see QSortDetail::SortRanges for the order of
// equal elements.
template <class T, class Compare> void QSort(T *data, int32_t n, Compare compare)
{
  QSortDetail::SortRanges(data, n, compare);
}

// QSort over an array of counted references; compare gets two references.
template <class T, class Compare> void QSortRefs(Ref<T> *data, int32_t n, Compare compare)
{
  QSortDetail::SortRanges(data, n, compare);
}

// QSort over 32-bit values; compare(a, b) is negative when a sorts first.
template <class Compare> void QSortInts(int32_t *data, int32_t n, Compare compare)
{
  QSortDetail::SortRanges(data, n, compare);
}
