// The object base: classification at construction, identifiers, what destruction
// releases, and the defaults of the interface that a plain object answers.
#include "objects/Object.h"

#include "config/archive/EnumName.h"
#include "objects/Entity.h"
#include "objects/Road.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace ObjectTestFile
{

// A model with a name, a mass and properties on its only level.
Ref<LODShape> Model(const char *name, float mass, std::vector<std::pair<const char *, const char *>> properties = {})
{
  Ref<LODShape> shape(new LODShape());
  shape->SetName(RefString(name));
  shape->_mass = mass;
  Ref<Shape> level(new Shape());
  for (const auto &[key, value] : properties)
    level->AddProperty(InternedString(key), InternedString(value));
  shape->AddLevel(level.GetRef(), 0);
  return shape;
}

TEST(Object, ConstructionClassifiesByTheModel)
{
  struct Case
  {
    const char *name;
    Ref<LODShape> shape;
    uint8_t type, destr;
  } cases[] = {
      {"no shape", nullptr, TypeTemporary, DestructNo},
      {"unnamed shape", Model("", 50000), TypeTemporary, DestructNo},
      {"damage no", Model("a.p3d", 1, {{"damage", "no"}}), TypePrimary, DestructNo},
      {"damage engine", Model("a.p3d", 1, {{"damage", "engine"}}), TypePrimary, DestructEngine},
      {"damage wreck", Model("a.p3d", 1, {{"damage", "wreck"}}), TypePrimary, DestructWreck},
      {"damage building", Model("a.p3d", 1, {{"damage", "building"}}), TypePrimary, DestructBuilding},
      {"damage tree", Model("a.p3d", 50000, {{"damage", "tree"}}), TypePrimary, DestructTree},
      {"damage tent", Model("a.p3d", 1, {{"damage", "tent"}}), TypePrimary, DestructTent},
      {"letter case differs: mass rule", Model("a.p3d", 50000, {{"damage", "Tree"}}), TypePrimary, DestructBuilding},
      {"unknown word, light", Model("a.p3d", 5, {{"damage", "glass"}}), TypePrimary, DestructTree},
      {"mass 9999", Model("a.p3d", 9999), TypePrimary, DestructTree},
      {"mass 10000", Model("a.p3d", 10000), TypePrimary, DestructBuilding},
  };
  for (const Case &c : cases)
  {
    Object object(c.shape.GetRef(), ObjectIdPair{3, 4});
    EXPECT_EQ(object.GetKind(), c.type) << c.name;
    EXPECT_EQ(object.GetDestructType(), c.destr) << c.name;
    EXPECT_EQ(object.GetFlags(), Object::FlagDamageNotRecorded | Object::FlagStatic) << c.name; // bits 3-7 clear
    EXPECT_EQ(object.GetDestroyPhase(), 0) << c.name;
    EXPECT_EQ(object.GetPlainId(), 3) << c.name;
    EXPECT_EQ(object.GetObjectId(), 4) << c.name;
    EXPECT_EQ(object.GetScale(), 1.0f) << c.name;
    EXPECT_LT(object.GetVisualState()->MaxScale(), 0) << c.name;
    EXPECT_EQ(object.GetSavedVisualState(), nullptr) << c.name;
  }
  Entity entity(9);
  EXPECT_EQ(entity.GetKind(), TypeVehicle);
  EXPECT_FALSE(entity.IsStatic());
}

TEST(Object, CellClassFlagsComeFromTheClassWord)
{
  CaptureAppFrame frame;
  struct Case
  {
    const char *name;
    const char *classWord; // null: no property
    uint8_t flags;
    bool lateRoad;
  } cases[] = {
      {"none", nullptr, 0, false}, {"empty", "", 0, false},       {"house", "house", 16, false},
      {"forest", "forest", 8, false}, {"road", "road", 0, true},  {"treehard", "treehard", 0, false},
      {"bushsoft", "bushsoft", 0, false}, {"other", "church", 3, false}, {"House", "House", 3, false},
  };
  for (const Case &c : cases)
  {
    frame.Clear();
    Ref<LODShape> shape = c.classWord ? Model("a.p3d", 1, {{"class", c.classWord}}) : Model("a.p3d", 1);
    Object object(shape.GetRef(), ObjectIdPair{});
    EXPECT_EQ(object.GetCellClassFlags(), c.flags) << c.name;
    EXPECT_EQ(frame.Logs() == std::vector<std::string>{"Late road detection"}, c.lateRoad) << c.name;
  }
  Road road(0);
  road.SetShape(Model("a.p3d", 1, {{"class", "house"}}).GetRef());
  EXPECT_EQ(road.GetCellClassFlags(), 4);
}

TEST(Object, SetIdMakesTheObjectIdFromTheSequenceNumber)
{
  struct Case
  {
    int32_t id, objectId;
  } cases[] = {{5, 6}, {-1, 0}, {0, 1}};
  for (const Case &c : cases)
  {
    Object object(nullptr, ObjectIdPair{100, 200});
    object.SetID(c.id);
    EXPECT_EQ(object.GetPlainId(), c.id);
    EXPECT_EQ(object.GetObjectId(), c.objectId);
    LockedSoftLink<Object> found = Object::FindById(c.objectId);
    EXPECT_EQ(found.GetLink(), c.objectId ? &object : nullptr) << c.id; // listed only with an ObjectId
  }
}

RememberSplit **ReleasedSplits = nullptr;
void RecordRelease(Object *, RememberSplit **splits) { ReleasedSplits = splits; }

TEST(Object, DestructionReleasesWhatTheObjectOwnsAndEmptiesItsLinks)
{
  Ref<LODShape> shape = Model("data\\house.p3d", 1);
  Object *damager = new Object(nullptr, ObjectIdPair{1, 2});
  Ref<Object> keepDamager(damager);
  Ref<Object> object(new Object(shape.GetRef(), ObjectIdPair{5, 6}));
  object->AccessDamageRecord().lastDamager = damager;
  object->AccessDamageRecord().hitMarks.Add(Object::HitMark{Vector3P(1, 2, 3), 0.25f});
  RememberSplit **splits = object->AccessShadowSplits();
  object->SnapshotVisualState();
  Ref<ObjectVisualState> state(object->GetVisualState()), saved(object->GetSavedVisualState());
  SoftLink<Object> link(object.GetRef());
  SoftLink<Object> damagerLink(damager);
  int32_t shapeRefs = shape->RefCounter(), damagerTrackerRefs = damagerLink.GetTracker()->GetRefCount();

  Object::ReleaseShadowSplits = RecordRelease;
  ReleasedSplits = nullptr;
  object = nullptr;
  Object::ReleaseShadowSplits = nullptr;

  EXPECT_EQ(ReleasedSplits, splits);
  EXPECT_EQ(shape->RefCounter(), shapeRefs - 1);
  EXPECT_EQ(state->RefCounter(), 1);
  EXPECT_EQ(saved->RefCounter(), 1);
  EXPECT_EQ(damagerLink.GetTracker()->GetRefCount(), damagerTrackerRefs - 1); // the record's link went
  EXPECT_EQ(link.GetLink(), nullptr);
  EXPECT_EQ(Object::FindById(6).GetLink(), nullptr);
}

TEST(Object, SnapshotCopiesTheWholeFrameIntoOneSavedState)
{
  Object object;
  object.SetTransformPossiblySkewed(Matrix4P(Matrix3P(Vector3P(2, 0, 0), Vector3P(0, 2, 0), Vector3P(0, 0, 2)), Vector3P(1, 2, 3)));
  object.SnapshotVisualState();
  ObjectVisualState *saved = object.GetSavedVisualState();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->Position().z, 3.0f);
  EXPECT_EQ(saved->Scale(), 2.0f);
  EXPECT_EQ(saved->MaxScale(), 2.0f);
  object.SetPosition(Vector3P(9, 9, 9));
  object.SnapshotVisualState();
  EXPECT_EQ(object.GetSavedVisualState(), saved); // overwritten in place
  EXPECT_EQ(saved->Position().z, 9.0f);
}

