#include "config/archive/ParamArchiveSave.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "script/GameDataCode.h"
#include "script/GameDataHelpTypes.h"
#include "script/GameDataNamespace.h"
#include "script/GameDataNil.h"
#include "script/GameDataScalar.h"
#include "script/GameValueSerialize.h"
#include "script/GameVariable.h"
#include "tests/script/ScriptTestVocabulary.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include <cstdio>

namespace script_test
{
namespace
{

class GameValueSerializeTest : public ScriptTest
{
protected:
  // Saves value under "v" and loads it back through a stream (binarized or text), in both passes.
  GameValue RoundTrip(GameValue value, bool binary, int32_t *result = nullptr)
  {
    ParamArchiveSave save(1, &_state);
    EXPECT_EQ(SerializeGameValueItem(save, "v", value, 1), 0);
    QOStrStream out;
    EXPECT_TRUE(save.SaveStream(out, binary, false));
    std::string bytes(out.GetData(), out.GetLength());
    QIStrStream in(bytes.data(), bytes.size());
    ParamArchiveLoad load(&_state);
    EXPECT_TRUE(load.LoadStream(in, binary, false));
    GameValue loaded;
    int32_t r = SerializeGameValueItem(load, "v", loaded, 1);
    if (r == 0)
    {
      load.SetPass(2);
      r = SerializeGameValueItem(load, "v", loaded, 1);
    }
    if (result)
      *result = r;
    else
      EXPECT_EQ(r, 0) << ParamArchive::LastErrorContext().Text();
    return loaded;
  }
  std::string Text(const GameValue &value) { return value.GetText().Text(); }
};

} // namespace

TEST_F(GameValueSerializeTest, EveryCoreClassRoundTrips)
{
  Ref<GameDataNamespace> named(new GameDataNamespace(&_state, "saved", false));
  struct Case
  {
    GameValue value;
    const char *what;
  } cases[] = {
      {_state.Evaluate("5", DefaultEvaluationFlags, _space.GetRef()), "number"},
      {_state.Evaluate("true", DefaultEvaluationFlags, _space.GetRef()), "bool"},
      {_state.Evaluate("'some text'", DefaultEvaluationFlags, _space.GetRef()), "string"},
      {_state.Evaluate("[1, [2, 'a'], true, []]", DefaultEvaluationFlags, _space.GetRef()), "array"},
      {_state.Evaluate("{1 + 2}", DefaultEvaluationFlags, _space.GetRef()), "code"},
      {_state.Evaluate("[]", DefaultEvaluationFlags, _space.GetRef()), "empty array"},
      {GameValue(new GameDataNil(GameBool)), "nil of bool"},
      {GameValue(new GameDataIf(true)), "if"},
      {GameValue(named.GetRef()), "namespace"},
  };
  for (bool binary : {false, true})
    for (Case &c : cases)
    {
      GameValue loaded = RoundTrip(c.value, binary);
      ASSERT_FALSE(loaded.IsEmpty()) << c.what;
      EXPECT_TRUE(GameType::IsEqual(loaded.GetData()->GetType(), c.value.GetData()->GetType())) << c.what;
      EXPECT_EQ(Text(loaded), Text(c.value)) << c.what;
      EXPECT_EQ(loaded.IsNil(), c.value.IsNil()) << c.what;
    }
  GameValue code = RoundTrip(cases[4].value, true);
  EXPECT_TRUE(static_cast<GameDataCode *>(code.GetData())->IsCompiled());
}

TEST_F(GameValueSerializeTest, EmptyNothingWhileAndWith)
{
  Ref<GameDataNamespace> named(new GameDataNamespace(&_state, "withspace", false));
  EXPECT_TRUE(RoundTrip(GameValue(), true).IsEmpty());
  EXPECT_TRUE(RoundTrip(GameValue(new GameDataNothing()), false).IsEmpty());
  GameValue condition = _state.Evaluate("{false}", DefaultEvaluationFlags, _space.GetRef());
  GameValue loop = RoundTrip(GameValue(new GameDataWhile(condition.GetData())), true);
  ASSERT_FALSE(loop.IsEmpty());
  ASSERT_TRUE(GameType::IsEqual(loop.GetData()->GetType(), GameWhile));
  EXPECT_EQ(Text(loop), Text(condition));
  GameValue with = RoundTrip(GameValue(new GameDataWith(named.GetRef())), false);
  ASSERT_TRUE(GameType::IsEqual(with.GetData()->GetType(), GameWith));
  EXPECT_EQ(static_cast<GameDataWith *>(with.GetData())->_namespace.GetRef(), named.GetRef());
}

TEST_F(GameValueSerializeTest, MismatchesAndHostileArchivesGiveCodes)
{
  CaptureAppFrame frame;
  struct Case
  {
    const char *text;
    int32_t result;
  } cases[] = {
      {"version=1; class data { class type { type[]={\"SCALAR\"}; }; value=5; };", 0},
      {"version=1; class data { class type { type[]={\"NOSUCH\"}; }; value=5; };", 0},
      {"version=1; class data { class type { type[]={\"ARRAY\"}; }; class value { items=-1; }; };", 3},
      {"version=1; class data { class type { type[]={\"ARRAY\"}; }; class value { items=2000000000; class Item0 {}; }; };", 3},
      {"version=1; class data { class type { type[]={\"ARRAY\"}; }; class value { class A {}; class B {}; }; };", 0},
      {"version=1; class data { type=5; };", 0},
  };
  for (const Case &c : cases)
  {
    QIStrStream in(c.text, std::strlen(c.text));
    ParamArchiveLoad load(&_state);
    ASSERT_TRUE(load.LoadStream(in, false, false)) << c.text;
    load.SetPass(1);
    GameValue value;
    ParamArchive &ar = load;
    // The root is class K of the value.
    EXPECT_EQ(value.Serialize(ar), c.result) << c.text;
  }
  // A number object told that the saved type is BOOL.
  const char text[] = "version=1; class type { type[]={\"BOOL\"}; }; value=1;";
  QIStrStream in(text, sizeof(text) - 1);
  ParamArchiveLoad load(&_state);
  ASSERT_TRUE(load.LoadStream(in, false, false));
  GameDataScalar number(2);
  EXPECT_EQ(number.GameData::Serialize(load), 3);
  bool reported = false;
  for (const std::string &line : frame.Reports())
    reported |= line.find("Value type not matching") != std::string::npos;
  EXPECT_TRUE(reported);
  EXPECT_EQ(number.GetScalar(), 2);
}

TEST_F(GameValueSerializeTest, VariableMapsKeepTheirLayoutAndCheckCounts)
{
  CaptureAppFrame frame;
  GameVariableTable table(31);
  char name[16];
  for (int i = 0; i < 40; i++)
  {
    std::snprintf(name, sizeof(name), "v%d", i);
    table.Insert(GameVariable(name, GameValue(float(i)), i % 2 == 0));
  }
  GameVariableTable empty;
  for (bool binary : {false, true})
  {
    ParamArchiveSave save(1, &_state);
    ASSERT_EQ(save.SerializeVariableMap("Vars", table, 1), 0);
    ASSERT_EQ(save.SerializeVariableMap("None", empty, 1), 0);
    QOStrStream out;
    ASSERT_TRUE(save.SaveStream(out, binary, false));
    std::string bytes(out.GetData(), out.GetLength());
    QIStrStream in(bytes.data(), bytes.size());
    ParamArchiveLoad load(&_state);
    ASSERT_TRUE(load.LoadStream(in, binary, false));
    GameVariableTable loaded, none;
    ASSERT_EQ(load.SerializeVariableMap("Vars", loaded, 1), 0);
    ASSERT_EQ(load.SerializeVariableMap("None", none, 1), 0);
    EXPECT_EQ(none.BucketCount(), 15);
    EXPECT_EQ(loaded.BucketCount(), table.BucketCount());
    std::vector<std::string> a, b;
    table.ForEach([&](GameVariable &v) { a.push_back(std::string(v.GetKey()) + (v.IsReadOnly() ? "!" : "")); });
    loaded.ForEach([&](GameVariable &v) { b.push_back(std::string(v.GetKey()) + (v.IsReadOnly() ? "!" : "")); });
    EXPECT_EQ(a, b);
    load.SetPass(2);
    EXPECT_EQ(load.SerializeVariableMap("Vars", loaded, 1), 0);
    loaded.Remove("v3");
    EXPECT_EQ(load.SerializeVariableMap("Vars", loaded, 1), 3);
  }
  struct Case
  {
    const char *text;
    int32_t result;
  } cases[] = {
      {"version=1; class M { items=-3; };", 3},
      {"version=1; class M { items=1; slots=2000000000; class Item0 { name=\"a\"; readOnly=0; }; };", 3},
      {"version=1; class M { items=5; class Item0 { name=\"a\"; }; };", 3},
      {"version=1; class M { items=1; slots=7; class Item0 { name=\"a\"; readOnly=1; }; };", 0},
      {"version=1; class M { items=1; class Other {}; };", 10},
  };
  for (const Case &c : cases)
  {
    QIStrStream in(c.text, std::strlen(c.text));
    ParamArchiveLoad load(&_state);
    ASSERT_TRUE(load.LoadStream(in, false, false));
    GameVariableTable map;
    EXPECT_EQ(load.SerializeVariableMap("M", map, 1), c.result) << c.text;
    EXPECT_LE(map.BucketCount(), 1 << 17) << c.text;
  }
}

TEST_F(GameValueSerializeTest, TypesKeepTheNetworkForm)
{
  CaptureAppFrame frame;
  struct Case
  {
    GameType saved;
    GameType loaded;
  } cases[] = {
      {GameScalar, GameScalar},
      {GameType::Union(GameScalar, GameString), GameType::Union(GameScalar, GameString)},
      {GameAny, GameAny},
      {GameType(), GameAny}, // the empty type is written as "" and comes back as the any-type
  };
  for (Case &c : cases)
  {
    ParamArchiveSave save(0x20001, &_state);
    ASSERT_EQ(c.saved.Serialize(save), 0);
    QOStrStream out;
    ASSERT_TRUE(save.SaveStream(out, true, false));
    std::string bytes(out.GetData(), out.GetLength());
    QIStrStream in(bytes.data(), bytes.size());
    ParamArchiveLoad load(&_state);
    ASSERT_TRUE(load.LoadStream(in, true, false));
    EXPECT_EQ(load.GetArVersion(), 0x20001);
    GameType type = GameBool;
    ASSERT_EQ(type.Serialize(load), 0);
    EXPECT_TRUE(GameType::IsEqual(type, c.loaded)) << _state.GetTypeName(type).Text();
  }
  const char text[] = "version=1; type[]={\"NOSUCH\",\"BOOL\"};";
  QIStrStream in(text, sizeof(text) - 1);
  ParamArchiveLoad load(&_state);
  ASSERT_TRUE(load.LoadStream(in, false, false));
  GameType type;
  EXPECT_EQ(type.Serialize(load), 0);
  EXPECT_TRUE(GameType::IsEqual(type, GameBool));
  ASSERT_FALSE(frame.Reports().empty());
  EXPECT_EQ(frame.Reports().back(), "Unknown variable type NOSUCH");
}

} // namespace script_test
