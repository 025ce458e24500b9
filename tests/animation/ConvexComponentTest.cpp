// Convex components read through the level view: bounds of the vertices, the section that
// gives texture and surface, the inside test on the face planes, a component without
// vertices, and the segment test on the bounding planes.
#include "animation/ConvexComponent.h"
#include "app/engine/TextureDummy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ConvexComponentTestFile
{

// A level of given vertices, sections (one texture each) whose faces are listed by
// section, and one face plane per face.
class ComponentTestLevel : public IComponentLevel
{
public:
  std::vector<Vector3P> _points;
  std::vector<int32_t> _faceSection; // section of each face
  std::vector<Ref<Texture>> _textures;
  std::vector<ComponentFacePlane> _planes;
  int32_t _prepared = 0;

  int32_t SelectionSectionCount() const override { return int32_t(_textures.size()); }
  void SelectionFaceSections(AutoArray<int32_t> &sectionOfFace) const override
  {
    sectionOfFace.Clear();
    for (int32_t s : _faceSection)
      sectionOfFace.Add(s);
  }
  int32_t SelectionVertexCount() const override { return int32_t(_points.size()); }
  Vector3P SelectionVertexPosition(int32_t i) const override { return _points[i]; }
  Texture *ComponentSectionTexture(int32_t i) const override { return _textures[i].GetRef(); }
  TexMaterial *ComponentSectionMaterial(int32_t) const override { return nullptr; }
  int32_t ComponentPlaneCount() const override { return int32_t(_planes.size()); }
  ComponentFacePlane ComponentPlane(int32_t i) const override { return _planes[i]; }
  void PrepareComponentFaces() override { _prepared++; }
};

NamedSelection Selection(std::vector<int16_t> vertices, std::vector<int16_t> faces)
{
  std::vector<NamedSelection::PointEntry> points;
  for (int16_t v : vertices)
    points.push_back({v, 255});
  return NamedSelection("Component3", points.data(), int32_t(points.size()), faces.data(), int32_t(faces.size()));
}

// The unit cube's six faces, normals pointing in: x >= 0, x <= 1, y >= 0, ... .
std::vector<ComponentFacePlane> CubePlanes()
{
  return {{Vector3P(1, 0, 0), 0},  {Vector3P(-1, 0, 0), 1}, {Vector3P(0, 1, 0), 0},
          {Vector3P(0, -1, 0), 1}, {Vector3P(0, 0, 1), 0},  {Vector3P(0, 0, -1), 1}};
}

TEST(ConvexComponent, BoundsCentreAndRadiusFromTheVertices)
{
  ComponentTestLevel level;
  level._points = {{0, 0, 0}, {2, 0, 0}, {0, 4, 0}, {2, 4, 0}, {9, 9, 9}};
  ConvexComponent component;
  // Vertex 7 lies outside the level and is skipped.
  component.Init(level, Selection({0, 1, 2, 3, 7}, {}), 3);
  EXPECT_STREQ(component.GetName().Text(), "component3");
  EXPECT_EQ(component.GetNumber(), 3);
  EXPECT_EQ(component.Min().x, 0);
  EXPECT_EQ(component.Max().x, 2);
  EXPECT_EQ(component.Max().y, 4);
  EXPECT_EQ(component.Center().x, 1);
  EXPECT_EQ(component.Center().y, 2);
  EXPECT_NEAR(component.Radius(), std::sqrt(5.0f), 1e-6f);
  EXPECT_EQ(level._prepared, 1);

  // No vertices at all (Init would divide by the count): every bound stays zero.
  ConvexComponent empty;
  empty.Init(level, Selection({}, {}), 1);
  EXPECT_EQ(empty.Min().x, 0);
  EXPECT_EQ(empty.Max().y, 0);
  EXPECT_EQ(empty.Center().z, 0);
  EXPECT_EQ(empty.Radius(), 0);
  EXPECT_FALSE(std::isnan(empty.Center().x));
}

TEST(ConvexComponent, TakesTheTextureOfTheSectionItLiesIn)
{
  ComponentTestLevel level;
  level._points = {{0, 0, 0}};
  for (int32_t i = 0; i < 3; i++)
    level._textures.push_back(Ref<Texture>(new TextureDummy()));
  level._faceSection = {0, 0, 1, 1, 1, 2};
  struct Case
  {
    const char *_what;
    std::vector<int16_t> _faces;
    int32_t _section;
  } cases[] = {
      {"faces in section 1 only", {2, 3}, 1},
      {"all faces in section 0", {0, 1}, 0},
      {"most faces, section 1", {0, 2, 3}, 1},
      {"a tie goes to the later section", {0, 2}, 1},
      {"no face in any section: the last", {99}, 2},
  };
  for (const Case &c : cases)
  {
    ConvexComponent component;
    component.Init(level, Selection({0}, c._faces), 0);
    EXPECT_EQ(component.GetTexture(), level._textures[c._section].GetRef()) << c._what;
  }
  // The selection's own first listed section wins over the faces: section 2 has no faces
  // and is listed, section 0 is covered only partly.
  level._faceSection = {0, 0, 1, 1, 1};
  NamedSelection listed = Selection({0}, {0});
  listed.ComputeSections(level);
  ASSERT_EQ(listed.Sections().Size(), 1);
  ConvexComponent fromList;
  fromList.Init(level, listed, 0);
  EXPECT_EQ(fromList.GetTexture(), level._textures[2].GetRef());
  // With one section that section serves whatever the faces are.
  ComponentTestLevel single;
  single._textures.push_back(Ref<Texture>(new TextureDummy()));
  ConvexComponent one;
  one.Init(single, Selection({}, {5}), 0);
  EXPECT_EQ(one.GetTexture(), single._textures[0].GetRef());
  // A level without sections leaves the texture as it was.
  ComponentTestLevel none;
  one.Init(none, Selection({}, {}), 0);
  EXPECT_EQ(one.GetTexture(), single._textures[0].GetRef());
}

TEST(ConvexComponent, InsideTestOnTheFacePlanes)
{
  ComponentTestLevel level;
  level._planes = CubePlanes();
  ConvexComponent cube;
  cube.Init(level, Selection({}, {0, 1, 2, 3, 4, 5}), 0);
  struct Case
  {
    Vector3P _point;
    bool _inside;
  } cases[] = {
      {{0.5f, 0.5f, 0.5f}, true},
      {{0, 0.5f, 0.5f}, true}, // exactly on a plane
      {{1, 1, 1}, true},       // on three planes
      {{-0.001f, 0.5f, 0.5f}, false},
      {{0.5f, 1.5f, 0.5f}, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(cube.IsInside(level, c._point), c._inside) << c._point.x << " " << c._point.y;
  // Without faces nothing bounds the component.
  ConvexComponent faceless;
  faceless.Init(level, Selection({}, {}), 0);
  EXPECT_TRUE(faceless.IsInside(level, Vector3P(50, 50, 50)));

  // The bounding planes serve the segment test: entering at x = 0 from x = -1.
  float t = -1;
  EXPECT_TRUE(cube.IntersectSegment(Vector3P(-1, 0.5f, 0.5f), Vector3P(1, 0.5f, 0.5f), t));
  EXPECT_NEAR(t, 0.5f, 1e-6f);
  EXPECT_FALSE(cube.IntersectSegment(Vector3P(-1, 2, 0.5f), Vector3P(1, 2, 0.5f), t));
}

} // namespace ConvexComponentTestFile
