// The configuration of an editable model: the folder walk and its merge order, the fallback
// to "model.cfg", the model's class name, and the choice of its CfgModels class between its
// own configuration, the game config and "default".
#include "shapes/ModelConfig.h"

#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "shapes/Shape.h"
#include "tests/files/BankFixture.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class ModelConfigTest : public BankFixture
{
protected:
  CaptureAppFrame _frame;

  void TearDown() override
  {
    GetGameConfig().Clear();
    BankFixture::TearDown();
  }
  static void Write(const char *name, const std::string &text)
  {
    WriteBytes(name, text);
    GFileServerFunctions->FlushReadHandle(name);
  }
  static std::string Value(const ParamClass &cls, const char *name)
  {
    ParamEntryHandle entry = cls.FindEntry(name);
    return entry.GetEntry() ? std::string(entry.GetEntry()->GetValue().Text()) : std::string("<none>");
  }
};

TEST(ModelConfigNames, ModelAndOwnConfigNames)
{
  struct Case
  {
    const char *file, *model, *own;
  } cases[] = {
      {"data\\old-barn (1).p3d", "old_barn__1_", "data\\old-barn (1).cfg"},
      {"house.v2.p3d", "house", "house.v2.cfg"},
      {"a.b\\noext", "noext", "a.b\\noext.cfg"},
      {"c:tank.p3d", "c:tank", "c:tank.cfg"},
  };
  for (const Case &c : cases)
  {
    EXPECT_STREQ(ModelConfig::ModelName(c.file).Text(), c.model) << c.file;
    EXPECT_STREQ(ModelConfig::OwnConfigName(c.file).Text(), c.own) << c.file;
  }
}

TEST_F(ModelConfigTest, FolderWalkMergesNearestLastAndStopsAtRoot)
{
  Write("model.cfg", "top = 1; w = \"top\";\n");
  Write("a\\model.cfg", "root = 1; w = \"a\"; fromA = 1; v = \"a\";\n");
  Write("a\\b\\b.cfg", "w = \"b\"; fromB = 1; v = \"b\";\n");
  Write("a\\b\\m.cfg", "v = \"m\";\n");
  ModelConfig config("a\\b\\m.p3d", nullptr);
  EXPECT_EQ(Value(config, "v"), "m");
  EXPECT_EQ(Value(config, "w"), "b");
  EXPECT_EQ(Value(config, "fromA"), "1");
  EXPECT_EQ(Value(config, "fromB"), "1");
  EXPECT_EQ(Value(config, "top"), "<none>");
  EXPECT_NE(config.GetEvaluator(), nullptr);
}

TEST_F(ModelConfigTest, EmptyFolderFileFallsBackAndTopFileIsTheBase)
{
  Write("model.cfg", "top = 1; w = \"top\";\n");
  Write("c\\c.cfg", "");
  Write("c\\model.cfg", "w = \"c\";\n");
  ModelConfig config("c\\n.p3d", nullptr);
  EXPECT_EQ(Value(config, "w"), "c");
  EXPECT_EQ(Value(config, "top"), "1");

  // Without a folder part only the model's own file is read.
  Write("m.cfg", "own = 1;\n");
  ModelConfig plain("m.p3d", nullptr);
  EXPECT_EQ(Value(plain, "own"), "1");
  EXPECT_EQ(Value(plain, "top"), "<none>");
}

TEST_F(ModelConfigTest, UnsafeOrEmptyNamesLoadNothing)
{
  Write("model.cfg", "top = 1;\n");
  for (const char *name : {"", "..\\x\\m.p3d", "\\abs\\m.p3d"})
  {
    _frame.Clear();
    ModelConfig config(name, nullptr);
    EXPECT_EQ(config.GetEntryCount(), 0) << name;
    EXPECT_EQ(config.GetModelClass(), nullptr) << name;
    EXPECT_EQ(_frame.Reports().size(), *name ? 1u : 0u) << name;
  }
}

