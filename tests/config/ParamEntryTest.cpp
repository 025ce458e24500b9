// The entry interface: identities of every kind, the default answers and warnings of entries
// that are not of the kind an operation needs, and the full path of an entry.
#include "config/ParamArray.h"
#include "config/ParamClass.h"
#include "config/ParamClassPlaceholder.h"
#include "config/ParamEntryError.h"
#include "config/ParamFile.h"
#include "config/ParamValue.h"
#include "config/ParamVisibleTest.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

// root "bin\config.bin" / CfgVehicles / Car with one entry of every kind.
class EntryTree : public testing::Test
{
protected:
  void SetUp() override
  {
    _file.SetName("bin\\config.bin");
    ParamClass *vehicles = AddNestedClass(_file, "CfgVehicles");
    _car = AddNestedClass(*vehicles, "Car");
    _car->AddString("text", "abc");
    _car->AddInt("count", 3);
    _car->AddFloat("ratio", 0.5f);
    _car->AddEntry(new ParamValueExpression("expr"));
    _car->AddArray("list");
    _car->AddEntry(new ParamClassPlaceholder("Unloaded", nullptr, 0, 0));
    _car->AddClass("Forward", true, true);
    ParamClassDelete *deletion = new ParamClassDelete("Gone");
    _car->AddEntry(deletion);
    deletion->SetParent(_car);
  }
  void TearDown() override { _frame.Clear(); }

  // The entry named name of Car, as stored.
  ParamEntry &Entry(const char *name) { return *_car->EntryAt(_car->FindIndex(name)); }

  CaptureAppFrame _frame;
  ParamFile _file;
  ParamClass *_car = nullptr;
};

struct IdentityCase
{
  const char *entry; // name in Car, "" for Car itself, "!" for the error entry, "^" for the file
  bool isClass, isDefined, isDelete, isArray, isText, isFloat, isInt, isExpression, isError;
  bool classInterface, placeholderInterface;
};

TEST_F(EntryTree, EveryKindAnswersItsIdentity)
{
  const IdentityCase cases[] = {
      {"", true, true, false, false, false, false, false, false, false, true, false},
      {"^", true, true, false, false, false, false, false, false, false, true, false},
      {"!", true, true, false, false, false, false, false, false, true, true, false},
      {"Forward", true, false, false, false, false, false, false, false, false, true, false},
      {"Gone", true, false, true, false, false, false, false, false, false, true, false},
      {"Unloaded", true, true, false, false, false, false, false, false, false, false, true},
      {"list", false, true, false, true, false, false, false, false, false, false, false},
      {"text", false, true, false, false, true, false, false, false, false, false, false},
      {"count", false, true, false, false, false, false, true, false, false, false, false},
      {"ratio", false, true, false, false, false, true, false, false, false, false, false},
      {"expr", false, true, false, false, true, false, false, true, false, false, false},
  };
  for (const IdentityCase &c : cases)
  {
    SCOPED_TRACE(c.entry);
    const ParamEntry &e = std::string(c.entry) == "" ? *_car
                          : std::string(c.entry) == "!" ? static_cast<ParamEntry &>(GetErrorEntry())
                          : std::string(c.entry) == "^" ? static_cast<ParamEntry &>(_file)
                                                        : Entry(c.entry);
    EXPECT_EQ(e.IsClass(), c.isClass);
    EXPECT_EQ(e.IsDefined(), c.isDefined);
    EXPECT_EQ(e.IsDelete(), c.isDelete);
    EXPECT_EQ(e.IsArray(), c.isArray);
    EXPECT_EQ(e.IsTextValue(), c.isText);
    EXPECT_EQ(e.IsFloatValue(), c.isFloat);
    EXPECT_EQ(e.IsIntValue(), c.isInt);
    EXPECT_EQ(e.IsExpression(), c.isExpression);
    EXPECT_EQ(e.IsError(), c.isError);
    EXPECT_EQ(e.GetClassInterfaceConst() != nullptr, c.classInterface);
    EXPECT_EQ(e.GetPlaceholderInterfaceConst() != nullptr, c.placeholderInterface);
  }
  EXPECT_EQ(_file.GetFile(), &_file);
  EXPECT_EQ(_car->GetFile(), nullptr);
}

// One operation on an entry of the wrong kind, with the lines it must produce.
struct DefaultCase
{
  const char *operation;
  const char *entry; // name in Car, "" for Car itself
  std::function<void(ParamEntry &)> call;
  std::vector<std::string> reports; // exact report lines, in order
  std::vector<std::string> logs;    // exact log lines, in order
};

