// Fuzz helpers: a check that ends the run (so the fuzzer records the input) when it fails,
// and a private working folder for targets that write files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

inline void FuzzCheck(bool ok)
{
  if (!ok)
    std::abort();
}

// Makes a fresh folder "/tmp/<prefix>-XXXXXX", works in it for the rest of the run and
// removes it at exit; answers its path. A failure ends the run.
inline const std::string &FuzzEnterTemporaryFolder(const char *prefix)
{
  static std::string folder;
  std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
  FuzzCheck(mkdtemp(pattern.data()) != nullptr && chdir(pattern.c_str()) == 0);
  folder = pattern;
  std::atexit([] {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  });
  return folder;
}
