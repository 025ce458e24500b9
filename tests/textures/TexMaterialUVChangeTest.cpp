#include "textures/TexMaterialUVChange.h"
#include "textures/TexMaterialType.h"

#include <gtest/gtest.h>

namespace TexMaterialUVChangeTestFile
{

TEST(TexMaterialUVChange, AnswersItsOffsetAsTheCoordinateTransform)
{
  Matrix4P transform;
  TexMaterial plain;
  EXPECT_FALSE(plain.GetUVTransform(transform));

  Ref<TexMaterialUVChange> material(
      new TexMaterialUVChange(TexMaterialKey(InternedString("$Default_UVChange"), GetNormalMaterialType()), plain));
  EXPECT_STREQ(material->GetName().Text(), "$Default_UVChange");
  // Aside and up stay those of the identity; direction and position are the offset, so even
  // the zero offset answers a zero direction.
  ASSERT_TRUE(material->GetUVTransform(transform));
  const float zero[12] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 12; i++)
    EXPECT_EQ(transform[i], zero[i]) << i;
  material->SetUVOffset(0.25f, -0.5f);
  const TexMaterial &base = *material;
  ASSERT_TRUE(base.GetUVTransform(transform));
  const float want[12] = {1, 0, 0, 0, 1, 0, 0.25f, -0.5f, 0, 0.25f, -0.5f, 0};
  for (int i = 0; i < 12; i++)
    EXPECT_EQ(transform[i], want[i]) << i;
}

} // namespace TexMaterialUVChangeTestFile
