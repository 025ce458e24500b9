// Material definitions: the two layouts, defaults and counts, names of enumerations and
// textures, '#' names from CfgMaterials, definition files, the next pass, the material of a
// texture, and the repairs that follow every read.
#include "config/archive/ParamArchive.h"
#include "tests/textures/MaterialTestSupport.h"

#include <functional>

namespace TexMaterialDefinitionTestFile
{

using Check = std::function<void(const TexMaterial &)>;

class TexMaterialDefinition : public MaterialFixture
{
};

TEST_F(TexMaterialDefinition, DefinitionsInBothLayouts)
{
  struct Case
  {
    const char *_what;
    std::string _text;
    Check _check;
    std::vector<std::string> _reports;
  } cases[] = {
      {"empty: stage-only layout, defaults", "dummy = 1;",
       [](const TexMaterial &m) {
         EXPECT_EQ(m._lastStage, 0);
         EXPECT_EQ(m._texGenCount, 1);
         for (int32_t i = 0; i < TexMaterial::MaxStages; i++)
         {
           EXPECT_FALSE(m._stage[i]._texture);
           EXPECT_EQ(m._stage[i]._filter, TFAnizotropic);
           EXPECT_EQ(m._stage[i]._texGenIndex, i < 7 ? i : 7);
         }
         for (const TexGenInfo &g : m._texGen)
           EXPECT_EQ(g._uvSource, UVNone);
         EXPECT_EQ(m._pixelShaderID, PSNormal);
         EXPECT_EQ(m._mainLight, 1);
         EXPECT_EQ(m._fogMode, 1);
         EXPECT_EQ(m._ambient._r, 1);
         EXPECT_EQ(m._emmisive._a, 1);
         EXPECT_FALSE(m._filtersFinal);
       },
       {}},
      {"values and names in any case",
       "ambient[] = {0.5, 0.25, 0.125, 1}; specularPower = 40; pixelShaderID = \"normalmap\";"
       " vertexShaderID = \"NormalMap\"; mainLight = \"Sky\"; fogMode = \"alpha\";"
       " renderFlags[] = {\"AddBlend\"}; surfaceInfo = \"#dirt\";",
       [](const TexMaterial &m) {
         EXPECT_EQ(m._ambient._g, 0.25f);
         EXPECT_EQ(m._specularPower, 40);
         EXPECT_EQ(m._pixelShaderID, PSNormalMap);
         EXPECT_EQ(m._vertexShaderID, 1);
         EXPECT_EQ(m._mainLight, 2);
         EXPECT_EQ(m._fogMode, 2);
         EXPECT_EQ(m._renderFlags, 1u << 6);
         ASSERT_TRUE(m._surfaceInfo);
         EXPECT_STREQ(m._surfaceInfo->_name.Text(), "#dirt");
       },
       {}},
      {"names outside the tables keep the defaults",
       "pixelShaderID = \"Shiny\"; mainLight = \"Moon\"; class Stage1 { texture = \"t1.paa\"; filter = \"Anisotropic\"; };",
       [](const TexMaterial &m) {
         EXPECT_EQ(m._pixelShaderID, PSNormal);
         EXPECT_EQ(m._mainLight, 1);
         EXPECT_EQ(m._stage[1]._filter, TFAnizotropic);
       },
       {".pixelShaderID: Unknown enum value Shiny", ".mainLight: Unknown enum value Moon",
        "/Stage1.filter: Unknown enum value Anisotropic"}},
      {"only stage 14 textured: generators 7 by default", "class texGen0 {}; class Stage14 { texture = \"x.paa\"; };",
       [](const TexMaterial &m) {
         EXPECT_EQ(m._lastStage, 14);
         EXPECT_EQ(m._texGenCount, 8);
         EXPECT_EQ(m._texGen[0]._uvSource, UVTex);
         EXPECT_EQ(m._texGen[1]._uvSource, UVNone);
       },
       {}},
      {"stage-only layout reads generator and stage from one class, not stage9",
       "class Stage0 { texture = \"a.paa\"; uvSource = \"WorldPos\"; filter = \"Linear\"; };"
       " class Stage9 { texture = \"nine.paa\"; filter = \"Point\"; };",
       [](const TexMaterial &m) {
         EXPECT_EQ(m._texGen[0]._uvSource, UVWorldPos);
         EXPECT_EQ(m._stage[0]._filter, TFLinear);
         EXPECT_FALSE(m._stage[9]._texture);
         EXPECT_EQ(m._stage[9]._filter, TFAnizotropic);
         EXPECT_EQ(m._stage[9]._texGenIndex, 7);
         EXPECT_EQ(m._lastStage, 0);
       },
       {}},
      {"uvTransform without pos is the identity, a full one is read",
       "class TexGen0 { uvSource = \"tex\"; class uvTransform { aside[] = {2,0,0}; up[] = {0,2,0}; dir[] = {0,0,1}; }; };"
       " class TexGen1 { uvSource = \"pos\"; class uvTransform { aside[] = {2,0,0}; up[] = {0,2,0}; dir[] = {0,0,1};"
       " pos[] = {1,2,3}; }; };",
       [](const TexMaterial &m) {
         for (int32_t i = 0; i < 12; i++)
           EXPECT_EQ(m._texGen[0]._uvTransform[i], M4Identity[i]) << i;
         EXPECT_EQ(m._texGen[1]._uvSource, UVPos);
         EXPECT_EQ(m._texGen[1]._uvTransform[0], 2);
         EXPECT_EQ(m._texGen[1]._uvTransform[11], 3);
       },
       {}},
      {"texture names lower-cased and converted",
       "class TexGen0 {}; class Stage1 { texture = \"Dir\\A.PNG\"; }; class Stage2 { texture = \"a\\b.tga\"; };"
       " class Stage3 { texture = \"a\\b.jpg\"; texGen = 2; }; class StageTI { texture = \"ti.paa\"; };",
       [](const TexMaterial &m) {
         EXPECT_EQ(MaterialFixture::StageTexture(m, 1), "dir\\a.paa");
         EXPECT_EQ(MaterialFixture::StageTexture(m, 2), "a\\b.paa");
         EXPECT_EQ(MaterialFixture::StageTexture(m, 3), "a\\b.jpg");
         EXPECT_EQ(m._lastStage, 3);
         EXPECT_EQ(m._texGenCount, 3);
         ASSERT_TRUE(m._stageTI._texture);
         EXPECT_EQ(m._stageTI._texGenIndex, 0);
       },
       {}},
      {"a texGen outside the generators: the stage's default",
       "class TexGen0 {}; class Stage2 { texture = \"x.paa\"; texGen = 9; }; class Stage3 { texGen = -1; };",
       [](const TexMaterial &m) {
         EXPECT_EQ(m._stage[2]._texGenIndex, 2);
         EXPECT_EQ(m._stage[3]._texGenIndex, 3);
       },
       {"Stage 2: texGen 9 out of range, 2 used", "Stage 3: texGen -1 out of range, 3 used"}},
  };
  CoreConfig("class CfgSurfaces { class Dirt { rough = 0.1; dust = 0.2; soundEnviron = \"dirt\"; impact = \"hit\";"
             " isWater = 0; }; };");
  for (const Case &c : cases)
  {
    _frame.Clear();
    Ref<TexMaterial> material = FromText(c._text);
    SCOPED_TRACE(c._what);
    EXPECT_EQ(material->_loadState, TexMaterial::Loaded);
    c._check(*material);
    EXPECT_EQ(_frame.Reports(), c._reports);
  }
}

TEST_F(TexMaterialDefinition, SavingWritesTheValuesButNoStage)
{
  Ref<TexMaterial> material = FromText("ambient[] = {0.5, 0.5, 0.5, 1}; pixelShaderID = \"Detail\";"
                                       " class TexGen0 {}; class Stage1 { texture = \"x.paa\"; };");
  _frame.Clear();
  ParamFile saved;
  ParamArchive archive(saved, true, 0);
  EXPECT_EQ(material->Serialize(archive), 0);
  EXPECT_TRUE(saved.FindEntry("ambient"));
  EXPECT_FALSE(saved.FindEntry("diffuse")); // equal to its default
  ASSERT_TRUE(saved.FindEntry("pixelShaderID"));
  EXPECT_STREQ(saved.FindEntry("pixelShaderID")->GetValue().Text(), "Detail");
  ParamEntryHandle stage = saved.FindEntry("stage1");
  ASSERT_TRUE(stage);
  EXPECT_FALSE(stage->FindEntry("texture"));
  EXPECT_EQ(_frame.Logs(), std::vector<std::string>{"TexMaterial save not implemented"});
}

TEST_F(TexMaterialDefinition, HashNamesComeFromCfgMaterialsAtOnce)
{
  CoreConfig("class CfgMaterials { class Glow { emmisive[] = {1, 0, 0, 1}; pixelShaderID = \"Super\"; }; };");
  Ref<TexMaterial> glow = GTexMaterialBank().New("#glow");
  EXPECT_EQ(glow->_loadState, TexMaterial::Loaded);
  EXPECT_EQ(glow->_pixelShaderID, PSSuper);
  EXPECT_EQ(glow->_emmisive._r, 1);
  EXPECT_TRUE(_frame.Reports().empty());

  Ref<TexMaterial> missing = GTexMaterialBank().New("#nothing");
  EXPECT_EQ(missing->_loadState, TexMaterial::Loaded);
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>{"Material #nothing not found in CfgMaterials"});
}

