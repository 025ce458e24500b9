// The front ends: resolution of included names (and refusal of those that leave the file
// view), "#line" markers, text encodings, the position of a failure, and the string front end.
#include "config/preproc/BankPreprocessor.h"
#include "config/preproc/FilePreprocessor.h"
#include "config/preproc/StringPreprocessor.h"

#include "tests/config/preproc/PreprocTestSupport.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(FilePreprocessor, ResolveIncludePath)
{
  const std::string longName(3000, 'x');
  const struct
  {
    const char *directory;
    std::string name;
    const char *path; // null: refused
  } cases[] = {
      {"a\\", "c.h", "a\\c.h"},
      {"a\\", "\\c.h", "c.h"},
      {"a\\", "/c.h", "c.h"},
      {"a/", "x/y.h", "a\\x\\y.h"},
      {"", "c.h", "c.h"},
      {"a\\b\\", "..\\c.h", "a\\c.h"},
      {"a\\b\\", ".\\c\\\\d.h", "a\\b\\c\\d.h"},
      {"a\\", "..\\c.h", "c.h"},
      {"a\\", "..\\..\\c.h", nullptr},
      {"", "..\\c.h", nullptr},
      {"a\\", "\\..\\c.h", nullptr},
      {"a\\", "x\\..\\..\\..\\c.h", nullptr},
      {"a\\", "\\\\server\\share\\c.h", nullptr},
      {"a\\", "//etc/passwd", nullptr},
      {"a\\", "\\/etc/passwd", nullptr},
      {"a\\", "c:\\x.h", nullptr},
      {"a\\", "c:x.h", nullptr},
      {"a\\", "", nullptr},
      {"a\\", "x\\..", "a"},
      {"a\\", longName, nullptr},
      // The directory of the program's own top-level file is trusted as it stands.
      {"..\\cfg\\", "..\\x.h", "..\\x.h"},
      {"..\\cfg\\", "..\\..\\x.h", nullptr},
      {"\\\\srv\\share\\", "x.h", "\\\\srv\\share\\x.h"},
      {"/abs/dir/", "../x.h", "/abs\\x.h"},
      {"/abs/", "../../x.h", nullptr},
      {"c:\\base\\", "x.h", "c:\\base\\x.h"},
  };
  for (const auto &c : cases)
  {
    RefString path("stale");
    bool ok = FilePreprocessor::ResolveIncludePath(c.directory, c.name.c_str(), path);
    EXPECT_EQ(ok, c.path != nullptr) << c.directory << " + " << c.name.substr(0, 40);
    EXPECT_STREQ(path.Text(), c.path ? c.path : "") << c.directory << " + " << c.name.substr(0, 40);
  }
}

TEST(FilePreprocessor, IncludedNamesResolveAgainstTheIncludingFile)
{
  CaptureAppFrame frame;
  MemoryFilePreprocessor preprocessor(Sources{
      {"\\top.h", "never read"},
      {"dir\\top.h", "#include \"sub\\x.h\"\n#include \"\\root.h\"\nT"},
      {"dir\\sub\\x.h", "#include \"y.h\"\nX"},
      {"dir\\sub\\y.h", "#include \"..\\z.h\"\nY"},
      {"dir\\z.h", "Z"},
      {"root.h", "R"},
  });
  std::string output;
  EXPECT_TRUE(preprocessor.Run("dir\\top.h", output));
  EXPECT_EQ(output, "Z\nY\nX\nR\nT");
  EXPECT_EQ(preprocessor.Asked(), (std::vector<std::string>{"dir\\top.h", "dir\\sub\\x.h", "dir\\sub\\y.h", "dir\\z.h",
                                                           "root.h"}));
  EXPECT_TRUE(frame.Fatals().empty());
}

TEST(FilePreprocessor, RefusedIncludeFailsWithoutLookingItUp)
{
  for (const char *name : {"\\\\server\\c.h", "..\\..\\etc\\passwd", "c:\\x.h"})
  {
    CaptureAppFrame frame;
    MemoryFilePreprocessor preprocessor(Sources{{"m\\top", std::string("a\n#include \"") + name + "\"\n"}});
    std::string output;
    EXPECT_FALSE(preprocessor.Run("m\\top", output)) << name;
    EXPECT_EQ(preprocessor.GetError(), Preproc::ErrorCannotOpen) << name;
    EXPECT_EQ(preprocessor.Asked(), std::vector<std::string>{"m\\top"}) << name;
    ASSERT_EQ(frame.Reports().size(), 2u) << name;
    EXPECT_EQ(frame.Reports()[0].rfind("Include file ", 0), 0u) << frame.Reports()[0];
    EXPECT_NE(frame.Reports()[0].find("refused"), std::string::npos) << frame.Reports()[0];
    EXPECT_EQ(frame.Reports()[1].rfind("Cannot include file ", 0), 0u) << frame.Reports()[1];
    EXPECT_TRUE(frame.Fatals().empty()) << name;
  }
}

