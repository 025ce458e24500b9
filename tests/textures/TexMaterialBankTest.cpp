// The material bank: one material per name and type, the three cache generations over
// frames, the order in which memory is given back, private materials, derived materials.
#include "tests/textures/MaterialTestSupport.h"

namespace TexMaterialBankTestFile
{

class TexMaterialBankTest : public MaterialFixture
{
protected:
  void SetUp() override
  {
    MaterialFixture::SetUp();
    CoreConfig("class CfgMaterials { class A {}; class B {}; class C {}; class D { pixelShaderID = \"NormalMap\"; }; };");
  }
  static TexMaterialBank &Bank() { return GTexMaterialBank(); }
  static int32_t Size() { return TexMaterialBank::MaterialSize; }
};

TEST_F(TexMaterialBankTest, OneMaterialPerNameAndType)
{
  Ref<TexMaterial> a = Bank().New("#a");
  EXPECT_EQ(Bank().New("#a"), a);
  EXPECT_EQ(Bank().New(InternedString("#a")), a);
  EXPECT_EQ(Bank().Find("#a"), a.GetRef());
  EXPECT_EQ(Bank().Find("#b"), nullptr);

  Ref<TexMaterial> road = Bank().NewDerived(*a, GetRoadMaterialType());
  EXPECT_NE(road, a);
  EXPECT_EQ(Bank().NewDerived(*a, GetRoadMaterialType()), road);
  EXPECT_EQ(road->_pixelShaderID, PSRoad);
  Ref<TexMaterialType> space1(new TexMaterialTypeModelSpace(GetNormalMaterialType(), Vector3P(1, 2, 3)));
  Ref<TexMaterialType> space2(new TexMaterialTypeModelSpace(GetNormalMaterialType(), Vector3P(1, 2, 3)));
  Ref<TexMaterialType> nan(new TexMaterialTypeModelSpace(GetNormalMaterialType(), Vector3P(0, std::nanf(""), 0)));
  Ref<TexMaterial> s1 = Bank().NewDerived(*a, space1.GetRef());
  EXPECT_EQ(Bank().NewDerived(*a, space2.GetRef()), s1);
  Ref<TexMaterial> n1 = Bank().NewDerived(*a, nan.GetRef());
  EXPECT_NE(Bank().NewDerived(*a, nan.GetRef()), n1);

  // Private materials: never in the table, destroyed with their last reference.
  Ref<TexMaterial> unnamed = Bank().New("");
  EXPECT_NE(Bank().New(""), unnamed);
  const int32_t size = Bank().Size();
  Ref<TexMaterial> derivedUnnamed = Bank().NewDerived(*unnamed, GetRoadMaterialType());
  EXPECT_EQ(Bank().Size(), size);
  RemoveLLinks *dollar = new TexMaterial(TexMaterialKey(InternedString("$uv"), GetNormalMaterialType()));
  LLink<RemoveLLinks> watch(dollar);
  Ref<RemoveLLinks>(dollar).Free();
  EXPECT_EQ(watch.GetLink(), nullptr);
  LLink<TexMaterial> banked(Bank().New("$banked").GetRef()); // leaves the table as it dies
  EXPECT_EQ(banked.GetLink(), nullptr);
  EXPECT_EQ(Bank().Size(), size);
  n1.Free(); // never entered: a NaN offset matches nothing
  EXPECT_EQ(Bank().Size(), size);
  LLink<TexMaterial> watchUnnamed(unnamed.GetRef());
  unnamed.Free();
  EXPECT_EQ(watchUnnamed.GetLink(), nullptr);
  EXPECT_EQ(Bank().CachedCount(2), 0);

  // A named material made outside the bank does not take the bank's entry with it.
  LLink<TexMaterial> outside(new TexMaterial(RefString("#a")));
  Ref<TexMaterial>(outside.GetLink()).Free();
  EXPECT_EQ(outside.GetLink(), nullptr);
  EXPECT_EQ(Bank().Find("#a"), a.GetRef());
}

TEST_F(TexMaterialBankTest, GenerationsAgeOverFrames)
{
  LLink<TexMaterial> a(Bank().New("#a").GetRef()); // released at once: generation 0
  ASSERT_TRUE(a.GetLink());
  EXPECT_TRUE(a->IsStored());
  struct Expect
  {
    int32_t _count[3];
    uint32_t _recently;
  } expect[] = {{{1, 1, 1}, uint32_t(Size())}, {{0, 1, 1}, uint32_t(Size())}, {{0, 0, 1}, 0}, {{0, 0, 1}, 0}};
  for (const Expect &e : expect)
  {
    for (int32_t g = 0; g < 3; g++)
      EXPECT_EQ(Bank().CachedCount(g), e._count[g]) << (&e - expect) << " " << g;
    EXPECT_EQ(Bank().BytesUsedRecently(), e._recently) << (&e - expect);
    EXPECT_EQ(Bank().MemoryControlled(), uint32_t(Size()));
    Bank().StartFrame();
  }
  // Taken back with its definition; the counts drop back.
  Ref<TexMaterial> again = Bank().New("#a");
  EXPECT_EQ(again.GetRef(), a.GetLink());
  EXPECT_FALSE(again->IsStored());
  EXPECT_EQ(again->_loadState, TexMaterial::Loaded);
  for (int32_t g = 0; g < 3; g++)
    EXPECT_EQ(Bank().CachedBytes(g), 0);
}

TEST_F(TexMaterialBankTest, FreeOneItemTakesTheOldestFirst)
{
  LLink<TexMaterial> a(Bank().New("#a").GetRef()), b(Bank().New("#b").GetRef());
  Bank().StartFrame();
  Bank().StartFrame(); // a and b in generation 2, a released first
  LLink<TexMaterial> c(Bank().New("#c").GetRef()), d(Bank().New("#d").GetRef()); // generation 0
  EXPECT_EQ(Bank().Size(), 4);
  EXPECT_EQ(Bank().FreeOneItem(), uint32_t(Size()));
  EXPECT_FALSE(a.GetLink());
  EXPECT_TRUE(b.GetLink());
  EXPECT_EQ(Bank().FreeOneItem(), uint32_t(Size()));
  EXPECT_FALSE(b.GetLink());
  EXPECT_EQ(Bank().FreeOneItem(), uint32_t(Size()));
  EXPECT_FALSE(c.GetLink());
  EXPECT_TRUE(d.GetLink());
  EXPECT_EQ(Bank().Size(), 1);
  EXPECT_EQ(Bank().Release(1), uint32_t(Size()));
  EXPECT_FALSE(d.GetLink());
  EXPECT_EQ(Bank().FreeOneItem(), 0u);
  EXPECT_EQ(Bank().Size(), 0);
  EXPECT_FALSE(Bank().BucketCount() != 15);
  EXPECT_EQ(Bank().CachedCount(2), 0);
}

TEST_F(TexMaterialBankTest, RegisteredAsMaterialsAndDestroysItsCacheWhenGone)
{
  EXPECT_EQ(std::string(Bank().GetDebugName().Text()), "Materials");
  EXPECT_FLOAT_EQ(Bank().Priority(), 0.005f);
  LLink<TexMaterial> kept;
  {
    TexMaterialBank local;
    EXPECT_EQ(TexMaterialBank::Current(), &local);
    kept = local.New("#a").GetRef();
    ASSERT_TRUE(kept.GetLink());
    EXPECT_EQ(local.CachedCount(2), 1);
  }
  EXPECT_FALSE(kept.GetLink());
  EXPECT_EQ(TexMaterialBank::Current(), &Bank());
}

} // namespace TexMaterialBankTestFile
