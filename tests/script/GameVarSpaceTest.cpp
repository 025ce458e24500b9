// Variables: local spaces chained like frames, the routing of names to local spaces and
// namespaces, read-only flags, deletion, the namespace registry and the debugger listing.
#include "script/GameDataNamespace.h"
#include "script/GameDataScalar.h"
#include "script/GameState.h"
#include "script/GameVarSpace.h"
#include "script/vm/VMContext.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{

float Number(const GameValue &value) { return value.GetScalar(); }

// A value that cannot be saved with the game.
class UnsavedData : public GameDataScalar
{
public:
  bool CanSerialize() const override { return false; }
};

class GameVarSpaceTest : public ::testing::Test
{
protected:
  ~GameVarSpaceTest() override { GetDefaultNamespace().Clear(); }

  GameState _state;
};

TEST_F(GameVarSpaceTest, LocalsFollowTheChainOfSpaces)
{
  GameVarSpace outer(false);
  GameVarSpace middle(&outer, false);
  GameVarSpace inner(&middle, false);
  _state.BeginContext(&outer);
  _state.VarSet("_Count", GameValue(1.0f));
  EXPECT_EQ(Number(_state.VarGet("_count")), 1.0f);
  EXPECT_EQ(Number(_state.VarGet("_COUNT")), 1.0f);
  EXPECT_EQ(outer._variables.ItemCount(), 1);
  EXPECT_TRUE(GameVariableTable::NotNull(outer._variables.Find("_count")));
  _state.EndContext();

  // A frame two levels up assigns the outer local: no new variable in the running frame.
  _state.BeginContext(&inner);
  _state.VarSet("_count", GameValue(2.0f));
  EXPECT_EQ(inner._variables.ItemCount(), 0);
  GameValue value;
  EXPECT_TRUE(outer.VarGet("_count", value));
  EXPECT_EQ(Number(value), 2.0f);

  // Declared in the running frame, the name hides the outer one, which keeps its value.
  _state.VarLocal("_COUNT");
  _state.VarSet("_count", GameValue(3.0f));
  EXPECT_EQ(Number(_state.VarGet("_count")), 3.0f);
  EXPECT_TRUE(outer.VarGet("_count", value));
  EXPECT_EQ(Number(value), 2.0f);

  // VarSetLocal creates in the innermost space even when an outer one has the name.
  _state.VarSetLocal("_Fresh", GameValue(4.0f));
  outer.VarSet("_fresh", GameValue(5.0f), false);
  EXPECT_EQ(Number(_state.VarGet("_fresh")), 4.0f);
  EXPECT_TRUE(outer.VarGet("_fresh", value));
  EXPECT_EQ(Number(value), 5.0f);

  // A missing name answers the shared nil, never the empty value.
  EXPECT_FALSE(inner.VarGet("_none", value));
  EXPECT_TRUE(value.IsNil());
  EXPECT_FALSE(value.IsEmpty());
  _state.EndContext();
  EXPECT_EQ(_state.GetError(), EvalOK);
}

