// Script values: text forms, conversions and their reports, equality, copies, the
// debugger view, and data that is deep, shared or holds itself.
#include "script/GameDataArray.h"
#include "script/GameDataCode.h"
#include "script/GameDataHelpTypes.h"
#include "script/GameDataNamespace.h"
#include "script/GameDataNil.h"
#include "script/GameDataScalar.h"
#include "script/GameDataString.h"
#include "script/GameValue.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{

GameValue Array(std::vector<GameValue> elements)
{
  GameArrayType array;
  for (const GameValue &v : elements)
    array.Add(v);
  return GameValue(array);
}

GameValue Nil(const GameType &type) { return GameValue(new GameDataNil(type)); }

GameValue Code(const char *text) { return GameValue(new GameDataCode(RefString(text), {}, false)); }

// A record of another subsystem: nil texts print it by address.
const GameTypeType ObjectRecord = {"OBJECT", nullptr, "object"};

TEST(GameValue, TextForms)
{
  GameValue selfHolding = Array({GameValue(1.0f)});
  selfHolding.GetModifiableArray().Add(selfHolding);
  GameDataSwitch *switchData = new GameDataSwitch;
  switchData->_value = GameValue("x");
  GameDataWhile *whileData = new GameDataWhile(Code("a < 1").GetData());

  char objectAddress[32];
  std::snprintf(objectAddress, sizeof objectAddress, "0x%x", unsigned(uintptr_t(&ObjectRecord)));

  const struct
  {
    const char *what;
    GameValue value;
    std::string text;
    std::string debugText;
  } cases[] = {
      {"empty", GameValue(), "<null>", "<null>"},
      {"one", GameValue(1.0f), "1", "float 1"},
      {"half", GameValue(0.5f), "0.5", "float 0.5"},
      {"million", GameValue(1e6f), "1e+06", "float 1e+06"},
      {"six digits", GameValue(1234567.0f), "1.23457e+06", "float 1.23457e+06"},
      {"true", GameValue(true), "true", "bool true"},
      {"false", GameValue(false), "false", "bool false"},
      {"quote inside", GameValue("a\"b"), "\"a\"b\"", "string \"a\"b\""},
      {"nested array", Array({GameValue(1.0f), GameValue("x"), Array({GameValue(true)})}), "[1,\"x\",[true]]", ""},
      {"empty array", Array({}), "[]", "array []"},
      {"empty element", Array({GameValue(), GameValue(2.0f)}), "[<null>,2]", ""},
      {"holds itself", selfHolding, "[1,...]", ""},
      {"nil any", Nil(GameAny), "any", "void any"},
      {"nil empty", Nil(GameType()), "", "void "},
      {"nil bool or scalar", Nil(GameType::Union(GameBool, GameScalar)), "scalar bool", ""},
      {"nil four", Nil(GameType::Union(GameType::Union(GameString, GameArray), GameType::Union(GameScalar, GameBool))),
       "scalar bool array string", ""},
      {"nil of another record", Nil(GameType(&ObjectRecord)), objectAddress, ""},
      {"nothing", GameValue(new GameDataNothing), "nothing", "nothing nothing"},
      {"code", Code("a = 1"), "{a = 1}", "code {a = 1}"},
      {"while", GameValue(whileData), "{a < 1}", ""},
      {"while without condition", GameValue(new GameDataWhile), "", ""},
      {"if", GameValue(new GameDataIf(true)), "true", "if true"},
      {"with", GameValue(new GameDataWith), "namespace", ""},
      {"switch", GameValue(switchData), "\"x\"", "Switch <invisible> \"x\""},
      {"for", GameValue(new GameDataForClass), "ForType <invisible>", "ForType ForType <invisible>"},
      {"exception", GameValue(new GameDataException), "ExceptionType <invisible>", ""},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(c.value.GetText().Text(), c.text) << c.what;
    if (!c.debugText.empty())
    {
      EXPECT_EQ(c.value.GetDebugText().Text(), c.debugText) << c.what;
    }
  }
  selfHolding.GetModifiableArray().Resize(0); // break the cycle so the array is freed
}

