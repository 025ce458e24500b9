// Named selections and bone weights: sorted vertex lists, section lists from a level, the
// binary record (also damaged), and the normalisation of a vertex's bone weights.
#include "animation/NamedSelection.h"
#include "animation/Skeleton.h"
#include "animation/VertexBoneRefs.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "files/SerializeBinStream.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <vector>

namespace NamedSelectionTestFile
{

// A level of three sections whose faces are 0-1, 2, 3-4.
class NamedSelectionTestLevel : public ISelectionLevel
{
public:
  int32_t SelectionSectionCount() const override { return 3; }
  void SelectionFaceSections(AutoArray<int32_t> &sectionOfFace) const override
  {
    sectionOfFace.Clear();
    for (int32_t section : {0, 0, 1, 2, 2})
      sectionOfFace.Add(section);
  }
};

TEST(NamedSelection, BuildsSortedListsAndSections)
{
  NamedSelection::PointEntry points[] = {{9, 10}, {2, 20}, {5, 30}};
  int16_t faces[] = {4, 0, 99};
  NamedSelection selection("Proxy:Seat", points, 3, faces, 3);
  EXPECT_STREQ(selection.GetName().Text(), "proxy:seat");
  EXPECT_EQ(selection.Points()[0], 2);
  EXPECT_EQ(selection.Points().Weight(0), 20);
  EXPECT_EQ(selection.FindPoint(9), 2);
  EXPECT_EQ(selection.FindPoint(3), -1);
  selection.AddPoint(3, 40);
  EXPECT_EQ(selection.FindPoint(3), 1);
  EXPECT_EQ(selection.FindPoint(9), 3);
  // Face 99 lies outside the level and is ignored.
  selection.RecalculateSections(NamedSelectionTestLevel());
  EXPECT_EQ(std::vector<int32_t>(selection.Sections().begin(), selection.Sections().end()),
            (std::vector<int32_t>{0, 2}));
  selection.Clear();
  EXPECT_EQ(selection.Points().Size(), 0);
  EXPECT_STREQ(selection.GetName().Text(), "proxy:seat");
}

TEST(NamedSelection, BinaryRecord)
{
  NamedSelection::PointEntry points[] = {{1, 255}, {7, 128}};
  int16_t faces[] = {3};
  NamedSelection selection("gun", points, 2, faces, 1);
  selection.RecalculateSections(NamedSelectionTestLevel());
  QOStrStream out;
  {
    SerializeBinStream save(&out);
    EXPECT_TRUE(selection.SerializeBinary(save));
  }
  QIStrStream in;
  in.Init(out);
  SerializeBinStream load(&in);
  NamedSelection back;
  ASSERT_TRUE(back.SerializeBinary(load));
  EXPECT_STREQ(back.GetName().Text(), "gun");
  EXPECT_EQ(back.FindPoint(7), 1);
  EXPECT_EQ(back.Points().Weight(1), 128);
  EXPECT_EQ(back.Faces()[0], 3);
  ASSERT_EQ(back.Sections().Size(), 1);
  EXPECT_EQ(back.Sections()[0], 2);

  // Every cut of the record fails the load cleanly.
  CaptureAppFrame frame;
  const QIStreamBuffer &buffer = *out.GetBuffer();
  for (uint32_t cut = 0; cut < out.GetLength(); cut++)
  {
    QIStrStream part(buffer.GetData(), cut);
    SerializeBinStream partial(&part);
    NamedSelection damaged;
    EXPECT_FALSE(damaged.SerializeBinary(partial)) << cut;
    EXPECT_EQ(damaged.Points().Size(), 0) << cut;
  }
}

TEST(VertexBoneRefs, Normalize)
{
  CaptureAppFrame frame;
  struct Case
  {
    int32_t _count;
    std::vector<uint8_t> _weights;
    std::vector<uint8_t> _expected;
  } cases[] = {
      {0, {}, {}},
      {1, {10}, {255}},
      {2, {200, 55}, {200, 55}},   // already 255
      {2, {0, 0}, {0, 0}},         // sum zero: unchanged
      {2, {100, 100}, {127, 128}}, // others rounded, the first takes the rest
      {3, {1, 1, 1}, {85, 85, 85}},
      {4, {255, 255, 255, 255}, {63, 64, 64, 64}},
  };
  for (const Case &c : cases)
  {
    VertexBoneRefs refs;
    refs._count = c._count;
    for (size_t i = 0; i < c._weights.size(); i++)
      refs._refs[i] = {uint8_t(i), c._weights[i]};
    refs.Normalize();
    for (size_t i = 0; i < c._expected.size(); i++)
      EXPECT_EQ(refs._refs[i]._weight, c._expected[i]) << c._count << " " << i;
  }
  EXPECT_EQ(frame.Logs(), (std::vector<std::string>{"Sum zero"}));
}

} // namespace NamedSelectionTestFile
