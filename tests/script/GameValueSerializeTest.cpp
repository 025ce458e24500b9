#include "config/archive/ParamArchiveSave.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "script/GameDataCode.h"
#include "script/GameDataHelpTypes.h"
#include "script/GameDataNamespace.h"
#include "script/GameDataNil.h"
#include "script/GameDataScalar.h"
#include "script/GameValueSerialize.h"
#include "tests/script/ScriptTestVocabulary.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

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

} // namespace script_test