TEST(GameValue, ConversionsAndBadConversionReports)
{
  enum Conversion
  {
    Bool,
    Scalar,
    String,
    ReadArray,
    WriteArray
  };
  const struct
  {
    const char *what;
    GameValue value;
    Conversion conversion;
    const char *report; // null: no report
  } cases[] = {
      {"empty bool", GameValue(), Bool, nullptr},
      {"empty scalar", GameValue(), Scalar, nullptr},
      {"empty string", GameValue(), String, nullptr},
      {"empty array", GameValue(), ReadArray, nullptr},
      {"empty write array", GameValue(), WriteArray, nullptr},
      {"nil array", Nil(GameArray), WriteArray, nullptr},
      {"nil bool", Nil(GameAny), Bool, nullptr},
      {"bool as scalar", GameValue(true), Scalar, nullptr},
      {"scalar as bool", GameValue(1.0f), Bool, "Bad conversion: bool"},
      {"string as scalar", GameValue("1"), Scalar, "Bad conversion: scalar"},
      {"nothing as string", GameValue(new GameDataNothing), String, "Bad conversion: string"},
      {"scalar as array", GameValue(2.0f), ReadArray, "Bad conversion: array"},
      {"namespace as write array", GameValue(new GameDataNamespace(nullptr, "", false)), WriteArray,
       "Bad conversion: array"},
      {"code as string", Code("x"), String, nullptr},
      {"with as string", GameValue(new GameDataWith), String, nullptr},
  };
  for (const auto &c : cases)
  {
    CaptureAppFrame capture;
    switch (c.conversion)
    {
    case Bool:
      c.value.GetBool();
      break;
    case Scalar:
      c.value.GetScalar();
      break;
    case String:
      c.value.GetString();
      break;
    case ReadArray:
      EXPECT_EQ(c.value.GetArray().Size(), 0) << c.what;
      break;
    case WriteArray:
      EXPECT_EQ(c.value.GetModifiableArray().Size(), 0) << c.what;
      break;
    }
    std::vector<std::string> expected;
    if (c.report)
      expected.push_back(c.report);
    EXPECT_EQ(capture.Logs(), expected) << c.what;
  }
  EXPECT_EQ(GameValue(true).GetScalar(), 1.0f);
  EXPECT_EQ(Code("x = 1").GetString(), "x = 1");
  EXPECT_NE(&GameData::EmptyArray(), &GameData::EmptyModifiableArray());
}

TEST(GameValue, Equality)
{
  GameValue array = Array({GameValue(1.0f)});
  GameValue nil = Nil(GameAny);
  GameDataNamespace space(nullptr, "", false, true);
  GameValue code = Code("x");
  GameValue whileA(new GameDataWhile(code.GetData()));
  const struct
  {
    const char *what;
    GameValue a, b;
    bool equal;
  } cases[] = {
      {"same numbers", GameValue(0.1f), GameValue(0.1f), true},
      {"different numbers", GameValue(0.1f), GameValue(0.2f), false},
      {"NaN", GameValue(std::nanf("")), GameValue(std::nanf("")), false},
      {"number and bool", GameValue(1.0f), GameValue(true), false},
      {"bools", GameValue(false), GameValue(false), true},
      {"if and bool", GameValue(new GameDataIf(true)), GameValue(true), false},
      {"strings", GameValue("abc"), GameValue("abc"), true},
      {"strings differing in case", GameValue("abc"), GameValue("ABC"), false},
      {"arrays with the same numbers", Array({GameValue(1.0f)}), Array({GameValue(1.0f)}), false},
      {"array with itself", array, array, false},
      {"two nils", Nil(GameAny), Nil(GameAny), false},
      {"nil with itself", nil, nil, false},
      {"empty values", GameValue(), GameValue(), false},
      {"codes of equal text", Code("a"), Code("a"), true},
      {"namespace with itself", GameValue(&space), GameValue(&space), false},
      {"whiles sharing a condition", whileA, GameValue(new GameDataWhile(code.GetData())), true},
      {"whiles of equal conditions", whileA, GameValue(new GameDataWhile(Code("x").GetData())), true},
      {"while with and without condition", whileA, GameValue(new GameDataWhile), false},
      {"withs of one namespace", GameValue(new GameDataWith(&space)), GameValue(new GameDataWith(&space)), true},
      {"withs without namespace", GameValue(new GameDataWith), GameValue(new GameDataWith), true},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.a.IsEqualTo(c.b), c.equal) << c.what;
  EXPECT_EQ(GameValue(&space).GetNamespace(), &space);
  EXPECT_EQ(GameValue(1.0f).GetNamespace(), nullptr);
}

