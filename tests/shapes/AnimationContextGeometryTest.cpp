// The shape side of an animation context: component binding and bounds, planes recomputed
// from the context's positions, bounds from the enabled components, section copies and
// bone transforms; keyframes and skinning make planes and bounds stale.
#include "shapes/AnimationContextGeometry.h"
#include "animation/AnimationContext.h"
#include "tests/support/ShapeBuilder.h"

#include <gtest/gtest.h>

namespace AnimationContextGeometryTestFile
{

bool Same(const Vector3P &a, const Vector3P &b)
{
  return (a - b).SquareSize() < 1e-10f;
}

// Two boxes as components 0 and 1 of a level, plus a two-vertex face.
struct TwoBoxes
{
  Ref<Shape> level = new Shape();
  Ref<ConvexComponents> list = new ConvexComponents();

  TwoBoxes()
  {
    ShapeFixtureBox(*level, Vector3P(0, 0, 0), Vector3P(1, 1, 1), "component01");
    ShapeFixtureBox(*level, Vector3P(4, 0, 0), Vector3P(6, 2, 2), "component02");
    uint16_t line[2] = {0, 9};
    level->Faces().AddFace(line, 2);
    level->Faces().AddSectionNoMerge(ShapeSection());
    level->CalculateMinMax();
    for (int32_t i = 0; i < 2; i++)
    {
      Ref<ConvexComponent> component = new ConvexComponent();
      component->Init(*level, level->_namedSelections[i], i + 1);
      list->Add(component.GetRef());
    }
    list->_boundsValid = true;
  }
};

TEST(AnimationContextGeometry, BindingWithoutPrepareCopiesNothing)
{
  TwoBoxes boxes;
  AnimationContext context(2);
  AnimationContextGeometry geometry(context);
  geometry.InitConvexComponents(*boxes.level, boxes.list.GetRef(), false);
  EXPECT_TRUE(geometry._componentsBound);
  EXPECT_FALSE(geometry._componentBoundsCopied);
  EXPECT_FALSE(geometry._hasOwnBounds);
  geometry.InitPlanes(*boxes.level);
  EXPECT_FALSE(geometry._planesInitialized);
  // The bounds still answer, from the list.
  EXPECT_FLOAT_EQ(geometry.ComponentRadius(1), (*boxes.list)[1].Radius());
  EXPECT_FLOAT_EQ(geometry.ComponentRadius(7), 0.0f);
}

TEST(AnimationContextGeometry, RadiusBeforeAndAfterTheCopyAndRecalculation)
{
  TwoBoxes boxes;
  AnimationContext context(2);
  AnimationContextGeometry geometry(context);
  geometry.BindComponents(*boxes.level, boxes.list.GetRef(), true);
  EXPECT_TRUE(Same(geometry._max, boxes.level->Max()));
  EXPECT_FLOAT_EQ(geometry._radius, boxes.level->BRadius());
  float before = geometry.ComponentRadius(1);
  geometry.CopyComponentBounds();
  ASSERT_TRUE(geometry._componentBoundsCopied);
  EXPECT_TRUE(geometry._componentBoundsValid);
  EXPECT_FLOAT_EQ(geometry.ComponentRadius(1), before);
  EXPECT_TRUE(Same(geometry.ComponentCenter(1), Vector3P(5, 1, 1)));

  // The object moves the second box up by 10: the copies follow once recomputed, the
  // level's components stay.
  context.CopyVerticesFromShape(*boxes.level);
  for (int32_t i = 8; i < 16; i++)
    context.SetPos(i, boxes.level->Pos(i) + Vector3P(0, 10, 0));
  EXPECT_TRUE(Same(geometry.ComponentCenter(1), Vector3P(5, 1, 1)));
  geometry.RecalculateComponentBounds(*boxes.level, boxes.list.GetRef());
  EXPECT_TRUE(Same(geometry.ComponentCenter(1), Vector3P(5, 11, 1)));
  EXPECT_FLOAT_EQ(geometry.ComponentRadius(1), before);
  EXPECT_TRUE(Same((*boxes.list)[1].Center(), Vector3P(5, 1, 1)));
}

TEST(AnimationContextGeometry, PlanesFromTheContextAndBoundsOfEnabledComponents)
{
  TwoBoxes boxes;
  boxes.level->EnsureFacePlanes();
  AnimationContext context(2);
  AnimationContextGeometry geometry(context);
  geometry.InitConvexComponents(*boxes.level, boxes.list.GetRef(), true);
  context.CopyVerticesFromShape(*boxes.level);
  context.CopyComponentsFromShape();
  for (int32_t i = 0; i < 8; i++)
    context.SetPos(i, boxes.level->Pos(i) + Vector3P(0, 0, 3));
  geometry.InvalidatePlanes(*boxes.level);
  EXPECT_FALSE(geometry._planesValid);
  geometry.RecalculatePlanes(*boxes.level, boxes.list.GetRef());
  EXPECT_TRUE(geometry._planesValid);
  ASSERT_EQ(geometry._facePlanes.Size(), boxes.level->NFaces());
  // The first box's planes moved with it; the level's did not.
  const FaceData *data = boxes.level->Faces().GetData();
  for (int32_t f = 0, offset = 0; f < 6; f++, offset = data->NextFace(offset))
  {
    ShapePlane moved = geometry._facePlanes[f], still = boxes.level->FacePlane(offset);
    EXPECT_TRUE(Same(moved._normal, still._normal)) << f;
    EXPECT_NEAR(moved._d, still._d - moved._normal.z * 3, 1e-5f) << f;
  }
  // The two-vertex face has the zero plane, as in the level.
  EXPECT_TRUE(Same(geometry._facePlanes[12]._normal, Vector3P()));
  EXPECT_EQ(geometry._facePlanes[12]._d, 0.0f);
  EXPECT_TRUE(Same(boxes.level->_facePlanes[12]._normal, Vector3P()));
  // Bounds over both components.
  EXPECT_TRUE(Same(geometry._min, Vector3P(0, 0, 0)));
  EXPECT_TRUE(Same(geometry._max, Vector3P(6, 2, 4)));
  EXPECT_FALSE(geometry._boundsStale);

  // Only the second enabled; then none: the box is zero while the planes are recomputed.
  context.EnableComponent(0, false);
  geometry.InvalidatePlanes(*boxes.level);
  geometry.RecalculatePlanes(*boxes.level, boxes.list.GetRef());
  EXPECT_TRUE(Same(geometry._min, Vector3P(4, 0, 0)));
  EXPECT_TRUE(Same(geometry._center, Vector3P(5, 1, 1)));
  context.EnableComponent(1, false);
  geometry.InvalidatePlanes(*boxes.level);
  geometry._facePlanes[0]._d = 99;
  geometry.RecalculatePlanes(*boxes.level, boxes.list.GetRef());
  EXPECT_TRUE(Same(geometry._min, Vector3P()) && Same(geometry._max, Vector3P()) &&
              Same(geometry._center, Vector3P()));
  EXPECT_EQ(geometry._radius, 0.0f);
  EXPECT_NE(geometry._facePlanes[0]._d, 99.0f);
  EXPECT_TRUE(geometry._planesValid);
}

TEST(AnimationContextGeometry, BoxOfAllVerticesKeyframesSectionsAndBones)
{
  TwoBoxes boxes;
  AnimationContext context(2);
  AnimationContextGeometry geometry(context);
  geometry.BindComponents(*boxes.level, boxes.list.GetRef(), true);
  for (float t : {0.0f, 1.0f})
  {
    KeyframePhase phase;
    phase._time = t;
    for (int32_t i = 0; i < boxes.level->NVertex(); i++)
      phase._points.Add(boxes.level->Pos(i) * (1 + t));
    boxes.level->InsertKeyframe(phase);
  }
  boxes.level->AnimateKeyframes(context, 0.5f, -1, &geometry);
  EXPECT_TRUE(geometry._boundsStale);
  geometry.RecalculatePlanesAndBox(*boxes.level);
  EXPECT_TRUE(Same(geometry._max, Vector3P(9, 3, 3)));
  EXPECT_TRUE(Same(geometry._center, Vector3P(4.5f, 1.5f, 1.5f)));
  EXPECT_NEAR(geometry._radius, (Vector3P(9, 3, 3) - geometry._center).Size(), 1e-5f);

  boxes.level->GetSection(0)._special = 0x20;
  geometry.CopySectionsFromShape(*boxes.level);
  ASSERT_EQ(geometry.NSections(), boxes.level->NSections());
  geometry.Section(0)._special |= SpecialHidden;
  geometry.CopySectionsFromShape(*boxes.level); // a second copy changes nothing
  EXPECT_EQ(geometry.Section(0)._special, 0x20 | SpecialHidden);
  EXPECT_EQ(boxes.level->GetSection(0)._special, 0x20);

  boxes.level->_subSkeletonToSkeleton.Add(3);
  boxes.level->_subSkeletonToSkeleton.Add(5);
  geometry.ResetBoneMatrices(*boxes.level);
  ASSERT_EQ(geometry._boneTransforms.Size(), 2);
  EXPECT_TRUE(Same(geometry._boneTransforms[1].Orientation().Up(), Vector3P(0, 1, 0)));
}

// Every vertex of the boxes follows palette entry 0 alone.
void SkinToOneBone(Shape &level)
{
  VertexBoneRefs refs;
  refs._count = 1;
  refs._refs[0] = {0, 255};
  for (int32_t i = 0; i < level.NVertex(); i++)
    level.GetData()->_boneRefs.Add(refs);
  level.SetLevelByte(1);
}

TEST(AnimationContextGeometry, SkinningTellsTheGeometryItsPlanesAndBoundsAreStale)
{
  TwoBoxes boxes;
  boxes.level->EnsureFacePlanes();
  SkinToOneBone(*boxes.level);
  BoneMatrices lifted;
  lifted.Add(Matrix4P(M3Identity, Vector3P(0, 5, 0)));

  // Skinned after the planes were taken: planes, box and component bounds go stale, and
  // once computed again follow the lifted positions.
  AnimationContext context(2);
  {
    AnimationContextGeometry geometry(context);
    EXPECT_EQ(context.Geometry(), &geometry);
    geometry.InitConvexComponents(*boxes.level, boxes.list.GetRef(), true);
    geometry.InitPlanes(*boxes.level);
    ASSERT_TRUE(geometry._planesValid);
    ASSERT_TRUE(geometry._componentBoundsValid);
    context.SkinLevel(*boxes.level, lifted, false);
    EXPECT_FALSE(geometry._planesValid);
    EXPECT_TRUE(geometry._boundsStale);
    EXPECT_FALSE(geometry._componentBoundsValid);
    EXPECT_FALSE(context.PlanesValid());
    geometry.RecalculatePlanes(*boxes.level, boxes.list.GetRef());
    geometry.RecalculateComponentBounds(*boxes.level, boxes.list.GetRef());
    EXPECT_TRUE(geometry._planesValid && geometry._componentBoundsValid);
    EXPECT_TRUE(context.PlanesValid() && context.ComponentBoundsValid());
    EXPECT_TRUE(Same(geometry._min, Vector3P(0, 5, 0)));
    EXPECT_TRUE(Same(geometry.ComponentCenter(1), Vector3P(5, 6, 1)));
    EXPECT_NEAR(geometry._facePlanes[0]._d, boxes.level->_facePlanes[0]._d - geometry._facePlanes[0]._normal.y * 5,
                1e-5f);
  }
  // A geometry gone is no longer told.
  EXPECT_EQ(context.Geometry(), nullptr);
  context.SkinLevel(*boxes.level, lifted, false);

  // Skinned before the geometry took the level's planes and the list's bounds: neither
  // is taken as fitting the moved positions.
  AnimationContext early(2);
  AnimationContextGeometry geometry(early);
  early.SkinLevel(*boxes.level, lifted, false);
  geometry.InitConvexComponents(*boxes.level, boxes.list.GetRef(), true);
  geometry.InitPlanes(*boxes.level);
  EXPECT_FALSE(geometry._planesValid);
  EXPECT_FALSE(geometry._componentBoundsValid);
  EXPECT_TRUE(geometry._boundsStale);
}

} // namespace AnimationContextGeometryTestFile
