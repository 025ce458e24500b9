// Copies of levels and shapes: independent level data, proxies as records of their own,
// component lists by option, anonymous resident copies.
#include "shapes/LODShape.h"
#include "shapes/ShapeBank.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ShapeBuilder.h"

#include <gtest/gtest.h>

namespace ShapeCopyTestFile
{

Ref<Shape> LevelWithProxiesAndSelection()
{
  Ref<Shape> level(new Shape());
  ShapeFixtureBox(*level, Vector3P(0, 0, 0), Vector3P(1, 1, 1), "box");
  level->AddProperty(InternedString("class"), InternedString("house"));
  for (int32_t i = 0; i < 2; i++)
  {
    Ref<ProxyObject> proxy(new ProxyObject());
    proxy->_name = RefString(i ? "b" : "a");
    proxy->_transform = Matrix4P(M3Identity, Vector3P(float(i), 2, 3));
    proxy->_id = i + 1;
    proxy->_selection = 0;
    level->_proxies.Add(proxy);
  }
  KeyframePhase phase;
  phase._time = 0.5f;
  for (int32_t v = 0; v < level->NVertex(); v++)
    phase._points.Add(level->Pos(v));
  level->_keyframes.Add(phase);
  level->_loadWarnings = true;
  return level;
}

} // namespace ShapeCopyTestFile

using namespace ShapeCopyTestFile;

TEST(ShapeCopy, LevelCopyIsIndependentAndTakesWhatItsOptionsSay)
{
  Ref<Shape> source = LevelWithProxiesAndSelection();
  for (bool options : {true, false})
  {
    Shape copy(*source, options, options, options);
    ASSERT_EQ(copy.NVertex(), source->NVertex());
    EXPECT_EQ(copy.NFaces(), source->NFaces());
    EXPECT_EQ(copy.NSections(), source->NSections());
    EXPECT_EQ(copy._properties.Size(), 1);
    EXPECT_EQ(copy._namedSelections.Size(), options ? 1 : 0);
    EXPECT_EQ(copy._keyframes.Size(), options ? 1 : 0);
    EXPECT_FALSE(copy._loadWarnings);
    EXPECT_EQ(copy.GetLevelRef(), nullptr);
    // Two proxy records of its own, equal member by member.
    ASSERT_EQ(copy._proxies.Size(), 2);
    for (int32_t i = 0; i < 2; i++)
    {
      EXPECT_NE(copy._proxies[i].GetRef(), source->_proxies[i].GetRef());
      EXPECT_EQ(copy._proxies[i]->_name, source->_proxies[i]->_name);
      EXPECT_EQ(copy._proxies[i]->_transform.Position().x, source->_proxies[i]->_transform.Position().x);
      EXPECT_EQ(copy._proxies[i]->_id, source->_proxies[i]->_id);
    }
    // Changing the copy leaves the source alone.
    copy.SetPos(0) = Vector3P(9, 9, 9);
    copy.Faces().GetData()->SetFaceVertex(0, 0, 7);
    copy._proxies[0]->_id = 42;
    EXPECT_EQ(source->Pos(0).x, 0);
    EXPECT_NE(source->Faces().GetData()->FaceVertex(0, 0), 7);
    EXPECT_EQ(source->_proxies[0]->_id, 1);
  }
}

TEST(ShapeCopy, ShapeCopyIsAnonymousWithComponentListsByOption)
{
  CaptureAppFrame frame;
  Ref<LODShapeWithShadow> source(new LODShapeWithShadow());
  source->SetName(RefString("copied.p3d"));
  source->AddLevel(LevelWithProxiesAndSelection().GetRef(), 1);
  Ref<Shape> geometry(new Shape());
  ShapeFixtureBox(*geometry, Vector3P(0, 0, 0), Vector3P(1, 1, 1));
  source->AddLevel(geometry.GetRef(), 1e13f);
  source->FindSpecialLevels();
  Ref<ConvexComponent> component(new ConvexComponent());
  source->_geomComponents->Add(component.GetRef());
  source->_viewComponents = source->_geomComponents; // one list serving two roles
  source->_vertexMasses.Add(1);
  source->_mapType = 3;
  source->_armor = 50;
  source->_shadowShape = new LODShapeWithShadow();

  for (bool components : {true, false})
  {
    Ref<LODShapeWithShadow> copy(new LODShapeWithShadow(*source, components));
    EXPECT_TRUE(copy->GetName().IsEmpty());
    EXPECT_FALSE(copy->_levelsManaged);
    ASSERT_EQ(copy->NLevels(), 2);
    EXPECT_EQ(copy->_geometryLevel, 1);
    EXPECT_EQ(copy->Resolution(1), 1e13f);
    EXPECT_NE(copy->Level(0), source->Level(0));
    EXPECT_EQ(copy->Level(0)->_proxies.Size(), 2);
    EXPECT_EQ(copy->_mapType, 3);
    EXPECT_EQ(copy->_armor, 50);
    EXPECT_EQ(copy->_shadowShape, source->_shadowShape);
    // Separate lists, the same component objects.
    EXPECT_NE(copy->_geomComponents, copy->_viewComponents);
    EXPECT_EQ(copy->_geomComponents->Size(), components ? 1 : 0);
    EXPECT_EQ(copy->_viewComponents->Size(), components ? 1 : 0);
    EXPECT_EQ(copy->_fireComponents->Size(), 0);
    if (components)
    {
      EXPECT_EQ(copy->_geomComponents->Get(0), component.GetRef());
    }
    EXPECT_EQ(copy->_vertexMasses.Size(), components ? 1 : 0);
    // Keyframes travel with the components option.
    EXPECT_EQ(copy->Level(0)->_keyframes.Size(), components ? 1 : 0);
  }

  // CopyFrom empties the destination first and takes everything.
  Ref<LODShape> target(new LODShape());
  target->AddLevel(new Shape(), 5);
  target->AddLevel(new Shape(), 6);
  target->AddLevel(new Shape(), 7);
  target->CopyFrom(*source);
  EXPECT_EQ(target->NLevels(), 2);
  EXPECT_EQ(target->Level(0)->_namedSelections.Size(), 1);
  EXPECT_TRUE(frame.Fatals().empty());
}