TEST_F(TexMaterialDefinition, DefinitionFilesAreRequestedThenRead)
{
  WriteBytes("mats\\good.qzmat", "pixelShaderID = \"Detail\"; class Stage1 { texture = \"t\\one.tga\"; };");
  WriteBytes("mats\\broken.qzmat", "class { ;");
  Ref<TexMaterial> good = GTexMaterialBank().New("mats\\good.qzmat");
  EXPECT_EQ(good->_loadState, TexMaterial::NotLoaded);
  good->Load();
  EXPECT_EQ(good->_loadState, TexMaterial::Loaded);
  EXPECT_EQ(good->_pixelShaderID, PSDetail);
  EXPECT_EQ(StageTexture(*good, 1), "t\\one.paa");

  Ref<TexMaterial> broken = GTexMaterialBank().New("mats\\broken.qzmat");
  _frame.Clear();
  broken->Load();
  EXPECT_EQ(broken->_loadState, TexMaterial::Loaded);
  EXPECT_EQ(broken->_pixelShaderID, PSNormal);
  std::vector<std::string> reports = _frame.Reports();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), "Material mats\\broken.qzmat load failed");

  for (const char *name : {"mats\\absent.qzmat", "..\\outside.qzmat"})
  {
    _frame.Clear();
    Ref<TexMaterial> absent = GTexMaterialBank().New(name);
    EXPECT_EQ(absent->_loadState, TexMaterial::Loaded) << name;
    EXPECT_EQ(_frame.Reports(), (std::vector<std::string>{std::string("Warning Message: Cannot load material file ") +
                                                              name + ".",
                                                          std::string("Cannot load material file ") + name}));
  }
}

