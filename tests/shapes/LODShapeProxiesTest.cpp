// Proxies of editable levels: proxy faces flagged, proxies named, numbered and placed from
// their triangle, bad selections reported and skipped.
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "files/SerializeBinStream.h"
#include "shapes/LODShape.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ShapeBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace LODShapeProxiesTestFile
{

// A level with the proxy triangle (origin, +z leg of 1, +y leg of 2) on vertices in the
// order given (a permutation of 0 1 2), a second plain triangle, and the selection.
void ProxyLevel(Shape &level, const int32_t order[3], const char *name)
{
  Vector3P corners[3] = {Vector3P(0, 0, 0), Vector3P(0, 0, 1), Vector3P(0, 2, 0)};
  Vector3P placed[3];
  for (int32_t i = 0; i < 3; i++)
    placed[order[i]] = corners[i];
  ShapeFixtureBuild(
      level, {placed[0], placed[1], placed[2], Vector3P(5, 0, 0), Vector3P(6, 0, 0), Vector3P(5, 1, 0)},
      {{3, 4, 5}, {0, 1, 2}});
  level.FaceProps().Resize(2);
  level.FaceProps()[1]._special = SpecialHidden | 0x20;
  NamedSelection::PointEntry points[3] = {{0, 255}, {1, 255}, {2, 255}};
  int16_t faces[1] = {1};
  level.AddNamedSel(NamedSelection(name, points, 3, faces, 1));
  level._namedSelections[0].ComputeSections(level);
}

bool Near(const Vector3P &a, const Vector3P &b)
{
  return (a - b).SquareSize() < 1e-10f;
}

TEST(LODShapeProxies, PlacementFromAnyVertexOrder)
{
  Ref<LODShape> shape(new LODShape());
  const int32_t orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (const auto &order : orders)
  {
    Ref<Shape> level(new Shape());
    ProxyLevel(*level, order, "proxy:\\data\\crew.5");
    shape->FlagProxyFaces(*level, 1);
    EXPECT_EQ(level->FaceProps()[1]._special, SpecialProxyFace | 0x20);
    EXPECT_EQ(level->FaceProps()[0]._special, 0);

    level->GetSection(1)._texture = new ShapeFixtureTexture(Color(), false);
    shape->CreateProxies(*level, 1);
    ASSERT_EQ(level->_proxies.Size(), 1);
    const ProxyObject &proxy = *level->_proxies[0];
    EXPECT_STREQ(proxy._name.Text(), "\\data\\crew");
    EXPECT_EQ(proxy._id, 5);
    EXPECT_EQ(proxy._selection, 0);
    EXPECT_EQ(proxy._section, 1);
    EXPECT_EQ(proxy._boneIndex, -1);
    EXPECT_TRUE(Near(proxy._transform.Position(), Vector3P(0, 0, 0))) << order[0] << order[1] << order[2];
    EXPECT_TRUE(Near(proxy._transform.Orientation().Direction(), Vector3P(0, 0, 1)))
        << order[0] << order[1] << order[2];
    EXPECT_TRUE(Near(proxy._transform.Orientation().Up(), Vector3P(0, 1, 0)))
        << order[0] << order[1] << order[2];
    Matrix4P product = proxy._transform * proxy._invTransform;
    EXPECT_TRUE(Near(product.Orientation().Aside(), Vector3P(1, 0, 0)));
    EXPECT_EQ(level->GetSection(1)._texture.GetRef(), nullptr);
  }
}

TEST(LODShapeProxies, NamesIdsAndTheBoneTheProxyMovesWith)
{
  struct Case
  {
    const char *selection;
    const char *name;
    int32_t id;
  } cases[] = {{"proxy:gun", "gun", -1},
               {"proxy:a.b.12", "a.b", 12},
               {"proxy:seat.", "seat", 0},
               {"proxy:x.99999999999", "x", INT32_MAX}};
  const int32_t order[3] = {0, 1, 2};
  Ref<LODShape> shape(new LODShape());
  for (const Case &c : cases)
  {
    Ref<Shape> level(new Shape());
    ProxyLevel(*level, order, c.selection);
    shape->CreateProxies(*level, 1);
    ASSERT_EQ(level->_proxies.Size(), 1) << c.selection;
    EXPECT_STREQ(level->_proxies[0]->_name.Text(), c.name);
    EXPECT_EQ(level->_proxies[0]->_id, c.id);
  }

  // With a skeleton the proxy follows the first bone of its first vertex.
  shape->_skeletonSource = new SkeletonSource(InternedString("s"));
  Ref<Shape> level(new Shape());
  ProxyLevel(*level, order, "proxy:gun");
  level->GetData()->_boneRefs.Resize(level->NVertex());
  level->GetData()->_boneRefs[0]._count = 1;
  level->GetData()->_boneRefs[0]._refs[0]._bone = 1;
  level->_subSkeletonToSkeleton.Add(7);
  level->_subSkeletonToSkeleton.Add(9);
  shape->CreateProxies(*level, 1);
  ASSERT_EQ(level->_proxies.Size(), 1);
  EXPECT_EQ(level->_proxies[0]->_boneIndex, 9);
}

TEST(LODShapeProxies, BadSelectionsReportedByBothStepsAndSkipped)
{
  CaptureAppFrame frame;
  Ref<LODShape> shape(new LODShape());
  shape->SetName(RefString("barn.p3d"));
  Ref<Shape> level(new Shape());
  const int32_t order[3] = {0, 1, 2};
  ProxyLevel(*level, order, "proxy:ok");
  // Four vertices: bad. No face: reported and skipped. Two faces: reported, still a proxy.
  NamedSelection::PointEntry four[4] = {{0, 255}, {1, 255}, {2, 255}, {3, 255}};
  NamedSelection::PointEntry three[3] = {{0, 255}, {1, 255}, {2, 255}};
  int16_t faces[2] = {0, 1};
  level->AddNamedSel(NamedSelection("proxy:four", four, 4, faces, 1));
  level->AddNamedSel(NamedSelection("proxy:none", three, 3, nullptr, 0));
  level->AddNamedSel(NamedSelection("proxy:two", three, 3, faces, 2));
  level->AddNamedSel(NamedSelection("gun", four, 4, faces, 2));

  // A name that keeps its capitals (as a binarized record may) is no proxy selection.
  NamedSelection lower("proxy:caps", three, 3, faces, 1);
  QOStrStream out;
  {
    SerializeBinStream save(&out);
    ASSERT_TRUE(lower.SerializeBin(save));
  }
  std::string bytes(out.GetBuffer()->GetData(), out.GetLength());
  bytes[0] = 'P';
  QIStrStream in(bytes.data(), bytes.size());
  SerializeBinStream load(&in);
  NamedSelection caps;
  ASSERT_TRUE(caps.SerializeBin(load));
  ASSERT_STREQ(caps.GetName().Text(), "Proxy:caps");
  level->AddNamedSel(caps);

  shape->FlagProxyFaces(*level, 1);
  EXPECT_EQ(level->FaceProps()[0]._special, SpecialProxyFace); // from the two-face selection
  shape->CreateProxies(*level, 1);
  ASSERT_EQ(level->_proxies.Size(), 2);
  EXPECT_STREQ(level->_proxies[0]->_name.Text(), "ok");
  EXPECT_STREQ(level->_proxies[1]->_name.Text(), "two");
  EXPECT_EQ(level->_proxies[1]->_section, -1);

  std::string resolution = ResolutionName(1).Text();
  std::vector<std::string> once = {"barn.p3d:" + resolution + ": Bad proxy object definition proxy:four",
                                   "barn.p3d: Proxy object should be single face proxy:none",
                                   "barn.p3d: Proxy object should be single face proxy:two"};
  std::vector<std::string> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(frame.Reports(), twice);

  // A level without named selections gets no proxies.
  Ref<Shape> plain(new Shape());
  ShapeBuilderTriangles(*plain, 1);
  shape->CreateProxies(*plain, 1);
  EXPECT_EQ(plain->_proxies.Size(), 0);
}

} // namespace LODShapeProxiesTestFile
