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

// A level of four sections whose faces are 0-1, 2, 3-4 and none.
class NamedSelectionTestLevel : public ISelectionLevel
{
public:
  int32_t SelectionSectionCount() const override { return 4; }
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
  // Faces 4 and 0 cover sections 0 and 2 only partly; the faceless section 3 is listed.
  selection.ComputeSections(NamedSelectionTestLevel());
  EXPECT_EQ(std::vector<int32_t>(selection.Sections().begin(), selection.Sections().end()),
            (std::vector<int32_t>{3}));
  struct Case
  {
    std::vector<int16_t> _faces;
    std::vector<int32_t> _sections;
  } cases[] = {
      {{0, 1, 4}, {0, 3}},   // full, partial, empty
      {{}, {3}},             // no faces: only the faceless section
      {{2, 99}, {1, 3}},     // a face outside the level is ignored
      {{0, 1, 2, 3, 4}, {0, 1, 2, 3}},
  };
  for (const Case &c : cases)
  {
    NamedSelection faces("f", nullptr, 0, c._faces.data(), int32_t(c._faces.size()));
    faces.ComputeSections(NamedSelectionTestLevel());
    EXPECT_EQ(std::vector<int32_t>(faces.Sections().begin(), faces.Sections().end()), c._sections)
        << c._faces.size();
  }
  selection.Clear();
  EXPECT_EQ(selection.Points().Size(), 0);
  EXPECT_STREQ(selection.GetName().Text(), "proxy:seat");
}

TEST(NamedSelection, BinaryRecord)
{
  NamedSelection::PointEntry points[] = {{1, 255}, {7, 128}};
  int16_t faces[] = {3, 4};
  NamedSelection selection("gun", points, 2, faces, 2);
  selection.ComputeSections(NamedSelectionTestLevel());
  QOStrStream out;
  {
    SerializeBinStream save(&out);
    EXPECT_TRUE(selection.SerializeBin(save));
  }
  QIStrStream in;
  in.Init(out);
  SerializeBinStream load(&in);
  NamedSelection back;
  ASSERT_TRUE(back.SerializeBin(load));
  EXPECT_STREQ(back.GetName().Text(), "gun");
  EXPECT_EQ(back.FindPoint(7), 1);
  EXPECT_EQ(back.Points().Weight(1), 128);
  EXPECT_EQ(back.Faces()[0], 3);
  ASSERT_EQ(back.Sections().Size(), 2);
  EXPECT_EQ(back.Sections()[0], 2);

  // Every cut of the record fails the load cleanly.
  CaptureAppFrame frame;
  const QIStreamBuffer &buffer = *out.GetBuffer();
  for (uint32_t cut = 0; cut < out.GetLength(); cut++)
  {
    QIStrStream part(buffer.GetData(), cut);
    SerializeBinStream partial(&part);
    NamedSelection damaged;
    EXPECT_FALSE(damaged.SerializeBin(partial)) << cut;
    EXPECT_EQ(damaged.Points().Size(), 0) << cut;
  }
}

std::vector<int32_t> NamedSelectionTestIndices(const IndexSelection &set)
{
  std::vector<int32_t> out;
  for (int32_t i = 0; i < set.Size(); i++)
    out.push_back(set[i]);
  return out;
}

