// Arrays: reading past the end, setting items past the end (padding, kinds kept, unsafe
// indices refused), access modes on every change, nested arrays, shared empty items that
// refuse changes, and memory accounting.
#include "config/ParamArray.h"
#include "config/ParamClass.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// The kinds and raw texts of the items, as "kind:text" ("s" text, "i" integer, "f" float,
// "a" nested array).
std::vector<std::string> Items(const ParamArray &array)
{
  std::vector<std::string> items;
  for (int32_t i = 0; i < array.GetSize(); i++)
  {
    const IParamArrayValue &item = array[i];
    const char *kind = item.IsArrayValue() ? "a" : item.IsIntValue() ? "i" : item.IsFloatValue() ? "f" : "s";
    items.push_back(std::string(kind) + ":" + item.GetValueRaw().Text());
  }
  return items;
}

TEST(ParamArray, ReadingPastTheEndGivesTheSharedEmptyItem)
{
  CaptureAppFrame frame;
  ParamArray array("weights");
  array.AddValueInt(1);
  array.AddValueFloat(2.5f);
  array.AddValueString("three");
  EXPECT_EQ(array[1].GetInt(), 3);
  EXPECT_STREQ(array[2].GetValue().Text(), "three");
  EXPECT_TRUE(frame.Reports().empty());

  const IParamArrayValue &past = array[3];
  EXPECT_EQ(frame.Reports(), std::vector<std::string>{"Warning Message: Config: 'weights' array does not have 4 entries."});
  EXPECT_STREQ(past.GetValue().Text(), "");
  EXPECT_EQ(&array[-1], &past); // a negative index gives it silently
  EXPECT_EQ(frame.Reports().size(), 1u);

  // Nobody can change it: it is the same object for every caller.
  IParamArrayValue &shared = const_cast<IParamArrayValue &>(past);
  shared.SetValueString("changed");
  shared.SetValueInt(5);
  shared.SetValueFloat(5);
  EXPECT_STREQ(array[7].GetValue().Text(), "");
  EXPECT_EQ(array[7].GetInt(), 0);
}

struct SetItemCase
{
  const char *name;
  std::function<void(ParamArray &)> call;
  std::vector<std::string> items; // after the call, starting from [i:1]
  std::vector<std::string> logs;
  std::vector<std::string> reports;
};

TEST(ParamArray, SettingItemsPadsConvertsAndRefusesUnsafeIndices)
{
  const SetItemCase cases[] = {
      {"float past the end pads with texts", [](ParamArray &a) { a.SetItemValue2(4, 1.0f); },
       {"i:1", "s:", "s:", "s:", "f:1"}, {}, {}},
      {"text at the end appends a text", [](ParamArray &a) { a.SetItemValue(1, "x"); }, {"i:1", "s:x"}, {}, {}},
      {"integer form appends a float", [](ParamArray &a) { a.SetItemValue3(1, 7); }, {"i:1", "f:7"}, {}, {}},
      {"float on an integer item rounds", [](ParamArray &a) { a.SetItemValue2(0, 2.5f); }, {"i:3"}, {}, {}},
      {"text on an integer item is refused", [](ParamArray &a) { a.SetItemValue(0, "x"); }, {"i:1"},
       {"Int set as string"}, {"Int value set as string x"}},
      {"negative index", [](ParamArray &a) { a.SetItemValue2(-1, 1.0f); }, {"i:1"}, {"Array index out of range"}, {}},
      {"huge index", [](ParamArray &a) { a.SetItemValue(2000000000, "x"); }, {"i:1"}, {"Array index out of range"}, {}},
      {"delete past the end", [](ParamArray &a) { a.DeleteValue(1); }, {"i:1"}, {}, {}},
      {"delete a negative index", [](ParamArray &a) { a.DeleteValue(-1); }, {"i:1"}, {"Array index out of range"}, {}},
      {"delete the item", [](ParamArray &a) { a.DeleteValue(0); }, {}, {}, {}},
  };
  for (const SetItemCase &c : cases)
  {
    SCOPED_TRACE(c.name);
    CaptureAppFrame frame;
    ParamArray array("a");
    array.AddValueInt(1);
    c.call(array);
    EXPECT_EQ(Items(array), c.items);
    EXPECT_EQ(frame.Logs(), c.logs);
    EXPECT_EQ(frame.Reports(), c.reports);
  }
  CaptureAppFrame frame;
  ParamArray array("a");
  array.SetItemValue(ParamArray::MaxItemPadding, "last");
  EXPECT_EQ(array.GetSize(), ParamArray::MaxItemPadding + 1);
}

