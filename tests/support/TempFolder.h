// Test helper: a fresh temporary folder under the build folder that the test runs in
// (the working directory is changed to it and restored); removed with its contents after.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class TempFolder
{
public:
  TempFolder()
  {
    std::string pattern = std::string(VEXA_BINARY_DIR) + "/tmp-XXXXXX";
    if (!mkdtemp(pattern.data()))
    {
      ADD_FAILURE() << "cannot create a temporary folder";
      return;
    }
    _path = pattern;
    _previous = std::filesystem::current_path();
    std::filesystem::current_path(_path);
  }
  ~TempFolder()
  {
    if (_path.empty())
      return;
    std::filesystem::current_path(_previous);
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored); // does not follow symbolic links
  }
  TempFolder(const TempFolder &) = delete;
  TempFolder &operator=(const TempFolder &) = delete;

  // The folder's absolute path.
  const std::string &Path() const { return _path; }

private:
  std::string _path;
  std::filesystem::path _previous;
};