TEST_F(TexMaterialDefinition, NextPassComesFromTheBank)
{
  CoreConfig("class CfgMaterials { class Second { specularPower = 5; };"
             " class First { nextPass = \"#SECOND\"; }; class Self { nextPass = \"#self\"; }; };");
  TexMaterial *second = GTexMaterialBank().New("#second").GetRef(); // released: now cached
  ASSERT_TRUE(second->IsStored());
  Ref<TexMaterial> first = GTexMaterialBank().New("#first");
  EXPECT_EQ(first->_nextPass.GetRef(), second);
  EXPECT_FALSE(second->IsStored());
  EXPECT_EQ(GTexMaterialBank().CachedCount(2), 0);

  _frame.Clear();
  Ref<TexMaterial> self = GTexMaterialBank().New("#self");
  EXPECT_FALSE(self->_nextPass);
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>{"Material #self names itself as its next pass, ignored"});
}

TEST_F(TexMaterialDefinition, MaterialOfATextureFromTheFirstClassListingIt)
{
  Ref<Texture> texture = LoadTexture(InternedString("data\\wall.paa"));
  EXPECT_FALSE(GTexMaterialBank().FindForTexture(texture.GetRef())); // no CfgMaterials
  CoreConfig("class CfgMaterials { class Wall1 {}; class Wall2 {}; };"
             " class CfgTextureToMaterial { value = 1; class A { textures[] = {\"x.paa\"}; material = \"#Wall0\"; };"
             " class B { textures[] = {\"DATA\\WALL.paa\"}; material = \"#wall1\"; };"
             " class C { textures[] = {\"data\\wall.paa\"}; material = \"#wall2\"; }; };");
  Ref<TexMaterial> material = GTexMaterialBank().FindForTexture(texture.GetRef());
  ASSERT_TRUE(material);
  EXPECT_STREQ(material->GetName().Text(), "#wall1");
  EXPECT_FALSE(GTexMaterialBank().FindForTexture(LoadTexture(InternedString("other.paa")).GetRef()));
  EXPECT_FALSE(GTexMaterialBank().FindForTexture(nullptr));
}

// Stage i of a material gets a hint texture named "s<i>".
Ref<MaterialHintTexture> HintStage(TexMaterial &material, int32_t i)
{
  Ref<MaterialHintTexture> texture(new MaterialHintTexture(("hint\\s" + std::to_string(i)).c_str()));
  material._stage[i]._texture = texture.GetRef();
  return texture;
}

