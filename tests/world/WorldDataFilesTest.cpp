// The random picks of data files in use near a position and the "DeadBody" environment
// value, over a small landscape.
#include "ai/AIBrain.h"
#include "app/engine/TextureDummy.h"
#include "core/Random.h"
#include "landscape/Landscape.h"
#include "shapes/LODShape.h"
#include "soldier/Person.h"
#include "textures/TexMaterial.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
Ref<Texture> MakeTexture(const char *name)
{
  Ref<Texture> texture(new TextureDummy());
  texture->SetName(InternedString(name));
  return texture;
}

// A model "model.p3d" with one level of two sections: a texture with a material of one
// stage, and a procedural texture without material.
Ref<LODShape> MakeModel()
{
  Ref<TexMaterial> material(new TexMaterial(RefString("skin.qzmat")));
  material->AddStage(MakeTexture("skin_nohq.paa").GetRef());
  material->AddStage(MakeTexture("#(argb,8,8,3)color(1,1,1,1)").GetRef());
  Ref<Shape> level(new Shape());
  ShapeSection sections[2];
  sections[0]._texture = MakeTexture("body_co.paa");
  sections[0]._material = material;
  sections[1]._texture = MakeTexture("#(rgb,1,1,1)color(0,0,0)");
  level->SetSections(sections, 2);
  Ref<LODShape> shape(new LODShape());
  shape->SetName(RefString("model.p3d"));
  shape->AddLevel(level.GetRef());
  return shape;
}

struct WorldDataFilesTest : public ::testing::Test
{
  void SetUp() override
  {
    GlobalRandom = RandomGenerator(7, 11);
    world = new World(nullptr);
    GWorld = world;
    landscape = new Landscape(nullptr, world);
    world->SetLandscape(landscape);
  }
  void TearDown() override
  {
    world->SetLandscape(nullptr);
    delete landscape;
    GWorld = nullptr;
    delete world;
  }
  template <class Pick> std::set<std::string> Names(Pick pick, int count = 2000)
  {
    std::set<std::string> names;
    for (int i = 0; i < count; i++)
      names.insert(pick().Text());
    return names;
  }
  World *world = nullptr;
  Landscape *landscape = nullptr;
  std::vector<Ref<AIBrain>> _brains; // the brains of the bodies
};
} // namespace

TEST_F(WorldDataFilesTest, MaterialsGiveTheirStagesOrTheirOwnFileButNoProceduralTexture)
{
  Ref<LODShape> model = MakeModel();
  TexMaterial *material = model->Level(0)->GetSection(0)._material.GetRef();
  EXPECT_EQ(Names([&] { return World::PickMaterialDataFile(material); }),
            (std::set<std::string>{"", "skin.qzmat", "skin_nohq.paa"}));
  EXPECT_EQ(World::PickMaterialDataFile(nullptr).GetLength(), 0);
}

TEST_F(WorldDataFilesTest, ObjectsGiveTheirModelTexturesAndMaterials)
{
  Ref<LODShape> model = MakeModel();
  Ref<Object> object(new Object());
  object->SetShape(model.GetRef());
  EXPECT_EQ(Names([&] { return World::PickObjectDataFile(object.GetRef()); }),
            (std::set<std::string>{"", "model.p3d", "body_co.paa", "skin.qzmat", "skin_nohq.paa"}));
  Ref<Object> bare(new Object());
  EXPECT_EQ(World::PickObjectDataFile(bare.GetRef()).GetLength(), 0);
  EXPECT_EQ(World::PickObjectDataFile(nullptr).GetLength(), 0);
}

TEST_F(WorldDataFilesTest, NearbyPicksStayInsideTheGridFromAnyPosition)
{
  Ref<LODShape> model = MakeModel();
  Ref<Object> corner(new Object());
  corner->SetShape(model.GetRef());
  corner->SetPosition(Vector3P(10, 0, 10));
  landscape->AddObject(corner.GetRef());
  const std::set<std::string> allowed = {"", "model.p3d", "body_co.paa", "skin.qzmat", "skin_nohq.paa"};
  for (Vector3P position : {Vector3P(20, 0, 20), Vector3P(-1e7f, 0, -1e7f), Vector3P(-1e30f, 0, -INFINITY)})
  {
    SCOPED_TRACE(position.x);
    std::set<std::string> names = Names([&] { return world->PickNearbyDataFile(position); });
    for (const std::string &name : names)
      EXPECT_EQ(allowed.count(name), 1u) << name;
    EXPECT_EQ(names.count("model.p3d"), 1u) << "the corner cell is reached";
  }
  world->SetLandscape(nullptr);
  EXPECT_EQ(world->PickNearbyDataFile(Vector3P(20, 0, 20)).GetLength(), 0);
}

TEST_F(WorldDataFilesTest, DeadBodyValueByHorizontalDistance)
{
  auto body = [&](float x, float y, bool hasBrain, int32_t lifeState) {
    Ref<Person> person(new Person());
    person->SetPosition(Vector3P(500 + x, y, 500));
    if (hasBrain)
    {
      Ref<AIBrain> brain(new AIBrain());
      brain->SetLifeState(lifeState);
      person->SetBrain(brain.GetRef());
      _brains.push_back(brain);
    }
    landscape->AddObject(person.GetRef());
  };
  const Vector3P at(500, 0, 500);
  EXPECT_EQ(GetDeadBodyEnvValue(at), 0.0f);
  body(3, 0, true, LifeStateAlive);
  body(2, 0, true, LifeStateUnconscious);
  body(-12, 0, false, 0);
  EXPECT_EQ(GetDeadBodyEnvValue(at), 0.0f) << "the living and bodies beyond 10 m do not count";
  body(5, 30, true, LifeStateDead);
  EXPECT_FLOAT_EQ(GetDeadBodyEnvValue(at), 0.5f) << "5 m away whatever the height";
  body(0, 0, false, 0);
  EXPECT_FLOAT_EQ(GetDeadBodyEnvValue(at), 1.0f) << "a body without brain right here";
  world->SetLandscape(nullptr);
  EXPECT_EQ(GetDeadBodyEnvValue(at), 0.0f);
}
