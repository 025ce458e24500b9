// Face streams and sections: closing runs of faces into sections, merging, sorting (also
// past the sort's fixed temporary room) and the scratch buffers of temporary builders.
#include "shapes/FaceData.h"

#include <gtest/gtest.h>

#include <vector>

namespace FaceDataTestFile
{

// A section template whose properties are told apart by the special word.
ShapeSection Props(int32_t special)
{
  ShapeSection section;
  section._special = special;
  return section;
}

void AddTriangles(ShapeFaces &faces, int32_t count, uint16_t first)
{
  for (int32_t i = 0; i < count; i++)
  {
    uint16_t indices[3] = {first, uint16_t(first + 1), uint16_t(first + 2)};
    faces.AddFace(indices, 3);
  }
}

// The special word of each section, and the first vertex of every face in stream order.
std::vector<int32_t> Specials(const ShapeFaces &faces)
{
  std::vector<int32_t> result;
  for (int32_t i = 0; i < faces.NSections(); i++)
    result.push_back(faces.GetSection(i)._special);
  return result;
}

std::vector<int32_t> FirstVertices(const ShapeFaces &faces)
{
  std::vector<int32_t> result;
  const FaceData *data = faces.GetData();
  for (int32_t offset = 0; offset < data->Length(); offset = data->NextFace(offset))
    result.push_back(data->FaceVertex(offset, 0));
  return result;
}

void CheckPartition(const ShapeFaces &faces)
{
  int32_t at = 0;
  for (int32_t i = 0; i < faces.NSections(); i++)
  {
    EXPECT_EQ(faces.GetSection(i)._beg, at) << i;
    at = faces.GetSection(i)._end;
  }
  EXPECT_EQ(at, faces.StreamLength());
}

int CompareSpecial(const ShapeSection &a, const ShapeSection &b) { return a._special - b._special; }

TEST(FaceData, AddSectionClosesRunsAndMerges)
{
  ShapeFaces faces;
  EXPECT_EQ(faces.GetData(), nullptr);
  faces.AddSection(Props(1)); // no faces: nothing
  EXPECT_EQ(faces.NSections(), 0);
  AddTriangles(faces, 2, 0);
  faces.AddSection(Props(1));
  faces.AddSection(Props(2)); // no new faces: nothing
  AddTriangles(faces, 1, 10);
  faces.AddSection(Props(1)); // same properties: merged
  AddTriangles(faces, 1, 20);
  faces.AddSectionNoMerge(Props(1));
  EXPECT_EQ(Specials(faces), (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(faces.GetSection(0)._end, 24);
  EXPECT_EQ(faces.NFaces(), 4);
  EXPECT_EQ(faces.GetData()->FaceVertex(16, 2), 12);
  // Indices are unsigned 16-bit.
  uint16_t high[4] = {65534, 40000, 1, 2};
  faces.AddFace(high, 4);
  EXPECT_EQ(faces.GetData()->FaceVertex(32, 0), 65534);
  EXPECT_EQ(faces.GetData()->FaceSize(32), 4);
}

TEST(FaceData, SortRebuildsTheStreamAndMergesNeighbours)
{
  ShapeFaces faces;
  int32_t specials[] = {3, 1, 3, 2, 1};
  for (int32_t i = 0; i < 5; i++)
  {
    AddTriangles(faces, 1, uint16_t(i * 10));
    faces.AddSectionNoMerge(Props(specials[i]));
  }
  faces.SortSections(CompareSpecial);
  EXPECT_EQ(Specials(faces), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(FirstVertices(faces)[2], 30); // the section of special 2
  EXPECT_EQ(faces.NFaces(), 5);
  CheckPartition(faces);

  // Already in order: rebuilt all the same, equal neighbours merged.
  ShapeFaces ordered;
  for (int32_t i = 0; i < 3; i++)
  {
    AddTriangles(ordered, 1, uint16_t(i));
    ordered.AddSectionNoMerge(Props(7));
  }
  ordered.SortSections(CompareSpecial);
  EXPECT_EQ(ordered.NSections(), 1);
  // The shared quicksort moves the first of equal elements last.
  EXPECT_EQ(FirstVertices(ordered), (std::vector<int32_t>{1, 2, 0}));
}

// More than 256 sections and more than 32 KB of faces leave the fixed room of the sort.
TEST(FaceData, SortBeyondItsFixedRoom)
{
  ShapeFaces faces;
  const int32_t sections = 600;
  for (int32_t i = 0; i < sections; i++)
  {
    AddTriangles(faces, 10, uint16_t(i));
    faces.AddSectionNoMerge(Props((i * 37) % 300));
  }
  ASSERT_GT(faces.StreamLength(), 32768);
  faces.SortSections(CompareSpecial);
  EXPECT_EQ(faces.NSections(), 300);
  EXPECT_EQ(faces.NFaces(), sections * 10);
  for (int32_t i = 1; i < faces.NSections(); i++)
    EXPECT_LT(faces.GetSection(i - 1)._special, faces.GetSection(i)._special);
  CheckPartition(faces);
  // Each section holds the faces of the two sources that carried its special word.
  EXPECT_EQ(faces.GetSection(0)._end - faces.GetSection(0)._beg, 2 * 10 * 8);
}

TEST(FaceData, MergeSectionsFromIndex)
{
  ShapeFaces faces;
  int32_t specials[] = {1, 1, 1, 2, 2};
  for (int32_t special : specials)
  {
    AddTriangles(faces, 1, 0);
    faces.AddSectionNoMerge(Props(special));
  }
  faces.MergeSections(1); // section 1 never joins section 0
  EXPECT_EQ(Specials(faces), (std::vector<int32_t>{1, 1, 2}));
  EXPECT_EQ(faces.GetSection(1)._beg, 8);
  EXPECT_EQ(faces.GetSection(1)._end, 24);
  CheckPartition(faces);
}

TEST(FaceData, TemporaryBuildersBorrowAndReturnTheScratchBuffer)
{
  ScratchBuffer &scratch = FaceStreamScratch();
  {
    ShapeFaces temporary(100, false);
    EXPECT_TRUE(scratch._inUse);
    ShapeFaces second(100, false); // the buffer is taken: heap
    AddTriangles(second, 1, 0);
    // Growing past the buffer moves to the heap and frees the buffer for the next user.
    AddTriangles(temporary, 65536 / 8 + 1, 0);
    EXPECT_GT(temporary.StreamLength(), 65536);
    EXPECT_FALSE(scratch._inUse);
    ShapeFaces third(10, false);
    EXPECT_TRUE(scratch._inUse);
    // A copy never keeps the scratch buffer.
    AddTriangles(third, 2, 5);
    ShapeFaces copy(third);
    EXPECT_NE(copy.GetData(), third.GetData());
    EXPECT_EQ(FirstVertices(copy), (std::vector<int32_t>{5, 5}));
  }
  EXPECT_FALSE(scratch._inUse);
}

} // namespace FaceDataTestFile
