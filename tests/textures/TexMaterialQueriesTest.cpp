// Queries of a loaded material: texture preparation for an area, default filters, area
// scales, lighting, alpha testing and vertex components.
#include "tests/textures/MaterialTestSupport.h"

#include <cmath>

namespace TexMaterialQueriesTestFile
{

class TexMaterialQueries : public MaterialFixture
{
};

TEST_F(TexMaterialQueries, AreaScalesOfGenerators)
{
  struct Case
  {
    int32_t _source;
    Vector3P _aside, _up, _dir;
    float _scale;
  } cases[] = {
      {UVTex, {2, 0, 0}, {0, 2, 0}, {0, 0, 1}, 4},
      {UVTex1, {1, 1, 0}, {1, 1, 0}, {0, 0, 1}, 0},
      {UVWorldPos, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}, std::pow(8.0f, 2.0f / 3.0f)},
      {UVPos, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, 1},
      {UVNorm, {2, 0, 0}, {0, 2, 0}, {0, 0, 1}, -1},
      {UVNone, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, -1},
  };
  for (const Case &c : cases)
  {
    TexGenInfo gen;
    gen._uvSource = c._source;
    gen._uvTransform = Matrix4P(Matrix3P(c._aside, c._up, c._dir), Vector3P());
    EXPECT_NEAR(gen.GetAreaScale(), c._scale, 1e-5f) << (&c - cases);
  }
}

TEST_F(TexMaterialQueries, PrepareTexturesAsksEveryUsedStage)
{
  TexMaterial material;
  Ref<MaterialHintTexture> tex(new MaterialHintTexture("q\\tex")), second(new MaterialHintTexture("q\\second")),
      pos(new MaterialHintTexture("q\\pos")), norm(new MaterialHintTexture("q\\norm")),
      unused(new MaterialHintTexture("q\\unused"));
  material._pixelShaderID = PSMulti;
  material._lastStage = 3;
  material._stage[0]._texture = tex.GetRef();
  material._stage[1]._texture = second.GetRef();
  material._stage[1]._texGenIndex = 1;
  material._texGen[1]._uvSource = UVTex1;
  material._texGen[1]._uvTransform = Matrix4P(Matrix3P(Vector3P(2, 0, 0), Vector3P(0, 3, 0), Vector3P(0, 0, 1)), Vector3P());
  material._stage[2]._texture = pos.GetRef();
  material._stage[2]._texGenIndex = 2;
  material._texGen[2]._uvSource = UVWorldPos;
  material._stage[3]._texture = norm.GetRef();
  material._stage[3]._texGenIndex = 3;
  material._texGen[3]._uvSource = UVNorm;
  material._stage[4]._texture = unused.GetRef();
  material._filtersFinal = false;

  for (int32_t state : {TexMaterial::NotLoaded, TexMaterial::Loading})
  {
    material._loadState = state;
    float readiness = 1;
    EXPECT_FALSE(material.PrepareTextures(10, 20, 2, &readiness));
    EXPECT_EQ(readiness, 0);
    EXPECT_TRUE(tex->_prepared.empty());
  }
  material._loadState = TexMaterial::Loaded;
  float readiness = 1;
  EXPECT_TRUE(material.PrepareTextures(10, 20, 2, &readiness));
  EXPECT_EQ(readiness, 1);
  ASSERT_EQ(tex->_prepared.size(), 1u);
  EXPECT_EQ(tex->_prepared[0]._factor, 2);
  EXPECT_EQ(tex->_prepared[0]._area, 10);
  EXPECT_EQ(tex->_prepared[0]._flag, 0);
  ASSERT_EQ(second->_prepared.size(), 1u);
  EXPECT_EQ(second->_prepared[0]._factor, 12);
  EXPECT_EQ(second->_prepared[0]._area, 20);
  EXPECT_EQ(second->_prepared[0]._flag, 1 << 1);
  ASSERT_EQ(pos->_prepared.size(), 1u);
  EXPECT_EQ(pos->_prepared[0]._area, 1);
  EXPECT_TRUE(norm->_prepared.empty()); // asks for all levels instead
  EXPECT_TRUE(unused->_prepared.empty());
  EXPECT_TRUE(material._filtersFinal);

  // A texture that is not ready: false, every stage still asked, filters not computed.
  material._filtersFinal = false;
  tex->_ready = false;
  norm->_allLevelsReady = false;
  readiness = 1;
  EXPECT_FALSE(material.PrepareTextures(10, 20, 2, &readiness));
  EXPECT_EQ(readiness, 0);
  EXPECT_EQ(pos->_prepared.size(), 2u);
  EXPECT_FALSE(material._filtersFinal);
}

