// Test helper: a bank packed by the project's bank writer from files written for it, as
// the sample content is packed.
#pragma once

#include "files/BankFileList.h"
#include "files/LSError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

// Writes the files (name below the bank, content) into a source folder beside the working
// folder's files, packs it into the bank file target (its folders made) and removes the
// source again.
inline void PackBank(const std::string &target, const std::vector<std::pair<std::string, std::string>> &files)
{
  static int packed = 0;
  std::filesystem::path source = "packed-source-" + std::to_string(packed++);
  for (const auto &file : files)
  {
    std::filesystem::path path = source / file.first;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << file.second;
  }
  std::filesystem::path bank(target);
  if (bank.has_parent_path())
    std::filesystem::create_directories(bank.parent_path());
  BankFileList list;
  EXPECT_EQ(CreateBankFromFolder(list, target.c_str(), source.string().c_str()), LSOK) << target;
  std::filesystem::remove_all(source);
}
