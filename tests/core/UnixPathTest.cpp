// Paths in the program's form mapped onto the disk, the content-path check, and the file
// helpers, exercised in a temporary folder.
#include "core/AtomicFileUnix.h"
#include "core/UnixPath.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

std::string ReadAll(const char *path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const char *path, const std::string &data)
{
  std::ofstream(path, std::ios::binary) << data;
}

struct stat StatOf(const char *path)
{
  struct stat status = {};
  EXPECT_EQ(stat(path, &status), 0) << path;
  return status;
}

// The names in the current folder, sorted (shows left-over temporary files).
std::vector<std::string> FolderEntries()
{
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(UnixPath, ConvertsSeparatorsAndCase)
{
  const struct
  {
    const char *in;
    const char *out;
  } cases[] = {
      {"Dta\\Sub\\File.Pbo", "dta/sub/file.pbo"},
      {"", ""},
      {"/Tmp/X.log", "/tmp/x.log"},
      {"\xC4Z[", "\xC4z["}, // only A-Z fold; other bytes stay
  };
  for (const auto &c : cases)
  {
    std::string text = c.in;
    ConvertToUnixPath(text.data());
    EXPECT_EQ(text, c.out) << c.in;
  }
  ConvertToUnixPath(nullptr);

  std::string longest(UnixPath::MaxLength, 'A');
  UnixPath fits(longest.c_str());
  EXPECT_TRUE(fits.IsValid());
  EXPECT_EQ(std::string(fits.Text()), std::string(UnixPath::MaxLength, 'a'));
  // One character more is refused instead of cut: the cut path would name another file.
  std::string tooLong = longest + "B";
  EXPECT_FALSE(UnixPath(tooLong.c_str()).IsValid());
  EXPECT_STREQ(UnixPath(tooLong.c_str()).Text(), "");
  EXPECT_FALSE(UnixPath(nullptr).IsValid());
  EXPECT_TRUE(UnixPath("").IsValid());
  EXPECT_FALSE(UnixPath("").IsUsable());
}

TEST(UnixPath, SafeContentPaths)
{
  const struct
  {
    const char *path;
    bool safe;
  } cases[] = {
      {"dta\\config.cpp", true},
      {"mpmissions/co08.Utes/mission.sqm", true},
      {"a..b\\..c\\d..", true},
      {"a\\.\\b", true},
      {"", false},
      {"\\dta\\config.cpp", false},
      {"/etc/passwd", false},
      {"c:\\windows", false},
      {"C:x", false},
      {"..", false},
      {"..\\x", false},
      {"a\\..\\b", false},
      {"a/../b", false},
      {"a\\..", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(IsSafeContentPath(c.path), c.safe) << c.path;
  EXPECT_FALSE(IsSafeContentPath(nullptr));
  EXPECT_TRUE(IsSafeContentPath(std::string(UnixPath::MaxLength, 'a').c_str()));
  EXPECT_FALSE(IsSafeContentPath(std::string(UnixPath::MaxLength + 1, 'a').c_str()));
  const char withNul[] = "ok.txt\0..\\..\\x";
  EXPECT_FALSE(IsSafeContentPath(withNul, sizeof withNul - 1));
  EXPECT_TRUE(IsSafeContentPath(withNul, 6));
}

TEST(UnixPath, EscapedFileNamesStayInTheirFolderAndDecodeBack)
{
  const struct
  {
    const char *text;
    const char *escaped;
  } cases[] = {
      {"Player", "Player"},
      {"..\\..\\x", "%2e%2e%5c%2e%2e%5cx"},
      {"a/b:c", "a%2fb%3ac"},
      {"100%", "100%%"},
      {"*?\"<>|", "%2a%3f%22%3c%3e%7c"},
      {"tab\tend\x7f", "tab%09end%7f"},
      {"J\xc3\xa9r\xc3\xb4me", "J\xc3\xa9r\xc3\xb4me"},
      {"", ""},
  };
  for (const auto &c : cases)
  {
    RefString escaped = EscapeFileName(c.text);
    EXPECT_STREQ(escaped.Text(), c.escaped) << c.text;
    EXPECT_TRUE(!*c.text || IsSafeContentPath(escaped.Text())) << c.text;
    // Decoding gives the name back.
    EXPECT_STREQ(DecodeFileName(escaped.Text()).Text(), c.text) << c.text;
  }
  // Sequences that no escape makes stay as they are; a NUL is never decoded.
  for (const char *text : {"50%", "%zz", "%4", "a%00b", "%%%"})
    EXPECT_STREQ(DecodeFileName(text).Text(), std::string(text) == "%%%" ? "%%" : text) << text;
  EXPECT_STREQ(DecodeFileName("%2E%2e").Text(), "..");
  EXPECT_TRUE(EscapeFileName(nullptr).IsEmpty());
  EXPECT_TRUE(EscapeFileName(std::string(UnixPath::MaxLength + 1, 'a').c_str()).IsEmpty());
}

TEST(UnixPath, DirectoriesAndDeletion)
{
  TempFolder folder;
  mode_t oldMask = umask(0);
  EXPECT_FALSE(CreateDirectoryUnix(""));
  EXPECT_FALSE(CreateDirectoryUnix(nullptr));
  EXPECT_TRUE(FolderEntries().empty());
  EXPECT_TRUE(CreateDirectoryUnix("NewDir"));
  EXPECT_EQ(StatOf("newdir").st_mode & 07777, 0711u);
  EXPECT_TRUE(CreateDirectoryUnix("NewDir\\Sub"));
  EXPECT_TRUE(S_ISDIR(StatOf("newdir/sub").st_mode));
  EXPECT_FALSE(CreateDirectoryUnix("NewDir")); // exists already
  umask(oldMask);

  DIR *dir = OpenDirUnix("NEWDIR");
  ASSERT_NE(dir, nullptr);
  closedir(dir);
  EXPECT_EQ(OpenDirUnix("Missing"), nullptr);
  EXPECT_EQ(OpenDirUnix(""), nullptr);

  WriteAll("file.txt", "x");
  EXPECT_FALSE(DeleteFileUnix(""));
  EXPECT_TRUE(DeleteFileUnix("File.TXT"));
  EXPECT_FALSE(std::filesystem::exists("file.txt"));
  EXPECT_FALSE(DeleteFileUnix("File.TXT"));
}

TEST(UnixPath, CopyFileKeepsContentAndTime)
{
  TempFolder folder;
  std::string data;
  for (int i = 0; i < 2500; i++) // not a multiple of the 1024-byte piece
    data += char(i * 7);
  WriteAll("source.bin", data);
  ASSERT_TRUE(SetFileTimeUnix("source.bin", FileTimeUnixEpoch + 1234567ull * 10000000));

  mode_t previousMask = umask(022);
  ASSERT_TRUE(CopyFileUnix("Source.bin", "Copy.BIN"));
  umask(previousMask);
  EXPECT_EQ(ReadAll("copy.bin"), data);
  struct stat copy = StatOf("copy.bin");
  EXPECT_EQ(copy.st_mtim.tv_sec, StatOf("source.bin").st_mtim.tv_sec);
  EXPECT_EQ(copy.st_mtim.tv_sec, 1234567);
  EXPECT_EQ(copy.st_mode & 0777, 0644u);
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"copy.bin", "source.bin"}));

  // Failures leave an existing destination as it was and no temporary file behind.
  WriteAll("keep.bin", "old");
  std::filesystem::create_directory("adir");
  const struct
  {
    const char *source;
    const char *destination;
  } failures[] = {
      {nullptr, "keep.bin"}, {"", "keep.bin"}, {"source.bin", nullptr}, {"source.bin", ""},
      {"missing.bin", "keep.bin"}, {"adir", "keep.bin"}, // reading a folder fails mid-copy
      {"source.bin", "nofolder\\keep.bin"},
  };
  for (const auto &f : failures)
  {
    EXPECT_FALSE(CopyFileUnix(f.source, f.destination)) << (f.source ? f.source : "null");
    EXPECT_EQ(ReadAll("keep.bin"), "old");
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"adir", "copy.bin", "keep.bin", "source.bin"}));
  }
}