// One remembered lookup used again after each change that can move the name: a
// declaration further in, a deletion, a space that ends and another built at its address,
// a chain longer than what is remembered, and a table emptied and loaded again.
TEST_F(GameVarSpaceTest, RememberedLookupsFollowEveryChange)
{
  GameVarLookupCache cache;
  uint32_t hash = GameVariableHash("_a");
  auto lookup = [&](const GameVarSpace &from)
  {
    GameValue value;
    from.VarGet("_a", hash, value, cache);
    return value.IsNil() ? -1.0f : Number(value);
  };
  GameVarSpace outer(false);
  GameVarSpace middle(&outer, false);
  outer.VarSet("_a", GameValue(1.0f), false);
  middle.VarSet("_b", GameValue(9.0f), false);
  alignas(GameVarSpace) unsigned char place[sizeof(GameVarSpace)];
  GameVarSpace *inner = new (place) GameVarSpace(&middle, false);

  EXPECT_EQ(lookup(*inner), 1.0f);
  EXPECT_EQ(lookup(*inner), 1.0f) << "remembered";
  middle.VarLocal("_a");
  middle.VarSet("_a", GameValue(2.0f), false);
  EXPECT_EQ(lookup(*inner), 2.0f) << "declared further in";
  inner->VarSet("_a", GameValue(3.0f), false); // assigns the middle one
  EXPECT_EQ(lookup(*inner), 3.0f);
  inner->VarSetOwn(RefString("_a"), hash, GameValue(4.0f), false, cache);
  EXPECT_EQ(lookup(*inner), 4.0f) << "declared in the innermost space";
  EXPECT_EQ(lookup(middle), 3.0f) << "from another space";
  inner->VarDelete("_a");
  EXPECT_EQ(lookup(*inner), 3.0f) << "deleted";
  middle.VarDelete("_a");
  EXPECT_EQ(lookup(*inner), 1.0f);

  // The space ends; another one at the same address holds its own _a, then none.
  inner->VarSet("_c", GameValue(0.0f), false);
  EXPECT_EQ(lookup(*inner), 1.0f);
  inner->~GameVarSpace();
  inner = new (place) GameVarSpace(&middle, false);
  inner->VarSet("_c", GameValue(0.0f), false);
  EXPECT_EQ(lookup(*inner), 1.0f);
  inner->VarSetOwn(RefString("_a"), hash, GameValue(5.0f), false, cache);
  EXPECT_EQ(lookup(*inner), 5.0f);
  inner->~GameVarSpace();
  inner = new (place) GameVarSpace(&middle, false);
  inner->VarSet("_c", GameValue(0.0f), false);
  EXPECT_EQ(lookup(*inner), 1.0f) << "a new space at the old address";
  // An empty space at the old address below no parent: no variable changed anywhere, and
  // yet the name is gone.
  GameVarSpace *held = inner;
  EXPECT_EQ(lookup(*held), 1.0f);
  held->~GameVarSpace();
  held = new (place) GameVarSpace(false);
  EXPECT_EQ(lookup(*held), -1.0f) << "an empty space at the old address, another chain";
  held->~GameVarSpace();
  inner = new (place) GameVarSpace(&middle, false);
  inner->VarSet("_c", GameValue(0.0f), false);

  // Past the remembered length the plain lookup answers.
  std::vector<std::unique_ptr<GameVarSpace>> chain;
  GameVarSpace *top = inner;
  for (int32_t i = 0; i < GameVarLookupCache::MaxSpaces + 2; i++)
  {
    chain.push_back(std::make_unique<GameVarSpace>(top, false));
    top = chain.back().get();
    top->VarSet("_d", GameValue(0.0f), false);
  }
  chain.back()->VarSetOwn(RefString("_a"), hash, GameValue(6.0f), false, cache);
  EXPECT_EQ(lookup(*top), 6.0f);
  chain.back()->VarDelete("_a");
  EXPECT_EQ(lookup(*top), 1.0f);
  EXPECT_EQ(lookup(*top), 1.0f);

  // Emptied and not found, then filled again.
  outer._variables.Clear(true);
  EXPECT_EQ(lookup(*top), -1.0f);
  EXPECT_EQ(lookup(middle), -1.0f);
  outer.VarSet("_a", GameValue(7.0f), false);
  EXPECT_EQ(lookup(middle), 7.0f);
  chain.clear();
  inner->~GameVarSpace();
}

