// Font families and .fxy files: both file layouts and versions, the space taken from "o",
// records in any order, files cut short or of a newer version, missing files, the choice
// of a size for a pixel size, and the engine's list of families with the debug font.
#include "app/AppHelpers.h"
#include "app/engine/Font.h"
#include "tests/app/EngineFixture.h"
#include "tests/support/CaptureAppFrame.h"
#include "ui/ConfigValueHelpers.h"

#include <gtest/gtest.h>

namespace
{

using FontTest = EngineFixture;

// Declares CfgFontFamilies >> family with the given "fonts" texts.
void DeclareFamily(const char *family, const std::vector<std::string> &files)
{
  ParamClassHandle families = GetGameConfig().AddClass("CfgFontFamilies");
  ParamClassHandle cls = families->AddClass(family);
  ParamEntryHandle fonts = cls->AddArray("fonts");
  for (const std::string &file : files)
    fonts->AddValueString(file.c_str());
}

Ref<FontWithSize> LoadSize(const char *name)
{
  Ref<FontWithSize> size(new FontWithSize());
  size->Load(name);
  return size;
}

struct LayoutCase
{
  const char *_what;
  int64_t _version; // negative: no header
  uint8_t _advance; // the advance of "A" as read
};

TEST_F(FontTest, BothLayoutsReadTheSameGlyphs)
{
  const LayoutCase cases[] = {
      {"no header", -1, 5},
      {"version 256", 0x100, 5},
      {"version 257 with advances", 0x101, 6},
  };
  int n = 0;
  for (const LayoutCase &c : cases)
  {
    std::string name = "fonts\\layout" + std::to_string(n++);
    WriteBytes(name + ".fxy", BuildFxy(c._version, {{._code = 'A', ._page = 1, ._x = 300, ._y = 17, ._width = 5, ._height = 9, ._advance = 6},
                                                   {._code = 'B', ._width = 12, ._height = 11}}));
    Ref<FontWithSize> size = LoadSize(name.c_str());
    const FontChar *a = size->GetChar('A');
    ASSERT_NE(a, nullptr) << c._what;
    EXPECT_EQ(a->_x, 300) << c._what;
    EXPECT_EQ(a->_y, 17) << c._what;
    EXPECT_EQ(a->_width, 5) << c._what;
    EXPECT_EQ(a->_advance, c._advance) << c._what;
    EXPECT_EQ(size->GetHeight(), 11) << c._what;
    EXPECT_EQ(size->GetMaxWidth(), 11) << c._what;
    EXPECT_EQ(size->GetVersion(), c._version < 0 ? 0 : c._version) << c._what;
    EXPECT_EQ(size->GetChar('C'), nullptr) << c._what;
    // Pages are the textures "<name>-nn.paa"; page 0 is used by "B", page 1 by "A".
    ASSERT_EQ(size->NTextures(), 2) << c._what;
    EXPECT_EQ(a->_texture.GetRef(), size->GetTexture(1));
    EXPECT_EQ(std::string(size->GetTexture(1)->GetName().Text()), name + "-01.paa") << c._what;
  }
}

TEST_F(FontTest, SpaceTakesTheWidthOfTheLetterO)
{
  WriteBytes("with_o.fxy", BuildFxy(0x101, {{._code = ' ', ._width = 3, ._advance = 3},
                                            {._code = 'o', ._width = 7, ._advance = 8},
                                            {._code = 'W', ._width = 14, ._advance = 15}}));
  Ref<FontWithSize> withO = LoadSize("with_o");
  EXPECT_EQ(withO->GetChar(' ')->_width, 7);
  EXPECT_EQ(withO->GetChar(' ')->_advance, 8);

  WriteBytes("without_o.fxy", BuildFxy(0x101, {{._code = 'W', ._width = 14, ._advance = 15}}));
  Ref<FontWithSize> withoutO = LoadSize("without_o");
  EXPECT_EQ(withoutO->GetMaxWidth(), 13);
  EXPECT_EQ(withoutO->GetChar(' ')->_width, 13);
  EXPECT_EQ(withoutO->GetChar(' ')->_advance, 13);
}

TEST_F(FontTest, RecordOrderDoesNotMatter)
{
  std::vector<FxyGlyph> ascending, descending;
  for (uint32_t code : {40u, 41u, 45u, 200u, 201u})
    ascending.push_back({._code = code, ._x = code});
  descending.assign(ascending.rbegin(), ascending.rend());
  WriteBytes("up.fxy", BuildFxy(0x100, ascending));
  WriteBytes("down.fxy", BuildFxy(0x100, descending));
  Ref<FontWithSize> up = LoadSize("up");
  Ref<FontWithSize> down = LoadSize("down");
  for (int32_t code = 0; code < 300; code++)
  {
    const FontChar *a = up->GetChar(code);
    const FontChar *b = down->GetChar(code);
    ASSERT_EQ(a == nullptr, b == nullptr) << code;
    if (a)
      EXPECT_EQ(a->_x, b->_x) << code;
  }
  EXPECT_EQ(up->GetChar(45)->_x, 45);
  EXPECT_EQ(up->GetChar(43)->_x, 0); // a gap inside a page reads as a zeroed record
  EXPECT_EQ(up->GetChar(-1), nullptr);
}

TEST_F(FontTest, RecordCutShortIsDropped)
{
  CaptureAppFrame capture;
  std::string bytes = BuildFxy(0x100, {{._code = 'A'}, {._code = 'B'}});
  WriteBytes("cut.fxy", bytes.substr(0, bytes.size() - 5));
  Ref<FontWithSize> size = LoadSize("cut");
  EXPECT_NE(size->GetChar('A'), nullptr);
  EXPECT_EQ(size->GetChar('B'), nullptr);
  ASSERT_EQ(capture.Logs().size(), 1u);
  EXPECT_NE(capture.Logs()[0].find("cut short"), std::string::npos);
}

TEST_F(FontTest, FamilyDropsSizesThatDoNotLoad)
{
  CaptureAppFrame capture;
  WriteBytes("fonts\\good.fxy", BuildFxy(0x100, {{._code = 'A', ._height = 12}}));
  WriteBytes("fonts\\newer.fxy", BuildFxy(0x102, {{._code = 'A'}}));
  WriteBytes("fonts\\flat.fxy", BuildFxy(0x100, {{._code = 'A', ._height = 0}}));
  DeclareFamily("mixed", {"\\fonts\\good", "\\fonts\\missing", "fonts\\newer", "fonts\\flat"});
  Ref<Font> font = GEngine->LoadFont("Mixed", 9);
  ASSERT_EQ(font->NSizes(), 1);
  EXPECT_EQ(font->GetSize(0)->GetHeight(), 12);
  EXPECT_EQ(capture.Reports(), (std::vector<std::string>{
                                   "Cannot load font fonts\\missing",
                                   "Fonts file \\fonts\\missing not found",
                                   "fonts\\newer: Too new font (version 102)",
                                   "Fonts file fonts\\newer not found",
                                   "Fonts file fonts\\flat not found",
                               }));
  EXPECT_TRUE(capture.Fatals().empty());
}

TEST_F(FontTest, FamilyKeepsTheLanguageOfItsFirstRequest)
{
  WriteBytes("f.fxy", BuildFxy(0x100, {{._code = 'A'}}));
  DeclareFamily("family", {"f"});
  GetGameConfig().AddClass("CfgFontFamilies")->AddClass("family")->AddFloat("spaceWidth", 0.5f);
  Ref<Font> first = GEngine->LoadFont("FAMILY", 9);
  Ref<Font> second = GEngine->LoadFont("family", 18);
  EXPECT_EQ(first.GetRef(), second.GetRef());
  EXPECT_EQ(second->GetLanguage(), 9);
  EXPECT_STREQ(second->GetName().Text(), "family");
  EXPECT_FLOAT_EQ(second->GetSpaceWidth(), 0.5f);
  EXPECT_FLOAT_EQ(second->GetSpacing(), 0.0f);
  EXPECT_EQ(GEngine->GetFontList().Size(), 1);
}

struct SelectCase
{
  const char *_what;
  std::vector<uint32_t> _heights;
  float _request;
  int32_t _size;        // SelectSize: index of the size chosen, -1 for none
  int32_t _nearestSize; // SelectNearestSize
};

TEST_F(FontTest, SizeChoiceForAPixelSize)
{
  const SelectCase cases[] = {
      {"nearest within the window", {8, 11, 12}, 10.0f, 1, 1},
      {"nothing within the window", {7, 12}, 10.0f, -1, 1},
      {"squares decide the nearest", {16, 64}, 48.0f, -1, 1},
      {"the earlier on a tie", {9, 11}, 10.0f, 0, 0},
      {"exact", {10, 20}, 20.0f, 1, 1},
      {"no sizes", {}, 10.0f, -1, -1},
  };
  int n = 0;
  for (const SelectCase &c : cases)
  {
    std::vector<std::string> files;
    for (uint32_t height : c._heights)
    {
      std::string name = "sel" + std::to_string(n) + "_" + std::to_string(height);
      WriteBytes(name + ".fxy", BuildFxy(0x100, {{._code = 'A', ._height = height}}));
      files.push_back(name);
    }
    std::string family = "select" + std::to_string(n++);
    DeclareFamily(family.c_str(), files);
    CaptureAppFrame capture; // a family without sizes is reported by the config
    Ref<Font> font = GEngine->LoadFont(family.c_str(), 9);
    ASSERT_EQ(font->NSizes(), int32_t(c._heights.size())) << c._what;
    FontWithSize *size = font->SelectSize(c._request);
    FontWithSize *nearest = font->SelectNearestSize(c._request);
    EXPECT_EQ(size, c._size < 0 ? nullptr : font->GetSize(c._size)) << c._what;
    EXPECT_EQ(nearest, c._nearestSize < 0 ? nullptr : font->GetSize(c._nearestSize)) << c._what;
  }
}

TEST_F(FontTest, InitLoadsTheDebugFont)
{
  WriteBytes("fonts\\debug.fxy", BuildFxy(0x100, {{._code = 'A', ._height = 14}}));
  DeclareFamily("tahomab", {"fonts\\debug"});
  ParamClassHandle debug = GetGameConfig().AddClass("CfgInGameUI")->AddClass("DebugFont");
  debug->AddString("font", "DebugFont");
  debug->AddFloat("size", 0.03f);
  ParamClassHandle english = GetGameConfig().AddClass("CfgFonts")->AddClass("English");
  english->AddString("DebugFont", "TahomaB");

  GEngine->Init();
  ASSERT_NE(GEngine->GetDefaultFont(), nullptr);
  EXPECT_EQ(GEngine->GetDebugFont(), GEngine->GetDefaultFont());
  EXPECT_STREQ(GEngine->GetDefaultFont()->GetName().Text(), "tahomab");
  EXPECT_EQ(GEngine->GetDefaultFont()->NSizes(), 1);
  EXPECT_FLOAT_EQ(GEngine->GetDebugTextSize(), 0.03f);

  // Without a CfgFonts entry the name stays and the language is English.
  FontId plain = GetFont("Other");
  EXPECT_STREQ(plain._name.Text(), "Other");
  EXPECT_EQ(plain._language, 9);
}

TEST_F(FontTest, StartUpCreatesTheEngineWithItsDebugFontAndShutDownDestroysIt)
{
  delete GEngine;
  GEngine = nullptr;
  WriteBytes("debug.fxy", BuildFxy(0x100, {{._code = 'A', ._height = 10}}));
  DeclareFamily("debug", {"debug"});
  ParamClassHandle debug = GetGameConfig().AddClass("CfgInGameUI")->AddClass("DebugFont");
  debug->AddString("font", "Debug");
  debug->AddFloat("size", 0.025f);
  CreateEngineAndSound();
  ASSERT_NE(dynamic_cast<EngineDummy *>(GEngine), nullptr);
  ASSERT_NE(GEngine->GetDebugFont(), nullptr);
  Ref<Font> held = GEngine->GetDebugFont(); // a font outlives the engine without its sizes
  EXPECT_EQ(held->NSizes(), 1);
  ReleaseEngine();
  EXPECT_EQ(GEngine, nullptr);
  EXPECT_EQ(held->NSizes(), 0);
}

TEST_F(FontTest, PagesAreNotReadyOnTheServer)
{
  WriteBytes("pre.fxy", BuildFxy(0x100, {{._code = 'A'}}));
  Ref<FontWithSize> size = LoadSize("pre");
  EXPECT_FALSE(size->PreloadTextures()); // the server's bank answers level 1 as asked
  Ref<FontWithSize> empty(new FontWithSize());
  EXPECT_TRUE(empty->PreloadTextures());
}

} // namespace