TEST(Object, APlainObjectAnswersTheDefaultsOfTheInterface)
{
  CaptureAppFrame frame;
  Ref<LODShape> house = Model("c:\\data\\house.p3d", 1);
  std::string longName(300, 'x');
  Ref<LODShape> longShape = Model(longName.c_str(), 1);
  Object plain(nullptr, ObjectIdPair{-1, 0});
  Object primary(house.GetRef(), ObjectIdPair{7, -5});
  Object target(house.GetRef(), ObjectIdPair{8, 9});
  Object longNamed(longShape.GetRef(), ObjectIdPair{1, 0});
  using Text = std::function<std::string()>;
  auto number = [](double v) { return std::to_string(v); };
  struct Case
  {
    const char *name;
    Text call;
    std::string result;
    std::vector<std::string> logs, reports;
  } cases[] = {
      {"debug name without shape", [&] { return std::string(plain.GetDebugName().Text()); }, "NOID <no shape>"},
      {"debug name without drive and folders", [&] { return std::string(primary.GetDebugName().Text()); },
       "7: house.p3d"},
      {"debug name cut at 255", [&] { return std::to_string(strlen(longNamed.GetDebugName().Text())); }, "255"},
      {"set network id", [&] { return plain.SetNetworkId(NetworkId{2, 3}), std::string(); }, "", {"Cannot set network id"}},
      {"network id of a temporary object",
       [&] { NetworkId id = plain.GetNetworkId(); return std::to_string(id.creator) + "," + std::to_string(id.id); },
       "1,0", {"Type is not primary for object NOID <no shape>"}},
      {"network id of a primary object",
       [&] { NetworkId id = primary.GetNetworkId(); return std::to_string(id.creator) + "," + std::to_string(id.id); },
       "1,-5"},
      {"set local", [&] { return plain.SetLocal(false), std::to_string(plain.IsLocal()); }, "1", {"Object is always local"}},
      {"destroy object", [&] { return plain.DestroyObject(), std::string(); }, "", {"Cannot remove primary object"}},
      {"set constant colour", [&] { return plain.SetConstantColor(Color(0, 0, 0)), std::string(); }, "",
       {"SetConstantColor not supported on NOID <no shape>"}},
      {"constant colour", [&] { return std::to_string(plain.GetConstantColor() == Color(1, 1, 1, 0.5f)); },
       "1"},
      {"attach to nothing", [&] { return primary.AttachTo(nullptr, ZeroVector, -1, 0), std::string(); }, ""},
      {"attach to an object", [&] { return primary.AttachTo(&target, ZeroVector, -1, 0), std::to_string(primary.IsAttached()); },
       "0", {}, {"8: house.p3d: Cannot attach to object 7: house.p3d - entity needed"}},
      {"proxy object",
       [&] { LODShape *s; Matrix4P t; return std::to_string(primary.GetProxyObject(s, 0, t, M4Identity, 0) == nullptr); },
       "1", {}, {"Proxy not supported when no type exists - 7: house.p3d"}},
      {"proxy transform",
       [&] { return number(primary.GetProxyTransform(0, 0, Matrix4P(M3Identity, Vector3P(1, 0, 0)),
                                                     Matrix4P(M3Identity, Vector3P(0, 2, 0))).Position().Size()); },
       number(std::sqrt(5.0f)), {}, {"Proxy not supported when no type exists - 7: house.p3d"}},
      {"link id of static and other objects",
       [&] { return std::to_string(primary.GetSoftLinkId()) + "," + std::to_string(target.GetSoftLinkId()); }, "-5,0"},
      {"restorable", [&] { return std::to_string(primary.IsRestorableById()) + std::to_string(target.IsRestorableById()); },
       "10"},
      {"coefficients",
       [&] { return number(plain.GetFrictionCoef() + plain.GetCollisionCoef() + plain.GetVisibilityFactor()); },
       number(0.9f + 1 + 1)},
      {"lighting coefficients", [&] { float c[4]; plain.GetLightingCoefs(c); return number(c[0] + c[1] + c[2] + c[3]); },
       number(0.006f + 0.005f + 0.0025f + 1.0f)},
      {"side", [&] { return std::to_string(plain.GetTargetSide()); }, "4"},
      {"mass without shape", [&] { return number(plain.GetMass()) + number(plain.GetInvMass()); }, number(0) + number(1)},
      {"view density without shape", [&] { return number(plain.GetViewDensity()); }, number(-100)},
      {"shape presence", [&] { return std::to_string(plain.IsInvisible()) + std::to_string(primary.HasShape()); }, "11"},
      {"cameras",
       [&] { return number(plain.GetCameraFOV() + plain.GetOutsideCameraDistance(0) + plain.GetCameraInterestRange()); },
       number(0.7f + 20 + 15)},
      {"camera views INTERNAL GUNNER EXTERNAL GROUP",
       [&] {
         std::string s;
         for (int32_t t = 0; t < 4; t++)
           s += std::to_string(plain.IsOutsideView(t)) + std::to_string(plain.IsNotGunnerView(t)) +
                std::to_string(plain.IsGunnerOrGroupView(t)) + std::to_string(plain.IsIndividualView(t)) + " ";
         return s;
       },
       "0101 1011 1101 1110 "},
      {"external camera position", [&] { return number(plain.GetExternalCameraPosition(0).z); }, number(-20)},
      {"level animation of no shape", [&] { return std::to_string(plain.IsLevelAnimated(0)); }, "0"},
      {"bone matrices of no shape",
       [&] { Matrix4P m[1]; int32_t n = -1; return std::to_string(plain.GetBoneMatrices(m, n, nullptr, 0)); }, "0"},
  };
  for (const Case &c : cases)
  {
    frame.Clear();
    EXPECT_EQ(c.call(), c.result) << c.name;
    EXPECT_EQ(frame.Logs(), c.logs) << c.name;
    EXPECT_EQ(frame.Reports(), c.reports) << c.name;
  }
}

TEST(Object, SideNamesFollowTheirTableOrder)
{
  const EnumName *names = GetSideNames();
  const char *expected[] = {"WEST", "EAST", "GUER", "CIV", "UNKNOWN", "ENEMY", "FRIENDLY", "LOGIC", "EMPTY", "AMBIENT LIFE"};
  const int32_t values[] = {1, 0, 2, 3, 4, 5, 6, 7, 8, 9};
  for (int32_t i = 0; i < 10; i++)
  {
    EXPECT_STREQ(names[i].name.Text(), expected[i]);
    EXPECT_EQ(names[i].value, values[i]);
  }
  EXPECT_EQ(names[10].value, -1);
}

TEST(Object, EntitiesKeepTheirNetworkId)
{
  Entity entity(3);
  entity.SetNetworkId(NetworkId{2, 17});
  EXPECT_EQ(entity.GetNetworkId(), (NetworkId{2, 17}));
}

} // namespace ObjectTestFile