TEST_F(TexMaterialQueries, DefaultFilters)
{
  struct Case
  {
    const char *_what;
    int32_t _ps;
    int32_t _format;  // -1: no texture
    int32_t _filter;  // the stage's filter before
    int32_t _stage;   // the stage looked at
    int32_t _expected;
  } cases[] = {
      {"road, DXT3", PSRoad, 8, TFAnizotropic, 0, TFAnizotropic8},
      {"road 2 pass, DXT3", PSRoad2Pass, 8, TFAnizotropic, 0, TFTrilinear},
      {"DXT1 whatever the shader", PSRoad, 6, TFAnizotropic, 0, TFTrilinear},
      {"P8 with no bias", PSNormal, 0, TFAnizotropic, 0, TFAnizotropic4},
      {"tree without texture on stage 0", PSTree, -1, TFAnizotropic, 0, TFAnizotropic2},
      {"no texture on another stage", PSTree, -1, TFAnizotropic, 1, TFAnizotropic},
      {"road P8 clamps at 7", PSRoad, 1, TFAnizotropic, 0, TFAnizotropic16},
      {"a set filter is kept", PSRoad, 8, TFLinear, 0, TFLinear},
      {"terrain stage 0", PSTerrainX, 8, TFLinear, 0, TFAnizotropic8},
      {"terrain stage 2", PSTerrain1 + 2, -1, TFPoint, 2, TFAnizotropic4},
      {"terrain layer stage", PSTerrainGrass1, -1, TFPoint, 4, TFAnizotropic4},
  };
  for (const Case &c : cases)
  {
    TexMaterial material;
    material._pixelShaderID = c._ps;
    material._lastStage = 4;
    material._filtersFinal = false;
    Ref<MaterialHintTexture> texture;
    if (c._format >= 0)
      texture = new MaterialHintTexture("q\\filtered", c._format);
    material._stage[c._stage]._texture = texture.GetRef();
    material._stage[c._stage]._filter = c._filter;
    material.ComputeDefaultFilters();
    EXPECT_EQ(material._stage[c._stage]._filter, c._expected) << c._what;
    EXPECT_TRUE(material._filtersFinal) << c._what;
  }
}

TEST_F(TexMaterialQueries, LightingAlphaTestAndVertexComponents)
{
  TexMaterial material;
  material._specularPower = 2.5f;
  material._ambient = Color(0.5f, 0.5f, 0.5f, 0.5f);
  material._specular = Color(0.1f, 0.1f, 0.1f, 0.75f);
  LightingMaterial in;
  in._ambient = Color(0.5f, 1, 1, 1);
  in._diffuse = Color(1, 1, 1, 1);
  in._specular = Color(0.2f, 0.2f, 0.2f, 0.2f);
  in._specularPower = 10;
  in._flags = 7;
  LightingMaterial out;
  material.GetLighting(out, in);
  EXPECT_EQ(out._specularPower, 12);
  EXPECT_EQ(out._flags, 7);
  EXPECT_FLOAT_EQ(out._ambient._r, 0.25f);
  EXPECT_FLOAT_EQ(out._specular._r, 0.3f);
  EXPECT_FLOAT_EQ(out._specular._a, 0.75f);
  material._emmisive = Color(0.01f, 0, 0, 1); // glowing: its own colours
  material.GetLighting(out, in);
  EXPECT_EQ(out._flags, 0);
  EXPECT_EQ(out._specularPower, 2);
  EXPECT_FLOAT_EQ(out._ambient._r, 0.5f);
  EXPECT_FLOAT_EQ(out._emissive._r, 0.01f);

  struct AlphaCase
  {
    int32_t _ps;
    bool _tested;
  } alpha[] = {{PSNormalDXTA, true}, {PSNormalMapThrough, true}, {PSGrass, false}, {PSTreeSN, true},
               {PSTreeAdvTrunkSimple, true}, {PSNormal, false}, {118, false}};
  for (const AlphaCase &c : alpha)
  {
    material._pixelShaderID = c._ps;
    EXPECT_EQ(material.IsAlphaTested(), c._tested) << c._ps;
  }

  material._vertexShaderID = VSTerrain;
  material._texGen[1]._uvSource = UVTex1;
  material._texGenCount = 1;
  EXPECT_EQ(material.GetVertexComponents(), 1063);
  material._texGenCount = 2;
  EXPECT_EQ(material.GetVertexComponents(), 1071);
  material._vertexShaderID = 10; // Point
  EXPECT_EQ(material.GetVertexComponents(), 261 | 8);
}

TEST_F(TexMaterialQueries, TouchTexturesMarksEveryTexture)
{
  TexMaterial material;
  Ref<MaterialHintTexture> a(new MaterialHintTexture("q\\a")), ti(new MaterialHintTexture("q\\ti"));
  material._stage[12]._texture = a.GetRef();
  material._stageTI._texture = ti.GetRef();
  material._loadState = TexMaterial::NotLoaded;
  material.TouchTextures();
  EXPECT_EQ(a->_marked, 0);
  material._loadState = TexMaterial::Loaded;
  material.TouchTextures();
  EXPECT_EQ(a->_marked, 1);
  EXPECT_EQ(ti->_marked, 1);
}

} // namespace TexMaterialQueriesTestFile