TEST(UnixPath, SetFileTimeEpochRule)
{
  TempFolder folder;
  WriteAll("file.txt", "x");
  // A known access time that every call must leave alone.
  timespec times[2] = {{5000, 0}, {6000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, "file.txt", times, 0), 0);
  const struct
  {
    uint64_t time;
    time_t seconds;
  } cases[] = {
      {FileTimeUnixEpoch + 10000000, 1},
      {FileTimeUnixEpoch + 10000000ull * 1000000000 + 9999999, 1000000000},
      {FileTimeUnixEpoch + 1, 0}, // after the epoch but below one second
      {FileTimeUnixEpoch, 1},
      {0, 1},
  };
  for (const auto &c : cases)
  {
    ASSERT_TRUE(SetFileTimeUnix("FILE.txt", c.time)) << c.time;
    struct stat status = StatOf("file.txt");
    EXPECT_EQ(status.st_mtim.tv_sec, c.seconds) << c.time;
    EXPECT_EQ(status.st_atim.tv_sec, 5000) << c.time;
  }
  EXPECT_FALSE(SetFileTimeUnix("", FileTimeUnixEpoch));
  EXPECT_FALSE(SetFileTimeUnix(nullptr, FileTimeUnixEpoch));
  EXPECT_FALSE(SetFileTimeUnix("missing.txt", FileTimeUnixEpoch));
}