TEST(FilePreprocessor, LineMarkers)
{
  const Sources files{{"m", "a\nb\n#include \"i\"\nc"}, {"i", "x\ny"}, {"e", "#include \"i\"\n#include \"n\"\nz"},
                      {"n", "n\n"}};
  const struct
  {
    const char *file;
    bool markers;
    const char *output;
  } cases[] = {
      {"m", true, "#line 1 \"m\"\na\nb\n#line 1 \"i\"\nx\ny\n#line 3 \"m\"\n\nc"},
      {"m", false, "a\nb\nx\ny\nc"},
      // The end marker starts a line of its own also when the file ends in a line feed.
      {"e", true, "#line 1 \"e\"\n#line 1 \"i\"\nx\ny\n#line 1 \"e\"\n\n#line 1 \"n\"\nn\n#line 2 \"e\"\n\nz"},
  };
  for (const auto &c : cases)
  {
    CaptureAppFrame frame;
    MemoryFilePreprocessor preprocessor(files, c.markers);
    std::string output;
    EXPECT_TRUE(preprocessor.Run(c.file, output)) << c.file;
    EXPECT_EQ(output, c.output) << c.file << " markers " << c.markers;
    EXPECT_EQ(preprocessor.GetIncludeStack().Size(), 0) << c.file;
  }
}

std::string Utf16(std::initializer_list<uint16_t> units, bool mark = true)
{
  std::string bytes = mark ? "\xFF\xFE" : "";
  for (uint16_t u : units)
  {
    bytes += char(u & 0xFF);
    bytes += char(u >> 8);
  }
  return bytes;
}

std::string Utf32(std::initializer_list<uint32_t> units)
{
  std::string bytes("\xFF\xFE\0\0", 4);
  for (uint32_t u : units)
    for (int shift = 0; shift < 32; shift += 8)
      bytes += char((u >> shift) & 0xFF);
  return bytes;
}

TEST(FilePreprocessor, TextEncodings)
{
  const std::string plain = "#define A 1\nA \xC3\xA9 \xF0\x9D\x84\x9E\n";
  const std::string expected = "\n1 \xC3\xA9 \xF0\x9D\x84\x9E\n";
  const std::string replacement = "\xEF\xBF\xBD";
  std::string acrossChunks = "\xFF\xFE";
  for (int i = 0; i < 2047; i++)
    acrossChunks += std::string("a\0", 2);
  acrossChunks += "\x34\xD8\x1E\xDD"; // U+1D11E, split between the first and the second chunk
  const struct
  {
    const char *name;
    std::string bytes;
    std::string output;
  } cases[] = {
      {"UTF-8", plain, expected},
      {"UTF-8 with mark", "\xEF\xBB\xBF" + plain, expected},
      {"not quite a mark", "\xEF\xBBx", "\xEF\xBBx"},
      {"UTF-16",
       Utf16({'#', 'd', 'e', 'f', 'i', 'n', 'e', ' ', 'A', ' ', '1', '\n', 'A', ' ', 0xE9, ' ', 0xD834, 0xDD1E, '\n'}),
       expected},
      {"UTF-32", Utf32({'#', 'd', 'e', 'f', 'i', 'n', 'e', ' ', 'A', ' ', '1', '\n', 'A', ' ', 0xE9, ' ', 0x1D11E, '\n'}),
       expected},
      {"UTF-16 mark only", "\xFF\xFE", ""},
      {"UTF-16 lone surrogates", Utf16({'a', 0xDC00, 'b', 0xD800, 'c', 0xD800}), "a" + replacement + "b" + replacement + "c" + replacement},
      {"UTF-16 odd byte at the end", Utf16({'a'}) + "b", "a" + replacement},
      {"UTF-16 pair across chunks", acrossChunks, std::string(2047, 'a') + "\xF0\x9D\x84\x9E"},
      {"UTF-32 invalid values", Utf32({'a', 0x110000, 0xD800, 0xFFFFFFFF, 'b'}) + "\x01\x02",
       "a" + replacement + replacement + replacement + "b" + replacement},
  };
  for (const auto &c : cases)
  {
    CaptureAppFrame frame;
    MemoryFilePreprocessor preprocessor(Sources{{"f", c.bytes}});
    std::string output;
    EXPECT_TRUE(preprocessor.Run("f", output)) << c.name;
    EXPECT_EQ(output, c.output) << c.name;
    EXPECT_TRUE(frame.Reports().empty()) << c.name;
  }
}

