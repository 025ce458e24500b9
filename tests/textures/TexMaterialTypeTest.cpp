// Material types: equality by kind, base and offset, and the conversions of the derived
// types (model space, grass terrain, road).
#include "tests/app/EngineFixture.h"
#include "tests/support/CaptureAppFrame.h"
#include "textures/TexMaterial.h"
#include "textures/TexMaterialType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace TexMaterialTypeTestFile
{

TEST(TexMaterialType, EqualByKindBaseAndOffset)
{
  TexMaterialType *normal = GetNormalMaterialType();
  Ref<TexMaterialType> otherNormal(new TexMaterialTypeNormal());
  Ref<TexMaterialType> road(new TexMaterialTypeRoad(normal));
  Ref<TexMaterialType> roadOfRoad(new TexMaterialTypeRoad(road.GetRef()));
  Ref<TexMaterialType> space(new TexMaterialTypeModelSpace(normal, Vector3P(1, 0, 2)));
  Ref<TexMaterialType> space2(new TexMaterialTypeModelSpace(otherNormal.GetRef(), Vector3P(1, -0.0f, 2)));
  Ref<TexMaterialType> spaceFar(new TexMaterialTypeModelSpace(normal, Vector3P(1, 0, 3)));
  Ref<TexMaterialType> simple(new TexMaterialTypeSimpleTerrain(normal, Vector3P(1, 0, 2)));
  Ref<TexMaterialType> simple2(new TexMaterialTypeSimpleTerrain(normal, Vector3P(1, 0, 2)));
  Ref<TexMaterialType> grass(new TexMaterialTypeGrassTerrain(normal, Vector3P(1, 0, 2)));
  Ref<TexMaterialType> grass2(new TexMaterialTypeGrassTerrain(normal, Vector3P(1, 0, 2)));
  Ref<TexMaterialType> nan(new TexMaterialTypeModelSpace(normal, Vector3P(std::nanf(""), 0, 0)));
  struct Case
  {
    const TexMaterialType *_a, *_b;
    bool _equal;
  } cases[] = {
      {normal, otherNormal.GetRef(), true},   {normal, road.GetRef(), false},
      {road.GetRef(), GetRoadMaterialType(), true}, {road.GetRef(), roadOfRoad.GetRef(), false},
      {space.GetRef(), space2.GetRef(), true}, {space.GetRef(), spaceFar.GetRef(), false},
      {space.GetRef(), simple.GetRef(), false}, {simple.GetRef(), space.GetRef(), false},
      {simple.GetRef(), simple2.GetRef(), true}, {grass.GetRef(), grass2.GetRef(), true},
      {grass.GetRef(), simple.GetRef(), false}, {grass.GetRef(), space.GetRef(), false},
      {nan.GetRef(), nan.GetRef(), false},     {space.GetRef(), normal, false},
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(c._a->IsEqual(*c._b), c._equal) << (&c - cases);
    EXPECT_EQ(c._b->IsEqual(*c._a), c._equal) << (&c - cases);
  }
}

class TexMaterialTypeConvert : public EngineFixture
{
protected:
  CaptureAppFrame _frame;
};

TEST_F(TexMaterialTypeConvert, ModelSpaceMovesWorldPositionGenerators)
{
  TexMaterial material;
  material._texGenCount = 3;
  material._texGen[0]._uvSource = UVWorldPos;
  material._texGen[1]._uvSource = UVTex;
  material._texGen[2]._uvSource = UVWorldNorm;
  material._texGen[3]._uvSource = UVWorldPos; // not in use
  Matrix4P scaled(Matrix3P(Vector3P(2, 0, 0), Vector3P(0, 1, 0), Vector3P(0, 0, 0.5f)), Vector3P(1, 1, 1));
  material._texGen[3]._uvTransform = scaled;
  TexMaterialTypeModelSpace type(GetNormalMaterialType(), Vector3P(100, 0, 200));
  type.Convert(material);
  EXPECT_EQ(material._texGen[0]._uvSource, UVPos);
  const Vector3P &pos = material._texGen[0]._uvTransform.Position();
  EXPECT_EQ(pos.x, 100);
  EXPECT_EQ(pos.y, 0);
  EXPECT_EQ(pos.z, 200);
  EXPECT_EQ(material._texGen[1]._uvSource, UVTex);
  EXPECT_EQ(material._texGen[2]._uvSource, UVWorldNorm);
  EXPECT_EQ(material._texGen[3]._uvSource, UVWorldPos);

  material._texGen[0]._uvSource = UVWorldPos;
  material._texGen[0]._uvTransform = scaled;
  type.Convert(material);
  EXPECT_EQ(material._texGen[0]._uvTransform.Position().x, 201);
  EXPECT_EQ(material._texGen[0]._uvTransform.Position().z, 101);
}

TEST_F(TexMaterialTypeConvert, GrassShaders)
{
  struct Case
  {
    int32_t _ps, _vs;
    int32_t _psAfter, _vsAfter;
    std::vector<std::string> _logs;
  } cases[] = {
      {PSTerrain1 + 6, VSTerrain, PSTerrainGrass1 + 6, VSTerrainGrass, {}},
      {PSTerrainSimple1 + 6, VSTerrain, PSTerrainGrass1 + 6, VSTerrainGrass, {}},
      {PSTerrainSimpleX, VSTerrain, PSTerrainGrassX, VSTerrainGrass, {}},
      {PSTerrainGrass1 + 6, VSBasic, PSTerrainGrass1 + 6, VSBasic,
       {"Unknown terrain pixel shader during conversion to grass",
        "Unknown terrain vertex shader during conversion to grass"}},
  };
  TexMaterialTypeGrassTerrain type(GetNormalMaterialType(), Vector3P());
  for (const Case &c : cases)
  {
    _frame.Clear();
    TexMaterial material;
    material._pixelShaderID = c._ps;
    material._vertexShaderID = c._vs;
    type.Convert(material);
    EXPECT_EQ(material._pixelShaderID, c._psAfter) << c._ps;
    EXPECT_EQ(material._vertexShaderID, c._vsAfter) << c._ps;
    EXPECT_EQ(_frame.Logs(), c._logs) << c._ps;
  }
}

TEST_F(TexMaterialTypeConvert, RoadShadersAndStages)
{
  Ref<Texture> detail = LoadTexture(InternedString("road\\detail.paa"));
  struct Case
  {
    int32_t _ps;
    int32_t _psAfter, _lastStage, _texGenCount;
    std::vector<const char *> _stages; // stage textures 0..3 after ("" none)
    size_t _reports;
  } cases[] = {
      {PSNormal, PSRoad, 3, 4,
       {"road\\detail.paa", "#(argb,1,1,1)color(0.5,0.5,1,1)", "#(argb,1,1,1)color(0.5,0.5,0.5,1)",
        "#(argb,1,1,1)color(1,1,1,1)"}, 0},
      {PSNormalMap, PSRoad, 3, 4,
       {"road\\detail.paa", "", "#(argb,1,1,1)color(0.5,0.5,0.5,1)", "#(argb,1,1,1)color(1,1,1,1)"}, 0},
      {PSNormalMapSpecularMap, PSRoad, 3, 4,
       {"road\\detail.paa", "", "#(argb,1,1,1)color(0.5,0.5,0.5,1)", "road\\detail.paa"}, 0},
      {PSNormalMapDetailSpecularMap, PSRoad, 0, 1, {"road\\detail.paa", "", "road\\detail.paa", ""}, 0},
      {PSAlphaNoShadow, PSRoad2Pass, 0, 1, {"road\\detail.paa", "", "road\\detail.paa", ""}, 0},
      {PSDetail, PSRoad, 0, 1, {"road\\detail.paa", "", "road\\detail.paa", ""}, 1},
  };
  for (const Case &c : cases)
  {
    _frame.Clear();
    TexMaterial material;
    material._pixelShaderID = c._ps;
    material._stage[0]._texture = detail;
    material._stage[2]._texture = detail;
    material._stage[2]._filter = TFLinear;
    GetRoadMaterialType()->Convert(material);
    EXPECT_EQ(material._pixelShaderID, c._psAfter) << c._ps;
    EXPECT_EQ(material._vertexShaderID, VSTerrain) << c._ps;
    EXPECT_EQ(material._lastStage, c._lastStage) << c._ps;
    EXPECT_EQ(material._texGenCount, c._texGenCount) << c._ps;
    for (int32_t i = 0; i < 4; i++)
    {
      Texture *texture = material._stage[i]._texture.GetRef();
      EXPECT_STREQ(texture ? texture->GetName().Text() : "", c._stages[size_t(i)]) << c._ps << " stage " << i;
    }
    EXPECT_EQ(_frame.Reports().size(), c._reports) << c._ps;
  }
  TexMaterial specular;
  specular._pixelShaderID = PSNormalMapSpecularMap;
  specular._stage[2]._texture = detail;
  specular._stage[2]._filter = TFLinear;
  specular._stage[2]._texGenIndex = 1;
  specular._texGen[2]._uvSource = UVTex1; // the generator of the same index is copied
  GetRoadMaterialType()->Convert(specular);
  EXPECT_EQ(specular._stage[3]._filter, TFLinear);
  EXPECT_EQ(specular._stage[3]._texGenIndex, 3);
  EXPECT_EQ(specular._texGen[3]._uvSource, UVTex1);
  EXPECT_EQ(specular._stage[2]._filter, TFTrilinear);
  EXPECT_EQ(specular._stage[2]._texGenIndex, 2);
  _frame.Clear();
  TexMaterial detailShader;
  detailShader._pixelShaderID = PSDetail;
  GetRoadMaterialType()->Convert(detailShader);
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>{"Warning: Pixel shader Detail not supported for roads."});
}

} // namespace TexMaterialTypeTestFile