// A number held in the value answers as a number data object would, becomes one when asked
// for its data, and stays apart from the copies and holders of other numbers.
TEST(GameValue, HeldNumbersAnswerAsTheirDataObject)
{
  CaptureAppFrame capture;
  for (float number : {0.0f, -0.0f, 1.5f, -7.0f, 1e6f, std::nanf(""), INFINITY})
  {
    GameValue held(number);
    GameValue boxed(new GameDataScalar(number));
    ASSERT_TRUE(held.HoldsNumber());
    ASSERT_FALSE(boxed.HoldsNumber());
    EXPECT_TRUE(GameType::IsEqual(held.GetType(), boxed.GetType())) << number;
    EXPECT_EQ(held.GetText(), boxed.GetText()) << number;
    EXPECT_EQ(held.GetDebugText(), boxed.GetDebugText()) << number;
    EXPECT_EQ(held.IsEqualTo(boxed), boxed.IsEqualTo(boxed)) << number;
    EXPECT_EQ(held.IsEqualTo(GameValue(true)), false);
    EXPECT_FALSE(held.IsNil());
    EXPECT_FALSE(held.IsEmpty());
    float plain = 0;
    EXPECT_TRUE(boxed.GetPlainNumber(plain));
    EXPECT_EQ(std::memcmp(&plain, &number, sizeof plain), 0) << number;
    EXPECT_TRUE(held.GetPlainNumber(plain));
    EXPECT_EQ(std::memcmp(&plain, &number, sizeof plain), 0) << number;
  }
  // The conversions a number does not have report as the data object's do.
  GameValue held(2.0f);
  GameValue boxed(new GameDataScalar(2.0f));
  EXPECT_EQ(held.GetBool(), boxed.GetBool());
  EXPECT_EQ(held.GetString(), boxed.GetString());
  EXPECT_EQ(held.GetArray().Size(), boxed.GetArray().Size());
  EXPECT_EQ(capture.Logs(), (std::vector<std::string>{"Bad conversion: bool", "Bad conversion: bool",
                                                      "Bad conversion: string", "Bad conversion: string",
                                                      "Bad conversion: array", "Bad conversion: array"}));

  // Asked for its data, a held number gets a data object of its own and keeps it; a copy
  // made before keeps its own number.
  held = GameValue(2.0f);
  GameValue before = held;
  GameData *data = held.GetData();
  ASSERT_NE(PlainScalarOf(data), nullptr);
  EXPECT_EQ(held.GetData(), data);
  EXPECT_FALSE(held.HoldsNumber());
  EXPECT_EQ(data->RefCounter(), 1);
  EXPECT_TRUE(before.HoldsNumber());
  GameValue after = held;
  EXPECT_EQ(data->RefCounter(), 2);
  // A new number replaces the data of one holder only.
  held.AssignScalar(3.0f);
  EXPECT_TRUE(held.HoldsNumber());
  EXPECT_EQ(data->RefCounter(), 1);
  EXPECT_EQ(after.GetScalar(), 2.0f);
  EXPECT_EQ(held.GetScalar(), 3.0f);
  held = after;
  EXPECT_EQ(held.GetData(), data);
  held = GameValue(4.0f);
  EXPECT_EQ(held.GetText(), RefString("4"));
  const GameValue &itself = held;
  held = itself;
  EXPECT_EQ(held.GetScalar(), 4.0f);
}

TEST(GameValue, DuplicateCopiesArraysDeeplyAndReportsWhatCannotBeCloned)
{
  CaptureAppFrame capture;
  GameDataNamespace space(nullptr, "", false, true);
  GameValue inner = Array({GameValue(2.0f)});
  GameValue source = Array({GameValue(1.0f), inner, GameValue(&space), GameValue()});
  source.GetData()->SetReadOnly(true);
  EXPECT_TRUE(source.GetData()->IsReadOnly());

  GameValue copy;
  copy.Duplicate(source);
  ASSERT_NE(copy.GetData(), source.GetData());
  EXPECT_FALSE(copy.GetData()->IsReadOnly());
  const GameArrayType &elements = copy.GetArray();
  ASSERT_EQ(elements.Size(), 4);
  EXPECT_NE(elements[0].GetData(), source.GetArray()[0].GetData());
  EXPECT_NE(elements[1].GetData(), inner.GetData());
  EXPECT_EQ(elements[1].GetText(), "[2]");
  EXPECT_TRUE(elements[2].GetData()->IsNil());
  EXPECT_EQ(elements[2].GetText(), "any");
  EXPECT_TRUE(elements[3].IsEmpty());
  EXPECT_EQ(capture.Logs(), std::vector<std::string>{"Data not cloned: namespace Namespace"});

  GameValue empty;
  empty.Duplicate(GameValue());
  EXPECT_TRUE(empty.IsEmpty());
  GameValue same(3.0f);
  same.Duplicate(same);
  EXPECT_EQ(same.GetScalar(), 3.0f);

  GameDataException *exception = new GameDataException;
  exception->_value = GameValue(1.0f);
  exception->_flag = true;
  GameValue thrown(exception);
  GameValue exceptionCopy;
  exceptionCopy.Duplicate(thrown);
  auto *copied = static_cast<GameDataException *>(exceptionCopy.GetData());
  EXPECT_TRUE(copied->_flag);
  EXPECT_TRUE(copied->_value.IsEmpty());
}