TEST(FilePreprocessor, BigEndianTextIsRefused)
{
  CaptureAppFrame frame;
  MemoryFilePreprocessor preprocessor(Sources{{"top", "a\n#include \"be\"\n"}, {"be", "\xFE\xFF\0a"}});
  std::string output;
  EXPECT_FALSE(preprocessor.Run("top", output));
  EXPECT_EQ(preprocessor.GetError(), Preproc::ErrorCannotOpen);
  EXPECT_EQ(frame.Reports(), (std::vector<std::string>{"Big-endian unicode not supported", "Cannot include file be"}));
  RefString name;
  int32_t line = 0;
  ASSERT_TRUE(preprocessor.GetFailurePosition(name, line));
  EXPECT_STREQ(name.Text(), "top");
  EXPECT_EQ(line, 2);
}

TEST(FilePreprocessor, FailurePositionIsTheInnermostSource)
{
  const Sources files{
      {"top", "#include \"a\\a.h\"\n"},
      {"a\\a.h", "x\n#include \"b.h\"\n"},
      {"a\\b.h", "1\n2\n#include \"missing.h\"\n"},
      // Line feeds in block comments and removed by continuations count too.
      {"bad", "a\n/*\n\n*/ b \\\n c\n#pragma"},
  };
  const struct
  {
    const char *file;
    int32_t error;
    const char *source; // null: none
    int32_t line;
  } cases[] = {
      {"top", Preproc::ErrorCannotOpen, "a\\b.h", 3},
      {"bad", Preproc::ErrorUnknownDirective, "bad", 6},
      {"missing", Preproc::ErrorCannotOpen, nullptr, 0},
  };
  for (const auto &c : cases)
  {
    CaptureAppFrame frame;
    MemoryFilePreprocessor preprocessor(files);
    std::string output;
    EXPECT_FALSE(preprocessor.Run(c.file, output)) << c.file;
    EXPECT_EQ(preprocessor.GetError(), c.error) << c.file;
    RefString name;
    int32_t line = 0;
    EXPECT_EQ(preprocessor.GetFailurePosition(name, line), c.source != nullptr) << c.file;
    if (c.source)
    {
      EXPECT_STREQ(name.Text(), c.source) << c.file;
      EXPECT_EQ(line, c.line) << c.file;
    }
    EXPECT_EQ(preprocessor.GetIncludeStack().Size(), 0) << c.file;
  }
  // A missing file is the fatal error; when that returns, the run fails with error 1.
  CaptureAppFrame frame;
  MemoryFilePreprocessor preprocessor(files);
  std::string output;
  EXPECT_FALSE(preprocessor.Run("top", output));
  EXPECT_EQ(frame.Fatals(), std::vector<std::string>{"Include file a\\missing.h not found."});
  EXPECT_EQ(frame.Reports(), std::vector<std::string>{"Cannot include file missing.h"});
}

TEST(BankPreprocessor, EverySourceComesFromTheBank)
{
  CaptureAppFrame frame;
  MemoryBank bank(Sources{{"cfg\\config.cpp", "#include \"inc.h\"\n#include \"\\other\\x.h\"\nA"},
                          {"cfg\\inc.h", "#define A 1"}});
  BankPreprocessor preprocessor(&bank, true);
  QOStrStream out;
  EXPECT_FALSE(preprocessor.Process(&out, "cfg\\config.cpp"));
  EXPECT_EQ(bank.Asked(), (std::vector<std::string>{"cfg\\config.cpp", "cfg\\inc.h", "other\\x.h"}));
  EXPECT_EQ(frame.Fatals(), std::vector<std::string>{"Include file other\\x.h not found."});
  EXPECT_EQ(OutputText(out), "#line 1 \"cfg\\config.cpp\"\n#line 1 \"cfg\\inc.h\"\n#line 1 \"cfg\\config.cpp\"\n\n");
}

TEST(StringPreprocessor, TextIsItsOwnSource)
{
  const struct
  {
    const char *text;
    bool ok;
    const char *output;
    std::vector<std::string> reports;
  } cases[] = {
      {"__FILE__ x", true, "\"__FILE__ x\" x", {}},
      {"#define A 1\nA __LINE__", true, "\n1 1", {}},
      {"a\n#include \"other\"\nb", false, "a\n", {"#include directive not supported here", "Cannot include file other"}},
  };
  for (const auto &c : cases)
  {
    CaptureAppFrame frame;
    StringPreprocessor preprocessor;
    QOStrStream out;
    EXPECT_EQ(preprocessor.Process(&out, c.text), c.ok) << c.text;
    EXPECT_EQ(OutputText(out), c.output) << c.text;
    EXPECT_EQ(preprocessor.GetError(), c.ok ? 0 : Preproc::ErrorCannotOpen) << c.text;
    EXPECT_EQ(frame.Reports(), c.reports) << c.text;
  }
}

} // namespace