TEST_F(ModelConfigTest, ClassChoiceOwnThenMainThenDefault)
{
  const char *mainText = "class CfgModels { class default { from = \"main default\"; };"
                         " class tank { from = \"main tank\"; }; };\n";
  Write("main.cpp", mainText);
  struct Case
  {
    const char *own;   // text of the model's own file
    bool withMain;     // whether the game config has CfgModels
    const char *model; // file name of the model
    const char *from;  // "from" of the chosen class, or null for none
  } cases[] = {
      {"class CfgModels { class tank { from = \"own tank\"; }; };", true, "v\\tank.p3d", "own tank"},
      {"class CfgModels { class default { from = \"own default\"; }; };", true, "v\\tank.p3d", "main tank"},
      {"class CfgModels { class default { from = \"own default\"; }; };", true, "v\\car.p3d", "own default"},
      {"x = 1;", true, "v\\car.p3d", "main default"},
      {"class CfgModels { class car { from = \"own car\"; }; };", false, "v\\car.p3d", "own car"},
      {"x = 1;", false, "v\\car.p3d", nullptr},
  };
  for (const Case &c : cases)
  {
    GetGameConfig().Clear();
    if (c.withMain)
    {
      ASSERT_EQ(GetGameConfig().Parse("main.cpp"), 0);
    }
    std::string own = std::string(c.model).substr(0, std::string(c.model).size() - 4) + ".cfg";
    Write(own.c_str(), std::string(c.own) + "\nclass CfgSkeletons { class s {}; };\n");
    ModelConfig config(c.model, nullptr);
    ParamClass *model = config.GetModelClass();
    if (!c.from)
    {
      EXPECT_EQ(model, nullptr);
      EXPECT_EQ(config.GetModelsClass(), nullptr);
      continue;
    }
    ASSERT_NE(model, nullptr) << c.from;
    EXPECT_EQ(Value(*model, "from"), c.from);
    ASSERT_NE(config.GetModelsClass(), nullptr);
    EXPECT_STREQ(config.GetModelsClass()->GetName(), "CfgModels");
    ASSERT_NE(config.GetSkeletonsClass(), nullptr);
    EXPECT_NE(config.GetSkeletonsClass()->FindEntry("s").GetEntry(), nullptr);
  }
}

TEST_F(ModelConfigTest, MissingDefaultIsReportedAndLeavesNoClass)
{
  Write("main.cpp", "class CfgModels { class other {}; };\n");
  ASSERT_EQ(GetGameConfig().Parse("main.cpp"), 0);
  _frame.Clear();
  ModelConfig config("v\\car.p3d", nullptr);
  EXPECT_EQ(config.GetModelClass(), nullptr);
  ASSERT_EQ(_frame.Reports().size(), 1u);
  EXPECT_NE(_frame.Reports()[0].find("No entry"), std::string::npos);
}

TEST_F(ModelConfigTest, ConfigSectionsFollowSectionsInheritAndStopAtALoop)
{
  Write("m\\m.cfg", "class CfgModels {\n"
                     " class base { sections[] = {\"Light\", \"nosuch\"}; sectionsInherit = \"\"; };\n"
                     " class mid { sections[] = {\"door\"}; sectionsInherit = \"base\"; };\n"
                     " class m { sections[] = {\"wheel\"}; sectionsInherit = \"mid\"; };\n"
                     " class loopA { sections[] = {\"door\"}; sectionsInherit = \"loopB\"; };\n"
                     " class loopB { sections[] = {\"wheel\"}; sectionsInherit = \"loopA\"; };\n"
                     " class lost { sections[] = {\"light\"}; sectionsInherit = \"absent\"; };\n"
                     "};\n");
  ModelConfig config("m\\m.p3d", nullptr);
  ASSERT_NE(config.GetModelClass(), nullptr);
  auto marked = [](const Shape &shape) {
    std::string out;
    for (int32_t i = 0; i < shape.SelectionCount(); i++)
      out += shape.SelectionAt(i)->NeedsSections() ? "1" : "0";
    return out;
  };
  struct Case
  {
    const char *cls, *marks;
    size_t reports;
  } cases[] = {{"m", "1110", 0}, {"loopA", "0110", 1}, {"lost", "1000", 1}};
  for (const Case &c : cases)
  {
    _frame.Clear();
    Shape shape;
    for (const char *name : {"light", "door", "wheel", "other"})
      shape.AddNamedSel(NamedSelection(name, nullptr, 0, nullptr, 0));
    ParamEntryHandle cls = *config.GetModelsClass() >> c.cls;
    shape.MarkConfigSections(config.GetModelsClass(), cls.GetClassEntry());
    EXPECT_EQ(marked(shape), c.marks) << c.cls;
    EXPECT_EQ(_frame.Reports().size(), c.reports) << c.cls;
  }
}

} // namespace
