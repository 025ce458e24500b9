// The string tables: search order by priority, keys without regard to case, "@" texts,
// registered ids, the first text of a duplicate key, and localized message formatting.
#include "config/stringtable/LocalizedString.h"
#include "config/stringtable/Stringtable.h"

#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class StringtableTest : public ::testing::Test
{
protected:
  void TearDown() override { ClearStringtables(); }

  // Adds a table with the given items.
  static StringtableSection *Table(const char *name, float priority,
                                   std::initializer_list<std::pair<const char *, const char *>> items)
  {
    StringtableSection *table = GetStringtable().AddTable(RefString(name), priority);
    for (const auto &item : items)
      table->AddItem(RefString(item.first), RefString(item.second));
    return table;
  }

  CaptureAppFrame _frame;
};

TEST_F(StringtableTest, HigherPriorityWinsAndEqualPrioritiesKeepLoadingOrder)
{
  Table("Global", 0, {{"STR_A", "global"}, {"STR_G", "only global"}});
  Table("Temporary", 10, {{"STR_A", "mission"}});
  Table("Campaign", 1, {{"STR_A", "campaign"}});
  Table("Campaign2", 1, {{"STR_A", "second campaign"}});

  std::vector<std::string> order;
  for (int32_t i = 0; i < GetStringtable().TableCount(); i++)
    order.push_back(GetStringtable().GetTable(i)->GetName().Text());
  EXPECT_EQ(order, (std::vector<std::string>{"Temporary", "Campaign", "Campaign2", "Global"}));

  EXPECT_STREQ(LocalizeStringKey("STR_A").Text(), "mission");
  EXPECT_STREQ(LocalizeStringKey("STR_G").Text(), "only global");
  RemoveStringtable("TEMPORARY");
  EXPECT_STREQ(LocalizeStringKey("STR_A").Text(), "campaign");
  RemoveStringtable("campaign");
  EXPECT_STREQ(LocalizeStringKey("STR_A").Text(), "second campaign");
  RemoveStringtable("NoSuchTable");
  EXPECT_EQ(GetStringtable().TableCount(), 2);
}

TEST_F(StringtableTest, LookupForms)
{
  Table("Global", 0, {{"STR_A", "text A"}, {"", "empty key"}});
  Table("Template", 3, {{"STR_T", "text T"}});

  const struct
  {
    const char *input;
    bool at; // LocalizeAtString instead of LocalizeStringKey
    const char *text;
    const char *table; // from the WithTable form
    bool reported;
  } cases[] = {
      {"STR_A", false, "text A", "Global", false},
      {"str_a", false, "text A", "Global", false},
      {"Str_T", false, "text T", "Template", false},
      {"STR_NONE", false, "", "", true},
      {"@STR_A", true, "text A", "Global", false},
      {"@str_t", true, "text T", "Template", false},
      {"STR_A", true, "STR_A", "", false},
      {"plain text", true, "plain text", "", false},
      {"@STR_NONE", true, "", "", true},
  };
  for (const auto &c : cases)
  {
    _frame.Clear();
    RefString table("stale");
    if (c.at)
    {
      EXPECT_STREQ(LocalizeAtString(c.input).Text(), c.text) << c.input;
      EXPECT_STREQ(LocalizeAtStringWithTable(c.input, table).Text(), c.text) << c.input;
    }
    else
    {
      EXPECT_STREQ(LocalizeStringKey(c.input).Text(), c.text) << c.input;
      EXPECT_STREQ(LocalizeStringKeyWithTable(c.input, table).Text(), c.text) << c.input;
      EXPECT_STREQ(FindStringKey(c.input).Text(), c.text) << c.input;
    }
    EXPECT_STREQ(table.Text(), c.table) << c.input;
    std::vector<std::string> expected;
    if (c.reported)
      expected.push_back(std::string("String ") + (c.at ? c.input + 1 : c.input) + " not found");
    EXPECT_EQ(_frame.Reports(), expected) << c.input;
  }
  // "@" alone looks the empty key up.
  EXPECT_STREQ(LocalizeAtString("@").Text(), "empty key");
}

TEST_F(StringtableTest, DuplicateKeyKeepsItsFirstText)
{
  Table("Global", 0, {{"STR_A", "first"}, {"str_A", "second"}});
  EXPECT_STREQ(LocalizeStringKey("STR_A").Text(), "first");
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>{"Item str_A listed twice"});
}

TEST_F(StringtableTest, RegisteredIds)
{
  EXPECT_EQ(RegisterString(RefString("STR_A")), -1);
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>{"Cannot register string STR_A - global stringtable not found"});

  StringtableSection *global = Table("Global", 0, {{"STR_A", "text A"}});
  _frame.Clear();
  int32_t a = RegisterString(RefString("str_a"));
  int32_t missing = RegisterString(RefString("STR_MISSING"));
  int32_t again = RegisterString(RefString("STR_A"));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(missing, 1);
  EXPECT_EQ(again, 2);
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>{"Cannot register unknown string STR_MISSING"});
  EXPECT_STREQ(LocalizeStringId(a).Text(), "text A");
  EXPECT_STREQ(LocalizeStringId(missing).Text(), "Missing string STR_MISSING");

  // A registered text is a copy: later changes of the tables leave it alone.
  global->Clear();
  RemoveStringtable("Global");
  EXPECT_STREQ(LocalizeStringId(again).Text(), "text A");

  _frame.Clear();
  for (int32_t id : {-1, 3})
    EXPECT_STREQ(LocalizeStringId(id).Text(), "");
  ClearStringtables();
  EXPECT_STREQ(LocalizeStringId(a).Text(), "");
  EXPECT_EQ(_frame.Reports(), (std::vector<std::string>{"String id -1 is not registered", "String id 3 is not registered",
                                                        "String id 0 is not registered"}));
}

TEST_F(StringtableTest, LocalizeFormat)
{
  Table("Global", 0, {{"STR_FMT", "%s of %s"}, {"STR_ARG", "argument"}});
  const struct
  {
    const char *format;
    int32_t formatKind;
    std::vector<std::pair<int32_t, const char *>> arguments;
    const char *result;
  } cases[] = {
      {"%s of %s (%d%%)", LocalizedString::PlainText, {{LocalizedString::PlainText, "A"}}, "A of  (d%)"},
      {"STR_FMT", LocalizedString::Key, {{LocalizedString::Key, "STR_ARG"}, {5, "STR_ARG"}}, "argument of STR_ARG"},
      {"100%", LocalizedString::PlainText, {}, "100"},
      {"%n%x%%%s", LocalizedString::PlainText, {{0, "%s%n"}}, "nx%%s%n"},
      {"", LocalizedString::PlainText, {{0, "unused"}}, ""},
  };
  for (const auto &c : cases)
  {
    AutoArray<LocalizedString> message;
    AddLocalizedString(message, 0, RefString("dropped by the format"));
    SetLocalizedFormat(message, c.formatKind, RefString(c.format));
    for (const auto &argument : c.arguments)
      AddLocalizedString(message, argument.first, RefString(argument.second));
    EXPECT_STREQ(LocalizeFormat(message).Text(), c.result) << c.format;
    EXPECT_STREQ(LocalizeFormat(&message).Text(), c.result) << c.format;
  }

  _frame.Clear();
  AutoArray<LocalizedString> empty;
  EXPECT_STREQ(LocalizeFormat(empty).Text(), "");
  EXPECT_STREQ(LocalizeFormat(nullptr).Text(), "");
  EXPECT_EQ(_frame.Logs(), (std::vector<std::string>{"No localization format string", "No localization format string"}));
}

} // namespace
