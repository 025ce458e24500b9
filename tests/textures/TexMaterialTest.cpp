// Materials: shader ids by name, the vertex components a material needs, and the bank.
#include "textures/TexMaterial.h"
#include "textures/TexMaterialBank.h"

#include <gtest/gtest.h>

namespace TexMaterialTestFile
{

TEST(TexMaterial, ShaderNamesAndVertexComponents)
{
  struct Case
  {
    const char *_name;
    int32_t _pixel;
    int32_t _vertex;
  } cases[] = {
      {"Normal", 0, -1},   {"NormalMapThrough", 3, 11}, {"Terrain1", 26, -1}, {"Terrain15", 40, -1},
      {"Terrain16", -1, -1}, {"Terrain01", -1, -1}, {"Terrain", -1, 13},     {"TerrainSimple2", 42, -1}, {"Crater14", 97, -1},
      {"TreeSN", 120, -1}, {"Grass", 59, 3},            {"Point", -1, 10},    {"nonsense", -1, -1},
      {"TerrainGrass", -1, 22}, {"TerrainGrass3", 71, -1}, {"basic", -1, 0},
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(PixelShaderByName(c._name), c._pixel) << c._name;
    EXPECT_EQ(VertexShaderByName(c._name), c._vertex) << c._name;
  }

  TexMaterial material(RefString("m"));
  EXPECT_EQ(material.GetVertexComponents(), 7); // "Basic"
  EXPECT_TRUE(material.IsLoaded());
  EXPECT_FALSE(material.SetVertexShaderName("nonsense"));
  EXPECT_TRUE(material.SetVertexShaderName("TerrainGrass"));
  EXPECT_EQ(material.GetVertexComponents(), 1063);
  material.SetTexGenCount(2);
  material.TexGen(1)._uvSource = TexGenInfo::UVTex1;
  EXPECT_EQ(material.GetVertexComponents(), 1063 | 8);
  EXPECT_TRUE(material.SetPixelShaderName("TreeSimple"));
  EXPECT_TRUE(material.InShaderSet());
  EXPECT_TRUE(material.SetPixelShaderName("Grass"));
  EXPECT_FALSE(material.InShaderSet());

  for (int32_t i = 0; i < TexMaterial::MaxStages; i++)
    EXPECT_TRUE(material.AddStage(nullptr));
  EXPECT_FALSE(material.AddStage(nullptr));
}

TEST(TexMaterial, BankSharesByName)
{
  TexMaterialBank bank;
  EXPECT_EQ(bank.Find("a"), nullptr);
  Ref<TexMaterial> a = bank.New("a");
  EXPECT_TRUE(a->IsLoaded()); // no such file: the defaults at once
  EXPECT_EQ(bank.New("a"), a);
  EXPECT_EQ(bank.Find("a"), a.GetRef());
  EXPECT_NE(bank.New("b"), a);
  EXPECT_EQ(bank.Size(), 2);
}

} // namespace TexMaterialTestFile
