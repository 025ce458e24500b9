// Grouping faces into sections: the fast path that keeps the stream, the general path that
// joins runs of equal properties, faces kept in modelled order, selections that need
// sections of their own, and the drawing order of levels without selections.
#include "shapes/Shape.h"
#include "tests/support/ShapeBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ShapeSectionsTestFile
{

struct FaceSpec
{
  int32_t texture; // 0 none, else 1 or 2
  int32_t special;
};

// The sections as "special:first vertices of its faces" joined by " | ".
std::string Dump(const Shape &level)
{
  std::string out;
  const FaceData *data = level.Faces().GetData();
  for (int32_t s = 0; s < level.NSections(); s++)
  {
    const ShapeSection &section = level.GetSection(s);
    out += (s ? " | " : "") + std::to_string(section._special) + ":";
    for (int32_t offset = section._beg; offset < section._end; offset = data->NextFace(offset))
      out += std::to_string(data->FaceVertex(offset, 0));
  }
  return out;
}

TEST(ShapeSections, FastAndGeneralPaths)
{
  Ref<Texture> textures[3] = {nullptr, new ShapeFixtureTexture(Color(), false), new ShapeFixtureTexture(Color(), false)};
  struct Case
  {
    const char *what;
    std::vector<FaceSpec> faces;
    std::vector<int> selection; // faces of a selection ("sel")
    bool needsSections;
    const char *sections;
    const char *selectionAfter;
  } cases[] = {
      {"one section", {{1, 1}, {1, 1}, {1, 1}}, {}, false, "1:012", ""},
      {"A A B B in file order", {{1, 5}, {1, 5}, {1, 2}, {1, 2}}, {}, false, "5:01 | 2:23", ""},
      {"A B A joins the A runs", {{1, 1}, {1, 2}, {1, 1}}, {2}, false, "1:02 | 2:1", "1"},
      {"0x20000 without 0x100 is cleared", {{1, 0x20001}, {1, 2}, {1, 0x20001}}, {}, false, "1:02 | 2:1", ""},
      {"0x20000 with 0x100 keeps modelled order",
       {{1, 0x20100}, {1, 2}, {2, 0x20100}, {1, 0x20100}},
       {},
       false,
       "2:1 | 131328:0 | 131328:2 | 131328:3",
       ""},
      {"loose 0x20000 runs sort by group", {{1, 0x20004}, {1, 0x100}, {1, 0x20002}}, {}, false,
       "256:1 | 131074:2 | 131076:0", ""},
      {"selection splits a group", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, {1, 2}, true, "1:03 | 1:12", "23"},
  };
  for (const Case &c : cases)
  {
    Shape level;
    ShapeBuilderTriangles(level, int32_t(c.faces.size()));
    for (const FaceSpec &spec : c.faces)
    {
      FaceProperties props;
      props._texture = textures[spec.texture];
      props._special = spec.special;
      level.FaceProps().Add(props);
    }
    std::vector<int16_t> selFaces(c.selection.begin(), c.selection.end());
    NamedSelection selection("sel", nullptr, 0, selFaces.data(), int32_t(selFaces.size()));
    selection.SetNeedsSections(c.needsSections);
    level.AddNamedSel(selection);
    const FaceData *before = level.Faces().GetData();

    level.BuildSections();
    EXPECT_EQ(Dump(level), c.sections) << c.what;
    std::string selected;
    const IndexSelection &faces = level.SelectionAt(0)->Faces();
    for (int32_t i = 0; i < faces.Size(); i++)
      selected += std::to_string(faces[i]);
    EXPECT_EQ(selected, c.selectionAfter) << c.what;
    EXPECT_EQ(level.NFaces(), int32_t(c.faces.size())) << c.what;
    // The per-face properties follow their faces.
    const FaceData *data = level.Faces().GetData();
    for (int32_t i = 0, offset = 0; i < level.NFaces(); i++, offset = data->NextFace(offset))
      EXPECT_EQ(level.FaceProps()[i]._special & 0xff, c.faces[size_t(data->FaceVertex(offset, 0))].special & 0xff)
          << c.what;
    if (c.what == cases[1].what)
    {
      EXPECT_EQ(data, before); // the fast path leaves the stream alone
    }
  }
}

TEST(ShapeSections, DrawingOrderAndSingleSection)
{
  struct Case
  {
    int32_t a, b, sign;
  } cases[] = {
      {0x100000, 0, -1},     // category 0 before 1
      {0, 0x80, -1},         // 1 before 2
      {0x80, 0x40000, -1},   // 2 before 3
      {0x40000, 0x10, -1},   // 3 before 4
      {0x20000, 0x100000, 1}, // modelled order last
      {0x3, 0x5, -1},        // same category: special
  };
  for (const Case &c : cases)
  {
    ShapeSection a, b;
    a._special = c.a;
    b._special = c.b;
    int d = Shape::CompareSectionsForDrawing(a, b);
    EXPECT_EQ(d < 0 ? -1 : d > 0 ? 1 : 0, c.sign) << std::hex << c.a << " " << c.b;
  }

  Shape level;
  ShapeBuilderTriangles(level, 3);
  FaceProperties props;
  props._special = 0x2000;
  level.SetSingleSection(props);
  ASSERT_EQ(level.NSections(), 1);
  EXPECT_EQ(level.GetSection(0)._end, level.Faces().StreamLength());
  EXPECT_EQ(level.GetSection(0)._special, 0x2000);
}

} // namespace ShapeSectionsTestFile