TEST_F(TexMaterialDefinition, TerrainLayersMoveToFixedStages)
{
  struct Case
  {
    int32_t _ps;
    int32_t _lastStage;
    int32_t _psAfter, _mask;
    std::vector<std::string> _stages; // textures of stages 0..14 after ("" none)
  } cases[] = {
      {PSTerrain1 + 4, 8, PSTerrainX, 5,
       {"hint\\s0", "hint\\s1", "hint\\s2", "hint\\s3", "hint\\s4", "", "", "hint\\s6", "hint\\s7", "", "", "", "", "",
        ""}},
      {PSTerrainGrass15, 14, PSTerrainGrassX, 15,
       {"hint\\s0", "hint\\s1", "hint\\s2", "hint\\s3", "hint\\s4", "hint\\s6", "hint\\s7", "hint\\s9", "hint\\s10",
        "hint\\s12", "hint\\s13", "hint\\s11", "hint\\s12", "hint\\s13", "hint\\s14"}},
      {PSTerrainSimple1, 5, PSTerrainSimpleX, 1,
       {"hint\\s0", "hint\\s1", "hint\\s2", "hint\\s3", "hint\\s4", "", "", "", "", "", "", "", "", "", ""}},
  };
  for (const Case &c : cases)
  {
    TexMaterial material;
    std::vector<Ref<MaterialHintTexture>> textures;
    for (int32_t i = 0; i <= c._lastStage; i++)
      textures.push_back(HintStage(material, i));
    material._stage[3]._filter = TFLinear;
    material._pixelShaderID = c._ps;
    material._lastStage = c._lastStage;
    material.ConvertTerrainLayers();
    EXPECT_EQ(material._pixelShaderID, c._psAfter) << c._ps;
    EXPECT_EQ(material._terrainLayerMask, c._mask) << c._ps;
    EXPECT_EQ(material._lastStage, 14) << c._ps;
    for (int32_t i = 0; i < TexMaterial::MaxStages; i++)
      EXPECT_EQ(StageTexture(material, i), c._stages[size_t(i)]) << c._ps << " stage " << i;
    EXPECT_EQ(material._stage[3]._filter, TFLinear) << c._ps;
  }

  TexMaterial layered;
  layered._pixelShaderID = PSTerrainX;
  Ref<MaterialHintTexture> s4 = HintStage(layered, 4), s8 = HintStage(layered, 8);
  for (int32_t last : {14, 2})
  {
    layered._terrainLayerMask = 0;
    layered._lastStage = last;
    layered.ConvertTerrainLayers();
    EXPECT_EQ(layered._terrainLayerMask, last == 14 ? 5 : 0) << last;
  }
}

TEST_F(TexMaterialDefinition, SourcesRepairedAndUsageHintsGiven)
{
  TexMaterial super;
  super._name = "super.qzmat";
  super._pixelShaderID = PSSuper;
  Ref<MaterialHintTexture> s0 = HintStage(super, 0), s3 = HintStage(super, 3), s4 = HintStage(super, 4),
                           s6 = HintStage(super, 6), s7 = HintStage(super, 7);
  super._stage[0]._texGenIndex = 1;
  super._stage[3]._texGenIndex = 2;
  super._stage[4]._texGenIndex = 2; // sees the repaired generator: no second report
  super._stage[6]._texGenIndex = 3;
  super._stage[7]._texGenIndex = 4;
  for (int32_t g : {1, 2, 3, 4})
    super._texGen[g]._uvSource = UVNone;
  super.CheckUVSources();
  EXPECT_EQ(_frame.Reports(),
            std::vector<std::string>{"Bad uvSource None in super.qzmat stage 3 (Super, tex hint\\s3)"});
  EXPECT_EQ(super._texGen[1]._uvSource, UVTex); // stage 0: repaired without a report
  EXPECT_EQ(super._texGen[2]._uvSource, UVTex);
  EXPECT_EQ(super._texGen[3]._uvSource, UVNone);
  EXPECT_EQ(s6->_uvIndependent, 1);
  EXPECT_EQ(s3->_uvIndependent, 0);
  EXPECT_EQ(s7->_usage, 2);
  EXPECT_EQ(s7->_headers, 1);
  EXPECT_EQ(super._texGen[4]._uvSource, UVNone); // stage 7 is not checked

  TexMaterial multi;
  multi._pixelShaderID = PSMulti;
  Ref<MaterialHintTexture> m4 = HintStage(multi, 4), m10 = HintStage(multi, 10), m2 = HintStage(multi, 2);
  multi._stage[2]._texGenIndex = 5;
  multi._texGen[5]._uvSource = UVNone;
  multi.CheckUVSources();
  EXPECT_EQ(m4->_usage, 3);
  EXPECT_EQ(m10->_usage, 3);
  EXPECT_EQ(m2->_usage, 0);
  EXPECT_EQ(m2->_uvIndependent, 1);
  EXPECT_EQ(multi._texGen[5]._uvSource, UVNone);
}

} // namespace TexMaterialDefinitionTestFile