TEST(GameValue, DebugView)
{
  GameValue value = Array({GameValue(12345.0f), GameValue()});
  GameData *data = value.GetData();
  char buffer[4];
  data->GetDebugValue(0, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "[12");
  GameValue(12345.0f).GetData()->GetDebugValue(0, buffer, 4);
  EXPECT_STREQ(buffer, "123");

  EXPECT_TRUE(data->IsDebugArray());
  EXPECT_EQ(data->GetDebugItemCount(), 2);
  IDebugValue *item = data->GetDebugItem(0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(value.GetArray()[0].GetData()->RefCounter(), 2);
  item->DebugRelease();
  EXPECT_EQ(value.GetArray()[0].GetData()->RefCounter(), 1);
  for (int32_t index : {1, 2, -1, 1 << 30})
    EXPECT_EQ(data->GetDebugItem(index), nullptr) << index;
  EXPECT_FALSE(GameValue(1.0f).GetData()->IsDebugArray());
  EXPECT_EQ(GameValue(1.0f).GetData()->GetDebugItem(0), nullptr);
}

// A chain of arrays, each holding the next, depth arrays deep.
GameValue Nested(int depth)
{
  GameValue value = Array({});
  for (int i = 0; i < depth; i++)
    value = Array({value});
  return value;
}

TEST(GameValue, DeepSharedAndSelfHoldingDataStayBounded)
{
  CaptureAppFrame capture;
  const int deep = 200000;

  // Deep nesting: text and copy stop at the depth limit, containment answers true there, and
  // releasing the whole chain does not recurse through it.
  {
    GameValue value = Nested(deep);
    std::string text = value.GetText().Text();
    EXPECT_EQ(text.substr(0, 3), "[[[");
    EXPECT_NE(text.find("..."), std::string::npos);
    EXPECT_LE(text.size(), size_t(2 * GameValueWalk::MaxDepth + 3));
    GameValue copy;
    copy.Duplicate(value);
    EXPECT_EQ(capture.Logs().size(), 1u);
    GameArrayType unrelated;
    EXPECT_TRUE(GameValue::ContainsArray(unrelated, value));
    EXPECT_FALSE(GameValue::ContainsArray(unrelated, Nested(10)));
  }

  // Shared halves: every level holds the level below twice, 2^40 paths in all.
  {
    GameValue value = Array({GameValue(1.0f)});
    for (int i = 0; i < 40; i++)
      value = Array({value, value});
    std::string text = value.GetText().Text();
    EXPECT_LE(text.size(), size_t(GameValueWalk::MaxTextLength) + 64);
    GameArrayType unrelated;
    EXPECT_TRUE(GameValue::ContainsArray(unrelated, value));
    GameValue copy;
    copy.Duplicate(value);
  }

  // Arrays holding each other: a = [b, b], b = [a, a].
  {
    GameValue a = Array({}), b = Array({});
    a.GetModifiableArray().Add(b);
    a.GetModifiableArray().Add(b);
    b.GetModifiableArray().Add(a);
    b.GetModifiableArray().Add(a);
    EXPECT_EQ(a.GetText().Text()[0], '[');
    EXPECT_TRUE(GameValue::ContainsArray(a.GetArray(), b));
    GameValue copy;
    copy.Duplicate(a);
    b.GetModifiableArray().Resize(0);
  }

  // A switch chain of the same depth.
  {
    GameValue value(1.0f);
    for (int i = 0; i < deep; i++)
    {
      GameDataSwitch *data = new GameDataSwitch;
      data->_value = value;
      value = GameValue(data);
    }
    EXPECT_EQ(value.GetText(), "...");
  }
}

TEST(GameValue, ReleasedFromManyThreads)
{
  // Copies share one data object; the count changes atomically, so the object survives
  // until the last copy goes, whichever thread drops it.
  for (int round = 0; round < 20; round++)
  {
    GameValue shared = Array({GameValue(1.0f), GameValue("x")});
    // The main thread keeps one copy to read the count after the others are gone.
    GameValue keeper = shared;
    std::vector<std::thread> threads;
    std::atomic<bool> start{false};
    for (int t = 0; t < 4; t++)
      threads.emplace_back(
          [&, copy = shared]() mutable
          {
            while (!start)
              std::this_thread::yield();
            for (int i = 0; i < 1000; i++)
            {
              GameValue more = copy;
              more = GameValue();
            }
            copy = GameValue();
          });
    shared = GameValue();
    start = true;
    for (std::thread &thread : threads)
      thread.join();
    // Every copy made and dropped on the threads left the count where it was: the keeper's
    // reference is the only one.
    ASSERT_NE(keeper.GetData(), nullptr);
    EXPECT_EQ(keeper.GetData()->RefCounter(), 1) << "round " << round;
    EXPECT_EQ(keeper.GetArray().Size(), 2);
  }
}

} // namespace
