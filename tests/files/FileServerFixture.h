// Test helper for the file-system suites: a fresh temporary folder as the working
// directory, the process-wide file server emptied before and after each test, and files
// of known bytes.
#pragma once

#include "core/TimeFunctions.h"
#include "files/FileServerST.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <string>
#include <unistd.h>

class FileServerFixture : public testing::Test
{
protected:
  TempFolder _folder;

  static FileServerST &Server() { return *static_cast<FileServerST *>(GFileServer); }

  // Runs the file server until item (anything answering IsLoaded) is loaded, a bounded
  // number of passes.
  template <class T> static void WaitLoaded(T &item)
  {
    for (int i = 0; i < 2000 && !item.IsLoaded(); i++)
    {
      Server().Update();
      Server().RunDeferredHandlers(0);
      if (!item.IsLoaded())
        SleepMs(1);
    }
    ASSERT_TRUE(item.IsLoaded());
  }

  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset()
  {
    Server().WaitForAll();
    Server().Clear();
    Server().SetCacheLimit(FileServerST::DefaultCacheLimit);
  }

  // size bytes that differ from page to page and from file to file.
  static std::string Pattern(size_t size, uint32_t seed)
  {
    std::string bytes(size, 0);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; i++)
    {
      x = x * 1664525u + 1013904223u;
      bytes[i] = char(x >> 24);
    }
    return bytes;
  }
  // Writes the file (lower-case relative name) and answers its bytes.
  static std::string WriteFile(const std::string &name, size_t size, uint32_t seed = 1)
  {
    std::string bytes = Pattern(size, seed);
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0) << name;
    if (fd >= 0)
    {
      EXPECT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
      close(fd);
    }
    return bytes;
  }
};