TEST_F(GameVarSpaceTest, NamesRouteToSpacesAndNamespaces)
{
  enum Operation
  {
    Get,
    GetLocalOnly,
    Set,
    SetForced,
    SetLocal,
    Local,
    Delete
  };
  enum Where
  {
    Nowhere,
    InLocals,
    InGiven,
    InDefault
  };
  const struct
  {
    const char *what;
    Operation operation;
    const char *name;
    bool haveLocals;
    bool giveNamespace;
    bool useDefault;
    Where where;     // where the variable ends up (Set) or is read or removed from
    int32_t error;
  } cases[] = {
      {"global into the given namespace", Set, "Score", true, true, true, InGiven, EvalOK},
      {"global into default", Set, "score", false, false, true, InDefault, EvalOK},
      {"global without namespace", Set, "score", true, false, false, Nowhere, EvalNamespace},
      {"local without local space", Set, "_x", false, true, true, Nowhere, EvalNamespace},
      {"forced local", SetForced, "plain", true, true, true, InLocals, EvalOK},
      {"forced local without space", SetForced, "plain", false, true, true, Nowhere, EvalNamespace},
      {"set local of a global name", SetLocal, "plain", true, true, true, Nowhere, EvalBadVar},
      {"set local without space", SetLocal, "_x", false, true, true, Nowhere, EvalNamespace},
      {"declare without space", Local, "_x", false, true, true, Nowhere, EvalNamespace},
      {"declare a global name", Local, "plain", true, true, true, InLocals, EvalOK},
      {"read from the given namespace", Get, "SCORE", true, true, true, InGiven, EvalOK},
      {"read from default", Get, "score", true, false, true, InDefault, EvalOK},
      {"read without namespace", Get, "score", true, false, false, Nowhere, EvalNamespace},
      {"read a local without space", Get, "_x", false, true, true, Nowhere, EvalNamespace},
      {"read a local missing locally: namespace", Get, "_x", true, true, true, InGiven, EvalOK},
      {"read only locals", GetLocalOnly, "score", true, true, true, Nowhere, EvalOK},
      {"delete from the given namespace", Delete, "Score", true, true, true, InGiven, EvalOK},
      {"delete from default", Delete, "SCORE", false, false, true, InDefault, EvalOK},
      {"delete without namespace", Delete, "score", true, false, false, Nowhere, EvalNamespace},
      {"delete a local", Delete, "_X", true, true, true, InLocals, EvalOK},
      {"delete a local without space", Delete, "_x", false, true, true, Nowhere, EvalNamespace},
  };
  for (const auto &c : cases)
  {
    GameState state;
    state.SetUseDefaultNamespace(c.useDefault);
    GameDataNamespace given(nullptr, "", false, true);
    GameDataNamespace &other = GetDefaultNamespace();
    GameVarSpace locals(false);
    if (c.haveLocals)
      state.BeginContext(&locals);
    GameDataNamespace *space = c.giveNamespace ? &given : nullptr;
    // What reads and deletes find: the lower-case name in the place the case names.
    std::string lower;
    for (const char *p = c.name; *p; p++)
      lower += FoldAscii(*p);
    if (c.operation == Get || c.operation == GetLocalOnly || c.operation == Delete)
    {
      if (c.where == InGiven)
        given.VarSet(lower.c_str(), GameValue(7.0f), false);
      if (c.where == InDefault)
        other.VarSet(lower.c_str(), GameValue(7.0f), false);
      if (c.where == InLocals)
        locals.VarSet(lower.c_str(), GameValue(7.0f), false);
    }

    bool deleted = false;
    GameValue read;
    switch (c.operation)
    {
    case Get:
      read = state.VarGet(c.name, space);
      break;
    case GetLocalOnly:
      given.VarSet(lower.c_str(), GameValue(7.0f), false);
      read = state.VarGet(c.name, space, true);
      break;
    case Set:
      state.VarSet(c.name, GameValue(7.0f), false, false, space);
      break;
    case SetForced:
      state.VarSet(c.name, GameValue(7.0f), false, true, space);
      break;
    case SetLocal:
      state.VarSetLocal(c.name, GameValue(7.0f));
      break;
    case Local:
      state.VarLocal(c.name);
      break;
    case Delete:
      deleted = state.VarDelete(c.name, space);
      break;
    }

    EXPECT_EQ(state.GetError(), c.error) << c.what;
    int32_t counts[] = {0, locals._variables.ItemCount(), given.GetVariables().ItemCount(),
                        other.GetVariables().ItemCount()};
    if (c.operation == Get || c.operation == GetLocalOnly)
    {
      EXPECT_EQ(read.IsNil(), c.where == Nowhere) << c.what;
      if (c.where != Nowhere)
      {
        EXPECT_EQ(Number(read), 7.0f) << c.what;
      }
    }
    else if (c.operation == Delete)
    {
      EXPECT_EQ(deleted, c.where != Nowhere) << c.what;
      EXPECT_EQ(counts[c.where], 0) << c.what;
    }
    else
    {
      EXPECT_EQ(counts[1] + counts[2] + counts[3], c.where == Nowhere ? 0 : 1) << c.what;
      EXPECT_EQ(counts[c.where], c.where == Nowhere ? 0 : 1) << c.what;
      GameVariableTable *tables[] = {nullptr, &locals._variables, &given.GetVariables(), &other.GetVariables()};
      if (c.where != Nowhere)
      {
        EXPECT_TRUE(GameVariableTable::NotNull(tables[c.where]->Find(lower.c_str()))) << c.what;
      }
    }
    if (c.haveLocals)
      state.EndContext();
    other.Clear();
  }
}

