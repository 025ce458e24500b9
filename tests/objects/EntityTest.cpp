// The entity: its state after construction, attachment to another entity, its activities,
// script texts run on it, the animator that runs another object's animations, and the
// functions its type binds by name (the "damage" phase, the constant state-machine
// functions).
#include "objects/AnimatedMemberFunc.h"
#include "objects/Entity.h"
#include "objects/EntityAnimator.h"
#include "objects/EntityFSMFunctions.h"
#include "script/GameDataNamespace.h"
#include "script/GameValue.h"
#include "script/commands/GameDataObject.h"
#include "shapes/LODShape.h"
#include "tests/support/CaptureAppFrame.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace EntityTestFile
{
namespace
{
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// A type whose entities keep hit points, user animation slots and animated textures.
Ref<EntityType> MakeType(int32_t hitPoints, int32_t userSlots, int32_t animatedTextures)
{
  Ref<EntityType> type = new EntityType("TestThing");
  type->SetModelDataCounts(hitPoints, userSlots);
  AutoArray<float> speeds;
  for (int32_t i = 0; i < animatedTextures; i++)
    speeds.Add(1.0f);
  type->SetTextureAnimationSpeeds(speeds);
  return type;
}

// Exact comparisons of vectors and orientations.
bool Same(const Vector3P &a, const Vector3P &b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(const Matrix3P &a, const Matrix3P &b)
{
  return Same(a.Aside(), b.Aside()) && Same(a.Up(), b.Up()) && Same(a.Direction(), b.Direction());
}
// s times the identity.
Matrix3P Scaled(float s) { return Matrix3P(Vector3P(s, 0, 0), Vector3P(0, s, 0), Vector3P(0, 0, s)); }

// The world whose mission namespace script texts run in.
struct WorldScope
{
  WorldScope() : world(new World(nullptr)) { GWorld = world; }
  ~WorldScope()
  {
    GWorld = nullptr;
    delete world;
  }
  GameValue Var(const char *name) const
  {
    GameValue value;
    world->GetMissionNamespace()->VarGet(name, value);
    return value;
  }
  World *world;
};
} // namespace

TEST(Entity, StartsWithTheDefaultsOfEveryFieldAndArraysSizedByItsType)
{
  int32_t clock = GGameClockMs;
  GGameClockMs = 5000;
  CaptureAppFrame capture;
  Ref<EntityType> type = MakeType(3, 2, 4);
  Ref<LODShape> shape = new LODShape();
  shape->_invInertia = Matrix3P(Vector3P(2, 0, 0), Vector3P(0, 3, 0), Vector3P(0, 0, 4));
  Ref<Entity> entity = new Entity(shape.GetRef(), type.GetRef(), ObjectIdPair{7, 8}, true);
  GGameClockMs = clock;

  EXPECT_TRUE(capture.Logs().empty());
  EXPECT_EQ(entity->_simPrecision, 1.0f / 15.0f);
  EXPECT_EQ(entity->_aiPrecision, 0.2f);
  EXPECT_EQ(entity->_simAccumulated, 0.0f);
  EXPECT_EQ(entity->_aiAccumulated, 0.0f);
  EXPECT_EQ(entity->_importance, 4);
  EXPECT_EQ(entity->_readyFrame, -1);
  EXPECT_EQ(entity->_editorSimulationDisabled, 0);
  EXPECT_EQ(entity->GetAmbientArea(), nullptr);
  EXPECT_EQ(entity->_hitDamage.Size(), 3);
  for (float damage : entity->_hitDamage)
    EXPECT_EQ(damage, 0.0f);
  ASSERT_EQ(entity->_hitEffects.Size(), 3);
  for (const LockedSoftLink<Object> &effect : entity->_hitEffects)
  {
    EXPECT_EQ(effect.GetLink(), nullptr);
    EXPECT_EQ(effect.GetLockCount(), 1);
  }
  EXPECT_EQ(entity->GetConstantColor(), Color(1, 1, 1, 1));
  EXPECT_EQ(entity->_list, nullptr);
  EXPECT_TRUE(Same(entity->_angVelocity, Vector3P()));
  EXPECT_TRUE(Same(entity->_angMomentum, Vector3P()));
  EXPECT_TRUE(Same(entity->_invInertia, shape->_invInertia)) << "the model's inverse inertia";
  EXPECT_TRUE(Same(entity->_force, Vector3P()));
  EXPECT_TRUE(Same(entity->_torque, Vector3P()));
  EXPECT_EQ(entity->_targetSide, 3);
  EXPECT_EQ(entity->_objectContact, 0);
  EXPECT_EQ(entity->_landContact, 1);
  EXPECT_EQ(entity->_waterContact, 0);
  EXPECT_EQ(entity->_delete, 0);
  EXPECT_TRUE(entity->IsLocal());
  EXPECT_EQ(entity->GetNetworkId().creator, 0);
  EXPECT_EQ(entity->GetNetworkId().id, 0);
  EXPECT_EQ(entity->_invisible, 0);
  EXPECT_FALSE(entity->IsInvisible()) << "it has a model";
  EXPECT_EQ(entity->_moveOut, Entity::InLandscape);
  EXPECT_TRUE(entity->IsRootObject());
  EXPECT_EQ(entity->_hierParent.GetLink(), nullptr);
  EXPECT_EQ(entity->_hierParent.GetLockCount(), 1);
  EXPECT_EQ(entity->_restTime, 7000);
  EXPECT_EQ(entity->_textureAnimationPhases.Size(), 4);
  ASSERT_EQ(entity->_userAnimationValues.Size(), 2);
  for (const UserAnimationValue &value : entity->_userAnimationValues)
  {
    EXPECT_EQ(value.current, 0.0f);
    EXPECT_EQ(value.wanted, 0.0f);
  }
  EXPECT_EQ(entity->GetActivities().Size(), 0);
  EXPECT_EQ(entity->_animatedRadius, 0.0f);
  EXPECT_TRUE(Same(entity->_animatedMin, Vector3P()));
  EXPECT_TRUE(Same(entity->_animatedMax, Vector3P()));
  EXPECT_EQ(std::string(entity->GetVarName().Text()), "");
  EXPECT_FALSE(entity->IsAttached());
  EXPECT_TRUE(Same(entity->GetAttachedOffset(), Vector3P()));
  EXPECT_TRUE(Same(entity->GetAttachedTrans(), M3Identity));
  EXPECT_EQ(entity->GetAttachedMemoryPoint(), -1);
  EXPECT_EQ(entity->GetAttachedObjects().Size(), 0);
  // The object base: a vehicle that does not break like a building and is not static.
  EXPECT_EQ(entity->GetKind(), TypeVehicle);
  EXPECT_EQ(entity->GetDestructType(), DestructNo);
  EXPECT_FALSE(entity->IsStatic());
  EXPECT_EQ(entity->GetPlainId(), 7);
  EXPECT_EQ(entity->GetObjectId(), 8);
  EXPECT_EQ(entity->GetEntityType(), type.GetRef());
  EXPECT_TRUE(capture.Logs().empty()) << "an entity's identity is its own, not a map object's";

  // A remote entity is no longer owned here; a network identity given is kept.
  entity->SetLocal(false);
  EXPECT_FALSE(entity->IsLocal());
  entity->SetNetworkId(NetworkId{2, 9});
  EXPECT_EQ(entity->GetNetworkId().creator, 2);
  EXPECT_EQ(entity->GetNetworkId().id, 9);
}

TEST(Entity, WithoutATypeSaysSoAndKeepsEveryTypeSizedArrayEmpty)
{
  CaptureAppFrame capture;
  Ref<Entity> entity = new Entity(nullptr, nullptr, ObjectIdPair{}, true);
  EXPECT_EQ(capture.Logs(), std::vector<std::string>{"No type"});
  EXPECT_EQ(entity->_hitDamage.Size(), 0);
  EXPECT_EQ(entity->_hitEffects.Size(), 0);
  EXPECT_EQ(entity->_userAnimationValues.Size(), 0);
  EXPECT_EQ(entity->_textureAnimationPhases.Size(), 0);
  EXPECT_TRUE(Same(entity->_invInertia, M3Identity)) << "no model: the identity";
  EXPECT_TRUE(entity->IsInvisible()) << "no model";
  int32_t level = 0;
  entity->Simulate(0.1f, level); // nothing sized by a type to step
}

namespace
{
// Entities A, B and C and a plain object P, to attach A to one of them.
struct AttachCase
{
  const char *name;
  std::vector<std::pair<int32_t, int32_t>> before; // (child, parent) attached first
  int32_t target;                                  // 0 A, 1 B, 2 C, 3 P, -1 none
  int32_t parent;                                  // where A ends, -1 detached
  bool reported;                                   // "entity needed" line
};
} // namespace

TEST(Entity, AttachToHangsTheEntityOnAnotherEntityOnceAndNeverInACycle)
{
  const AttachCase cases[] = {
      {"to an entity", {}, 1, 1, false},
      {"none given detaches", {{0, 1}}, -1, -1, false},
      {"not an entity detaches", {{0, 1}}, 3, -1, true},
      {"itself", {{0, 2}}, 0, -1, false},
      {"its own parent's child", {{0, 2}, {1, 0}}, 1, -1, false},
      {"deeper cycle", {{1, 0}, {2, 1}}, 2, -1, false},
      {"twice to the same", {{0, 1}}, 1, 1, false},
      {"moved to another", {{0, 1}}, 2, 2, false},
  };
  for (const AttachCase &c : cases)
  {
    SCOPED_TRACE(c.name);
    CaptureAppFrame capture;
    Ref<Entity> entities[3] = {new Entity(1), new Entity(2), new Entity(3)};
    Ref<Object> plain = new Object(4);
    Object *objects[4] = {entities[0].GetRef(), entities[1].GetRef(), entities[2].GetRef(), plain.GetRef()};
    for (auto [child, parent] : c.before)
      entities[child]->AttachTo(entities[parent].GetRef(), Vector3P(9, 9, 9), 5);
    entities[0]->SetAttachedTrans(Scaled(2));
    capture.Clear();

    entities[0]->AttachTo(c.target >= 0 ? objects[c.target] : nullptr, Vector3P(1, 2, 3), -1);

    Object *expected = c.parent >= 0 ? objects[c.parent] : nullptr;
    EXPECT_EQ(entities[0]->GetAttachedTo(), expected);
    EXPECT_EQ(entities[0]->IsAttached(), expected != nullptr);
    for (int32_t i = 0; i < 3; i++)
    {
      int32_t listed = 0;
      for (const LockedSoftLink<Entity> &link : entities[i]->GetAttachedObjects())
        listed += link.GetLink() == entities[0].GetRef();
      EXPECT_EQ(listed, i == c.parent ? 1 : 0) << "entity " << i;
    }
    if (expected)
    {
      EXPECT_TRUE(Same(entities[0]->GetAttachedOffset(), Vector3P(1, 2, 3)));
      EXPECT_EQ(entities[0]->GetAttachedMemoryPoint(), -1);
      EXPECT_TRUE(Same(entities[0]->GetAttachedTrans(), M3Identity));
    }
    std::vector<std::string> reports;
    if (c.reported)
      reports.push_back("Object " + std::string(plain->GetDebugName().Text()) + ": Cannot attach to " +
                        entities[0]->GetDebugName().Text() + " - entity needed");
    EXPECT_EQ(capture.Reports(), reports);
    // The chain the other entities formed is left as it was.
    for (auto [child, parent] : c.before)
      if (child != 0)
        EXPECT_EQ(entities[child]->GetAttachedTo(), entities[parent].GetRef());
  }
}

TEST(Entity, AnAttachmentEndsWithEitherEntity)
{
  Ref<Entity> parent = new Entity(1), child = new Entity(2);
  child->AttachTo(parent.GetRef(), Vector3P(), -1);
  child = nullptr;
  ASSERT_EQ(parent->GetAttachedObjects().Size(), 0) << "a child that goes leaves its parent's list";

  child = new Entity(3);
  child->AttachTo(parent.GetRef(), Vector3P(), -1);
  parent = nullptr;
  EXPECT_FALSE(child->IsAttached());
  EXPECT_EQ(child->GetAttachedTo(), nullptr);
  child->Detach(); // nothing left to detach from
}

namespace
{
// An activity that answers a fixed sequence of steps and counts them; it may add another
// activity to its entity at its first step.
class TestActivity : public EntityActivity
{
public:
  TestActivity(bool goesOn, int32_t *steps) : _goesOn(goesOn), _steps(steps) {}
  bool Simulate(Entity *entity, float deltaT, int32_t importance) override
  {
    EXPECT_EQ(deltaT, 0.25f);
    EXPECT_EQ(importance, 2);
    ++*_steps;
    if (_adds)
      entity->AddActivity(_adds.GetRef());
    _adds = nullptr;
    return _goesOn;
  }
  Ref<EntityActivity> _adds;

private:
  bool _goesOn;
  int32_t *_steps;
};

struct ActivityCase
{
  const char *name;
  std::vector<bool> goesOn;   // answer of each activity
  int32_t addsFrom;           // activity that adds a new one at its step, -1 none
  std::vector<int32_t> kept;  // activities left, in order (the added one is 99)
};
} // namespace

TEST(Entity, ActivitiesThatEndAreDroppedAndTheOthersKeepTheirOrder)
{
  const ActivityCase cases[] = {
      {"second and fourth end", {true, false, true, false}, -1, {0, 2}},
      {"all go on", {true, true, true}, -1, {0, 1, 2}},
      {"all end", {false, false}, -1, {}},
      {"none", {}, -1, {}},
      {"one added while stepping comes last", {false, true}, 0, {1, 99}},
  };
  for (const ActivityCase &c : cases)
  {
    SCOPED_TRACE(c.name);
    Ref<Entity> entity = new Entity(1);
    std::vector<Ref<TestActivity>> activities;
    int32_t steps = 0, addedSteps = 0;
    for (bool goesOn : c.goesOn)
    {
      activities.push_back(new TestActivity(goesOn, &steps));
      entity->AddActivity(activities.back().GetRef());
    }
    Ref<TestActivity> added = new TestActivity(true, &addedSteps);
    if (c.addsFrom >= 0)
      activities[c.addsFrom]->_adds = added.GetRef();

    int32_t count = entity->SimulateActivities(0.25f, 2);

    EXPECT_EQ(steps, int32_t(c.goesOn.size())) << "each activity steps once";
    EXPECT_EQ(addedSteps, 0) << "an added activity waits for the next step";
    ASSERT_EQ(count, int32_t(c.kept.size()));
    ASSERT_EQ(entity->GetActivities().Size(), count);
    for (int32_t i = 0; i < count; i++)
    {
      EntityActivity *expected = c.kept[i] == 99 ? added.GetRef() : activities[c.kept[i]].GetRef();
      EXPECT_EQ(entity->GetActivities()[i].GetRef(), expected) << i;
    }
  }
}

TEST(Entity, ScriptTextsRunOnTheEntityOnlyWithTheScriptPrefix)
{
  WorldScope scope;
  struct Case
  {
    const char *text;
    bool runs;
  };
  const Case cases[] = {
      {"script:ran = 1; seen = _this", true},
      {"SCRIPT:ran = 1; seen = _this", true},
      {"ScRiPt:ran = 1; seen = _this", true},
      {"ran = 1; seen = _this", false},
      {" script:ran = 1", false},
      {"scrip", false},
      {"", false},
      {nullptr, false},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    scope.world->GetMissionNamespace()->VarSet("ran", GameValue(0.0f), false);
    scope.world->GetMissionNamespace()->VarSet("seen", GameValueOfObject(nullptr), false);
    Ref<Entity> entity = new Entity(1);
    entity->ExecuteScriptText(c.text);
    EXPECT_EQ(scope.Var("ran").GetScalar(), c.runs ? 1.0f : 0.0f);
    EXPECT_EQ(ObjectOfGameValue(scope.Var("seen")), c.runs ? entity.GetRef() : nullptr);
    EXPECT_TRUE(scope.Var("_this").IsNil()) << "_this stays local to the text";
  }
}

TEST(Entity, ScriptNumbersAreEvaluatedOnTheEntityAndTheLargestFloatMeansNoScript)
{
  WorldScope scope;
  scope.world->GetMissionNamespace()->VarSet("base", GameValue(40.0f), false);
  struct Case
  {
    const char *text;
    float number;
  };
  const Case cases[] = {
      {"script:base + 2", 42.0f},
      {"SCRIPT: 3 * 4", 12.0f},
      {"base + 2", FLT_MAX},
      {"", FLT_MAX},
      {nullptr, FLT_MAX},
  };
  Ref<Entity> entity = new Entity(1);
  for (const Case &c : cases)
    EXPECT_EQ(entity->EvaluateScriptNumber(c.text), c.number) << (c.text ? c.text : "(null)");
  EXPECT_EQ(entity->EvaluateScriptNumber("no prefix"), 3.4028235e38f);
}

namespace
{
// An entity whose animations move for a given number of steps.
class AnimatedEntity : public Entity
{
public:
  explicit AnimatedEntity(int32_t movingSteps) : Entity(1), _movingSteps(movingSteps) {}
  bool SimulateAnimations(float, int32_t &) override { return ++_steps <= _movingSteps; }
  void OnAnimatorFinished() override { _finished++; }
  int32_t _movingSteps;
  int32_t _steps = 0;
  int32_t _finished = 0;
};

struct AnimatorCase
{
  const char *name;
  int32_t movingSteps; // -1: the object is gone before the step
  bool plainObject;    // the animated object is no entity
  bool deleted;        // the animator marked itself for deletion
  int32_t finished;    // OnAnimatorFinished calls
};
} // namespace

TEST(EntityAnimator, RunsTheAnimationsUntilTheyStopOrTheObjectGoesThenDeletesItself)
{
  const AnimatorCase cases[] = {
      {"still moving", 5, false, false, 0},
      {"stopped", 0, false, true, 1},
      {"object gone", -1, false, true, 0},
      {"no entity", 0, true, true, 0},
  };
  for (const AnimatorCase &c : cases)
  {
    SCOPED_TRACE(c.name);
    CaptureAppFrame capture; // no world: the animator has no type
    Ref<AnimatedEntity> entity = new AnimatedEntity(c.movingSteps);
    Ref<Object> plain = new Object(2);
    Ref<EntityAnimator> animator =
        new EntityAnimator(c.plainObject ? plain.GetRef() : static_cast<Object *>(entity.GetRef()));
    Object *animated = animator->GetAnimated();
    if (c.movingSteps < 0)
      entity = nullptr;
    int32_t level = 0;
    animator->Simulate(0.1f, level);
    EXPECT_EQ(animator->_delete != 0, c.deleted);
    if (entity)
    {
      EXPECT_EQ(entity->_steps, c.plainObject ? 0 : 1);
      EXPECT_EQ(entity->_finished, c.finished);
    }
    EXPECT_EQ(animator->GetAnimated(), c.finished ? nullptr : (c.movingSteps < 0 ? nullptr : animated))
        << "let go once finished";
    EXPECT_EQ(animator->GetShape(), nullptr);
  }
}

namespace
{
// A class of its own whose phase function an entity binding must not reach.
class OtherAnimated : public Animated
{
};
} // namespace

TEST(EntityMemberFunctions, TheDamagePhaseIsTheTotalDamageCappedAtOne)
{
  using Binding = MembFunc0<Entity, float, Animated, AnimatedMemberFunc0>;
  AnimatedMemberFunc0 *binding = new Binding(&Entity::GetDamagePhase);
  struct Case
  {
    float damage; // NaN also; -2: no damage record
    float phase;
  };
  const Case cases[] = {{-2.0f, 0.0f}, {0.0f, 0.0f}, {0.4f, 0.4f}, {0.999f, 0.999f},
                        {1.0f, 1.0f},  {1.7f, 1.0f}, {NaN, 1.0f},  {-0.5f, -0.5f}};
  for (const Case &c : cases)
  {
    Ref<Entity> entity = new Entity(1);
    if (c.damage != -2.0f)
      entity->SetDamage(c.damage);
    const Animated *animated = entity.GetRef();
    EXPECT_EQ(binding->Evaluate(animated), c.phase) << c.damage;
    EXPECT_EQ(entity->GetDamagePhase(), c.phase) << c.damage;
  }
  OtherAnimated other;
  EXPECT_EQ(binding->Evaluate(&other), 0.0f) << "not an entity";
  EXPECT_EQ(binding->Evaluate(nullptr), 0.0f);
  delete binding; // owners free bindings through the interface
}

TEST(EntityMemberFunctions, TheConstantStateMachineConditionsAnswerTheirParameter)
{
  Ref<Entity> entity = new Entity(1);
  const float two[] = {0.25f, 0.9f};
  struct Case
  {
    const float *params;
    int32_t count;
    float constant;
  };
  const Case cases[] = {{nullptr, 0, 0.0f}, {two, 2, 0.25f}, {two, 1, 0.25f}, {two, 0, 0.0f}, {nullptr, 3, 0.0f}};
  for (const Case &c : cases)
  {
    EXPECT_EQ(EntityFSMConditionConst(entity.GetRef(), c.params, c.count), c.constant) << c.count;
    EXPECT_EQ(EntityFSMConditionFalse(entity.GetRef(), c.params, c.count), 0.0f) << c.count;
  }
}

} // namespace EntityTestFile
