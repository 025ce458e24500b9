// The hierarchy code of skeletons: whole and marked trees, bones on cycles, nodes with too
// many children, and the bone list rebuilt in hierarchy order.
#include "core/RefString.h"
#include "animation/BoneHierarchy.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace BoneHierarchyTestFile
{

struct Coded
{
  int32_t _result;
  std::vector<uint8_t> _counts;
  std::vector<int32_t> _order;
};

Coded Encode(const std::vector<int32_t> &parents, const std::vector<uint8_t> &marks = {})
{
  AutoArray<uint8_t> counts;
  AutoArray<int32_t> order;
  BoneParents skeleton{parents.data(), int32_t(parents.size())};
  int32_t result = marks.empty() ? EncodeHierarchy(counts, skeleton, -1, order)
                                 : EncodeMarkedHierarchy(counts, skeleton, -1, marks.data(), order);
  return {result, std::vector<uint8_t>(counts.begin(), counts.end()), std::vector<int32_t>(order.begin(), order.end())};
}

TEST(BoneHierarchy, CodesTrees)
{
  struct Case
  {
    const char *_what;
    std::vector<int32_t> _parents;
    std::vector<uint8_t> _marks;
    std::vector<uint8_t> _counts;
    std::vector<int32_t> _order;
  } cases[] = {
      {"no bones", {}, {}, {0}, {}},
      {"two roots", {-1, 0, -1, 0}, {}, {2, 2, 0, 0, 0}, {0, 1, 3, 2}},
      {"marked part", {-1, 0, -1, 0}, {1, 0, 0, 1}, {1, 1, 0}, {0, 3}},
      {"pair of mutual parents", {-1, 2, 1, 0}, {}, {1, 1, 0}, {0, 3}},
      {"own parent", {-1, 1, 0}, {}, {1, 1, 0}, {0, 2}},
  };
  for (const Case &c : cases)
  {
    Coded coded = Encode(c._parents, c._marks);
    EXPECT_EQ(coded._counts, c._counts) << c._what;
    EXPECT_EQ(coded._order, c._order) << c._what;
    EXPECT_EQ(coded._result, c._counts[0]) << c._what;
  }
}

TEST(BoneHierarchy, LongChainsAndWideNodes)
{
  // A chain far deeper than any call stack would allow.
  std::vector<int32_t> chain(30000);
  for (int32_t i = 0; i < int32_t(chain.size()); i++)
    chain[size_t(i)] = i - 1;
  Coded coded = Encode(chain);
  EXPECT_EQ(coded._order.size(), chain.size());
  EXPECT_EQ(coded._counts.back(), 0);
  EXPECT_EQ(coded._counts[1], 1);

  // 255 children fit a count byte; 256 cannot be coded: refused, lists untouched.
  CaptureAppFrame frame;
  std::vector<int32_t> wide(256, 0);
  wide[0] = -1;
  EXPECT_EQ(Encode(wide)._counts[1], 255);
  wide.push_back(0);
  AutoArray<uint8_t> counts;
  AutoArray<int32_t> order;
  counts.Add(9);
  EXPECT_EQ(EncodeHierarchy(counts, BoneParents{wide.data(), int32_t(wide.size())}, -1, order), -1);
  EXPECT_EQ(counts.Size(), 1);
  EXPECT_EQ(order.Size(), 0);
  EXPECT_EQ(frame.Reports().size(), 1u);
}

TEST(BoneHierarchy, SortsBoneRecords)
{
  struct Bone
  {
    using RelocatableTag = void;
    RefString _name;
    RefString _parent;
  };
  std::vector<Bone> bones = {{"root", ""}, {"arm", "root"}, {"other", ""}, {"leg", "root"}};
  std::vector<int32_t> parents = {-1, 0, -1, 0};
  AutoArray<uint8_t> counts;
  AutoArray<Bone> sorted;
  EXPECT_EQ(SortBonesByHierarchy(counts, BoneParents{parents.data(), 4}, -1, bones.data(), sorted), 2);
  ASSERT_EQ(sorted.Size(), 4);
  EXPECT_STREQ(sorted[2]._name.Text(), "leg");
  EXPECT_EQ(sorted[2]._name.GetBlock(), bones[3]._name.GetBlock()); // shared, not copied
  EXPECT_STREQ(sorted[3]._name.Text(), "other");
}

} // namespace BoneHierarchyTestFile