TEST(UnixPath, DirectoryModuleAndLengthQueries)
{
  TempFolder folder;
  std::string cwd = std::filesystem::current_path().string();
  char buffer[4096];
  EXPECT_EQ(GetCurrentDirectoryUnix(sizeof buffer, buffer), cwd.size());
  EXPECT_EQ(std::string(buffer), cwd);
  char small[2];
  EXPECT_EQ(GetCurrentDirectoryUnix(sizeof small, small), cwd.size() + 1);
  EXPECT_EQ(GetCurrentDirectoryUnix(0, nullptr), cwd.size() + 1);

  int length = GetModuleFileNameUnix(buffer, sizeof buffer);
  ASSERT_GT(length, 0);
  EXPECT_EQ(std::string(buffer).size(), size_t(length));
  EXPECT_EQ(std::filesystem::path(buffer).filename(), "test_core");
  // A buffer that holds the name but not its NUL is refused and left untouched.
  std::string exact(size_t(length), '#');
  EXPECT_EQ(GetModuleFileNameUnix(exact.data(), exact.size()), -1);
  EXPECT_EQ(exact, std::string(size_t(length), '#'));
  std::string fits(size_t(length) + 1, '#');
  EXPECT_EQ(GetModuleFileNameUnix(fits.data(), fits.size()), length);
  EXPECT_EQ(fits.back(), 0);

  WriteAll("file.bin", std::string(2500, 'z'));
  int descriptor = open("file.bin", O_RDONLY);
  EXPECT_EQ(GetFileLengthUnix(descriptor), 2500);
  close(descriptor);
  EXPECT_EQ(GetFileLengthUnix(-1), -1);
}

TEST(AtomicFileUnix, ReplacesOnlyOnCommit)
{
  TempFolder folder;
  WriteAll("settings.cfg", "old");
  {
    AtomicFileUnix file;
    ASSERT_TRUE(file.Open("Settings.cfg"));
    EXPECT_TRUE(file.Write("new text", 8));
    EXPECT_EQ(ReadAll("settings.cfg"), "old"); // untouched until committed
    EXPECT_EQ(FolderEntries().size(), 2u);
    EXPECT_TRUE(file.Commit());
    EXPECT_FALSE(file.Commit()); // nothing open any more
  }
  EXPECT_EQ(ReadAll("settings.cfg"), "new text");
  // The renamed file has the mode the umask gives a new file, as if written in place.
  mode_t mask = umask(022);
  umask(mask);
  EXPECT_EQ(StatOf("settings.cfg").st_mode & 0777, 0666u & ~mask);
  for (mode_t testMask : {mode_t(022), mode_t(077)})
  {
    umask(testMask);
    AtomicFileUnix file;
    ASSERT_TRUE(file.Open("masked.cfg"));
    ASSERT_TRUE(file.Commit());
    umask(mask);
    EXPECT_EQ(StatOf("masked.cfg").st_mode & 0777, 0666u & ~testMask);
    ASSERT_EQ(unlink("masked.cfg"), 0);
  }

  {
    AtomicFileUnix file; // dropped without a commit
    ASSERT_TRUE(file.Open("settings.cfg"));
    file.Write("lost", 4);
  }
  {
    AtomicFileUnix file; // a failed write refuses the commit
    ASSERT_TRUE(file.Open("settings.cfg"));
    file.Write("half", 4);
    file.SetFailed();
    EXPECT_FALSE(file.Commit());
  }
  EXPECT_EQ(ReadAll("settings.cfg"), "new text");
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"settings.cfg"});

  AtomicFileUnix file;
  EXPECT_FALSE(file.Open(""));
  EXPECT_FALSE(file.Open("missing\\dir\\x.cfg"));
  EXPECT_FALSE(file.Write("x", 1));
  EXPECT_EQ(file.Descriptor(), -1);
}

} // namespace