TEST_F(GameVarSpaceTest, ForcedLocalsAreFoundByTheirPlainName)
{
  GameVarSpace locals(false);
  GameDataNamespace given(nullptr, "", false, true);
  given.VarSet("level", GameValue(1.0f), false);
  _state.BeginContext(&locals);
  _state.VarSet("Level", GameValue(2.0f), true, true, &given);
  EXPECT_EQ(Number(_state.VarGet("level", &given)), 2.0f) << "the local space is asked first";
  _state.EndContext();
  EXPECT_EQ(Number(_state.VarGet("level", &given)), 1.0f);
}

TEST_F(GameVarSpaceTest, ReadOnlyIsTheFlagOfTheLastAssignment)
{
  GameDataNamespace given(nullptr, "", false, true);
  _state.VarSet("x", GameValue(1.0f), true, false, &given);
  EXPECT_TRUE(given.GetVariables().Find("x").IsReadOnly());
  _state.VarSet("x", GameValue(2.0f), false, false, &given);
  EXPECT_FALSE(given.GetVariables().Find("x").IsReadOnly());
  EXPECT_EQ(Number(_state.VarGet("x", &given)), 2.0f);

  GameVarSpace locals(false);
  locals.VarSet("_this", GameValue(1.0f), true);
  EXPECT_FALSE(locals.VarSet("_this", GameValue(3.0f), false));
  EXPECT_FALSE(locals._variables.Find("_this").IsReadOnly());
}

TEST_F(GameVarSpaceTest, DeletingTheLastVariableResetsTheTable)
{
  GameDataNamespace given(nullptr, "", false, true);
  for (int i = 0; i < 300; i++)
    given.VarSet(("v" + std::to_string(i)).c_str(), GameValue(float(i)), false);
  EXPECT_GT(given.GetVariables().BucketCount(), GameVariableTable::DefaultBucketCount);
  for (int i = 0; i < 300; i++)
    EXPECT_TRUE(_state.VarDelete(("V" + std::to_string(i)).c_str(), &given)) << i;
  EXPECT_EQ(given.GetVariables().ItemCount(), 0);
  EXPECT_EQ(given.GetVariables().BucketCount(), GameVariableTable::DefaultBucketCount);
  EXPECT_FALSE(_state.VarDelete("v0", &given));
}

TEST_F(GameVarSpaceTest, NamespaceRegistry)
{
  auto mission = std::make_unique<GameDataNamespace>(&_state, "mission", true);
  GameDataNamespace first(&_state, "ui", false, true);
  GameDataNamespace second(&_state, "UI", false, true);
  GameDataNamespace scratch(&_state, "", false, true);
  const struct
  {
    const char *name;
    GameDataNamespace *found;
  } cases[] = {
      {"MISSION", mission.get()}, {"mission", mission.get()}, {"ui", &first}, {"Ui", &first},
      {"", nullptr},              {"server", nullptr},        {nullptr, nullptr},
  };
  for (const auto &c : cases)
    EXPECT_EQ(_state.FindNamespace(c.name), c.found) << (c.name ? c.name : "(null)");

  // A destroyed namespace leaves the list.
  mission.reset();
  EXPECT_EQ(_state.FindNamespace("mission"), nullptr);
  {
    GameDataNamespace temporary(&_state, "temporary", false, true);
    EXPECT_EQ(_state.FindNamespace("TEMPORARY"), &temporary);
  }
  EXPECT_EQ(_state.FindNamespace("temporary"), nullptr);
  EXPECT_EQ(_state.FindNamespace("ui"), &first);

  // A namespace that outlives its state does not reach back into it.
  auto state = std::make_unique<GameState>();
  auto late = std::make_unique<GameDataNamespace>(state.get(), "late", false);
  EXPECT_EQ(late->GetState(), state.get());
  state.reset();
  EXPECT_EQ(late->GetState(), nullptr);
  late.reset();

  // Moving to another state leaves the first one's list.
  GameState other;
  GameDataNamespace moved(&_state, "moved", false, true);
  other.AddNamespace(&moved);
  EXPECT_EQ(_state.FindNamespace("moved"), nullptr);
  EXPECT_EQ(other.FindNamespace("moved"), &moved);
}