TEST(IndexSelection, InsertIncludesAndWeights)
{
  int16_t plain[] = {2, 5, 7};
  IndexSelection set(plain, 3);
  set.Insert(5, 9);
  set.Insert(1, 9);
  EXPECT_EQ(NamedSelectionTestIndices(set), (std::vector<int32_t>{1, 2, 5, 5, 7}));
  EXPECT_FALSE(set.HasWeights()); // a set without weights drops the inserted weight
  EXPECT_EQ(set.Find(5), 2);
  EXPECT_TRUE(set.Contains(7));
  EXPECT_FALSE(set.Contains(3));
  EXPECT_EQ(IndexSelection(plain, 0).Size(), 0);
  EXPECT_EQ(IndexSelection(plain, -4).Size(), 0);

  IndexSelection::WeightedEntry weighted[] = {{2, 255}, {5, 10}, {7, 254}};
  IndexSelection withWeights(weighted, 3);
  ASSERT_TRUE(withWeights.HasWeights());
  withWeights.Insert(5, 77); // after the present 5, its weight beside it
  EXPECT_EQ(NamedSelectionTestIndices(withWeights), (std::vector<int32_t>{2, 5, 5, 7}));
  EXPECT_EQ(withWeights.Weight(1), 10);
  EXPECT_EQ(withWeights.Weight(2), 77);
  EXPECT_EQ(withWeights.Weight(3), 254);
  IndexSelection::WeightedEntry full[] = {{2, 255}, {5, 254}};
  EXPECT_FALSE(IndexSelection(full, 2).HasWeights());
  NamedSelection::PointEntry fullPoints[] = {{3, 254}, {1, 255}};
  NamedSelection selection("Full", fullPoints, 2, nullptr, 0);
  EXPECT_FALSE(selection.Points().HasWeights());
  EXPECT_EQ(selection.Points().Weight(0), 255);

  struct Case
  {
    std::vector<int16_t> _set, _other;
    bool _included;
  } cases[] = {
      {{1, 2, 3, 5}, {2, 5}, true},
      {{1, 2, 3}, {2, 2}, false}, // each match uses up one element
      {{1, 2, 2, 3}, {2, 2}, true},
      {{1, 2, 3}, {}, true},
      {{}, {1}, false},
      {{1, 2, 3}, {3, 4}, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(IndexSelection(c._set.data(), int32_t(c._set.size()))
                  .Includes(IndexSelection(c._other.data(), int32_t(c._other.size()))),
              c._included)
        << c._set.size() << " " << c._other.size();
}

// A record as version 12 streams hold it: the older list sits between the face weights and
// the sections-kept byte, and is read past.
TEST(NamedSelection, OldRecordSkipsItsList)
{
  QOStrStream out;
  {
    SerializeBinStream save(&out);
    RefString name("Gun");
    save.Transfer(name);
    AutoArray<int16_t> faces;
    faces.Add(4);
    save.TransferArray(faces, true);
    save.SaveInt(0); // no face weights
    AutoArray<int32_t> older;
    for (int32_t v : {7, 8, 9})
      older.Add(v);
    save.TransferArray(older, true);
    uint8_t kept = 1;
    save.TransferBinary(&kept, 1);
    AutoArray<int32_t> sections;
    sections.Add(2);
    save.TransferArray(sections, true);
    AutoArray<int16_t> points;
    points.Add(3);
    save.TransferArray(points, true);
    save.SaveInt(0);
  }
  const QIStreamBuffer &buffer = *out.GetBuffer();
  for (int32_t version : {12, 13})
  {
    QIStrStream in(buffer.GetData(), out.GetLength());
    SerializeBinStream load(&in);
    load.SetVersion(version);
    NamedSelection back;
    bool ok = back.SerializeBin(load);
    if (version == 13)
    {
      // Read as a current record, the older list's count is taken for the kept byte and
      // the rest no longer lines up; whatever it gives, the load must end cleanly.
      if (!ok)
      {
        EXPECT_EQ(back.Points().Size(), 0);
      }
      continue;
    }
    ASSERT_TRUE(ok);
    EXPECT_EQ(NamedSelectionTestIndices(back.Faces()), (std::vector<int32_t>{4}));
    EXPECT_TRUE(back.NeedsSections());
    ASSERT_EQ(back.Sections().Size(), 1);
    EXPECT_EQ(back.Sections()[0], 2);
    EXPECT_EQ(NamedSelectionTestIndices(back.Points()), (std::vector<int32_t>{3}));
  }
}

// The current record round-trips with the kept flag, plain and with arrays large enough to
// be stored compressed.
TEST(NamedSelection, RecordRoundTripPlainAndCompressed)
{
  for (int32_t count : {3, 3000})
  {
    std::vector<NamedSelection::PointEntry> points;
    std::vector<int16_t> faces;
    for (int32_t i = 0; i < count; i++)
    {
      points.push_back({int16_t(i * 2), uint8_t(i % 200)});
      faces.push_back(int16_t(i));
    }
    NamedSelection selection("Big", points.data(), count, faces.data(), count);
    selection.SetNeedsSections(true);
    QOStrStream out;
    {
      SerializeBinStream save(&out);
      ASSERT_TRUE(selection.SerializeBin(save));
    }
    QIStrStream in;
    in.Init(out);
    SerializeBinStream load(&in);
    NamedSelection back;
    ASSERT_TRUE(back.SerializeBin(load)) << count;
    EXPECT_TRUE(back.NeedsSections());
    EXPECT_EQ(NamedSelectionTestIndices(back.Points()), NamedSelectionTestIndices(selection.Points()));
    EXPECT_EQ(NamedSelectionTestIndices(back.Faces()), NamedSelectionTestIndices(selection.Faces()));
    EXPECT_EQ(back.Points().Weight(count - 1), uint8_t((count - 1) % 200));
    back.ClearSections();
    EXPECT_FALSE(back.NeedsSections());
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
      {3, {0, 1, 1}, {0, 127, 128}}, // halves round up to 256: the first stays 0, not -1
      {2, {0, 3}, {0, 255}},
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
