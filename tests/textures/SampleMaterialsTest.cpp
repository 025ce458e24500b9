// The sample content's materials through the real banks and config: definition files of the
// core bank read when the file server has them, CfgMaterials classes, the material of a
// texture, and a bank left without cached materials once the core data is released.
#include "config/GameConfig.h"
#include "config/preproc/CPreprocessorFunctions.h"
#include "files/BankList.h"
#include "files/QFBank.h"
#include "textures/TextBank.h"
#include "tests/textures/MaterialTestSupport.h"

#include <filesystem>

namespace SampleMaterialsTestFile
{

class SampleMaterials : public MaterialFixture
{
protected:
  void SetUp() override
  {
    MaterialFixture::SetUp();
    InstallPreprocessorFunctions();
    std::filesystem::copy(std::string(VEXA_BINARY_DIR) + "/content", ".", std::filesystem::copy_options::recursive);
    Ref<QFBank> bank = new QFBank;
    ASSERT_TRUE(bank->Open("sample\\dta\\bin"));
    GBankList.Add(bank.GetRef());
    ASSERT_EQ(GetGameConfig().ParseBank(*bank, "config.cpp"), 0);
  }
};

TEST_F(SampleMaterials, LoadThroughTheBanksAndTheConfig)
{
  Ref<TexMaterial> ground = GTexMaterialBank().New("bin\\materials\\ground.qzmat");
  WaitLoaded(*ground); // the file server reads the file, its completion reads the definition
  EXPECT_EQ(ground->_pixelShaderID, PSNormalMap);
  EXPECT_EQ(ground->_specularPower, 20);
  EXPECT_EQ(StageTexture(*ground, 1), "#(argb,8,8,3)color(0.5,0.5,1,1)");
  EXPECT_EQ(ground->_stage[1]._filter, TFAnizotropic4);
  ASSERT_TRUE(ground->_surfaceInfo);
  EXPECT_STREQ(ground->_surfaceInfo->_name.Text(), "#SampleGround");
  ASSERT_TRUE(ground->_nextPass);
  TexMaterial &detail = *ground->_nextPass;
  detail.Load();
  EXPECT_STREQ(detail.GetName().Text(), "bin\\materials\\ground_detail.qzmat");
  EXPECT_EQ(detail._pixelShaderID, PSDetail);
  EXPECT_EQ(detail._renderFlags, (1u << 1) | (1u << 8));
  EXPECT_EQ(detail._texGenCount, 2);
  EXPECT_EQ(detail._texGen[1]._uvSource, UVWorldPos);
  EXPECT_TRUE(_frame.Reports().empty()) << _frame.Reports()[0];

  Ref<TexMaterial> water = GTexMaterialBank().New("#samplewater");
  EXPECT_EQ(water->_loadState, TexMaterial::Loaded);
  EXPECT_EQ(water->_pixelShaderID, 8);
  EXPECT_EQ(water->_fogMode, 3);
  EXPECT_EQ(StageTexture(*water, 0), "#(argb,8,8,3)color(0.1,0.3,0.5,0.8)");
  Ref<TexMaterial> glow = GTexMaterialBank().New("#sampleglow");
  LightingMaterial lit;
  glow->GetLighting(lit, LightingMaterial());
  EXPECT_EQ(lit._emissive._g, 0.8f);

  Ref<Texture> texture = LoadTexture(InternedString("bin\\textures\\default.paa"));
  EXPECT_EQ(GTexMaterialBank().FindForTexture(texture.GetRef()), ground);

  // Released at shut-down: nothing stays in the cache.
  ground.Free();
  water.Free();
  glow.Free();
  EXPECT_EQ(GTexMaterialBank().CachedCount(2), 3); // the detail pass is still held by the ground
  ReleaseCoreData();
  EXPECT_EQ(GTexMaterialBank().CachedCount(2), 0);
  EXPECT_EQ(GTexMaterialBank().Size(), 0);
}

} // namespace SampleMaterialsTestFile