TEST_F(GameVarSpaceTest, DefaultNamespace)
{
  GameDataNamespace &space = GetDefaultNamespace();
  EXPECT_EQ(space.GetName(), "default");
  _state.VarSet("kept", GameValue(1.0f));
  EXPECT_EQ(space.GetVariables().ItemCount(), 1);
  _state.SetUseDefaultNamespace(false);
  _state.ClearDefaultNamespace();
  EXPECT_EQ(space.GetVariables().ItemCount(), 1);
  _state.SetUseDefaultNamespace(true);
  _state.ClearDefaultNamespace();
  EXPECT_EQ(space.GetVariables().ItemCount(), 0);
}

TEST_F(GameVarSpaceTest, NamespaceValue)
{
  GameDataNamespace given(nullptr, "mission", true, true);
  GameValue value(&given);
  EXPECT_TRUE(GameType::IsEqual(value.GetType(), GameNamespace));
  EXPECT_STREQ(value.GetText().Text(), "Namespace");
  EXPECT_STREQ(given.GetTypeName(), "namespace");
  EXPECT_EQ(given.Clone(), nullptr);
  EXPECT_FALSE(value.IsEqualTo(value));
  EXPECT_EQ(value.GetNamespace(), &given);
}

TEST_F(GameVarSpaceTest, UnsavedValuesWarnInSavedPlaces)
{
  CaptureAppFrame capture;
  VMContext vm;
  vm._doc._filename = "scripts\\loop.sqf";
  _state.SetCurrentVM(&vm);
  GameState *previousState = GGameState;
  GGameState = &_state;
  GameValue unsaved(new UnsavedData);
  const struct
  {
    const char *what;
    bool serialize;
    bool space;
    std::vector<std::string> reports;
  } cases[] = {
      {"saved space", true, true,
       {"Warning Message: Variable '_v' does not support serialization. Call 'disableSerialization' in the current "
        "script (maybe 'scripts\\loop.sqf') if you need to use it."}},
      {"unsaved space", false, true, {}},
      {"saved namespace", true, false,
       {"Warning Message: Variable 'v' does not support serialization and should not be stored in the mission "
        "namespace."}},
      {"unsaved namespace", false, false, {}},
  };
  for (const auto &c : cases)
  {
    capture.Clear();
    GameVarSpace locals(c.serialize);
    GameDataNamespace given(nullptr, "", c.serialize, true);
    if (c.space)
      EXPECT_TRUE(locals.VarSet("_v", unsaved, false)) << c.what;
    else
      EXPECT_TRUE(given.VarSet("v", unsaved, false)) << c.what;
    EXPECT_EQ(capture.Reports(), c.reports) << c.what;
    EXPECT_EQ(locals._variables.ItemCount() + given.GetVariables().ItemCount(), 1) << "stored all the same";
  }
  vm._name = "Loop";
  capture.Clear();
  GameVarSpace locals(true);
  locals.VarSet("_v", unsaved, false);
  ASSERT_EQ(capture.Reports().size(), 1u);
  EXPECT_NE(capture.Reports()[0].find("(maybe 'Loop')"), std::string::npos);
  GGameState = previousState;
}

TEST_F(GameVarSpaceTest, DebuggerListing)
{
  GameVarSpace locals(false);
  locals.VarSet("_alpha", GameValue(1.0f), false);
  locals.VarSet("_beta", GameValue(), false);
  locals.VarSet("_gamma", GameValue(3.0f), false);
  const struct
  {
    int32_t start, capacity;
    bool full;
    int32_t index;
  } cases[] = {{0, 0, true, 0}, {0, 2, true, 2}, {0, 3, false, 3}, {0, 8, false, 3}, {5, 8, false, 8}, {7, 8, true, 8}};
  for (const auto &c : cases)
  {
    IDebugVariable *list[8] = {};
    int32_t index = c.start;
    EXPECT_EQ(CollectVariables(locals._variables, list, c.capacity, index), c.full) << c.start << "/" << c.capacity;
    EXPECT_EQ(index, c.index) << c.start << "/" << c.capacity;
  }

  const GameVariable &alpha = locals._variables.Find("_alpha");
  char name[4];
  EXPECT_STREQ(alpha.GetName(name, sizeof name), "_al");
  char one[1] = {'x'};
  alpha.GetName(one, 1);
  EXPECT_EQ(one[0], 0);
  IDebugValue *value = alpha.GetValue();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(alpha._value.GetData()->RefCounter(), 2);
  value->DebugRelease();
  EXPECT_EQ(locals._variables.Find("_beta").GetValue(), nullptr);
}

} // namespace
