// Objects of a type: the one use of the type's model they hold for their life, the type
// that entities hold once, and the proxies and feature size they answer from their type.
#include "objects/ObjectTyped.h"

#include "objects/Entity.h"
#include "objects/EntityAI.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ObjectTypedTestFile
{

// A type that places its proxies in level 0 of its model only.
class ProxyType : public EntityType
{
public:
  ProxyType() : EntityType("ProxyType") {}
  const AutoArray<EntityTypeProxy> *GetLevelProxies(int32_t level) const override
  {
    return level == 0 ? &_proxies : nullptr;
  }
  void Place(LODShape *shape, const Vector3P &offset)
  {
    EntityTypeProxy &proxy = _proxies.Append();
    proxy._shape = shape;
    proxy._transform = Matrix4P(M3Identity, offset);
  }
  AutoArray<EntityTypeProxy> _proxies;
};

// A model whose levels 0 and 1 are loaded and whose slot 2 is empty.
Ref<LODShape> Model()
{
  Ref<LODShape> shape(new LODShape());
  shape->SetName(RefString("data\\tower.p3d"));
  for (int32_t i = 0; i < 2; i++)
    shape->AddLevel(Ref<Shape>(new Shape()).GetRef(), float(i));
  shape->AddLevel(nullptr, 2);
  return shape;
}

TEST(ObjectTyped, HoldsOneUseOfTheTypesModelForItsLife)
{
  Ref<EntityType> type(new EntityType("Tower"));
  {
    ObjectTyped object(nullptr, type.GetRef(), ObjectIdPair{1, 0});
    EXPECT_EQ(type->GetShapeRefs(), 1);
    EXPECT_EQ(object.GetEntityType(), type.GetRef());
    {
      ObjectTyped copy(object);
      EXPECT_EQ(type->GetShapeRefs(), 2);
      EXPECT_EQ(copy.GetEntityType(), type.GetRef());
    }
    EXPECT_EQ(type->GetShapeRefs(), 1);
    ObjectTyped untyped(nullptr, nullptr, ObjectIdPair{2, 0});
    EXPECT_EQ(untyped.GetEntityType(), nullptr);
  }
  EXPECT_EQ(type->GetShapeRefs(), 0);
  EXPECT_EQ(type->RefCounter(), 1); // only the test's reference is left

  // Entities hold their type once, through the same base; a type's own entity too.
  Ref<EntityAIType> aiType(new EntityAIType("Car"));
  {
    Ref<EntityAI> car(new EntityAI(aiType.GetRef(), 7));
    EXPECT_EQ(car->GetType(), aiType.GetRef());
    EXPECT_EQ(car->GetEntityType(), aiType.GetRef());
    EXPECT_EQ(aiType->GetShapeRefs(), 1);
    EXPECT_EQ(aiType->RefCounter(), 2);
    EXPECT_EQ(car->GetObjectId(), 7);
    EXPECT_EQ(car->GetKind(), TypeVehicle);
    EXPECT_TRUE(car->IsKindOf(typeid(ObjectTyped)));
    Ref<Object> made(aiType->CreateObject());
    EXPECT_EQ(made->GetEntityType(), aiType.GetRef());
    EXPECT_EQ(aiType->GetShapeRefs(), 2);
  }
  EXPECT_EQ(aiType->GetShapeRefs(), 0);
  EXPECT_EQ(type->GetShapeRefs(), 0);
  EXPECT_EQ(EntityAI().GetType(), nullptr);
}

TEST(ObjectTyped, AnswersProxiesAndFeatureSizeFromItsType)
{
  CaptureAppFrame frame;
  Ref<LODShape> model = Model(), proxyModel = Model();
  Ref<ProxyType> type(new ProxyType());
  type->SetFeatureSize(25);
  type->Place(proxyModel.GetRef(), Vector3P(1, 0, 0));
  type->Place(nullptr, Vector3P(0, 3, 0));
  ObjectTyped object(model.GetRef(), type.GetRef(), ObjectIdPair{1, 0});
  ObjectTyped untyped(model.GetRef(), nullptr, ObjectIdPair{2, 0});
  ObjectTyped shapeless(nullptr, type.GetRef(), ObjectIdPair{3, 0});
  const Matrix4P parent(M3Identity, Vector3P(0, 0, 10));

  EXPECT_TRUE(object.HasProxies());
  EXPECT_EQ(object.GetFeatureSize(), 25.0f);
  EXPECT_EQ(untyped.GetFeatureSize(), 0.0f);
  struct Case
  {
    const char *name;
    const ObjectTyped &object;
    int32_t level;
    int32_t count;
    bool needs;
  } cases[] = {
      {"level with proxies", object, 0, 2, true},
      {"loaded level without proxies", object, 1, 0, false},
      {"empty level slot: proxies not known yet", object, 2, 0, true},
      {"level past the model", object, 5, 0, true},
      {"no type", untyped, 0, 0, false},
      {"no model: only the type decides", shapeless, 1, 0, false},
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(c.object.GetProxyCountOfLevel(c.level), c.count) << c.name;
    EXPECT_EQ(c.object.NeedsProxies(c.level), c.needs) << c.name;
  }

  struct ProxyCase
  {
    const char *name;
    int32_t index;
    LODShape *shape;
    Vector3P position;
  } proxies[] = {
      {"first", 0, proxyModel.GetRef(), Vector3P(1, 0, 10)},
      {"without model", 1, nullptr, Vector3P(0, 3, 10)},
      {"index past the level", 2, nullptr, Vector3P(0, 0, 10)},
      {"negative index", -1, nullptr, Vector3P(0, 0, 10)},
  };
  for (const ProxyCase &c : proxies)
  {
    LODShape *shape = model.GetRef();
    Matrix4P transform;
    EXPECT_EQ(object.GetProxyObject(shape, 0, transform, parent, c.index), nullptr) << c.name;
    EXPECT_EQ(shape, c.shape) << c.name;
    EXPECT_EQ((transform.Position() - c.position).Size(), 0.0f) << c.name;
  }
  Matrix4P proxy = object.GetProxyTransform(0, 0, Matrix4P(M3Identity, Vector3P(0, 2, 0)), parent);
  EXPECT_EQ((proxy.Position() - Vector3P(0, 2, 10)).Size(), 0.0f);
  // A typed object may have proxies: none of this is reported.
  EXPECT_EQ(frame.Reports(), std::vector<std::string>());
  EXPECT_EQ(frame.Logs(), std::vector<std::string>());
}

} // namespace ObjectTypedTestFile