TEST_F(EntryTree, WrongKindsAnswerDefaultsWithWarnings)
{
  const std::string car = "bin\\config.bin/CfgVehicles/Car/";
  auto warn = [](const std::string &text) { return "Warning Message: " + text; };
  const DefaultCase cases[] = {
      {"GetValue of a class", "", [](ParamEntry &e) { EXPECT_STREQ(e.GetValue().Text(), ""); },
       {warn("'" + car + "' is not a value")}, {}},
      {"GetFloat of a class", "", [](ParamEntry &e) { EXPECT_EQ(e.GetFloat(), 0); },
       {warn("'" + car + "' is not a value")}, {}},
      {"GetBool of an array", "list", [](ParamEntry &e) { EXPECT_FALSE(e.GetBool()); },
       {warn("'list/' is not a value")}, {}},
      {"Clone of a class", "", [](ParamEntry &e) { EXPECT_EQ(e.Clone(), nullptr); },
       {warn("'" + car + "' is not a value")}, {}},
      {"SetValueInt of an array", "list", [](ParamEntry &e) { e.SetValueInt(1); },
       {warn("'list/' is not a value")}, {}},
      {"AddString to a value", "text", [](ParamEntry &e) { e.AddString("x", "y"); },
       {warn("'text/' is not a class ('x' accessed)")}, {}},
      {"AddClass to an array", "list", [](ParamEntry &e) { EXPECT_TRUE(e.AddClass("x").IsNull()); },
       {warn("'list/' is not a class ('x' accessed)")}, {}},
      {"FindEntry in a value", "count", [](ParamEntry &e) { EXPECT_TRUE(e.FindEntry("x").IsNull()); },
       {warn("'count/' is not a class ('x' accessed)")}, {}},
      {"operator>> on a value", "count", [](ParamEntry &e) { EXPECT_TRUE((e >> "x")->IsError()); },
       {warn("'count/' is not a class ('x' accessed)")}, {}},
      {"FindEntryScoped in an array", "list",
       [](ParamEntry &e) {
         struct Any : IParamScopedCallback
         {
           bool Accept(const ParamClass &, const ParamEntry &) const override { return true; }
         } any;
         EXPECT_FALSE(e.FindEntryScoped("x", any));
       },
       {warn("'list/' is not a class ('x' accessed)")}, {}},
      {"CheckIfEntryReady in a value", "ratio", [](ParamEntry &e) { EXPECT_TRUE(e.CheckIfEntryReady("x", true)); },
       {warn("'ratio/' is not a class ('x' accessed)")}, {}},
      {"GetParent of a value", "text", [](ParamEntry &e) { EXPECT_TRUE(e.GetParent().IsNull()); },
       {warn("'text/' is not a class ('' accessed)")}, {}},
      {"FindClassByPath in a value", "text", [](ParamEntry &e) { EXPECT_TRUE(e.FindClassByPath("a/b").IsNull()); },
       {warn("'text/' is not a class ('' accessed)")}, {}},
      {"GetEntryCount of a value", "text", [](ParamEntry &e) { EXPECT_EQ(e.GetEntryCount(), 0); },
       {warn("'text/' is not a class.")}, {}},
      {"GetEntry of an array", "list", [](ParamEntry &e) { EXPECT_TRUE(e.GetEntry(0)->IsError()); },
       {warn("'list/' is not a class.")}, {}},
      {"GetEntryCount of a placeholder", "Unloaded", [](ParamEntry &e) { EXPECT_EQ(e.GetEntryCount(), 0); },
       {warn("'Unloaded/' is not a class.")}, {"Not implemented"}},
      {"Clear of a class", "", [](ParamEntry &e) { e.Clear(); }, {warn("'" + car + "' is not an array.")}, {}},
      {"AddArrayValue to a value", "text", [](ParamEntry &e) { EXPECT_EQ(e.AddArrayValue(), nullptr); },
       {warn("'text/' is not an array.")}, {}},
      {"SetItemValue of a class", "", [](ParamEntry &e) { e.SetItemValue(0, "x"); },
       {warn("SetValue: '" + car + "' not an array")}, {}},
      {"GetSize of a value", "count", [](ParamEntry &e) { EXPECT_EQ(e.GetSize(), 0); },
       {warn("Size: 'count/' not an array")}, {}},
      {"DeleteValue of a value", "count", [](ParamEntry &e) { e.DeleteValue(0); },
       {warn("DeleteValue: 'count/' not an array")}, {}},
      {"operator[] of a class", "", [](ParamEntry &e) { EXPECT_STREQ(e[2].GetValue().Text(), ""); },
       {warn("[]: '" + car + "' not an array")}, {}},
      {"SetSource of a value", "text", [](ParamEntry &e) { e.SetSource(nullptr, false); }, {}, {"Cannot set entry owner"}},
      {"DisableStreaming of an array", "list", [](ParamEntry &e) { e.DisableStreaming(true); }, {},
       {"Cannot set entry streaming"}},
      {"GetSource of a value", "text", [](ParamEntry &e) { EXPECT_EQ(e.GetSource(), nullptr); }, {}, {"Not supported"}},
      {"GetOwnerName of a value", "text", [](ParamEntry &e) { EXPECT_TRUE(e.GetOwnerName().IsEmpty()); }, {},
       {"Not supported"}},
      {"IsVisible of a value", "text", [](ParamEntry &e) { EXPECT_TRUE(e.IsVisible(GParamEntryAllVisible)); }, {},
       {"ParamEntry does not know if it is visible"}},
      {"GetOwnerName of a class without source", "", [](ParamEntry &e) { EXPECT_TRUE(e.GetOwnerName().IsEmpty()); }, {},
       {"No owner"}},
      {"GetEntryCount of a declaration", "Forward", [](ParamEntry &e) { EXPECT_EQ(e.GetEntryCount(), 0); },
       {warn("class '" + car + "Forward/' is not defined")}, {}},
      {"GetEntry of a deletion", "Gone", [](ParamEntry &e) { EXPECT_TRUE(e.GetEntry(0)->IsError()); },
       {warn("class '" + car + "Gone/' is not defined")}, {}},
      {"operator>> on a declaration", "Forward", [](ParamEntry &e) { EXPECT_TRUE((e >> "x")->IsError()); },
       {warn("class '" + car + "Forward/' is not defined ('x' accessed)")}, {}},
  };
  for (const DefaultCase &c : cases)
  {
    SCOPED_TRACE(c.operation);
    _frame.Clear();
    c.call(std::string(c.entry).empty() ? *_car : Entry(c.entry));
    EXPECT_EQ(_frame.Reports(), c.reports);
    EXPECT_EQ(_frame.Logs(), c.logs);
  }
}

