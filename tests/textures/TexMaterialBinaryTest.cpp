// The binary material block of binarized models: version 10 written and read back, older
// versions from hand-made bytes, rejected versions, damaged blocks, and blocks of a material
// the bank already holds.
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "files/SerializeBinStream.h"
#include "tests/support/TextureFileBuilder.h"
#include "tests/textures/MaterialTestSupport.h"

#include <bit>

namespace TexMaterialBinaryTestFile
{

// A block written by hand: fields in stream order.
struct BlockBytes
{
  ByteWriter _w;
  BlockBytes &Int(int32_t v) { return _w.U32(uint32_t(v)), *this; }
  BlockBytes &Float(float v) { return _w.U32(std::bit_cast<uint32_t>(v)), *this; }
  BlockBytes &String(const std::string &text) { return _w.Text(text).U8(0), *this; }
  BlockBytes &Color(float r, float g, float b, float a) { return Float(r).Float(g).Float(b).Float(a); }
  // Version, six colours (the second specular differs from the first), power, shaders,
  // light and fog.
  BlockBytes &Head(int32_t version, int32_t ps = PSNormalMap, int32_t vs = 1)
  {
    Int(version).Color(0, 0, 0, 1).Color(0.5f, 0.5f, 0.5f, 1).Color(1, 1, 1, 1).Color(0, 0, 0, 0);
    Color(0.1f, 0.1f, 0.1f, 1).Color(0.2f, 0.2f, 0.2f, 1).Float(30);
    return Int(ps).Int(vs).Int(2).Int(3);
  }
  BlockBytes &Gen(int32_t source, float scale = 1)
  {
    Int(source);
    return Float(scale).Float(0).Float(0).Float(0).Float(scale).Float(0).Float(0).Float(0).Float(1).Float(0).Float(0).Float(0);
  }
  const std::string &Bytes() const { return _w.Bytes(); }
};

class TexMaterialBinary : public MaterialFixture
{
protected:
  // Reads a block from bytes into a new material of the name; the stream's error and read
  // position come back too.
  Ref<TexMaterial> Read(const std::string &bytes, const char *name, int32_t *error = nullptr, int64_t *position = nullptr)
  {
    QIStrStream in(bytes.data(), bytes.size());
    SerializeBinStream f(&in);
    Ref<TexMaterial> material(new TexMaterial(TexMaterialKey(InternedString(name), GetNormalMaterialType()), f));
    if (error)
      *error = f.GetError();
    if (position)
      *position = in.TellG();
    return material;
  }
  static std::string Write(TexMaterial &material)
  {
    QOStrStream out;
    SerializeBinStream f(&out);
    EXPECT_TRUE(material.SerializeBin(f));
    return std::string(out.GetData(), out.GetLength());
  }
};

TEST_F(TexMaterialBinary, Version10WrittenAndReadBackEqual)
{
  CoreConfig("class CfgSurfaces { class Dirt { rough = 0.1; dust = 0.2; soundEnviron = \"dirt\"; impact = \"hit\";"
             " isWater = 0; }; };");
  Ref<TexMaterial> source = FromText(
      "ambient[] = {0.5, 0.25, 0.125, 1}; specular[] = {0.3, 0.3, 0.3, 1}; specularPower = 12;"
      " pixelShaderID = \"NormalMapSpecularMap\"; vertexShaderID = \"NormalMap\"; fogMode = \"None\";"
      " renderFlags[] = {\"NoZWrite\", \"Road\"}; surfaceInfo = \"#dirt\";"
      " class TexGen0 { uvSource = \"tex\"; }; class TexGen1 { uvSource = \"tex1\"; class uvTransform {"
      " aside[] = {3,0,0}; up[] = {0,3,0}; dir[] = {0,0,1}; pos[] = {0.5,0,0}; }; };"
      " class Stage0 { texture = \"m\\co.paa\"; filter = \"Linear\"; }; class Stage2 { texture = \"m\\nohq.paa\"; texGen = 1; };"
      " class StageTI { texture = \"m\\ti.paa\"; filter = \"Point\"; };");
  const std::string bytes = Write(*source);
  int32_t error = -1;
  int64_t position = 0;
  Ref<TexMaterial> back = Read(bytes, "m\\back.qzmat", &error, &position);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(position, int64_t(bytes.size()));
  EXPECT_EQ(back->_loadState, TexMaterial::Loaded);
  EXPECT_EQ(back->_pixelShaderID, source->_pixelShaderID);
  EXPECT_EQ(back->_vertexShaderID, source->_vertexShaderID);
  EXPECT_EQ(back->_mainLight, source->_mainLight);
  EXPECT_EQ(back->_fogMode, 0);
  EXPECT_EQ(back->_renderFlags, (1u << 1) | (1u << 10));
  EXPECT_EQ(back->_ambient._g, 0.25f);
  EXPECT_EQ(back->_specular._r, 0.3f);
  EXPECT_EQ(back->_specularPower, 12);
  EXPECT_EQ(back->_lastStage, 2);
  EXPECT_EQ(back->_texGenCount, 2);
  for (int32_t i = 0; i <= 2; i++)
  {
    EXPECT_EQ(StageTexture(*back, i), StageTexture(*source, i)) << i;
    EXPECT_EQ(back->_stage[i]._filter, source->_stage[i]._filter) << i;
    EXPECT_EQ(back->_stage[i]._texGenIndex, source->_stage[i]._texGenIndex) << i;
  }
  for (int32_t g = 0; g < 2; g++)
  {
    EXPECT_EQ(back->_texGen[g]._uvSource, source->_texGen[g]._uvSource) << g;
    for (int32_t i = 0; i < 12; i++)
      EXPECT_EQ(back->_texGen[g]._uvTransform[i], source->_texGen[g]._uvTransform[i]) << g << " " << i;
  }
  ASSERT_TRUE(back->_stageTI._texture);
  EXPECT_STREQ(back->_stageTI._texture->GetName().Text(), "m\\ti.paa");
  EXPECT_EQ(back->_stageTI._filter, TFPoint);
  ASSERT_TRUE(back->_surfaceInfo);
  EXPECT_EQ(back->_surfaceInfo.GetRef(), source->_surfaceInfo.GetRef());
  EXPECT_EQ(Write(*back), bytes);
}

TEST_F(TexMaterialBinary, OlderVersionsFromHandMadeBytes)
{
  // Version 7: S stored, G = S, generator i then stage i.
  BlockBytes v7;
  v7.Head(7).String("#dirt").Int(1).Int(1 << 6).Int(2);
  v7.Gen(UVTex).Int(1).String("A\\Base.PAA").Gen(UVTex1, 2).Int(9).String("b.tga");
  Ref<TexMaterial> m7 = Read(v7.Bytes(), "v7");
  EXPECT_EQ(m7->_specular._r, 0.2f); // the second specular is kept
  EXPECT_EQ(m7->_renderFlags, 1u << 6);
  EXPECT_EQ(m7->_lastStage, 1);
  EXPECT_EQ(m7->_texGenCount, 2);
  EXPECT_EQ(StageTexture(*m7, 0), "a\\base.paa");
  EXPECT_EQ(StageTexture(*m7, 1), "b.tga"); // no name conversion in blocks
  EXPECT_EQ(m7->_stage[0]._filter, TFLinear);
  EXPECT_EQ(m7->_stage[1]._filter, TFAnizotropic); // 9 is outside the filters
  EXPECT_EQ(m7->_stage[1]._texGenIndex, 1);
  EXPECT_EQ(m7->_texGen[1]._uvSource, UVTex1);
  EXPECT_EQ(m7->_texGen[1]._uvTransform[0], 2);
  EXPECT_TRUE(m7->_surfaceInfo);

  // Version 6: no counts, four pairs; the last textured stage decides.
  BlockBytes v6;
  v6.Head(6).String("").Int(1).Int(0);
  for (int32_t i = 0; i < 4; i++)
    v6.Gen(UVTex).Int(2).String(i == 2 ? "c.paa" : "");
  Ref<TexMaterial> m6 = Read(v6.Bytes(), "v6");
  EXPECT_EQ(m6->_lastStage, 2);
  EXPECT_EQ(m6->_texGenCount, 4);
  EXPECT_EQ(m6->_stage[2]._filter, TFTrilinear);
  EXPECT_FALSE(m6->_surfaceInfo);

  // Version 3: one spare byte after the fog mode, no surface, no flags, filters 3.
  BlockBytes v3;
  v3.Head(3);
  v3._w.U8(0xEE);
  for (int32_t i = 0; i < 4; i++)
    v3.Gen(UVTex).String(i == 1 ? "d.paa" : "");
  int64_t position = 0;
  int32_t error = -1;
  Ref<TexMaterial> m3 = Read(v3.Bytes(), "v3", &error, &position);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(position, int64_t(v3.Bytes().size()));
  EXPECT_EQ(StageTexture(*m3, 1), "d.paa");
  EXPECT_EQ(m3->_stage[1]._filter, TFAnizotropic);
  EXPECT_EQ(m3->_renderFlags, 0u);

  // Version 1: records from index 1; stage 0 default, generator 0 "Tex".
  BlockBytes v1;
  v1.Head(1);
  for (int32_t i = 1; i < 4; i++)
    v1.Gen(UVNone).String(i == 3 ? "e.paa" : "");
  Ref<TexMaterial> m1 = Read(v1.Bytes(), "v1", &error, &position);
  EXPECT_EQ(position, int64_t(v1.Bytes().size()));
  EXPECT_FALSE(m1->_stage[0]._texture);
  EXPECT_EQ(m1->_texGen[0]._uvSource, UVTex);
  EXPECT_EQ(m1->_lastStage, 3);
  EXPECT_EQ(m1->_stage[3]._texGenIndex, 3);
  EXPECT_EQ(m1->_texGen[3]._uvSource, UVNone);
}

TEST_F(TexMaterialBinary, RejectedVersionsLoadByName)
{
  CoreConfig("class CfgMaterials { class Named { pixelShaderID = \"Detail\"; }; };");
  for (int32_t version : {8, 11})
  {
    _frame.Clear();
    BlockBytes block;
    block.Head(version);
    int32_t error = 0;
    int64_t position = 0;
    Ref<TexMaterial> material = Read(block.Bytes(), "#named", &error, &position);
    EXPECT_NE(error, 0) << version;
    EXPECT_EQ(position, 4) << version;
    EXPECT_EQ(material->_loadState, TexMaterial::Loaded);
    EXPECT_EQ(material->_pixelShaderID, PSDetail) << version;
    ASSERT_FALSE(_frame.Reports().empty());
    EXPECT_EQ(_frame.Reports()[0],
              "Cannot load material #named - bad version " + std::to_string(version) + " (10 expected)");
  }
}

TEST_F(TexMaterialBinary, DamagedBlocksGiveDefaultsAndKeepTheStreamInStep)
{
  struct Case
  {
    const char *_what;
    std::string _bytes;
    bool _error;    // the stream's error set for the model reader
    bool _defaults; // the material reset to its defaults
    int32_t _ps, _lastStage, _texGenCount;
  };
  BlockBytes negative;
  negative.Head(10).String("").Int(1).Int(0).Int(-1).Int(2);
  BlockBytes large;
  large.Head(9).String("").Int(1).Int(0).Int(17).Int(9);
  for (int32_t i = 0; i < 17; i++)
    large.Int(3).String(i == 16 ? "beyond.paa" : "").Int(i);
  for (int32_t i = 0; i < 9; i++)
    large.Gen(UVTex);
  BlockBytes tail = large; // the stream goes on after the block
  tail.Int(0x7E7E7E7E);
  BlockBytes outside;
  outside.Head(9, 500, -3).String("").Int(1).Int(0).Int(1).Int(1).Int(3).String("").Int(0).Gen(77);
  BlockBytes shortBlock;
  shortBlock.Head(10).String("").Int(1);
  BlockBytes manyWords;
  manyWords.Head(9).String("").Int(3).Int(5).Int(6).Int(7).Int(1).Int(1).Int(3).String("").Int(0).Gen(UVTex);
  const Case cases[] = {
      {"negative count", negative.Bytes(), true, true, PSNormal, 0, 1},
      {"counts above the arrays", large.Bytes(), false, false, PSNormalMap, 14, 8},
      {"values outside their tables", outside.Bytes(), false, false, PSNormal, 0, 1},
      {"data ends inside the block", shortBlock.Bytes(), false, true, PSNormal, 0, 1},
      {"several flag words", manyWords.Bytes(), false, false, PSNormalMap, 0, 1},
  };
  for (const Case &c : cases)
  {
    _frame.Clear();
    int32_t error = 0;
    int64_t position = 0;
    Ref<TexMaterial> material = Read(c._bytes, "damaged", &error, &position);
    SCOPED_TRACE(c._what);
    EXPECT_EQ(error != 0, c._error);
    EXPECT_EQ(material->_loadState, TexMaterial::Loaded);
    EXPECT_EQ(material->_pixelShaderID, c._ps);
    EXPECT_EQ(material->_vertexShaderID, c._defaults || c._ps == PSNormal ? 0 : 1);
    EXPECT_EQ(material->_lastStage, c._lastStage);
    EXPECT_EQ(material->_texGenCount, c._texGenCount);
    EXPECT_EQ(_frame.Reports().empty(), c._ps == PSNormalMap && c._lastStage == 0); // extra flag words: quiet
    if (!c._defaults && !c._error)
    {
      EXPECT_EQ(position, int64_t(c._bytes.size()));
    }
  }
  // A clamped block leaves the stream right after its records.
  int64_t position = 0;
  Read(tail.Bytes(), "damaged", nullptr, &position);
  EXPECT_EQ(position, int64_t(tail.Bytes().size()) - 4);
  Ref<TexMaterial> many = Read(manyWords.Bytes(), "words");
  EXPECT_EQ(many->_renderFlags, 5u);
}

TEST_F(TexMaterialBinary, SecondModelSkipsTheBlockOfALoadedMaterial)
{
  BlockBytes first, second;
  first.Head(9, PSDetail).String("").Int(1).Int(0).Int(1).Int(1).Int(3).String("").Int(0).Gen(UVTex);
  second.Head(9, PSWhite).String("").Int(1).Int(0).Int(1).Int(1).Int(3).String("x.paa").Int(0).Gen(UVTex);
  std::string bytes = first.Bytes() + second.Bytes() + "end";
  QIStrStream in(bytes.data(), bytes.size());
  SerializeBinStream f(&in);
  Ref<TexMaterial> a = GTexMaterialBank().LoadFromStream("shared.qzmat", f);
  EXPECT_EQ(in.TellG(), int64_t(first.Bytes().size()));
  Ref<TexMaterial> b = GTexMaterialBank().LoadFromStream("shared.qzmat", f);
  EXPECT_EQ(a, b);
  EXPECT_EQ(b->_pixelShaderID, PSDetail);
  EXPECT_FALSE(b->_stage[0]._texture);
  EXPECT_EQ(in.TellG(), int64_t(bytes.size()) - 3);
  EXPECT_EQ(GTexMaterialBank().New("shared.qzmat"), a);
}

} // namespace TexMaterialBinaryTestFile