TEST(ParamArray, AccessModeGuardsEveryChange)
{
  const std::function<void(ParamArray &)> changes[] = {
      [](ParamArray &a) { a.AddValueInt(2); },
      [](ParamArray &a) { a.AddValueFloat(2); },
      [](ParamArray &a) { a.AddValueString("2"); },
      [](ParamArray &a) { EXPECT_EQ(a.AddArrayValue(), nullptr); },
      [](ParamArray &a) { a.SetItemValue(0, "2"); },
      [](ParamArray &a) { a.SetItemValue2(1, 2); },
      [](ParamArray &a) { a.SetItemValue3(0, 2); },
      [](ParamArray &a) { a.DeleteValue(0); },
      [](ParamArray &a) { a.Clear(); },
  };
  const std::pair<int32_t, const char *> modes[] = {
      {PAReadAndCreate, "Attempt to modify add-only item list"},
      {PAReadOnly, "Attempt to modify read-only item list"},
      {3, "Attempt to modify read-only item list"},
  };
  for (auto [mode, report] : modes)
    for (const auto &change : changes)
    {
      CaptureAppFrame frame;
      ParamArray array("list");
      array.AddValueString("1");
      array.SetAccessMode(mode);
      change(array);
      EXPECT_EQ(Items(array), std::vector<std::string>{"s:1"});
      EXPECT_EQ(frame.Reports(), std::vector<std::string>{report});
    }

  // A class passes its mode down to its arrays.
  ParamClass cls("c");
  cls.AddArray("list");
  cls.SetAccessModeDeep(PAReadOnly);
  EXPECT_EQ((cls >> "list")->GetAccessMode(), PAReadOnly);
}

TEST(ParamArray, NestedArraysAppendAndShareEmptyItems)
{
  CaptureAppFrame frame;
  ParamArray array("a");
  IParamArrayValue *nested = array.AddArrayValue();
  nested->AddValueInt(4);
  IParamArrayValue *inner = nested->AddArrayValue();
  inner->AddValueString("x");
  EXPECT_EQ(nested->GetItemCount(), 2);
  EXPECT_EQ(nested->GetItem(0)->GetInt(), 4);
  EXPECT_EQ(nested->GetItem(1)->GetItem(0)->GetValue(), RefString("x"));
  EXPECT_STREQ(nested->GetItem(5)->GetValue().Text(), "");
  EXPECT_EQ(nested->GetItem(5), nested->GetItem(-1));
  EXPECT_TRUE(frame.Reports().empty());

  // Values are not arrays.
  const IParamArrayValue &value = *nested->GetItem(0);
  EXPECT_EQ(value.GetItem(0), nullptr);
  EXPECT_EQ(value.GetItemCount(), 0);
  EXPECT_EQ(const_cast<IParamArrayValue &>(value).AddArrayValue(), nullptr);
  EXPECT_EQ(frame.Reports(), std::vector<std::string>(2, "Warning Message: Value not an array."));
}

TEST(ParamArray, OwnedSizeCountsCapacityAndItems)
{
  ParamArray array("a");
  EXPECT_EQ(array.GetOwnedSize(), 0u);
  array.ReserveArrayElements(10);
  array.ReserveArrayElements(3); // never lowers
  array.AddValueInt(1);
  IParamArrayValue *nested = array.AddArrayValue();
  nested->AddValueInt(2); // a nested array counts only its own object
  size_t expected = 10 * sizeof(Ref<IParamArrayValue>) + array[0].GetOwnSize() + array[1].GetOwnSize();
  EXPECT_EQ(array.GetOwnedSize(), expected);
  array.Compact();
  EXPECT_EQ(array.GetOwnedSize(), expected - 8 * sizeof(Ref<IParamArrayValue>));
}

} // namespace