TEST_F(EntryTree, SilentDefaultsChangeNothing)
{
  ParamEntry &text = Entry("text");
  text.SetAccessMode(PAReadOnly);
  text.SetAccessModeDeep(PAReadOnly);
  text.Compact();
  text.ReserveEntries(10);
  text.ReserveArrayElements(10);
  EXPECT_EQ(text.GetAccessMode(), PAAccessDefault);
  EXPECT_EQ(text.GetOwnedSize(), 0u);
  EXPECT_FALSE(text.IsCheckValueNeeded());
  EXPECT_TRUE(_frame.Reports().empty());
  EXPECT_TRUE(_frame.Logs().empty());
}

TEST_F(EntryTree, ErrorEntryWarnsAndStaysEmpty)
{
  ParamEntryHandle missing = *_car >> "nothing";
  EXPECT_TRUE(missing->IsError());
  EXPECT_FALSE((*_car >> "text")->IsError());
  EXPECT_EQ(missing->GetFloat(), 0);
  ParamEntryHandle deeper = missing >> "member";
  EXPECT_TRUE(deeper->IsError());
  EXPECT_EQ(deeper->GetEntryCount(), 0);
  const std::vector<std::string> expected = {
      "Warning Message: No entry 'bin\\config.bin/CfgVehicles/Car.nothing'.",
      "Warning Message: '/' is not a value",
      "Warning Message: No entry '.member'.",
  };
  EXPECT_EQ(_frame.Reports(), expected);

  // Nothing a caller does to it changes it.
  ParamEntryError &error = GetErrorEntry();
  error.AddString("x", "y");
  error.AddInt("x", 1);
  error.AddFloat("x", 1);
  EXPECT_TRUE(error.AddClass("x").IsNull());
  EXPECT_TRUE(error.AddArray("x").IsNull());
  error.SetAccessMode(PAReadOnly);
  EXPECT_EQ(error.GetEntryCount(), 0);
  EXPECT_EQ(error.GetAccessMode(), PAAccessDefault);
  // The handles above still hold it; the null handle looks members up in it too.
  EXPECT_TRUE((ParamEntryHandle() >> "x")->IsError());
}

struct PathCase
{
  std::vector<std::string> classes; // root name first, then nested classes
  const char *member;               // null: the path of the innermost class
  std::string expected;
};

TEST(ParamEntryContext, PathsJoinEnclosingClassesAndCutAt511)
{
  const std::string a300(300, 'a'), b300(300, 'b'), m600(600, 'm');
  const PathCase cases[] = {
      {{"bin\\config.bin", "CfgVehicles", "Car", "Wheel"}, "radius", "bin\\config.bin/CfgVehicles/Car/Wheel.radius"},
      {{"bin\\config.bin", "CfgVehicles", "Car", "Wheel"}, nullptr, "bin\\config.bin/CfgVehicles/Car/Wheel/"},
      {{""}, "x", ".x"},
      {{"", "A"}, nullptr, "/A/"},
      {{""}, nullptr, "/"},
      {{a300, b300}, nullptr, a300 + "/" + std::string(210, 'b')},
      {{"root"}, m600.c_str(), "root." + std::string(506, 'm')},
      {{std::string(511, 'r'), "A"}, nullptr, std::string(511, 'r')},
  };
  CaptureAppFrame frame;
  for (const PathCase &c : cases)
  {
    ParamFile file;
    file.SetName(c.classes[0].c_str());
    ParamClass *cls = &file;
    for (size_t i = 1; i < c.classes.size(); i++)
      cls = AddNestedClass(*cls, c.classes[i].c_str());
    RefString path = cls->GetContext(c.member);
    EXPECT_EQ(std::string(path.Text()), c.expected);
    EXPECT_LE(path.GetLength(), 511);
  }
  ParamValueInt value("radius");
  EXPECT_STREQ(value.GetContext().Text(), "radius/");
}

} // namespace
